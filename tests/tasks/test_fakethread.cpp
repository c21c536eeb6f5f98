#include "tests/tasks/recording.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

class FakeThreads : public ::testing::Test
{
protected:
    void SetUp() override { Calls().clear(); }
    void TearDown() override
    {
        // Nothing may outlive a case: the instance list must be gone again.
        EXPECT_TRUE(CFakeThread::IsListNull());
    }

    std::string Walk(unsigned budget = 0)
    {
        Calls().clear();
        CFakeThread::UpdateAll(budget);
        return JoinCalls(Calls());
    }

    FakeClock clock{500};
};

RecordingThread* Started(const char* name, int interval = 10)
{
    RecordingThread* t = new RecordingThread(name);
    t->SetInterval(interval);
    t->Start();
    return t;
}

} // namespace

TEST_F(FakeThreads, RunsWhenDueInCreationOrder)
{
    RecordingThread* a = Started("a");
    RecordingThread* b = Started("b", 20);
    struct Step
    {
        types::ticks advance;
        const char* expected;
    };
    const Step steps[] = {
        {0, "a b"},  // next due 0: both run at once
        {9, ""},     // a not due: the walk ends there, whatever b's state
        {1, "a"},    // a due at 10, b at 20 is not
        {10, "a b"}, //
        {5, ""},
    };
    for (const Step& s : steps)
    {
        clock.Advance(s.advance);
        std::string got = Walk();
        EXPECT_EQ(got, s.expected) << "after +" << s.advance << ": expected '" << s.expected << "', got '"
                                   << got << "'";
    }
    EXPECT_EQ(a->GetTime(), 25u);
    delete a;
    delete b;
}

TEST_F(FakeThreads, PausedOrNeverStartedThreadEndsEveryWalk)
{
    RecordingThread* first = Started("first");
    RecordingThread* never = new RecordingThread("never");
    RecordingThread* after = Started("after");
    EXPECT_EQ(Walk(), "first");
    EXPECT_EQ(never->GetTime(), 0u);

    delete never;
    EXPECT_EQ(Walk(), "") << "first is not due yet, so the walk ends before after";
    clock.Advance(10);
    EXPECT_EQ(Walk(), "first after");

    first->Pause();
    clock.Advance(100);
    EXPECT_EQ(Walk(), "");
    first->Resume();
    EXPECT_EQ(first->GetTime(), 10u) << "its clock stood still while paused";
    EXPECT_EQ(Walk(), "");
    clock.Advance(10);
    EXPECT_EQ(Walk(), "first after");

    // Start on a running thread changes nothing; on a paused one it restarts the clock at 0.
    clock.Advance(3);
    first->Start();
    EXPECT_EQ(first->GetTime(), 23u);
    first->Pause();
    first->Start();
    EXPECT_EQ(first->GetTime(), 0u);
    delete first;
    delete after;
}

TEST_F(FakeThreads, KillInsideUpdateDeletesInTheSameWalk)
{
    RecordingThread* a = Started("a");
    RecordingThread* b = Started("b");
    RecordingThread* c = Started("c");
    b->onUpdate = [b] { b->Kill(); };
    EXPECT_EQ(Walk(), "a b b.deleted c");
    clock.Advance(10);
    EXPECT_EQ(Walk(), "a c");
    delete a;
    c->onUpdate = [c] { c->Kill(); };
    clock.Advance(10);
    EXPECT_EQ(Walk(), "c c.deleted") << "the last one kills itself: the list goes";
    EXPECT_TRUE(CFakeThread::IsListNull());
    EXPECT_EQ(Walk(), "");
}

TEST_F(FakeThreads, KilledFromOutsideIsDeletedWhenTheWalkReachesIt)
{
    RecordingThread* a = Started("a");
    RecordingThread* b = Started("b");
    RecordingThread* c = Started("c");
    RecordingThread* d = Started("d");
    a->Kill();
    b->Kill();
    // The first dead one is deleted; the next one, dead and so paused, ends that walk.
    EXPECT_EQ(Walk(), "a.deleted");
    EXPECT_EQ(Walk(), "b.deleted c d");
    delete c;
    delete d;
}

TEST_F(FakeThreads, DestroyingTheLastThreadDeletesTheList)
{
    EXPECT_TRUE(CFakeThread::IsListNull());
    RecordingThread* a = new RecordingThread("a");
    RecordingThread* b = new RecordingThread("b");
    ASSERT_FALSE(CFakeThread::IsListNull());
    ASSERT_EQ(CFakeThread::GetList().size(), 2u);
    EXPECT_EQ(CFakeThread::GetList().front(), a);
    EXPECT_EQ(CFakeThread::GetList().back(), b);
    delete a;
    EXPECT_FALSE(CFakeThread::IsListNull());
    delete b;
    EXPECT_TRUE(CFakeThread::IsListNull());
    EXPECT_EQ(Walk(100), "") << "returns at once, even with a budget and a clock that stands still";
}

