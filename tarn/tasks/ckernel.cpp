#include "tarn/tasks/ckernel.h"

#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/cfakethread.h"
#include "tarn/tasks/ctask.h"
#include "tarn/tasks/ctimedtasks.h"

#include <algorithm>
#include <csignal>
#include <iterator>
#include <thread>

namespace tarn
{

volatile std::sig_atomic_t CKernel::ourQuitSignal = 0;

void CKernel::QuitOnSignals()
{
    struct sigaction action = {};
    action.sa_handler = &CKernel::NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void CKernel::NoteQuitSignal(int)
{
    ourQuitSignal = 1;
}

void CKernelWindowListener::OnResize(int, int) {}

void CKernelWindowListener::OnActive(bool gained)
{
    myActive = gained;
    if (gained)
        myKernel->ResumeInactiveTasks();
    else
        myKernel->PauseInactiveTasks();
}

CKernel::CKernel()
    : myWindowListener(std::make_unique<CKernelWindowListener>(this)), myDirty(false), myQuit(false),
      myRunFakeThreads(true), myWalking(false), myWalkAdvanced(false)
{
    myTimedTasks = std::make_unique<CTimedTasks>();
    AddTask(myTimedTasks.get(), nullptr); // nothing scheduled yet: it waits
    CInputDispatcher::GetSingletonPtr()->AddWindowListener(myWindowListener.get());
}

CKernel::~CKernel()
{
    myWindowListener.reset();
    // The runner's task destructor reports to this kernel, which the accessor still gives while it goes;
    // reset() clears the pointer before it deletes, so the kernel no longer reaches the runner by then.
    myTimedTasks.reset();
}

void CKernel::TaskDestroyed(CTask* task)
{
    CKernel* kernel = GetSingletonPtr();
    kernel->KillTask(task);
    kernel->ForgetTask(task);
}

void CKernel::AddTask(CTask* task, CParameterList* args)
{
    if (task->IsTimed())
    {
        myTimedTasks->AddTask(task);
        return;
    }
    bool ok = args ? task->StartWithArgs(args) : task->Start();
    if (ok)
        InsertSorted(task);
    else
        myWaiting.push_back(task);
}

void CKernel::InsertSorted(CTask* task)
{
    TaskList::iterator it = myRunning.begin();
    while (it != myRunning.end() && (**it < *task))
        ++it;
    myRunning.insert(it, task);
}

void CKernel::KillTask(CTask* task)
{
    if (task->IsTimed())
    {
        if (myTimedTasks)
            myTimedTasks->KillTask(task);
        return;
    }
    if (!task->IsKilled())
        task->Stop();
    task->SetKilled(true);
    myDirty = true;
}

void CKernel::KillAllTasks()
{
    while (!myRunning.empty())
    {
        CTask* task = myRunning.front();
        KillTask(task);
        // Stop may have changed the list; take out the front only when it is still this task.
        if (!myRunning.empty() && myRunning.front() == task)
            EraseRunning(myRunning.begin());
    }
}

void CKernel::PauseTask(CTask* task)
{
    if (!InList(myRunning, task))
    {
        if (myTimedTasks)
            myTimedTasks->PauseTask(task);
        return;
    }
    task->OnPause();
    RemoveFromRunning(task);
    myWaiting.push_back(task);
}

void CKernel::ResumeTask(CTask* task)
{
    if (!InList(myWaiting, task))
    {
        if (myTimedTasks)
            myTimedTasks->ResumeTask(task);
        return;
    }
    task->OnResume();
    InsertSorted(task);
    myWaiting.remove(task);
}

void CKernel::PurgeKilledTasks()
{
    for (TaskList::iterator it = myRunning.begin(); it != myRunning.end();)
        it = (*it)->IsKilled() ? EraseRunning(it) : std::next(it);
    myDirty = false;
}

int CKernel::Run()
{
    while (!myRunning.empty())
    {
        Pass();
        if (IsWindowInactive())
            std::this_thread::yield(); // the zero-length sleep: give up the rest of the time slice
    }
    KillAllTasks();
    PurgeKilledTasks();
    return 0;
}

bool CKernel::RunOnce()
{
    if (myRunning.empty())
    {
        myQuit = true;
        PurgeKilledTasks();
    }
    else
    {
        Pass();
    }
    return !myRunning.empty();
}

// One pass: purge, update every task that is not killed, stop everything on quit, run the fake threads.
void CKernel::Pass()
{
    if (ourQuitSignal)
    {
        ourQuitSignal = 0;
        myQuit = true;
    }
    if (myDirty)
        PurgeKilledTasks();

    // The walk survives insertions anywhere and removals of any entry, the current one included: a
    // removal of the entry it stands on moves it on to the next entry (RemoveFromRunning).
    myWalking = true;
    myWalkAdvanced = false;
    for (myWalkPos = myRunning.begin(); myWalkPos != myRunning.end();)
    {
        CTask* task = *myWalkPos;
        if (!task->IsKilled())
            task->Update();
        if (myWalkAdvanced)
            myWalkAdvanced = false;
        else
            ++myWalkPos;
    }
    myWalking = false;

    if (myQuit)
        KillAllTasks();
    if (myRunFakeThreads)
        CFakeThread::UpdateAll(0);
}

CTask* CKernel::FindTask(const std::string& name)
{
    for (CTask* task : myRunning)
        if (task->GetName() == name)
            return task;
    for (CTask* task : myWaiting)
        if (task->GetName() == name)
            return task;
    return nullptr;
}

void CKernel::PauseInactiveTasks()
{
    for (CTask* task : myRunning)
        if (task->PauseWhenInactive())
            myInactive.push_back(task);
    // A copy: an OnPause may destroy tasks, which takes them out of the inactive list.
    TaskList inactive = myInactive;
    for (CTask* task : inactive)
        if (InList(myInactive, task))
            PauseTask(task);
}

void CKernel::ResumeInactiveTasks()
{
    while (!myInactive.empty())
    {
        CTask* task = myInactive.front();
        ResumeTask(task);
        if (!myInactive.empty() && myInactive.front() == task)
            myInactive.pop_front();
    }
}

bool CKernel::InList(const TaskList& list, const CTask* task) const
{
    return std::find(list.begin(), list.end(), task) != list.end();
}

CKernel::TaskList::iterator CKernel::EraseRunning(TaskList::iterator it)
{
    if (myWalking && it == myWalkPos)
    {
        ++myWalkPos;
        myWalkAdvanced = true;
    }
    return myRunning.erase(it);
}

void CKernel::RemoveFromRunning(const CTask* task)
{
    for (TaskList::iterator it = myRunning.begin(); it != myRunning.end();)
        it = (*it == task) ? EraseRunning(it) : std::next(it);
}

void CKernel::ForgetTask(CTask* task)
{
    RemoveFromRunning(task);
    myWaiting.remove(task);
    myInactive.remove(task);
    if (myTimedTasks)
        myTimedTasks->ForgetTask(task);
}

} // namespace tarn
