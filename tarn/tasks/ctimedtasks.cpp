#include "tarn/tasks/ctimedtasks.h"

#include "tarn/tasks/ckernel.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace tarn
{

CTimedTasks::CTimedTasks() : CTask(100, "TimedTasks"), myDirty(false), myUpdating(false), myCurrentGone(false)
{
}

CTimedTasks::~CTimedTasks() {}

bool CTimedTasks::Start()
{
    return !mySchedule.empty();
}

void CTimedTasks::Update()
{
    if (myDirty)
        PurgeKilledTasks();
    if (mySchedule.empty())
        return;
    if (GetTicks() < mySchedule.front().due)
        return;

    // Catch up: the front task runs once per period it owes (an entry due exactly now waits), at most
    // kMaxCatchUpRuns times in one pass; a task that still owes periods then waits a period from now, so
    // a task slower than its period cannot hold the main loop.
    std::map<CTask*, int> runs;
    while (!mySchedule.empty() && mySchedule.front().due < GetTicks())
    {
        Schedule_t::iterator entry = mySchedule.begin();
        CTask* task = entry->task;
        if (task->IsKilled())
        {
            // Killed during this round: never run again, drop it now.
            PurgeKilledTasks();
            continue;
        }
        myUpdating = true;
        myCurrent = entry;
        myCurrentGone = false;
        task->Update();
        myUpdating = false;
        // A task that paused, killed or removed itself is not touched any more.
        if (myCurrentGone || task->IsKilled())
            continue;
        int period = task->GetTimer();
        if (period <= 0)
        {
            // No period to catch up with: wait for a later pass instead of looping for ever.
            entry->due = GetTicks();
            Sort();
            return;
        }
        entry->due += static_cast<types::ticks>(period);
        if (++runs[task] >= kMaxCatchUpRuns && entry->due < GetTicks())
            entry->due = GetTicks() + static_cast<types::ticks>(period);
        Sort();
    }
}

void CTimedTasks::Stop()
{
    KillAllTasks();
}

void CTimedTasks::AddTask(CTask* task)
{
    if (task->Start())
        Schedule(task);
    else
        myInactive.push_back(task);
}

void CTimedTasks::Schedule(CTask* task)
{
    if (mySchedule.empty())
        CKernel::GetSingletonPtr()->ResumeTask(this);
    mySchedule.push_back(CTimedTaskEntry{task, GetTicks() + static_cast<types::ticks>(task->GetTimer())});
    Sort();
}

void CTimedTasks::KillTask(CTask* task)
{
    if (!task->IsKilled())
        task->Stop();
    task->SetKilled(true);
    myDirty = true;
}

void CTimedTasks::KillAllTasks()
{
    while (!mySchedule.empty())
    {
        CTask* task = mySchedule.front().task;
        KillTask(task);
        if (!mySchedule.empty() && mySchedule.front().task == task)
            EraseEntry(mySchedule.begin());
    }
}

void CTimedTasks::PauseTask(CTask* task)
{
    auto has = [task](const CTimedTaskEntry& e) { return e.task == task; };
    if (std::find_if(mySchedule.begin(), mySchedule.end(), has) == mySchedule.end())
        return;
    task->OnPause();
    for (Schedule_t::iterator it = mySchedule.begin(); it != mySchedule.end();)
        it = it->task == task ? EraseEntry(it) : std::next(it);
    myInactive.push_back(task);
}

void CTimedTasks::ResumeTask(CTask* task)
{
    if (std::find(myInactive.begin(), myInactive.end(), task) == myInactive.end())
        return;
    task->OnResume();
    myInactive.remove(task);
    Schedule(task);
}

void CTimedTasks::PurgeKilledTasks()
{
    for (Schedule_t::iterator it = mySchedule.begin(); it != mySchedule.end();)
        it = it->task->IsKilled() ? EraseEntry(it) : std::next(it);
    myDirty = false;
}

void CTimedTasks::ForgetTask(CTask* task)
{
    for (Schedule_t::iterator it = mySchedule.begin(); it != mySchedule.end();)
        it = it->task == task ? EraseEntry(it) : std::next(it);
    myInactive.remove(task);
}

CTimedTasks::Schedule_t::iterator CTimedTasks::EraseEntry(Schedule_t::iterator it)
{
    if (myUpdating && it == myCurrent)
        myCurrentGone = true;
    return mySchedule.erase(it);
}

// By due time, unsigned; list::sort is stable, so equal due times keep their order.
void CTimedTasks::Sort()
{
    mySchedule.sort([](const CTimedTaskEntry& a, const CTimedTaskEntry& b) { return a.due < b.due; });
}

} // namespace tarn
