/*
 * Drives the kernel singleton with recording tasks, whose calls all land in one shared list that
 * is joined into a string and compared. The fixture gives each case a new kernel; a case then adds
 * tasks, clears the list when the start calls are of no interest, runs passes and checks the
 * order. Tasks are mostly locals of the test body, so they are destroyed while the kernel still
 * exists, before TearDown deletes it. Focus changes reach the kernel through the input dispatcher,
 * which is a singleton too and outlives the single case.
 */
#include "tests/tasks/recording.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tarn;
using namespace tarn::test;

namespace
{

class Kernel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A kernel left by an earlier test would bring its tasks and any quit request along. The
        // list is cleared after the delete, so whatever the delete records is dropped as well.
        CKernel::Delete();
        Calls().clear();
        kernel = CKernel::GetSingletonPtr();
    }
    void TearDown() override { CKernel::Delete(); }

    // Goes stale with every CKernel::Delete, so a case that deletes the kernel itself must fetch
    // the pointer again before using it.
    CKernel* kernel = nullptr;
    FakeClock clock{1000};
};

} // namespace

// Lower numbers run first, and a new task goes in front of those with the same priority. Third
// row: b goes before a, c with 5 goes to the front, d with 10 goes before b, which gives "c d b
// a".
TEST_F(Kernel, RunsTasksInPriorityOrderWithNewTasksBeforeEqualOnes)
{
    struct Case
    {
        std::vector<std::pair<const char*, int>> added;
        const char* expected;
    };
    // The last row covers both ends of int. The smallest value is written as -2147483647 - 1
    // because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {{{"a", 10}, {"b", 5}, {"c", 20}}, "b a c"},
        {{{"a", 10}, {"b", 10}}, "b a"},
        {{{"a", 10}, {"b", 10}, {"c", 5}, {"d", 10}}, "c d b a"},
        {{{"a", -3}, {"b", 2147483647}, {"c", -2147483647 - 1}}, "c a b"},
    };
    for (const Case& k : cases)
    {
        // The fixture renews the kernel per test, not per row, so each row starts its own.
        CKernel::Delete();
        kernel = CKernel::GetSingletonPtr();
        // The kernel is given raw pointers. Holding the tasks through unique_ptr keeps their
        // addresses fixed while the vector grows.
        std::vector<std::unique_ptr<RecordingTask>> tasks;
        for (auto& add : k.added)
        {
            tasks.emplace_back(new RecordingTask(add.second, add.first));
            kernel->AddTask(tasks.back().get(), nullptr);
        }
        Calls().clear();
        EXPECT_TRUE(kernel->RunOnce());
        EXPECT_EQ(JoinCalls(Calls()), k.expected)
            << "expected " << k.expected << ", got " << JoinCalls(Calls());
        tasks.clear();
    }
}

// The left operand's timer picks the rule: non-zero compares periods, 0 compares priorities. For
// 99/20 against 1/30 the periods decide, 20 < 30, so it is true despite priority 99. Swapping the
// operands can therefore switch the rule.
TEST_F(Kernel, TaskOrderUsesOnlyThisTasksTimer)
{
    struct Case
    {
        int priority, timer, otherPriority, otherTimer;
        bool expected;
    };
    const Case cases[] = {
        {5, 0, 10, 0, true},    {10, 0, 5, 0, false}, {-1, 0, 1, 0, true}, // priorities compare signed
        {99, 20, 1, 30, true},  // a timed task orders by period, priorities aside
        {1, -1, 99, 30, false}, // periods compare unsigned: -1 is the longest
        {99, 20, 1, 0, false},  // the other's timer 0 counts as a period of 0
        {1, 0, 99, 5, true},    // an ordinary task looks at priorities only
    };
    for (const Case& k : cases)
    {
        RecordingTask a(k.priority, "a"), b(k.otherPriority, "b");
        a.SetTimer(k.timer);
        b.SetTimer(k.otherTimer);
        bool got = a < b;
        EXPECT_EQ(got, k.expected) << "priority " << k.priority << " timer " << k.timer << " < priority "
                                   << k.otherPriority << " timer " << k.otherTimer << ": expected "
                                   << k.expected << ", got " << got;
    }
}

TEST_F(Kernel, FailedStartWaitsUntilResumed)
{
    // The third argument makes the start fail, which puts the task among the waiting ones instead
    // of the running ones.
    RecordingTask high(1, "high", false), low(50, "low");
    int dummy = 0;
    // Any non-null address will do here: it makes AddTask call StartWithArgs before Start, while
    // the null given for low leads to Start alone.
    kernel->AddTask(&high, reinterpret_cast<CParameterList*>(&dummy));
    kernel->AddTask(&low, nullptr);
    EXPECT_EQ(JoinCalls(Calls()), "high.args high.start low.start")
        << "args go to StartWithArgs, none to Start";
    EXPECT_EQ(kernel->FindTask("high"), &high) << "a waiting task stays reachable by name";

    Calls().clear();
    // Two passes, to show that a failed start is not tried again by itself: high appears in
    // neither.
    kernel->RunOnce();
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "low low");

    Calls().clear();
    // Resuming calls Resume, not Start again, and high with priority 1 then runs ahead of low with
    // 50.
    kernel->ResumeTask(&high);
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "high.resume high low") << "resumed and inserted by priority";
}