TEST_F(FakeThreads, ThreadDestroyedByAnotherOnesDestructorLeavesTheWalkIntact)
{
    struct Owner : RecordingThread
    {
        RecordingThread* child = nullptr;
        Owner() : RecordingThread("owner") {}
        ~Owner() override { delete child; }
    };
    Owner* owner = new Owner;
    owner->Start();
    owner->child = Started("child");
    RecordingThread* last = Started("last");
    owner->Kill();
    EXPECT_EQ(Walk(), "child.deleted owner.deleted last") << "the walk steps past the child deleted under it";
    delete last;
}

TEST_F(FakeThreads, PositiveBudgetKeepsWalkingUntilItIsUsedUp)
{
    RecordingThread* a = Started("a");
    clock.StepPerRead(1);
    types::ticks begin = clock.Now();
    Calls().clear();
    CFakeThread::UpdateAll(100);
    types::ticks spent = clock.Now() - begin;
    size_t runs = Calls().size();
    EXPECT_GE(spent, 100u);
    EXPECT_LE(spent, 110u) << "returns as soon as the budget is used up";
    EXPECT_GE(runs, 9u) << "interval 10 in a budget of 100: about ten runs, got " << runs;
    EXPECT_LE(runs, 11u) << "interval 10 in a budget of 100: about ten runs, got " << runs;
    clock.StepPerRead(0);
    delete a;
}

namespace
{

// A time source that stands still. After kMostReads reads it jumps a day ahead, so that a walk that
// would spin on it for ever ends, and its case fails instead of hanging.
class CStandingTimeSource : public ITimeSource
{
public:
    static constexpr long kMostReads = 100000;
    long reads = 0;

    types::ticks GetTime() override { return ++reads < kMostReads ? 1000 : 1000 + 86400000; }
};

} // namespace

// With budget left, a walk whose last fake thread goes (it kills itself in its update, or the walk finds
// it dead) returns at once: nothing is left to run. A walk that went on would spend the whole budget (on
// this clock, until the guard's jump) and make the list again; the self-test times this on the real
// clock.
TEST(FakeThreadsWithBudget, TheWalkReturnsOnceTheLastFakeThreadIsGoneWhileTheClockStandsStill)
{
    struct Case
    {
        const char* what;
        std::function<void()> make;
        const char* expected;
    };
    const Case cases[] = {
        {"the only one kills itself in its update",
         []
         {
             RecordingThread* a = Started("a");
             a->onUpdate = [a] { a->Kill(); };
         },
         "a a.deleted"},
        {"the only one was killed before the walk", [] { Started("a")->Kill(); }, "a.deleted"},
        {"a dead one, then the last one kills itself",
         []
         {
             Started("a")->Kill();
             RecordingThread* b = Started("b");
             b->onUpdate = [b] { b->Kill(); };
         },
         "a.deleted b b.deleted"},
    };
    for (const Case& c : cases)
    {
        CStandingTimeSource* clock = new CStandingTimeSource;
        SetTimeSource(CSmartPtr<ITimeSource>(clock));
        c.make();
        Calls().clear();
        CFakeThread::UpdateAll(500);
        const std::string calls = JoinCalls(Calls());
        EXPECT_EQ(c.expected, calls) << c.what << ": expected '" << c.expected << "', got '" << calls << "'";
        EXPECT_LT(clock->reads, CStandingTimeSource::kMostReads)
            << c.what << ": expected the walk to return while the clock stood still, got " << clock->reads
            << " reads of the clock";
        EXPECT_TRUE(CFakeThread::IsListNull()) << c.what << ": expected no list left behind";
        while (!CFakeThread::IsListNull() && !CFakeThread::GetList().empty())
            delete CFakeThread::GetList().front();
        SetTimeSource(CSmartPtr<ITimeSource>());
    }
}

TEST_F(FakeThreads, IsBeforeOrdersDeadThenPausedThenByTimeLeft)
{
    RecordingThread* soon = Started("soon", 5);
    RecordingThread* later = Started("later", 50);
    RecordingThread* paused = new RecordingThread("paused");
    RecordingThread* dead = Started("dead");
    CFakeThread::UpdateAll(0); // sets the due times; paused ends the walk before dead
    dead->Kill();
    struct Case
    {
        const char* name;
        CFakeThread* a;
        CFakeThread* b;
        bool expected;
    };
    const Case cases[] = {
        {"anything before a dead one", soon, dead, true},
        {"a dead one before nothing alive", dead, paused, false},
        {"running before paused", later, paused, true},
        {"paused before nothing running", paused, soon, false},
        {"other has less time left", later, soon, true},
        {"other has more time left", soon, later, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CompareFakeThreads(k.a, k.b), k.expected) << k.name << ": expected " << k.expected;
    delete soon;
    delete later;
    delete paused;
    delete dead;
}
