/*
 * Checks how signals call functions through slots, and who frees what when signals, slots and
 * targets die in different orders. A slot wraps a type-erased holder of a member or free function;
 * connecting it gives it to a signal, while a slot bound to an object is also listed in that
 * object's target base. Emit passes its arguments in containers to the slots whose function takes
 * that many. The test objects log each call to one shared list, which the tests compare with the
 * expected order. Several checks show only under AddressSanitizer or LeakSanitizer, since a stale
 * pointer or a lost slot need not change the log.
 */
#include "tarn/utils/signalslot/cgenericevent.h"
#include "tarn/utils/signalslot/csignal.h"
#include "tarn/utils/signalslot/cslot.h"
#include "tarn/utils/signalslot/cslottarget.h"

#include "tests/support/calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

using tarn::CAnyContainer;
using tarn::CGenericEvent0;
using tarn::CGenericEvent1;
using tarn::CGenericEvent2;
using tarn::CSGenericEvent2;
using tarn::CSignal;
using tarn::CSlot;
using tarn::CSlotTarget;
using tarn::IGenericEvent;
using tarn::MakeGenericEvent;

// Every call a test object or free function receives goes to Calls(), as "name(args)".
using tarn::test::Calls;

std::string Show(const std::vector<std::string>& calls)
{
    return "[" + tarn::test::JoinCalls(calls) + "]";
}

// Offers one method per signature the tests need, each logging the name given at construction, so
// the log tells which object was reached and with which converted values. Deriving from
// CSlotTarget is what lets slots list themselves in it.
class CRecorder : public CSlotTarget
{
public:
    explicit CRecorder(const std::string& name) : myName(name) {}