TEST_F(Kernel, TaskKilledEarlierInThePassIsSkippedAndPurgedNextPass)
{
    RecordingTask a(1, "a"), b(2, "b"), c(3, "c");
    // b comes after a in the walk, so its Stop is recorded in the middle of the pass and its
    // update must not follow.
    a.onUpdate = [&] { kernel->KillTask(&b); };
    for (CTask* t : {(CTask*)&a, (CTask*)&b, (CTask*)&c})
        kernel->AddTask(t, nullptr);
    Calls().clear();
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "a b.stop c");
    EXPECT_EQ(kernel->FindTask("b"), &b) << "a killed task stays listed until the next purge";

    // Without this, a would kill b again in the next pass and blur what the explicit second kill
    // shows.
    a.onUpdate = nullptr;
    Calls().clear();
    kernel->KillTask(&b);
    EXPECT_EQ(JoinCalls(Calls()), "") << "killing twice calls Stop once";
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "a c");
    EXPECT_EQ(kernel->FindTask("b"), nullptr);
}

TEST_F(Kernel, QuitMidPassFinishesThePassThenStopsEveryRunningTaskOnce)
{
    RecordingTask a(1, "a"), b(2, "b"), waiting(0, "w", false);
    // On the heap because the walk over the fake threads deletes a killed one itself.
    RecordingThread* thread = new RecordingThread("thread");
    thread->Start();
    a.onUpdate = [&] { kernel->RequestQuit(); };
    kernel->AddTask(&waiting, nullptr);
    kernel->AddTask(&a, nullptr);
    kernel->AddTask(&b, nullptr);
    Calls().clear();
    EXPECT_EQ(kernel->Run(), 0);
    EXPECT_EQ(JoinCalls(Calls()), "a b a.stop b.stop thread")
        << "the rest of the pass runs, one Stop each in list order, the fake threads once more, "
           "no Stop for the waiting task";
    EXPECT_EQ(kernel->RunOnce(), false);
    // Kill only marks the thread; the walk that follows reaches it and deletes it.
    thread->Kill();
    CFakeThread::UpdateAll(0);
}

// No quit is requested, so Run has to return because nothing is running. The started thread stays
// silent, which shows that the fake threads are not walked either.
TEST_F(Kernel, EmptyRunningListReturnsAtOnceWithoutFakeThreads)
{
    RecordingThread thread("thread");
    thread.Start();
    EXPECT_EQ(kernel->Run(), 0);
    EXPECT_EQ(JoinCalls(Calls()), "");
}

TEST_F(Kernel, FocusLossPausesOnlyAskingTasksOnce)
{
    RecordingTask game(5, "game"), other(6, "other"), manual(7, "manual");
    game.pauseWhenInactive = true;
    manual.pauseWhenInactive = true;
    for (CTask* t : {(CTask*)&game, (CTask*)&other, (CTask*)&manual})
        kernel->AddTask(t, nullptr);
    // Paused by hand before the focus goes, so the focus change does not count it as its own, and
    // the return of the focus must not resume it although it asks for pausing.
    kernel->PauseTask(&manual);
    CInputDispatcher* d = CInputDispatcher::GetSingletonPtr();

    Calls().clear();
    d->SetActive(false);
    d->SetActive(false);
    EXPECT_TRUE(kernel->IsWindowInactive());
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "game.pause other") << "paused once; a task paused before is left alone";

    Calls().clear();
    d->SetActive(true);
    d->SetActive(true);
    EXPECT_FALSE(kernel->IsWindowInactive());
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "game.resume game other") << "resumed once; the manually paused task stays";
}

// The pauser's own call comes first, then the pause. In the last row a has already run when c
// pauses it, so a.pause shows up behind c and d still follows.
TEST_F(Kernel, PausingFromInsideAnUpdateKeepsTheWalkGoing)
{
    struct Case
    {
        const char* name;
        const char* pauser; // whose Update pauses
        const char* paused;
        const char* expected;
    };
    const Case cases[] = {
        {"itself", "b", "b", "a b b.pause c d"},
        {"the next one", "b", "c", "a b c.pause d"},
        {"an earlier one", "c", "a", "a b c a.pause d"},
    };
    for (const Case& k : cases)
    {
        CKernel::Delete();
        kernel = CKernel::GetSingletonPtr();
        RecordingTask a(1, "a"), b(2, "b"), c(3, "c"), d(4, "d");
        RecordingTask* byName[] = {&a, &b, &c, &d};
        // Names are one letter from a to d, so "c" gives index 2.
        auto find = [&](const char* n) { return byName[n[0] - 'a']; };
        RecordingTask* paused = find(k.paused);
        find(k.pauser)->onUpdate = [&] { kernel->PauseTask(paused); };
        for (RecordingTask* t : byName)
            kernel->AddTask(t, nullptr);
        Calls().clear();
        kernel->RunOnce();
        EXPECT_EQ(JoinCalls(Calls()), k.expected)
            << k.name << ": expected " << k.expected << ", got " << JoinCalls(Calls());
    }
}

