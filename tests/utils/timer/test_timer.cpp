/*
 * Checks timers against a fake clock that moves only when told to, so readings can be compared
 * exactly. A timer reads the time since its start on a base, which is the system timer or another
 * timer, and therefore stands still when its base is paused. The tests cover that arithmetic,
 * copying and adding timers, the ownership of the installed time source, and the global timer that
 * the input dispatcher stops when focus is lost. A fake clock has to exist before the timers it
 * drives, because a timer takes its start from the clock as it is built, and its destructor leaves
 * the clock without a source.
 */
#include "tarn/inputdevice/cglobaltimer.h"
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/utils/timer/ctimer.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarn;
using tarn::test::FakeClock;

namespace
{

// Read during static initialisation, before main and before anybody initialised SDL.
types::ticks s_ticksAtStaticInit = GetTicks();
CTimer s_timerAtStaticInit;

// One scenario: steps act on a timer that reads 0 and on the clock beneath it, and expected is the
// reading once they are done.
struct TimerCase
{
    const char* name;
    std::function<void(CTimer&, FakeClock&)> steps;
    types::ticks expected;
};

} // namespace

TEST(Timer, ReadingsFollowTheBase)
{
    const TimerCase cases[] = {
        {"new timer", [](CTimer&, FakeClock&) {}, 0},
        {"runs with the clock", [](CTimer&, FakeClock& c) { c.Advance(100); }, 100},
        {"pause holds the reading",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(250);
             t.Pause();
             c.Advance(500);
         },
         250},
        {"resume goes on from the held reading",
         [](CTimer& t, FakeClock& c)
         {
             // The 500 ticks spent paused are lost: 250 held plus 100 after Resume make 350.
             c.Advance(250);
             t.Pause();
             c.Advance(500);
             t.Resume();
             c.Advance(100);
         },
         350},
        {"second pause keeps the first reading",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(100);
             t.Pause();
             c.Advance(50);
             // Must not take a new reading. If it did, the timer would hold 150 here and end at
             // 160 instead of 110.
             t.Pause();
             c.Advance(50);
             t.Resume();
             c.Advance(10);
         },
         110},
        {"resume of a running timer changes nothing",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(40);
             t.Resume();
             c.Advance(2);
         },
         42},
        {"set while paused holds the new value",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(300);
             t.Pause();
             // Replaces the held reading without ending the pause, so the following 80 ticks do
             // not count.
             t.SetTime(120);
             c.Advance(80);
         },
         120},
        {"set while paused, then resume",
         [](CTimer& t, FakeClock& c)
         {
             t.Pause();
             t.SetTime(120);
             c.Advance(80);
             t.Resume();
             c.Advance(5);
         },
         125},
        {"set while running goes on from there",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(300);
             t.SetTime(120);
             c.Advance(7);
         },
         127},
        {"reset while running",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(300);
             t.Reset();
             c.Advance(9);
         },
         9},
        {"reset while paused stays paused at 0",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(300);
             t.Pause();
             // Sets the held reading to 0 but does not resume, so the 50 ticks that follow are
             // ignored.
             t.Reset();
             c.Advance(50);
         },
         0},
        {"+= 50 on 200",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(200);
             // Adding ticks moves the timer's start later, so the reading falls: 200 - 50 = 150.
             t += 50;
         },
         150},
        {"+= 50 on 30 would be negative",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(30);
             // 30 - 50 would be -20. Readings are unsigned, so the timer shows 0 instead of a huge
             // wrapped value.
             t += 50;
         },
         0},
        {"+= 50 on 30 catches up after 20 more",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(30);
             // Only the reading stops at 0; the missing 20 ticks are remembered. After 25 more the
             // timer shows 5, not 25.
             t += 50;
             c.Advance(25);
         },
         5},
        {"+= 50 on paused 30 (pause time -20)",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(30);
             t.Pause();
             // The held value may go below 0 in the same way. It shows as 0 and, being paused,
             // does not recover as the clock moves.
             t += 50;
             c.Advance(100);
         },
         0},
        {"paused 30 += 50, resumed: 0 until 20 ms have passed",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(30);
             t.Pause();
             t += 50;
             // Running goes on from the held -20, so 30 more ticks lead to 10.
             t.Resume();
             c.Advance(30);
         },
         10},
        {"+= another timer's reading",
         [](CTimer& t, FakeClock& c)
         {
             c.Advance(200);
             // Starts when t reads 200. After 60 more ticks t reads 260 and other 60, and adding
             // other takes t back to 200.
             CTimer other;
             c.Advance(60);
             t += other;
         },
         200},
        {"clock jumps back before the start", [](CTimer&, FakeClock& c) { c.Set(500); }, 0},
    };
    for (const TimerCase& k : cases)
    {
        // Each row gets a fresh clock and timer. The start at 1000 leaves room for the row that
        // sets the clock back to 500, before the timer's start, and expects 0.
        FakeClock clock(1000);
        CTimer timer;
        k.steps(timer, clock);
        EXPECT_EQ(timer.GetTime(), k.expected)
            << k.name << ": expected " << k.expected << ", got " << timer.GetTime();
    }
}

