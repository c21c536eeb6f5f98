// CTimedTasks: the kernel's runner of timed tasks (tasks whose timer is not 0), itself a task named
// "TimedTasks" with priority 100. Each scheduled task runs when the engine clock has passed its due time,
// and its next due time is one period later, so a late task catches up once per period it owes, at most
// kMaxCatchUpRuns times in one pass (then it waits one period from now). Paused
// timed tasks and those whose start failed wait in an inactive list. It owns no task.
#pragma once

#include "tarn/tasks/ctask.h"
#include "tarn/utils/timer/ctimer.h"

#include <list>

namespace tarn
{

struct CTimedTaskEntry
{
    CTask* task;
    types::ticks due; // engine clock (GetTicks)
};

class CTimedTasks : public CTask
{
public:
    static const int kMaxCatchUpRuns = 10;

    CTimedTasks();
    ~CTimedTasks() override;

    // True exactly when something is scheduled.
    bool Start() override;
    void Update() override;
    // Kills every scheduled task.
    void Stop() override;

    // Start(), never StartWithArgs: true schedules the task, false puts it in the inactive list.
    void AddTask(CTask* task);
    // Due = now + the task's timer; the first entry moves the runner into the kernel's running list.
    void Schedule(CTask* task);
    // Stop() once, then marked killed; the entry goes at the next purge.
    void KillTask(CTask* task);
    void KillAllTasks();
    // Scheduled -> inactive (OnPause); anything else is ignored.
    void PauseTask(CTask* task);
    // Inactive -> scheduled (OnResume); anything else is ignored.
    void ResumeTask(CTask* task);
    void PurgeKilledTasks();

private:
    friend class CKernel;
    // A destroyed task leaves the schedule and the inactive list.
    void ForgetTask(CTask* task);

    typedef std::list<CTimedTaskEntry> Schedule_t;
    Schedule_t::iterator EraseEntry(Schedule_t::iterator it);
    void Sort();

    Schedule_t mySchedule;
    std::list<CTask*> myInactive;
    bool myDirty;

    // The entry whose task is in its Update, and whether that entry has gone meanwhile.
    bool myUpdating;
    Schedule_t::iterator myCurrent;
    bool myCurrentGone;
};

} // namespace tarn