// While b with priority 10 runs, early with 1 is inserted in front of it and misses the pass, and
// late with 20 is inserted behind it and is still reached. The second pass runs all four.
TEST_F(Kernel, TaskAddedDuringAPassRunsInItOnlyWhenItLandsAfterTheCurrentEntry)
{
    RecordingTask a(5, "a"), b(10, "b"), early(1, "early"), late(20, "late");
    b.onUpdate = [&]
    {
        kernel->AddTask(&early, nullptr);
        kernel->AddTask(&late, nullptr);
        b.onUpdate = nullptr;
    };
    kernel->AddTask(&a, nullptr);
    kernel->AddTask(&b, nullptr);
    Calls().clear();
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "a b early.start late.start late");
    Calls().clear();
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "early a b late");
}

TEST_F(Kernel, DestroyedTaskLeavesEveryList)
{
    RecordingTask a(1, "a"), c(3, "c");
    // These three are deleted by hand in different states: b while running, waiting after a failed
    // start, inactive while paused by the focus loss.
    RecordingTask* b = new RecordingTask(2, "b");
    RecordingTask* waiting = new RecordingTask(0, "w", false);
    RecordingTask* inactive = new RecordingTask(0, "i");
    inactive->pauseWhenInactive = true;
    a.onUpdate = [&] { delete b; };
    for (CTask* t : {(CTask*)&a, (CTask*)b, (CTask*)&c, (CTask*)waiting, (CTask*)inactive})
        kernel->AddTask(t, nullptr);
    CInputDispatcher::GetSingletonPtr()->SetActive(false);
    delete waiting;
    delete inactive;

    Calls().clear();
    kernel->RunOnce(); // a deletes b, which comes next in the walk
    EXPECT_EQ(JoinCalls(Calls()), "a c") << "the destroyed task is neither updated nor stopped";
    // The focus comes back after the paused task was deleted; a pointer still kept for it would be
    // resumed here.
    CInputDispatcher::GetSingletonPtr()->SetActive(true);
    EXPECT_EQ(kernel->FindTask("b"), nullptr);
    EXPECT_EQ(kernel->FindTask("w"), nullptr);
    EXPECT_EQ(kernel->FindTask("i"), nullptr);
    // The hook deletes b, which is already gone, so it must not run in the final pass.
    a.onUpdate = nullptr;
    Calls().clear();
    kernel->RequestQuit();
    kernel->Run();
    EXPECT_EQ(JoinCalls(Calls()), "a c a.stop c.stop");
}

TEST_F(Kernel, KilledWaitingTaskResumedIsListedButNeverUpdated)
{
    RecordingTask a(1, "a"), w(2, "w", false);
    kernel->AddTask(&a, nullptr);
    kernel->AddTask(&w, nullptr);
    kernel->KillTask(&w);
    kernel->RunOnce(); // purges; w was never in the running list
    Calls().clear();
    // The purge asked for by the kill is spent on the pass above. Resuming puts w back afterwards,
    // so it stays listed, dead, and the walk passes over it.
    kernel->ResumeTask(&w);
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "w.resume a") << "back in the running list, skipped by the walk";
    EXPECT_EQ(kernel->FindTask("w"), &w);

    Calls().clear();
    kernel->RequestQuit();
    kernel->Run();
    EXPECT_EQ(JoinCalls(Calls()), "a a.stop") << "a killed task gets no second Stop";
}

TEST_F(Kernel, TaskNeverGivenToTheKernelOnlyMarksItDirty)
{
    {
        // Never passed to AddTask; the scope ends its life before a is added, and the next pass
        // must still run normally.
        RecordingTask loose(1, "loose");
    }
    EXPECT_EQ(JoinCalls(Calls()), "") << "no Stop for a task destroyed outside the kernel";
    RecordingTask a(1, "a");
    kernel->AddTask(&a, nullptr);
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "a.start a");
}

TEST_F(Kernel, DeletingTheKernelBuildsNoSecondOne)
{
    CKernel::Delete();
    // A kernel built behind our back during Delete would hear this focus loss.
    CInputDispatcher::GetSingletonPtr()->SetActive(false);
    // The new kernel starts out believing the window is active, even though the dispatcher was set
    // inactive before it was built. That is what makes the check below tell a new kernel from one
    // that heard the change.
    kernel = CKernel::GetSingletonPtr();
    EXPECT_FALSE(kernel->IsWindowInactive());
    CInputDispatcher::GetSingletonPtr()->SetActive(true);
}

// Position is settled when a task is inserted. With a at 99, a fresh sort would give "b a".
TEST_F(Kernel, SetPriorityDoesNotResortARunningTask)
{
    RecordingTask a(1, "a"), b(2, "b");
    kernel->AddTask(&a, nullptr);
    kernel->AddTask(&b, nullptr);
    a.SetPriority(99);
    Calls().clear();
    kernel->RunOnce();
    EXPECT_EQ(JoinCalls(Calls()), "a b");
}
