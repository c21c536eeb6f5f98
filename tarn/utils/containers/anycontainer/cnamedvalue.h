// CNamedValue<T>: the INamedValue over a variable of type T, given by address.
//
//     int lives = 3;
//     CNamedValue<int> view("lives", &lives, false);   // writable
//     view.SetFromString("-7");                         // lives == -7
//     view.ToString();                                  // "-7"
//
// The view keeps a pointer to the variable and never owns it: the variable must outlive the view. A
// read-only view (the default, and always when built over a const variable) ignores SetFromString.
// Text forms are the default output stream's (valuetext.h): unsigned char and enums print as numbers,
// pointers in the stream's address form, types the stream cannot print as the empty text.
#pragma once

#include "tarn/utils/containers/anycontainer/inamedvalue.h"
#include "tarn/utils/containers/anycontainer/valuetext.h"

#include <string>
#include <type_traits>
#include <typeinfo>

namespace tarn
{

template <class T> class CNamedValue : public INamedValue
{
public:
    CNamedValue(const std::string& name, T* variable, bool isConst = true)
        : myVariable(variable), myName(name), myTypeName(typeid(T).name()), myIsConst(isConst)
    {
    }

    // A view over a variable the caller cannot change is always read-only.
    template <class U = T, std::enable_if_t<!std::is_const_v<U>, int> = 0>
    CNamedValue(const std::string& name, const U* variable)
        : myVariable(const_cast<T*>(variable)), myName(name), myTypeName(typeid(T).name()), myIsConst(true)
    {
    }

    void SetFromString(const std::string& text) override
    {
        if (IsConst() || !myVariable)
            return;
        if constexpr (!std::is_const_v<T>)
            ValueFromText(text, *myVariable);
    }

    std::string ToString() const override { return myVariable ? ValueToText(*myVariable) : std::string(); }
    std::string GetName() const override { return myName; }
    std::string GetTypeName() const override { return myTypeName; }
    bool IsConst() const override { return myIsConst || std::is_const_v<T>; }

private:
    T* myVariable;
    std::string myName;
    std::string myTypeName;
    bool myIsConst;
};

} // namespace tarn
