// CParameterList: the arguments of one command call, in order. The list owns its parameters and deletes
// them with itself. Index i counts from 0 and is not checked: callers test GetCount() (or the type)
// before they read.
//
//     if (args->GetCount() > 1 && args->IsType(1, CParameter::TypeNumber))
//         priority = args->GetNumber(1);
#pragma once

#include "tarn/utils/console/cparameter.h"

#include <memory>
#include <string>
#include <vector>

namespace tarn
{

class CParameterList
{
public:
    CParameterList() {}
    ~CParameterList();
    CParameterList(const CParameterList&) = delete;
    CParameterList& operator=(const CParameterList&) = delete;

    int GetCount() const { return static_cast<int>(myParameters.size()); }
    CParameter* Get(int i) const { return myParameters[i].get(); }
    int GetType(int i) const { return Get(i)->GetType(); }
    bool IsType(int i, int type) const { return Get(i)->IsType(type); }
    double GetNumber(int i) const { return Get(i)->GetNumber(); }
    std::string GetString(int i) const { return Get(i)->GetString(); }

    void AddString(const std::string& text);
    void AddNumber(double value);
    void AddEmpty();
    // Takes ownership of p.
    void Add(CParameter* p);
    // A new parameter of p's kind with p's value; unknown kinds are copied as empty.
    void AddCopy(const CParameter& p);

    // Deletes the first parameter; the others move one place forward. For commands that consume their
    // leading arguments and pass the rest on.
    void PopFront();

private:
    std::vector<std::unique_ptr<CParameter>> myParameters;
};

} // namespace tarn
