// One watched value of a failed assertion: its type name, the expression text, a read-only flag and the
// holder through which the dialog prints it (ToString) and, when writable, sets it from text.
//
// The holder keeps its own copy of the value: a watched temporary is gone by the time the handler reads
// it. CAssertValue owns the holder; CAssertRecord owns its CAssertValues.
//
// This header also defines CAssertHelper::AddValue. The engine instantiates it for unsigned int, int,
// unsigned char and std::string (cassert.cpp). A module that watches values of its own types includes
// this header where it asserts, or instantiates AddValue for its types in one of its sources:
//
//     template CAssertHelper& CAssertHelper::AddValue<CSprite*>(CSprite* const&, const char*);
#pragma once

#include "tarn/debug/cassert.h"
#include "tarn/utils/containers/anycontainer/cnamedvalue.h"
#include "tarn/utils/logger/clogger.h"

#include <memory>
#include <string>

namespace tarn
{

class CAssertValue
{
public:
    CAssertValue(const std::string& typeName, const std::string& name, bool isConst, INamedValue* holder)
        : myTypeName(typeName), myName(name), myIsConst(isConst), myHolder(holder)
    {
    }
    CAssertValue(const CAssertValue&) = delete;
    CAssertValue& operator=(const CAssertValue&) = delete;

    const std::string& GetTypeName() const { return myTypeName; }
    const std::string& GetName() const { return myName; }
    bool IsConst() const { return myIsConst; }
    INamedValue* GetHolder() const { return myHolder.get(); }

private:
    std::string myTypeName;
    std::string myName;
    bool myIsConst;
    std::unique_ptr<INamedValue> myHolder;
};

// A copy of a watched value, shown through a read-only CNamedValue over the copy.
template <class T> class CAssertValueCopy : public INamedValue
{
public:
    CAssertValueCopy(const std::string& name, const T& value) : myValue(value), myView(name, &myValue, true)
    {
    }
    CAssertValueCopy(const CAssertValueCopy&) = delete;
    CAssertValueCopy& operator=(const CAssertValueCopy&) = delete;

    void SetFromString(const std::string& text) override { myView.SetFromString(text); }
    std::string ToString() const override { return myView.ToString(); }
    std::string GetName() const override { return myView.GetName(); }
    std::string GetTypeName() const override { return myView.GetTypeName(); }
    bool IsConst() const override { return myView.IsConst(); }

private:
    T myValue;
    CNamedValue<T> myView;
};

template <class T> CAssertHelper& CAssertHelper::AddValue(const T& value, const char* name)
{
    if (!name)
        name = "";
    *GetLogger() << name << " = " << value << std::endl << "        ";
    INamedValue* holder = new CAssertValueCopy<T>(name, value);
    return myShared->Append(new CAssertValue(holder->GetTypeName(), name, true, holder));
}

} // namespace tarn
