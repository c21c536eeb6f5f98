// ITypedValue: a holder of one value with its run-time type. CTypedValue<T> holds a copy of a T.
// CAnyContainer keeps one of these per value, together with a read-only CNamedValue over the copy.
#pragma once

#include "tarn/utils/containers/anycontainer/cnamedvalue.h"

#include <string>
#include <typeinfo>

namespace tarn
{

class ITypedValue
{
public:
    virtual ~ITypedValue() {}
    virtual const std::type_info& GetType() const = 0;

    // A new holder with a copy of the value, and a new read-only unnamed view over that copy; the caller
    // owns both.
    virtual void Clone(ITypedValue*& value, INamedValue*& view) const = 0;
};

template <class T> class CTypedValue : public ITypedValue
{
public:
    explicit CTypedValue(const T& value) : myValue(value) {}

    const std::type_info& GetType() const override { return typeid(T); }

    void Clone(ITypedValue*& value, INamedValue*& view) const override
    {
        CTypedValue<T>* copy = new CTypedValue<T>(myValue);
        value = copy;
        view = copy->MakeView();
    }

    // A new read-only view with the empty name over the held value; the caller owns it.
    INamedValue* MakeView() { return new CNamedValue<T>(std::string(), &myValue, true); }

    const T& GetValue() const { return myValue; }

private:
    T myValue;
};

} // namespace tarn