    void NoArgs() { Calls().push_back(myName + "()"); }
    // Returns a value so that a holder with a non-void result is exercised too; the log is still
    // the only thing checked.
    int OneInt(int a)
    {
        Calls().push_back(myName + "(" + std::to_string(a) + ")");
        return a;
    }
    void TwoInts(int a, int b)
    {
        Calls().push_back(myName + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
    }
    void OneString(std::string a) { Calls().push_back(myName + "('" + a + "')"); }
    void Mixed(const std::string& a, double b)
    {
        // A stream prints 1.5 as "1.5" and 4.0 as "4", where std::to_string would give "1.500000"
        // and "4.000000".
        std::ostringstream out;
        out << myName << "('" << a << "'," << b << ")";
        Calls().push_back(out.str());
    }

private:
    std::string myName;
};

// Has no object behind it, so it logs under the fixed name "free".
void FreeTwoInts(int a, int b)
{
    Calls().push_back("free(" + std::to_string(a) + "," + std::to_string(b) + ")");
}

// Serves only for comparing holders and logs nothing. Returning int makes its holder a different
// instantiation from that of FreeTwoInts.
int OtherFree(int a, int b)
{
    return a + b;
}

class SignalSlotTest : public ::testing::Test
{
protected:
    // The log is shared by all tests of the process, so it has to be emptied before each one.
    void SetUp() override { Calls().clear(); }
};

// Pairs each kind of function with emissions of zero, one or two arguments. A wrong count is no
// error: the slot is passed over in silence, which the table shows as an empty expected list.
TEST_F(SignalSlotTest, EmitReachesOnlyHoldersOfItsArgumentCount)
{
    // Builds a fresh slot for each case. It must come from new, because the signal it is connected
    // to will delete it.
    typedef std::function<CSlot*(CRecorder*)> Make;
    typedef std::function<void(CSignal&)> Fire;
    const Make noArgs = [](CRecorder* r) { return new CSlot(r, &CRecorder::NoArgs); };
    const Make oneInt = [](CRecorder* r) { return new CSlot(r, &CRecorder::OneInt); };
    const Make twoInts = [](CRecorder* r) { return new CSlot(r, &CRecorder::TwoInts); };
    const Make oneString = [](CRecorder* r) { return new CSlot(r, &CRecorder::OneString); };
    const Make mixed = [](CRecorder* r) { return new CSlot(r, &CRecorder::Mixed); };
    const Make freeTwo = [](CRecorder*) { return new CSlot(&FreeTwoInts); };
    // Gives Connect a null pointer, so these cases also show that a signal accepts it and still
    // emits.
    const Make none = [](CRecorder*) { return static_cast<CSlot*>(nullptr); };

    struct Case
    {
        const char* what;
        Make make;
        Fire fire;
        std::vector<std::string> expected;
    };
    // Only the argument count decides whether a slot is called; the types are converted. Text "42"
    // arrives as 42, and text that is no number still makes the call, with 0. In the other
    // direction the int 7 reaches a string parameter as "7".
    const Case cases[] = {
        {"no slot, Emit()", none, [](CSignal& s) { s.Emit(); }, {}},
        {"no slot, Emit(5, 6)", none, [](CSignal& s) { s.Emit(5, 6); }, {}},
        {"0 params, Emit()", noArgs, [](CSignal& s) { s.Emit(); }, {"r()"}},
        {"0 params, Emit(5)", noArgs, [](CSignal& s) { s.Emit(5); }, {}},
        {"0 params, Emit(5, 6)", noArgs, [](CSignal& s) { s.Emit(5, 6); }, {}},
        {"1 int, Emit(5)", oneInt, [](CSignal& s) { s.Emit(5); }, {"r(5)"}},
        {"1 int, Emit()", oneInt, [](CSignal& s) { s.Emit(); }, {}},
        {"1 int, Emit(5, 6)", oneInt, [](CSignal& s) { s.Emit(5, 6); }, {}},
        {"2 ints, Emit(5, 6)", twoInts, [](CSignal& s) { s.Emit(5, 6); }, {"r(5,6)"}},
        {"2 ints, Emit(5)", twoInts, [](CSignal& s) { s.Emit(5); }, {}},
        {"free 2 ints, Emit(5, 6)", freeTwo, [](CSignal& s) { s.Emit(5, 6); }, {"free(5,6)"}},
        {"free 2 ints, Emit()", freeTwo, [](CSignal& s) { s.Emit(); }, {}},
        {"free 2 ints, Emit(5)", freeTwo, [](CSignal& s) { s.Emit(5); }, {}},
        // The containers convert to the parameter types.
        {"1 int from text", oneInt, [](CSignal& s) { s.Emit(std::string("42")); }, {"r(42)"}},
        {"1 int from words", oneInt, [](CSignal& s) { s.Emit("abc"); }, {"r(0)"}},
        {"1 int from negative", oneInt, [](CSignal& s) { s.Emit(-7); }, {"r(-7)"}},
        {"1 string from int", oneString, [](CSignal& s) { s.Emit(7); }, {"r('7')"}},
        {"1 string from char text", oneString, [](CSignal& s) { s.Emit("hi there"); }, {"r('hi there')"}},
        {"string and double", mixed, [](CSignal& s) { s.Emit("x", 1.5); }, {"r('x',1.5)"}},
        {"string and double from ints", mixed, [](CSignal& s) { s.Emit(3, 4); }, {"r('3',4)"}},
        {"2 ints from texts",
         twoInts,
         [](CSignal& s) { s.Emit(std::string("8"), std::string("9")); },
         {"r(8,9)"}},
    };
    for (const Case& c : cases)
    {
        Calls().clear();
        // Declared before the signal so that it outlives it: the signal then deletes its slot
        // while the target still exists.
        CRecorder recorder("r");
        CSignal signal;
        signal.Connect(c.make(&recorder));
        c.fire(signal);
        EXPECT_EQ(c.expected, Calls())
            << c.what << ": expected " << Show(c.expected) << ", got " << Show(Calls());
    }
}

TEST_F(SignalSlotTest, SlotsAreCalledInConnectionOrderEveryTime)
{
    CRecorder a("A"), b("B"), c("C");
    CSignal signal;
    // Connect returns the signal itself, not a copy, so calls can be chained; the address
    // comparison below checks that.
    CSignal& chained =
        signal.Connect(new CSlot(&a, &CRecorder::NoArgs)).Connect(new CSlot(&b, &CRecorder::NoArgs));
    EXPECT_EQ(&signal, &chained);
    // A null slot between B and C must leave no entry, hence three slots after four calls of
    // Connect.
    signal.Connect(nullptr);
    signal.Connect(new CSlot(&c, &CRecorder::NoArgs));
    ASSERT_EQ(3u, signal.GetSlots().size());

    signal.Emit();
    // The second emission shows that emitting neither uses up slots nor changes their order.
    signal.Emit();
    const std::vector<std::string> expected = {"A()", "B()", "C()", "A()", "B()", "C()"};
    EXPECT_EQ(expected, Calls()) << "expected " << Show(expected) << ", got " << Show(Calls());
}

TEST_F(SignalSlotTest, SlotCallsTheHolderWithItsOwnArgumentCount)
{
    CRecorder r("r");
    // These slots live on the stack and are never connected, since a signal would try to delete
    // them. They are declared after `r` and so are destroyed before it.
    CSlot zero(&r, &CRecorder::NoArgs);
    CSlot one(&r, &CRecorder::OneInt);
    CSlot two(&r, &CRecorder::TwoInts);
    CSlot free(&FreeTwoInts);
    // Each of the four slots is called with zero, one and two arguments. Of these twelve calls
    // only the four with a matching count reach a function.
    for (CSlot* slot : {&zero, &one, &two, &free})
    {
        slot->Call();
        slot->Call(1);
        slot->Call(1, 2);
    }
    const std::vector<std::string> expected = {"r()", "r(1)", "r(1,2)", "free(1,2)"};
    EXPECT_EQ(expected, Calls()) << "expected " << Show(expected) << ", got " << Show(Calls());

    struct Case
    {
        const char* what;
        const CSlot* slot;
        int arguments;
        bool hasObject;
    };
    // A slot for a free function has no object, so its target and its attached list are both
    // expected to be null.
    const Case cases[] = {{"0 params", &zero, 0, true},
                          {"1 param", &one, 1, true},
                          {"2 params", &two, 2, true},
                          {"free function", &free, 2, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.arguments, c.slot->GetHolder()->GetArgumentCount())
            << c.what << ": expected " << c.arguments << " arguments, got "
            << c.slot->GetHolder()->GetArgumentCount();
        EXPECT_EQ(c.hasObject, c.slot->GetHolder()->GetObject() != nullptr) << c.what;
        EXPECT_EQ(c.hasObject ? static_cast<CSlotTarget*>(&r) : nullptr, c.slot->GetTarget()) << c.what;
        EXPECT_EQ(c.hasObject ? static_cast<CSlotTarget*>(&r) : nullptr, c.slot->GetAttachedList()) << c.what;
        EXPECT_FALSE(c.slot->IsRegistered()) << c.what << ": a class that registers nothing gives false";
    }
    // Three, not four: the free function's slot is listed in no target.
    EXPECT_EQ(3u, r.GetSlots().size());
}

// Compares holders directly, without slots or signals. Equality covers the kind of holder and the
// function it points to, but not the object it is bound to.
TEST_F(SignalSlotTest, HoldersAreEqualForTheSameFunctionWhateverTheObject)
{
    CRecorder a("A"), b("B");
    // Each factory call yields a holder that the caller owns, hence the unique_ptr.
    std::unique_ptr<IGenericEvent> aNoArgs(MakeGenericEvent(&a, &CRecorder::NoArgs));
    std::unique_ptr<IGenericEvent> bNoArgs(MakeGenericEvent(&b, &CRecorder::NoArgs));
    // A bare nullptr has no class to deduce, so CRecorder is spelled out.
    std::unique_ptr<IGenericEvent> unbound(MakeGenericEvent<CRecorder>(nullptr, &CRecorder::NoArgs));
    std::unique_ptr<IGenericEvent> oneInt(MakeGenericEvent(&a, &CRecorder::OneInt));
    std::unique_ptr<IGenericEvent> twoInts(MakeGenericEvent(&a, &CRecorder::TwoInts));
    std::unique_ptr<IGenericEvent> freeA(new CSGenericEvent2<void, int, int>(&FreeTwoInts));
    std::unique_ptr<IGenericEvent> freeB(new CSGenericEvent2<void, int, int>(&FreeTwoInts));
    std::unique_ptr<IGenericEvent> otherFree(new CSGenericEvent2<int, int, int>(&OtherFree));
    // Unlike a copied slot, a clone keeps the object: it is a separate holder that still calls
    // `a`.
    std::unique_ptr<IGenericEvent> clone(oneInt->Clone());

    struct Case
    {
        const char* what;
        const IGenericEvent* left;
        const IGenericEvent* right;
        bool expected;
    };
    const Case cases[] = {
        {"same function, two objects", aNoArgs.get(), bNoArgs.get(), true},
        {"same function, one unbound", aNoArgs.get(), unbound.get(), true},
        {"a clone", oneInt.get(), clone.get(), true},
        {"two free holders of one function", freeA.get(), freeB.get(), true},
        {"another function", aNoArgs.get(), oneInt.get(), false},
        {"another instantiation", oneInt.get(), twoInts.get(), false},
        {"member and free", twoInts.get(), freeA.get(), false},
        {"two free functions", freeA.get(), otherFree.get(), false},
        {"nothing", aNoArgs.get(), nullptr, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, c.left->Equals(c.right))
            << c.what << ": expected " << c.expected << ", got " << !c.expected;
        // A null right side can be passed as an argument but can't be called on, so the reverse
        // check is left out for it.
        if (c.right)
        {
            EXPECT_EQ(c.expected, c.right->Equals(c.left)) << c.what << " (the other way round)";
        }
    }

    // One type identity per instantiation: a pointer to a constant holder of it.
    EXPECT_TRUE(aNoArgs->GetType() == typeid(const CGenericEvent0<CRecorder, void>*));
    // The template arguments are class, result and parameter, so the first int is what OneInt
    // returns and the second is what it takes.
    EXPECT_TRUE(oneInt->GetType() == typeid(const CGenericEvent1<CRecorder, int, int>*));
    EXPECT_TRUE(twoInts->GetType() == typeid(const CGenericEvent2<CRecorder, void, int, int>*));
    EXPECT_TRUE(otherFree->GetType() == typeid(const CSGenericEvent2<int, int, int>*));
    EXPECT_NE(clone.get(), oneInt.get());
    EXPECT_EQ(oneInt->GetObject(), clone->GetObject());
    EXPECT_EQ(nullptr, freeA->GetObject());

    // The clone reaches `a` with 9, while the unbound holder has no object and must do nothing,
    // which leaves exactly one logged call.
    clone->Call(CAnyContainer(9));
    unbound->Call();
    EXPECT_EQ(std::vector<std::string>{"A(9)"}, Calls()) << "got " << Show(Calls());
}

// The dying target has to take its slots out of each signal they are connected to. Here they sit
// on both sides of another object's slot and in a second signal as well.
TEST_F(SignalSlotTest, DestroyingTheTargetFirstDisconnectsItsSlots)
{
    CRecorder keep("K");
    CSignal signal;
    // Held on the heap so that it can be destroyed while both signals are still alive.
    std::unique_ptr<CRecorder> doomed(new CRecorder("D"));
    signal.Connect(new CSlot(doomed.get(), &CRecorder::NoArgs));
    signal.Connect(new CSlot(&keep, &CRecorder::NoArgs));
    signal.Connect(new CSlot(doomed.get(), &CRecorder::OneInt));
    CSignal other;
    other.Connect(new CSlot(doomed.get(), &CRecorder::TwoInts));
    ASSERT_EQ(3u, doomed->GetSlots().size());

    doomed.reset();

    ASSERT_EQ(1u, signal.GetSlots().size());
    EXPECT_EQ(&keep, signal.GetSlots().front()->GetTarget());
    EXPECT_TRUE(other.GetSlots().empty());
    signal.Emit();
    // This emission and the next carry the argument counts of the destroyed object's other two
    // slots, so a slot left behind would be called. K takes no arguments and so is logged just
    // once.
    signal.Emit(1);
    other.Emit(1, 2);
    EXPECT_EQ(std::vector<std::string>{"K()"}, Calls()) << "got " << Show(Calls());
    // The signals' destructors must not reach the freed target (ASan), and the slots that the target
    // took with it are freed (LeakSanitizer).
}

// The reverse order: a dying signal deletes its own slots and must unlist them from their targets,
// leaving alone the slots that belong to another signal or to none.
TEST_F(SignalSlotTest, DestroyingTheSignalFirstLeavesTheTargetsLists)
{
    CRecorder a("A"), b("B");
    // Listed in `a` although no signal holds it. It is declared after `a` and destroyed before it.
    CSlot unconnected(&a, &CRecorder::OneInt);
    CSignal other;
    other.Connect(new CSlot(&a, &CRecorder::TwoInts));
    {
        CSignal signal;
        signal.Connect(new CSlot(&a, &CRecorder::NoArgs));
        signal.Connect(new CSlot(&b, &CRecorder::NoArgs));
        signal.Connect(new CSlot(&a, &CRecorder::NoArgs));
        // The unconnected slot, the one in `other` and two from the inner signal.
        EXPECT_EQ(4u, a.GetSlots().size());
        EXPECT_EQ(1u, b.GetSlots().size());
    }
    EXPECT_TRUE(b.GetSlots().empty());
    ASSERT_EQ(2u, a.GetSlots().size());
    // The survivors keep their order: the unconnected slot was listed first and the slot of
    // `other` second.
    EXPECT_EQ(&unconnected, a.GetSlots().front());
    EXPECT_EQ(&other, a.GetSlots().back()->GetSignal());
    other.Emit(3, 4);
    EXPECT_EQ(std::vector<std::string>{"A(3,4)"}, Calls()) << "got " << Show(Calls());
}

TEST_F(SignalSlotTest, AnUnconnectedSlotOutlivesItsTargetHarmlessly)
{
    std::unique_ptr<CRecorder> target(new CRecorder("T"));
    // Without a signal the slot stays the test's own, so the dying target must not delete it;
    // otherwise this pointer would free it a second time.
    std::unique_ptr<CSlot> slot(new CSlot(target.get(), &CRecorder::OneInt));
    ASSERT_EQ(target.get(), slot->GetTarget());

    target.reset();

    // Passed over by the target, and left pointing at nothing.
    EXPECT_EQ(nullptr, slot->GetTarget());
    EXPECT_EQ(nullptr, slot->GetAttachedList());
    EXPECT_EQ(nullptr, slot->GetHolder()->GetObject());
    EXPECT_EQ(nullptr, slot->GetSignal());
    // The count fits OneInt, so only the cleared object keeps this from calling into freed memory.
    slot->Call(1);
    EXPECT_TRUE(Calls().empty()) << "got " << Show(Calls());

    // Connected afterwards, it is called never and freed with its signal.
    CSignal signal;
    // release() hands the slot over to the signal; keeping it in the unique_ptr too would lead to
    // a double delete.
    signal.Connect(slot.release());
    signal.Emit(2);
    EXPECT_TRUE(Calls().empty()) << "got " << Show(Calls());
}

TEST_F(SignalSlotTest, RemoveTargetDisconnectsWithoutFreeing)
{
    CRecorder a("A"), b("B");
    CSignal signal;
    CSlot* first = new CSlot(&a, &CRecorder::NoArgs);
    signal.Connect(first);
    signal.Connect(new CSlot(&b, &CRecorder::NoArgs));
    signal.Connect(new CSlot(&a, &CRecorder::OneInt));

    // One call takes out both slots of `a`, the first and the third, and leaves the one between
    // them in place.
    signal.RemoveTarget(&a);

    ASSERT_EQ(1u, signal.GetSlots().size());
    EXPECT_EQ(&b, signal.GetSlots().front()->GetTarget());
    // Still allocated and listed in its target, which frees it when it goes (LeakSanitizer).
    EXPECT_EQ(2u, a.GetSlots().size());
    // The back pointer is cleared as well, so the slot does not lead to a signal that may be
    // destroyed before it, as happens here at the end of the test.
    EXPECT_EQ(nullptr, first->GetSignal());
    signal.Emit();
    EXPECT_EQ(std::vector<std::string>{"B()"}, Calls()) << "got " << Show(Calls());
}

// A slot has at most one signal. If the first kept it after the second took it, both would call it
// and both would delete it.
TEST_F(SignalSlotTest, ConnectingAConnectedSlotMovesIt)
{
    CRecorder a("A");
    CSignal first, second;
    CSlot* slot = new CSlot(&a, &CRecorder::NoArgs);
    first.Connect(slot);
    second.Connect(slot);
    EXPECT_TRUE(first.GetSlots().empty());
    ASSERT_EQ(1u, second.GetSlots().size());
    EXPECT_EQ(&second, slot->GetSignal());
    first.Emit();
    // Only this emission logs anything; the one before it runs over an empty signal.
    second.Emit();
    EXPECT_EQ(std::vector<std::string>{"A()"}, Calls()) << "got " << Show(Calls());
}

// Copying a slot keeps which function it holds but drops the object, the target list and the
// signal. A slot made without an object can therefore serve as a pattern to copy from.
TEST_F(SignalSlotTest, ACopyIsBoundToNothing)
{
    CRecorder a("A");
    // The cast supplies the class that a plain nullptr lacks. With no object, the slot is listed
    // in no target.
    CSlot prototype(static_cast<CRecorder*>(nullptr), &CRecorder::OneInt);
    EXPECT_EQ(nullptr, prototype.GetTarget());
    EXPECT_EQ(nullptr, prototype.GetAttachedList());
    EXPECT_TRUE(a.GetSlots().empty());

    CSignal signal;
    CSlot* bound = new CSlot(&a, &CRecorder::OneInt);
    signal.Connect(bound);
    // Runs the same checks on an unbound source and on one that is bound and connected, as the
    // copy must come out unbound either way.
    for (const CSlot* source : {static_cast<const CSlot*>(&prototype), static_cast<const CSlot*>(bound)})
    {
        // Gone at the end of each pass. Its destruction must not disturb the source's target or
        // signal, which the sizes after the loop confirm.
        CSlot copy(*source);
        EXPECT_NE(source->GetHolder(), copy.GetHolder());
        EXPECT_TRUE(copy.GetHolder()->Equals(source->GetHolder()));
        EXPECT_EQ(nullptr, copy.GetHolder()->GetObject());
        EXPECT_EQ(nullptr, copy.GetTarget());
        EXPECT_EQ(nullptr, copy.GetAttachedList());
        EXPECT_EQ(nullptr, copy.GetSignal());
        EXPECT_EQ(source->IsRegistered(), copy.IsRegistered());
        // The count matches OneInt, but with no object the call has to be a no-op.
        copy.Call(1);
    }
    EXPECT_TRUE(Calls().empty()) << "got " << Show(Calls());
    EXPECT_EQ(1u, a.GetSlots().size());
    EXPECT_EQ(1u, signal.GetSlots().size());
}

// Checked at compile time: making one of these types copyable stops the build instead of failing
// the test. A slot is the middle case, as it can be copy-constructed but not assigned.
TEST_F(SignalSlotTest, SignalsAndTargetsCannotBeCopied)
{
    static_assert(!std::is_copy_constructible_v<CSignal>, "a copied signal would free its slots twice");
    static_assert(!std::is_copy_assignable_v<CSignal>, "a copied signal would free its slots twice");
    static_assert(!std::is_copy_constructible_v<CSlotTarget>, "a copied target would share slot lists");
    static_assert(!std::is_copy_assignable_v<CSlotTarget>, "a copied target would share slot lists");
    static_assert(!std::is_copy_assignable_v<CSlot>, "an assigned slot would share its holder");
    SUCCEED();
}

// An object that, when called, does what the test told it to, possibly destroying things.
class CActor : public CSlotTarget
{
public:
    explicit CActor(const std::string& name) : myName(name) {}
    // Logging the destruction puts it in sequence with the calls, so an expected list shows at
    // which point of an emission an actor went.
    ~CActor() { Calls().push_back("~" + myName); }

