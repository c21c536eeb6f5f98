// ITypedValue: a holder of one value with its run-time type. CTypedValue<T> holds a copy of a T.
// CAnyContainer keeps one of these per value, together with a read-only CNamedValue over the copy.
#pragma once

#include "tarn/utils/containers/anycontainer/cnamedvalue.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace tarn
{

class ITypedValue
{
public:
    virtual ~ITypedValue() {}
    virtual const std::type_info& GetType() const = 0;
};

template <class T> class CTypedValue : public ITypedValue
{
public:
    explicit CTypedValue(const T& value) : myValue(value) {}

    const std::type_info& GetType() const override { return typeid(T); }

    // A new read-only view with the empty name over the held value; it must not outlive this holder.
    std::unique_ptr<INamedValue> MakeView()
    {
        return std::make_unique<CNamedValue<T>>(std::string(), &myValue, true);
    }

    const T& GetValue() const { return myValue; }

private:
    T myValue;
};

} // namespace tarn
