// CSlot: joins one signal to one function, a member function of a target object or a free function.
//   CSlot* s = new CSlot(&window, &CWindow::OnResize);   // listed in window (a CSlotTarget)
//   signal.Connect(s);                                    // from now on the signal owns s
//   s->Call(640, 480);                                    // each argument travels as a CAnyContainer
// The slot owns its holder. It belongs to its creator until it is connected, then to its signal. A
// slot made for an object of a class that registered named slots carries the class's registered flag
// as it was at that moment (only registered slots are saved with their signal).
#pragma once

#include "tarn/utils/containers/anycontainer/canycontainer.h"
#include "tarn/utils/signalslot/cgenericevent.h"
#include "tarn/utils/signalslot/cslotclassinfo.h"
#include "tarn/utils/signalslot/cslottarget.h"
#include "tarn/utils/signalslot/igenericevent.h"

#include <memory>
#include <type_traits>

namespace tarn
{

class CSignal;

template <class T> class CSSObject;

class CSlot
{
public:
    // A member function on the object (null makes a prototype: unbound and listed nowhere).
    template <class T, class R>
    CSlot(typename CNonDeduced<T>::Type* object, R (T::*function)())
        : CSlot(HolderTag(), new CGenericEvent0<T, R>(object, function),
                CSlotClassInfo<T>::GetSingletonPtr()->IsRegistered())
    {
        Bind<T>(object);
    }

    template <class T, class R, class A1>
    CSlot(typename CNonDeduced<T>::Type* object, R (T::*function)(A1))
        : CSlot(HolderTag(), new CGenericEvent1<T, R, A1>(object, function),
                CSlotClassInfo<T>::GetSingletonPtr()->IsRegistered())
    {
        Bind<T>(object);
    }

    template <class T, class R, class A1, class A2>
    CSlot(typename CNonDeduced<T>::Type* object, R (T::*function)(A1, A2))
        : CSlot(HolderTag(), new CGenericEvent2<T, R, A1, A2>(object, function),
                CSlotClassInfo<T>::GetSingletonPtr()->IsRegistered())
    {
        Bind<T>(object);
    }

    // A free function of two parameters: no target, never registered.
    template <class R, class A1, class A2>
    explicit CSlot(R (*function)(A1, A2))
        : CSlot(HolderTag(), new CSGenericEvent2<R, A1, A2>(function), false)
    {
    }

    // A copy has a cloned, unbound holder and the source's registered flag; it is in no target's
    // list and no signal.
    CSlot(const CSlot& other);
    CSlot& operator=(const CSlot&) = delete;

    ~CSlot();

    void Call();

    template <class A1> void Call(A1 a)
    {
        if (myHolder)
            myHolder->Call(CAnyContainer(a));
    }

    template <class A1, class A2> void Call(A1 a, A2 b)
    {
        if (myHolder)
            myHolder->Call(CAnyContainer(a), CAnyContainer(b));
    }

    bool IsRegistered() const { return myRegistered; }

    IGenericEvent* GetHolder() const { return myHolder.get(); }
    // The object the slot was made for; null for free functions, copies, and once that object is gone.
    CSlotTarget* GetTarget() const { return myTarget; }
    // The target whose list holds the slot.
    CSlotTarget* GetAttachedList() const { return myAttached; }
    // The signal the slot is connected to; null when it is not connected.
    CSignal* GetSignal() const { return mySignal; }

private:
    friend class CSignal;
    friend class CSlotTarget;
    template <class T> friend class CSSObject;

    struct HolderTag
    {
    };
    CSlot(HolderTag, IGenericEvent* holder, bool registered);

    template <class T> void Bind(T* object)
    {
        static_assert(std::is_base_of_v<CSlotTarget, T>, "slots bind to classes derived from CSlotTarget");
        if (object)
            BindTarget(object);
    }

    // Lists the slot in the target and makes it the slot's target.
    void BindTarget(CSlotTarget* target);

    std::unique_ptr<IGenericEvent> myHolder;
    CSlotTarget* myTarget;
    CSlotTarget* myAttached;
    CSignal* mySignal;
    bool myRegistered;
    // Let go of by its signal when its target went: the target's destruction frees it.
    bool myReleased;
    // Waiting to be freed until no emission runs any more; never called again.
    bool myDead;
};

} // namespace tarn
