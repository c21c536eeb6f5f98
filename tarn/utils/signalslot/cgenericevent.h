// The holders: one member function with its object (CGenericEvent0/1/2, by number of parameters) or one
// free function of two parameters (CSGenericEvent2). MakeGenericEvent picks the holder that fits:
//   IGenericEvent* e = MakeGenericEvent(&button, &CButton::OnClick);    // a CGenericEvent0
//   e->Call();                                                          // button.OnClick()
//   e->Call(CAnyContainer(5));                                          // ignored: wrong count
// Each argument container is cast to the parameter type; the function's result is dropped. A holder
// does not own its object, and calls nothing while it is unbound.
#pragma once

#include "tarn/utils/containers/anycontainer/canycontainer.h"
#include "tarn/utils/signalslot/igenericevent.h"
#include "tarn/utils/signalslot/issobject.h"

#include <type_traits>
#include <typeinfo>

namespace tarn
{

// Keeps an object parameter out of template deduction, so that MakeGenericEvent(nullptr, &T::F) works.
template <class T> struct CNonDeduced
{
    typedef T Type;
};

// What the member-function holders share: the object, typed.
template <class T> class CMemberEvent : public IGenericEvent
{
public:
    CMemberEvent(T* object, int argument_count) : IGenericEvent(argument_count), myObject(object) {}

    const void* GetObject() const override { return myObject; }

    void SetObject(ISSObject* object) override
    {
        if (!object)
        {
            myObject = nullptr;
        }
        else if constexpr (std::is_base_of_v<ISSObject, T>)
        {
            if (T* typed = dynamic_cast<T*>(object))
                myObject = typed;
        }
    }

    ISSObject* GetSSObject() const override
    {
        if constexpr (std::is_convertible_v<T*, ISSObject*>)
            return myObject;
        else
            return nullptr;
    }

    T* GetTypedObject() const { return myObject; }

protected:
    T* myObject;
};

template <class T, class R> class CGenericEvent0 : public CMemberEvent<T>
{
public:
    typedef R (T::*Function)();

    CGenericEvent0(T* object, Function function) : CMemberEvent<T>(object, 0), myFunction(function) {}

    using IGenericEvent::Call;
    void Call() override
    {
        T* object = this->myObject;
        if (object && myFunction)
            (object->*myFunction)();
    }

    const std::type_info& GetType() const override { return typeid(const CGenericEvent0*); }

    bool Equals(const IGenericEvent* other) const override
    {
        return other && other->GetType() == GetType() &&
               static_cast<const CGenericEvent0*>(other)->myFunction == myFunction;
    }

    IGenericEvent* Clone() const override { return new CGenericEvent0(this->myObject, myFunction); }

private:
    Function myFunction;
};

template <class T, class R, class A1> class CGenericEvent1 : public CMemberEvent<T>
{
public:
    typedef R (T::*Function)(A1);

    CGenericEvent1(T* object, Function function) : CMemberEvent<T>(object, 1), myFunction(function) {}

    using IGenericEvent::Call;
    void Call(const CAnyContainer& a) override
    {
        T* object = this->myObject;
        if (object && myFunction)
            (object->*myFunction)(CAnyContainerCast<std::decay_t<A1>>(a));
    }

    const std::type_info& GetType() const override { return typeid(const CGenericEvent1*); }

    bool Equals(const IGenericEvent* other) const override
    {
        return other && other->GetType() == GetType() &&
               static_cast<const CGenericEvent1*>(other)->myFunction == myFunction;
    }

    IGenericEvent* Clone() const override { return new CGenericEvent1(this->myObject, myFunction); }

private:
    Function myFunction;
};

template <class T, class R, class A1, class A2> class CGenericEvent2 : public CMemberEvent<T>
{
public:
    typedef R (T::*Function)(A1, A2);

    CGenericEvent2(T* object, Function function) : CMemberEvent<T>(object, 2), myFunction(function) {}

    using IGenericEvent::Call;
    void Call(const CAnyContainer& a, const CAnyContainer& b) override
    {
        T* object = this->myObject;
        if (object && myFunction)
            (object->*myFunction)(CAnyContainerCast<std::decay_t<A1>>(a),
                                  CAnyContainerCast<std::decay_t<A2>>(b));
    }

    const std::type_info& GetType() const override { return typeid(const CGenericEvent2*); }

    bool Equals(const IGenericEvent* other) const override
    {
        return other && other->GetType() == GetType() &&
               static_cast<const CGenericEvent2*>(other)->myFunction == myFunction;
    }

    IGenericEvent* Clone() const override { return new CGenericEvent2(this->myObject, myFunction); }

private:
    Function myFunction;
};

// A free (static) function of two parameters; it has no object.
template <class R, class A1, class A2> class CSGenericEvent2 : public IGenericEvent
{
public:
    typedef R (*Function)(A1, A2);

    explicit CSGenericEvent2(Function function) : IGenericEvent(2), myFunction(function) {}

    using IGenericEvent::Call;
    void Call(const CAnyContainer& a, const CAnyContainer& b) override
    {
        if (myFunction)
            myFunction(CAnyContainerCast<std::decay_t<A1>>(a), CAnyContainerCast<std::decay_t<A2>>(b));
    }

    const std::type_info& GetType() const override { return typeid(const CSGenericEvent2*); }

    const void* GetObject() const override { return nullptr; }

    bool Equals(const IGenericEvent* other) const override
    {
        return other && other->GetType() == GetType() &&
               static_cast<const CSGenericEvent2*>(other)->myFunction == myFunction;
    }

    IGenericEvent* Clone() const override { return new CSGenericEvent2(myFunction); }

private:
    Function myFunction;
};

// A new holder for the member function on the object; the caller owns it.
template <class T, class R>
IGenericEvent* MakeGenericEvent(typename CNonDeduced<T>::Type* object, R (T::*function)())
{
    return new CGenericEvent0<T, R>(object, function);
}

template <class T, class R, class A1>
IGenericEvent* MakeGenericEvent(typename CNonDeduced<T>::Type* object, R (T::*function)(A1))
{
    return new CGenericEvent1<T, R, A1>(object, function);
}

template <class T, class R, class A1, class A2>
IGenericEvent* MakeGenericEvent(typename CNonDeduced<T>::Type* object, R (T::*function)(A1, A2))
{
    return new CGenericEvent2<T, R, A1, A2>(object, function);
}

} // namespace tarn
