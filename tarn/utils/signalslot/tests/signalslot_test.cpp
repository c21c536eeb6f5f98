// Self-test of signals and slots: one- and two-argument signals, mutual connections that stop at an
// unchanged value, targets destroyed before their signals and signals before their targets, slots on
// the stack and unbound holders.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/signalslot/cgenericevent.h"
#include "tarn/utils/signalslot/csignal.h"
#include "tarn/utils/signalslot/cslot.h"
#include "tarn/utils/signalslot/cslottarget.h"

#include <memory>
#include <utility>

namespace
{

using tarn::CSignal;
using tarn::CSlot;
using tarn::CSlotTarget;
using tarn::IGenericEvent;

class CFoo : public CSlotTarget
{
public:
    CFoo() : myValue(0) {}
    // Emits the new value; an unchanged value emits nothing.
    void SetValue(int v)
    {
        if (v == myValue)
            return;
        // Stored before emitting, so a call that comes back through a mutual connection finds the
        // value unchanged and stops there. Emitting first would let two connected objects call
        // each other without end.
        myValue = v;
        mySignal.Emit(v);
    }
    int GetValue() const { return myValue; }

    CSignal mySignal;

private:
    int myValue;
};

typedef std::pair<int, int> IntPair;

// Keeps two separate pairs, so a test can tell which of two signals reached the object and that
// the other pair was left alone.
class CSignalTestObject : public CSlotTarget
{
public:
    CSignalTestObject() : myFirst(0, 0), mySecond(0, 0) {}
    void SetFirst(int a, int b) { myFirst = IntPair(a, b); }
    void SetSecond(int a, int b) { mySecond = IntPair(a, b); }

    IntPair myFirst;
    IntPair mySecond;
};

class CSignalInheritanceTest : public CSlotTarget
{
public:
    void OnEvent() {}
    void ConnectToMember()
    {
        myFoo.reset(new CFoo);
        myFoo->mySignal.Connect(new CSlot(this, &CSignalInheritanceTest::OnEvent));
    }

