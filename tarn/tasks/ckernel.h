// CKernel: the scheduler. It keeps the running tasks in task order (CTask::operator<, fixed at
// insertion), parks tasks whose start fails or that are paused in a waiting list, and runs the main loop:
// each pass purges killed tasks, updates every running task that is not killed, stops everything once
// quitting was requested, runs the fake threads, and yields the processor while the window lacks input
// focus. Timed tasks go to the embedded CTimedTasks runner instead. While focus is away, the running
// tasks that ask for it (PauseWhenInactive) wait in the waiting list.
//
//     CKernel* k = CKernel::GetSingletonPtr();
//     k->AddTask(&task, nullptr);   // Start(); true -> running, false -> waiting
//     k->Run();                     // until no running task is left (after RequestQuit)
//     CKernel::QuitOnSignals();     // SIGTERM and SIGINT request the quit from then on
//
// A CStaticSingleton, deleted by the application at shutdown. It never owns or deletes a task; it owns
// its window listener and its timed-task runner. A destroyed task leaves every list.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/inputdevice/iwindowlistener.h"

#include <csignal>
#include <list>
#include <memory>
#include <string>

namespace tarn
{

class CKernel;
class CParameterList;
class CTask;
class CTimedTasks;

// Pauses the asking tasks when the window loses input focus and resumes them when it returns.
class CKernelWindowListener : public IWindowListener
{
public:
    explicit CKernelWindowListener(CKernel* kernel) : myActive(true), myKernel(kernel) {}
    void OnResize(int w, int h) override;
    void OnActive(bool gained) override;
    bool IsActive() const { return myActive; }

private:
    bool myActive;
    CKernel* myKernel;
};

class CKernel : public CStaticSingleton<CKernel>
{
public:
    ~CKernel() override;

    // A timed task goes to the timed-task runner; any other is started (StartWithArgs(args) when args is
    // given, else Start()) and lands in the running list, or in the waiting list when the start fails.
    void AddTask(CTask* task, CParameterList* args);
    // Before the first running task that does not order before the new one.
    void InsertSorted(CTask* task);
    // Stop() once, then marked killed; a running task leaves its list at the next purge.
    void KillTask(CTask* task);
    void StopTask(CTask* task) { KillTask(task); }
    void RequestQuit() { myQuit = true; }
    // Whether a quit was requested (a pass took a signal, the window was closed, a script asked).
    bool QuitRequested() const { return myQuit; }
    // From now on SIGTERM and SIGINT request the quit at the start of the next pass, whatever tasks run.
    // The program installs this before SDL starts, so SDL leaves both signals alone.
    static void QuitOnSignals();
    // Whether such a signal came and no pass has taken it yet (long work on the main loop's thread asks).
    static bool QuitSignalled() { return ourQuitSignal != 0; }
    // Kills and removes every running task, in list order; waiting tasks are not touched.
    void KillAllTasks();
    // Running -> waiting (OnPause); anything else is passed to the timed-task runner.
    void PauseTask(CTask* task);
    // Waiting -> running (OnResume); anything else is passed to the timed-task runner.
    void ResumeTask(CTask* task);
    void PurgeKilledTasks();
    // The main loop; returns 0 once no running task is left.
    int Run();
    // One pass without the idle yield; whether running tasks are left.
    bool RunOnce();
    // Running list first, then waiting list; null if none.
    CTask* FindTask(const std::string& name);
    void PauseInactiveTasks();
    void ResumeInactiveTasks();
    bool IsWindowInactive() const { return !myWindowListener->IsActive(); }

    // Called by ~CTask: kills the task and takes it out of every list and of the timed-task runner.
    static void TaskDestroyed(CTask* task);

private:
    friend class CStaticSingleton<CKernel>;
    CKernel();

    typedef std::list<CTask*> TaskList;

    bool InList(const TaskList& list, const CTask* task) const;
    // Erase from the running list without disturbing a walk in progress.
    TaskList::iterator EraseRunning(TaskList::iterator it);
    void RemoveFromRunning(const CTask* task);
    void ForgetTask(CTask* task);
    void Pass();
    static void NoteQuitSignal(int signal);

    // Set by the signal handler, read by Pass.
    static volatile std::sig_atomic_t ourQuitSignal;
    TaskList myRunning;
    TaskList myWaiting;
    TaskList myInactive;
    std::unique_ptr<CKernelWindowListener> myWindowListener;
    bool myDirty;
    bool myQuit;
    bool myRunFakeThreads;
    std::unique_ptr<CTimedTasks> myTimedTasks;

    // The walk of a pass: the entry being updated, or (when that entry was removed) the next one to go.
    bool myWalking;
    TaskList::iterator myWalkPos;
    bool myWalkAdvanced;
};

} // namespace tarn
