/*
 * Tests how the kernel runs tasks with a period, under a fake clock that the tests move
 * themselves. A test gives a recording task its period, adds it to a fresh kernel, moves the clock
 * and makes one pass, which returns the calls recorded during that pass. All recording tasks write
 * to one shared record, so the order of the names in it is the order in which they ran. Due times
 * count from 1000, where the clock starts.
 */
#include "tarn/tasks/ctimedtasks.h"
#include "tests/tasks/recording.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

class TimedTasks : public ::testing::Test
{
protected:
    // A silent task keeps the running list from being empty (an empty one makes RunOnce request quit).
    struct Idle : CTask
    {
        // Priority 50 is ahead of the runner's 100, and Update records nothing, so this task never
        // shows in the expected calls.
        Idle() : CTask(50, "idle") {}
        void Update() override {}
    };

    void SetUp() override { NewKernel(); }
    void NewKernel()
    {
        // The kernel is a singleton, so the old one has to go before GetSingletonPtr can give a
        // fresh one. The idle task is then added again, as the new kernel does not know it.
        CKernel::Delete();
        Calls().clear();
        kernel = CKernel::GetSingletonPtr();
        kernel->AddTask(&idle, nullptr);
    }
    void TearDown() override { CKernel::Delete(); }

    // One pass; the runner is in the running list once something is scheduled.
    std::string Pass()
    {
        // Cleared before the pass, so starts, stops and earlier updates do not appear in the
        // result.
        Calls().clear();
        kernel->RunOnce();
        return JoinCalls(Calls());
    }

    FakeClock clock{1000};
    // The kernel is given a pointer to this member. TearDown deletes the kernel while the fixture,
    // and so the task, still exists.
    Idle idle;
    CKernel* kernel = nullptr;
};

// Sets the period before the task reaches AddTask, and returns the task so that both fit in one
// call.
RecordingTask* Timed(RecordingTask* task, int ms)
{
    task->SetTimer(ms);
    return task;
}

} // namespace

TEST_F(TimedTasks, RunsOnceTheClockHasPassedItsDueTime)
{
    RecordingTask task(0, "t");
    kernel->AddTask(Timed(&task, 50), nullptr);

    struct Step
    {
        types::ticks clock;
        const char* expected;
    };
    // The clock must be past the due time, not at it: added at 1000 with period 50, the task waits
    // at 1050 and runs at 1051. The next due time is the old one plus the period, 1100, and not
    // 1051 + 50 = 1101, or the pass at 1101 would run nothing.
    const Step steps[] = {
        {1049, ""},
        {1050, ""},
        {1051, "t"},
        {1100, ""},
        {1101, "t"},
        {1101, ""},
        // Late by several periods: once per period owed (due 1150, 1200, 1250, 1300 < 1302).
        {1302, "t t t t"},
        {1349, ""},
        {1351, "t"},
    };
    for (const Step& s : steps)
    {
        clock.Set(s.clock);
        std::string got = Pass();
        EXPECT_EQ(got, s.expected) << "at " << s.clock << ": expected '" << s.expected << "', got '" << got
                                   << "'";
    }
}

TEST_F(TimedTasks, ASlowTaskRunsAtMostTenTimesAPassAndThenWaitsAPeriodFromNow)
{
    // Period 1 ms, each update takes 3 ms of engine time: without a bound the runner never catches up
    // and the pass never returns.
    RecordingTask slow(0, "s");
    RecordingTask other(0, "o");
    // In the first pass ten runs take the clock from 1002 to 1032. The next due time is counted
    // from there, 1033, so a second pass at 1032 runs nothing, and advancing by 2 to 1034 makes
    // the task due again.
    slow.onUpdate = [&] { clock.Set(clock.Now() + 3); };
    kernel->AddTask(Timed(&slow, 1), nullptr);
    kernel->AddTask(Timed(&other, 1000), nullptr);
    clock.Set(1002);
    const std::string tenRuns = "s s s s s s s s s s";
    for (int pass = 0; pass < 3; ++pass)
    {
        const std::string got = Pass();
        EXPECT_EQ(tenRuns, got) << "pass " << pass << ": expected ten runs, got '" << got << "'";
        EXPECT_EQ("", Pass()) << "pass " << pass << ": the task waits a period from now";
        clock.Advance(2); // past the next period
    }
    // The slow task is now about a thousand periods behind and its updates no longer move the
    // clock, yet it still gets only ten runs. The other task, due at 2000, runs once after it.
    clock.Set(2100);
    slow.onUpdate = nullptr;
    EXPECT_EQ(tenRuns + " o", Pass()) << "the other task still gets its turn";
}