TEST(Timer, SecondsAndDerivative)
{
    FakeClock clock(5);
    CTimer timer;
    clock.Advance(1000);
    // Returns the time since the mark and moves the mark to the current reading. The mark begins
    // at 0, so the first call gives the full 1000.
    EXPECT_EQ(timer.UpdateDerivative(), 1000u);
    clock.Advance(16);
    // GetDerivative leaves the mark where it is, which is why the call in seconds on the next line
    // sees the same 16 ticks.
    EXPECT_EQ(timer.GetDerivative(), 16u);
    EXPECT_FLOAT_EQ(timer.GetDerivativeSeconds(), 0.016f);
    EXPECT_FLOAT_EQ(timer.GetSeconds(), 1.016f);

    // A reading below the mark wraps around.
    timer.SetTime(990);
    // SetTime does not touch the mark, still at 1000. The unsigned difference 990 - 1000 is -10,
    // which wraps to 2^32 - 10.
    EXPECT_EQ(timer.GetDerivative(), 4294967286u);

    // Reset clears the mark.
    timer.Reset();
    clock.Advance(3);
    EXPECT_EQ(timer.GetDerivative(), 3u);
}

TEST(Timer, CopyRunsOnTheCopiedTimerWhileAssignmentKeepsItsOwnBase)
{
    FakeClock clock(100);
    CTimer original;
    clock.Advance(5000);

    // The copy takes the original as its base and starts there, so it reads 0 although the
    // original reads 5000.
    CTimer copy(original);
    EXPECT_EQ(copy.GetTime(), 0u) << "a copy starts at 0";
    clock.Advance(30);
    EXPECT_EQ(copy.GetTime(), 30u);
    original.Pause();
    clock.Advance(70);
    EXPECT_EQ(copy.GetTime(), 30u) << "the copy runs on the copied timer and stands still with it";
    original.Resume();

    // Assignment: same start, pause state and mark, read on the target's base (here the system timer).
    CTimer assigned;
    // Puts the original's mark at its current reading of 5030. The assignment copies the mark
    // along, which makes the derivative of assigned 0.
    original.UpdateDerivative();
    assigned = original;
    EXPECT_EQ(assigned.GetTime(), original.GetTime());
    EXPECT_EQ(assigned.GetDerivative(), 0u);
    // Stops the original at 5030. assigned has its own running base and moves on to 5040.
    original.Pause();
    clock.Advance(10);
    EXPECT_EQ(assigned.GetTime(), 5040u) << "an assigned timer does not follow the other's pauses";
    assigned = original;
    clock.Advance(10);
    EXPECT_EQ(assigned.GetTime(), 5030u) << "the paused state is copied";
}

TEST(Timer, PlusBuildsOnThisTimersBase)
{
    FakeClock clock(0);
    CTimer parent;
    clock.Advance(1000);
    CTimer child(parent);
    clock.Advance(200);
    CTimer offset;
    clock.Advance(30);

    // child reads 230 at this point, so the result reads 230 - 50 = 180. Unlike an ordinary copy,
    // which starts at 0, the result carries the reading over.
    CTimer byTicks = child + 50;     // the temporaries of these expressions are gone below
    // Takes offset's reading of this moment, 230 - 30 = 200. offset running on later does not
    // change the result.
    CTimer byTimer = child + offset; // offset reads 30
    EXPECT_EQ(child.GetTime(), 230u) << "operator+ leaves its operand alone";
    EXPECT_EQ(byTicks.GetTime(), 180u);
    EXPECT_EQ(byTimer.GetTime(), 200u);

    clock.Advance(10);
    EXPECT_EQ(byTicks.GetTime(), 190u) << "the result runs on the child's base";
    // parent is the base of child, and the results run on that same base, so pausing it freezes
    // both at 190 and 210.
    parent.Pause();
    clock.Advance(100);
    EXPECT_EQ(byTicks.GetTime(), 190u) << "and inherits the base's pauses";
    EXPECT_EQ(byTimer.GetTime(), 210u);
}

TEST(Timer, ClockWithoutSourceReadsZero)
{
    FakeClock clock(700);
    CTimer timer;
    clock.Advance(50);
    EXPECT_EQ(GetTicks(), 750u);
    // Deletes the fake source, since the clock held its only reference. The fake clock must not be
    // moved or read after this; its destructor merely clears the source again.
    SetTimeSource(CSmartPtr<ITimeSource>());
    EXPECT_EQ(GetTicks(), 0u);
    // The clock now reads 0, which is before the timer's start at 700, so the reading stops at 0.
    EXPECT_EQ(timer.GetTime(), 0u);
    EXPECT_EQ(GetSystemTimer()->GetTime(), 0u);
}