    void Act()
    {
        // Logged before the action runs, because the action may delete this object; nothing after
        // it touches a member.
        Calls().push_back(myName);
        // Running the copy keeps the closure and its captures alive even when the action deletes
        // the actor or replaces its own `myAction`.
        std::function<void()> action = myAction; // the member may go with this object
        if (action)
            action();
    }

    std::string myName;
    std::function<void()> myAction;
    // Members are destroyed before the base class, so this signal deletes its slots while the
    // actor's own slot list still exists.
    CSignal mySignal; // its own signal, destroyed with it
};

// Each scenario changes the set of slots, or destroys the signal, from inside a running emission.
// An emission has to skip slots that have gone, leave out slots added since it began, and stop
// without touching the signal once that is destroyed.
TEST_F(SignalSlotTest, EmitSurvivesWhatItsFunctionsDestroy)
{
    // Actors A, B, C and one outer signal whose slots call them in that order. `setup` gives each
    // scenario its actions; the actors and the signal it destroys are gone afterwards.
    struct World
    {
        // An entry is set to null when its actor is destroyed, so the cleanup at the end can
        // delete all three.
        CActor* actors[3];
        CSignal* signal;
        bool emitsOwn; // B's own signal is emitted instead of the outer one
    };
    typedef std::function<void(World&)> Setup;
    struct Case
    {
        const char* what;
        Setup setup;
        // A second emission, where there is one, shows that the signal is still in order after the
        // first.
        int emits;
        std::vector<std::string> expected;
    };
    // The World is taken by reference because the actions run long after `setup` has returned; it
    // lives until the end of its case.
    auto kill = [](World& w, int i)
    {
        delete w.actors[i];
        w.actors[i] = nullptr;
    };
    const Case cases[] = {
        {"A destroys itself",
         [kill](World& w) { w.actors[0]->myAction = [&w, kill] { kill(w, 0); }; },
         2,
         {"A", "~A", "B", "C", "B", "C"}},
        {"A destroys the target of a later slot",
         [kill](World& w) { w.actors[0]->myAction = [&w, kill] { kill(w, 2); }; },
         1,
         {"A", "~C", "B"}},
        {"C destroys the target of an earlier slot",
         [kill](World& w) { w.actors[2]->myAction = [&w, kill] { kill(w, 0); }; },
         2,
         {"A", "B", "C", "~A", "B", "C"}},
        {"B destroys the emitting signal",
         [](World& w)
         {
             w.actors[1]->myAction = [&w]
             {
                 // C is still alive here but must not be called, as its slot went with the signal.
                 // Setting the pointer to null stops the cleanup from deleting the signal again.
                 delete w.signal;
                 w.signal = nullptr;
             };
         },
         1,
         {"A", "B"}},
        {"B connects another slot: called from the next emission on",
         [](World& w)
         {
             w.actors[1]->myAction = [&w]
             {
                 // Clears itself so that just one slot is added. It goes to the end of the list,
                 // which is why the second emission calls A twice: A, B, C, A.
                 w.actors[1]->myAction = nullptr;
                 w.signal->Connect(new CSlot(w.actors[0], &CActor::Act));
             };
         },
         2,
         {"A", "B", "C", "A", "B", "C", "A"}},
        {"B emits the same signal again, then the inner emission destroys A and C",
         [kill](World& w)
         {
             w.actors[1]->myAction = [&w, kill]
             {
                 // Has to come before the nested Emit: that one calls B again, and with the action
                 // still set it would recurse without end.
                 w.actors[1]->myAction = nullptr;
                 // Set only now, so that C acts in the inner emission. That runs A, B, C and then
                 // destroys A and C; back in the outer emission C's slot is gone, so C is logged
                 // once.
                 w.actors[2]->myAction = [&w, kill]
                 {
                     w.actors[2]->myAction = nullptr;
                     kill(w, 0);
                     // C deletes itself while its own Act is still running, two emissions deep.
                     kill(w, 2);
                 };
                 w.signal->Emit();
             };
         },
         1,
         {"A", "B", "A", "B", "C", "~A", "~C"}},
        {"B's own signal calls B, which destroys itself and with it the emitting signal",
         [kill](World& w)
         {
             CActor* b = w.actors[1];
             b->mySignal.Connect(new CSlot(b, &CActor::Act));
             // Comes after B's slot in B's own signal. B's destruction takes the signal along, so
             // C is never reached and the log ends with "~B".
             b->mySignal.Connect(new CSlot(w.actors[2], &CActor::Act));
             b->myAction = [&w, kill] { kill(w, 1); };
             w.emitsOwn = true;
         },
         1,
         {"B", "~B"}},
        {"A destroys the signal, then B and C",
         [kill](World& w)
         {
             w.actors[0]->myAction = [&w, kill]
             {
                 delete w.signal;
                 w.signal = nullptr;
                 // The signal has already deleted the slots of B and C, so their destructors must
                 // not find them in their lists any more. The emission that called A must then go
                 // on to neither.
                 kill(w, 1);
                 kill(w, 2);
             };
         },
         1,
         {"A", "~B", "~C"}},
    };
    for (const Case& c : cases)
    {
        Calls().clear();
        // Every case gets new actors and a new signal, since the scenarios destroy them.
        World world;
        for (int i = 0; i < 3; ++i)
            world.actors[i] = new CActor(std::string(1, static_cast<char>('A' + i)));
        world.signal = new CSignal;
        for (CActor* actor : world.actors)
            world.signal->Connect(new CSlot(actor, &CActor::Act));
        // Must be set before `setup` runs, because one scenario turns it on.
        world.emitsOwn = false;
        c.setup(world);
        for (int i = 0; i < c.emits; ++i)
        {
            // Both branches check for null, so an emission is skipped when an earlier one
            // destroyed the signal it would use.
            if (world.emitsOwn && world.actors[1])
                world.actors[1]->mySignal.Emit();
            else if (!world.emitsOwn && world.signal)
                world.signal->Emit();
        }
        // Compared before the cleanup, whose deletions would append a "~" entry for each surviving
        // actor.
        EXPECT_EQ(c.expected, Calls())
            << c.what << ": expected " << Show(c.expected) << ", got " << Show(Calls());
        // What is left must go cleanly (ASan) and leave nothing behind (LeakSanitizer).
        delete world.signal;
        // The signal goes first and takes its slots out of the actors' lists; for actors already
        // destroyed the pointer is null and delete does nothing.
        for (CActor* actor : world.actors)
            delete actor;
    }
}

} // namespace