TEST_F(TimedTasks, FailedStartWaitsAndResumeSchedulesOnce)
{
    // The third argument makes Start fail, so the kernel holds the task as paused until it is
    // resumed.
    RecordingTask task(0, "t", false);
    kernel->AddTask(Timed(&task, 10), nullptr);
    EXPECT_EQ(JoinCalls(Calls()), "t.start") << "a timed task gets Start, never StartWithArgs";
    clock.Advance(100);
    EXPECT_EQ(Pass(), "");

    Calls().clear();
    kernel->ResumeTask(&task);
    kernel->ResumeTask(&task);
    EXPECT_EQ(JoinCalls(Calls()), "t.resume") << "the second resume finds nothing to resume";
    // Resumed at 1100, the task is due at 1110 and runs once at 1111. The time it spent waiting is
    // not owed, and a second entry in the schedule would show as "t t".
    clock.Advance(11);
    EXPECT_EQ(Pass(), "t") << "scheduled once, so it runs once per period";

    Calls().clear();
    kernel->PauseTask(&task);
    EXPECT_EQ(JoinCalls(Calls()), "t.pause");
    clock.Advance(100);
    EXPECT_EQ(Pass(), "");
    kernel->ResumeTask(&task);
    // The same after a pause: the period starts again at the resume, so the 100 ms spent paused
    // bring no extra runs.
    clock.Advance(11);
    EXPECT_EQ(Pass(), "t");
}

TEST_F(TimedTasks, TaskThatKillsOrPausesItselfIsNotTouchedAgain)
{
    struct Case
    {
        const char* name;
        void (*act)(CKernel*, RecordingTask*);
        const char* expected;
    };
    const Case cases[] = {
        {"kill", [](CKernel* k, RecordingTask* t) { k->KillTask(t); }, "t t.stop"},
        {"pause", [](CKernel* k, RecordingTask* t) { k->PauseTask(t); }, "t t.pause"},
        {"timer 0", [](CKernel*, RecordingTask* t) { t->SetTimer(0); }, "t"},
        {"timer -5", [](CKernel*, RecordingTask* t) { t->SetTimer(-5); }, "t"},
    };
    for (const Case& k : cases)
    {
        NewKernel();
        clock.Set(1000);
        RecordingTask task(0, "t");
        auto act = k.act;
        task.onUpdate = [this, act, &task] { act(kernel, &task); };
        kernel->AddTask(Timed(&task, 10), nullptr);
        // So late, a task left alone would be run ten times in the pass. A single "t" shows that
        // the runner stops catching up once the update has killed or paused the task or set its
        // timer to 0 or below.
        clock.Advance(1000); // a hundred periods late
        std::string got = Pass();
        EXPECT_EQ(got, k.expected) << k.name << ": expected '" << k.expected << "', got '" << got << "'";
    }
}

TEST_F(TimedTasks, NonPositivePeriodRunsOncePerPassEvenWithARacingClock)
{
    RecordingTask task(0, "t");
    // A negative period puts the next due time in the past, so a runner that tried to catch up
    // would find the task due again at once. The second pass shows that the task stays scheduled
    // all the same.
    task.onUpdate = [&] { task.SetTimer(-1); };
    kernel->AddTask(Timed(&task, 5), nullptr);
    clock.Advance(10);
    clock.StepPerRead(7);
    EXPECT_EQ(Pass(), "t");
    EXPECT_EQ(Pass(), "t");
}

TEST_F(TimedTasks, DestroyedTaskLeavesTheRunner)
{
    RecordingTask kept(0, "kept");
    RecordingTask* gone = new RecordingTask(0, "gone");
    RecordingTask* inactive = new RecordingTask(0, "inactive", false);
    kernel->AddTask(Timed(&kept, 10), nullptr);
    kernel->AddTask(Timed(gone, 10), nullptr);
    kernel->AddTask(Timed(inactive, 10), nullptr);
    // One task is scheduled and the other still waits after its failed start, so destroying a task
    // has to take it out of either place.
    delete gone;
    delete inactive;
    clock.Advance(11);
    EXPECT_EQ(Pass(), "kept");
    kernel->ResumeTask(inactive); // no longer held: ignored, nothing touches the freed task
    // The kept task ran for its due time 1010 and is next due at 1020, so 1021 is past it.
    clock.Advance(10);
    EXPECT_EQ(Pass(), "kept");
}

TEST_F(TimedTasks, QuitStopsTheScheduledTasks)
{
    RecordingTask a(0, "a"), b(0, "b"), plain(5, "plain");
    kernel->AddTask(Timed(&a, 10), nullptr);
    kernel->AddTask(Timed(&b, 20), nullptr);
    kernel->AddTask(&plain, nullptr);
    // Asked for before Run, the quit still lets one pass happen: plain updates once and is then
    // stopped. The timed tasks are not due at 1000, so they are only stopped, a (1010) before b
    // (1020).
    kernel->RequestQuit();
    Calls().clear();
    kernel->Run();
    EXPECT_EQ(JoinCalls(Calls()), "plain plain.stop a.stop b.stop")
        << "the runner (priority 100) stops after the plain task and kills its tasks by due time";
}

TEST_F(TimedTasks, EqualDueTimesKeepTheirOrder)
{
    RecordingTask a(0, "a"), b(0, "b"), c(0, "c");
    // b is added before a, so the expected order cannot come from sorting by name. c is added last
    // but is due at 1006, ahead of the 1010 of the other two, and its next due time, 1012, is not
    // reached at 1011.
    kernel->AddTask(Timed(&b, 10), nullptr);
    kernel->AddTask(Timed(&a, 10), nullptr);
    kernel->AddTask(Timed(&c, 6), nullptr);
    clock.Advance(11);
    EXPECT_EQ(Pass(), "c b a");
}