TEST(Timer, ReplacedSourceDeletesTheOldOne)
{
    struct Counting : ITimeSource
    {
        // Points to a local of the test. The clock must drop the source before the test returns,
        // or the destructor would write to a variable that no longer exists.
        int* deleted;
        explicit Counting(int* d) : deleted(d) {}
        ~Counting() override { ++*deleted; }
        types::ticks GetTime() override { return 1; }
    };
    int deleted = 0;
    // The clock becomes the only holder, so installing the next source has to delete this one.
    SetTimeSource(CSmartPtr<ITimeSource>(new Counting(&deleted)));
    EXPECT_EQ(GetTicks(), 1u);
    {
        // A second holder outside the clock: clearing the clock leaves this source alive until
        // kept goes out of scope, and only then does the count reach 2.
        CSmartPtr<ITimeSource> kept(new Counting(&deleted));
        SetTimeSource(kept);
        EXPECT_EQ(deleted, 1) << "the clock let go of the first source";
        SetTimeSource(CSmartPtr<ITimeSource>());
        EXPECT_EQ(deleted, 1) << "a source still held elsewhere survives";
    }
    EXPECT_EQ(deleted, 2);
}

TEST(Timer, GetTimeSourceSharesTheInstalledSource)
{
    struct Counting : ITimeSource
    {
        int* deleted;
        explicit Counting(int* d) : deleted(d) {}
        ~Counting() override { ++*deleted; }
        types::ticks GetTime() override { return 5; }
    };
    int deleted = 0;
    // The raw address is kept only to show that GetTimeSource returns this same object. Ownership
    // passes to the smart pointer on the next line.
    Counting* source = new Counting(&deleted);
    SetTimeSource(CSmartPtr<ITimeSource>(source));
    {
        CSmartPtr<ITimeSource> got = GetTimeSource();
        EXPECT_EQ(source, got.Get());
        // Drops the clock's reference, leaving got as the last holder until the inner scope ends.
        SetTimeSource(CSmartPtr<ITimeSource>());
        EXPECT_TRUE(GetTimeSource().IsNull()) << "expected no source after clearing it";
        EXPECT_EQ(0, deleted) << "the share from GetTimeSource keeps the source";
    }
    EXPECT_EQ(1, deleted);
}

TEST(Timer, SDLSourceStartsTheTickCounter)
{
    // Without starting SDL first, SDL_GetTicks reads a wall-clock value around 2e9 here.
    EXPECT_LT(s_ticksAtStaticInit, 60000u);
    EXPECT_LT(s_timerAtStaticInit.GetTime(), 60000u);
    // Read directly without being installed, so the result does not depend on which source the
    // clock has at the moment. The limit of 60000 ticks is one minute in milliseconds.
    CSDLTimeSource source;
    EXPECT_LT(source.GetTime(), 60000u);
}

TEST(GlobalTimer, StandsStillWhileTheWindowLacksFocus)
{
    FakeClock clock(10);
    CGlobalTimer* global = GetGlobalTimer();
    EXPECT_EQ(GetGlobalTimer(), global);
    // The global timer is shared by the whole program and may carry a reading from an earlier
    // clock, so it is set to 0 on this one.
    global->Reset();
    // Built on the global timer, so it has to follow its pauses without being told about focus
    // itself.
    CTimer onGlobal(*global);
    clock.Advance(100);
    EXPECT_EQ(global->GetTime(), 100u);

    CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
    dispatcher->SetActive(false);
    clock.Advance(500);
    // Reporting lost focus twice must not take a new reading; the timer stays at 100 through both
    // gaps of 500.
    dispatcher->SetActive(false);
    clock.Advance(500);
    EXPECT_EQ(global->GetTime(), 100u);
    EXPECT_EQ(onGlobal.GetTime(), 100u) << "timers on the global timer stand still with it";

    // Also gives focus back, so that tests running later do not find the dispatcher inactive
    // because of this one.
    dispatcher->SetActive(true);
    EXPECT_EQ(global->GetTime(), 100u) << "goes on from the same reading";
    clock.Advance(25);
    EXPECT_EQ(global->GetTime(), 125u);
    EXPECT_EQ(onGlobal.GetTime(), 125u);
}

TEST(GlobalTimer, DeletedTimerLeavesTheDispatcher)
{
    FakeClock clock(10);
    // Makes sure the global timer exists, so the deletion on the next line has an instance to
    // remove.
    GetGlobalTimer();
    CSingleton<CGlobalTimer>::Delete();
    // The listener is gone: a focus change must not reach it (ASan would see a freed listener).
    CInputDispatcher::GetSingletonPtr()->SetActive(false);
    CInputDispatcher::GetSingletonPtr()->Resize(5, 5);
    // Creates a new instance that starts at the current clock. It runs even though the dispatcher
    // was last set inactive, so 20 ticks later it reads 20.
    CGlobalTimer* fresh = GetGlobalTimer();
    clock.Advance(20);
    EXPECT_EQ(fresh->GetTime(), 20u);
}