    // Members are destroyed before the CSlotTarget base, so this signal goes before the target its
    // slot is bound to.
    std::unique_ptr<CFoo> myFoo;
};

template <class T> class CCoordinates : public CSlotTarget
{
public:
    CCoordinates() : myX(0), myY(0) {}
    virtual ~CCoordinates() {}
    // Emits (x, y) when either changes.
    virtual void Set(T x, T y)
    {
        if (x == myX && y == myY)
            return;
        // Both coordinates are stored before the single emission, so a receiver never sees one new
        // and one old value.
        myX = x;
        myY = y;
        mySignal.Emit(x, y);
    }

    CSignal mySignal;

private:
    T myX;
    T myY;
};

// A free function has no object to record its arguments in, so the callback leaves them here for
// the test to read.
int s_callbackA = 0;
int s_callbackB = 0;

int GlobalCallback(int a, int b)
{
    s_callbackA = a;
    s_callbackB = b;
    return 0;
}

int OneArgumentSignals()
{
    CFoo a;
    CFoo b;
    // A new CFoo already holds 0, so this emits nothing.
    a.SetValue(0);
    b.SetValue(1);
    a.mySignal.Connect(new CSlot(&b, &CFoo::SetValue));
    // The connection runs from a to b only, so a stays at 0 while b moves to 11. The 79 that
    // follows is then a real change for both.
    b.SetValue(11);
    a.SetValue(79);
    tarn_test_equal(79, b.GetValue());
    b.mySignal.Connect(new CSlot(&a, &CFoo::SetValue));
    // Both hold 79 and are now connected both ways. a takes 0 and emits, b takes 0 and emits, and
    // a, already at 0, returns: the round ends after one pass.
    a.SetValue(0);
    tarn_test_equal(0, a.GetValue());
    tarn_test_equal(0, b.GetValue());
    return 0;
}

int TwoArgumentSignals()
{
    CCoordinates<int> c1;
    CCoordinates<int> c2;
    CSignalTestObject o1;
    CSignalTestObject o2;
    // The wiring is crossed: c1 feeds the first pair of o1 and the second of o2, c2 the opposite
    // pairs. A call delivered to the wrong object or function would show up in a pair that should
    // not have changed.
    c1.mySignal.Connect(new CSlot(&o1, &CSignalTestObject::SetFirst));
    c1.mySignal.Connect(new CSlot(&o2, &CSignalTestObject::SetSecond));
    c2.mySignal.Connect(new CSlot(&o1, &CSignalTestObject::SetSecond));
    c2.mySignal.Connect(new CSlot(&o2, &CSignalTestObject::SetFirst));
    c1.mySignal.Connect(new CSlot(&GlobalCallback));
    c1.Set(5, 7);
    tarn_test_assert(o1.myFirst == IntPair(5, 7) && o2.mySecond == IntPair(5, 7));
    tarn_test_assert(s_callbackA == 5 && s_callbackB == 7);
    c2.Set(1, 2);
    tarn_test_assert(o1.mySecond == IntPair(1, 2) && o2.myFirst == IntPair(1, 2));
    // Two emissions in a row: the receivers keep the later (3, 4), while the pairs fed by c2 must
    // still hold (1, 2).
    c1.Set(2, 3);
    c1.Set(3, 4);
    tarn_test_assert(o1.myFirst == IntPair(3, 4) && o2.mySecond == IntPair(3, 4));
    tarn_test_assert(o1.mySecond == IntPair(1, 2) && o2.myFirst == IntPair(1, 2));
    tarn_test_assert(s_callbackA == 3 && s_callbackB == 4);
    return 0;
}

int Lifetimes()
{
    // Held by pointer so that the signal can be destroyed on demand, ahead of a target that is
    // still alive.
    std::unique_ptr<CCoordinates<int>> c(new CCoordinates<int>);
    {
        CSignalTestObject o3;
        c->mySignal.Connect(new CSlot(&o3, &CSignalTestObject::SetFirst));
        c->Set(5, 7);
        tarn_test_assert(o3.myFirst == IntPair(5, 7));
    }
    // O3's slot went with O3.
    c->Set(4, 6);
    // The Set above emitted with its only target already gone. The count of 0 shows that the
    // target's destruction took the slot out of the signal, too.
    tarn_test_equal(size_t(0), c->mySignal.GetSlots().size());
    CSignalTestObject o4;
    c->mySignal.Connect(new CSlot(&o4, &CSignalTestObject::SetFirst));
    // The last values were (4, 6), so (5, 7) counts as a change again and is emitted. Repeating
    // the last pair would return early and never reach o4.
    c->Set(5, 7);
    tarn_test_assert(o4.myFirst == IntPair(5, 7));
    c.reset();
    // The opposite order: destroying the signal must also remove its slot from the list kept by
    // the living target.
    tarn_test_equal(size_t(0), o4.GetSlots().size());
    return 0;
}

int SlotsOnTheStack()
{
    CSignalInheritanceTest o5;
    {
        // This slot is never connected, so its own scope ends it. The check after the block shows
        // that it left the target's list on destruction.
        CSlot bound(&o5, &CSignalInheritanceTest::OnEvent);
        tarn_test_assert(bound.GetTarget() == &o5);
    }
    tarn_test_equal(size_t(0), o5.GetSlots().size());
    {
        // The cast gives the null pointer a class type that matches the member function; the slot
        // then has no target to register with.
        CSlot unbound(static_cast<CSignalInheritanceTest*>(nullptr), &CSignalInheritanceTest::OnEvent);
        tarn_test_assert(unbound.GetTarget() == nullptr);
    }
    return 0;
}

int Holders()
{
    CSignalInheritanceTest o6;
    CSignalInheritanceTest o7;
    // No slot takes over these holders, so the test owns and frees them itself.
    const std::unique_ptr<IGenericEvent> first(tarn::MakeGenericEvent(&o6, &CSignalInheritanceTest::OnEvent));
    const std::unique_ptr<IGenericEvent> second(
        tarn::MakeGenericEvent(&o7, &CSignalInheritanceTest::OnEvent));
    // Same class and signature as the second holder, so the function is the only thing that makes
    // the two unequal.
    const std::unique_ptr<IGenericEvent> third(
        tarn::MakeGenericEvent(&o7, &CSignalInheritanceTest::ConnectToMember));
    const std::unique_ptr<CCoordinates<int>> coordinates(new CCoordinates<int>);
    const std::unique_ptr<IGenericEvent> fourth(
        tarn::MakeGenericEvent(coordinates.get(), &CCoordinates<int>::Set));
    tarn_test_equal(0, first->GetArgumentCount());
    tarn_test_assert(first->GetObject() == &o6 && second->GetObject() == &o7);
    // The first two holders are equal although they are bound to o6 and o7: Equals compares the
    // function and leaves the objects out.
    tarn_test_assert(first->Equals(second.get()) && !second->Equals(third.get()));
    tarn_test_equal(2, fourth->GetArgumentCount());
    tarn_test_assert(fourth->GetObject() == coordinates.get());
    return 0;
}

int SignalSlotTest()
{
    // Zero means success. The first group to return anything else ends the run, and its code
    // becomes the result of the whole test.
    if (const int failed = OneArgumentSignals())
        return failed;
    if (const int failed = TwoArgumentSignals())
        return failed;
    if (const int failed = Lifetimes())
        return failed;
    if (const int failed = SlotsOnTheStack())
        return failed;
    return Holders();
}

tarn::CTester s_registerSignalSlotTest(&SignalSlotTest, "SignalSlotTest", __FILE__);

} // namespace
