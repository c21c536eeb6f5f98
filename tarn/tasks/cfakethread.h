// CFakeThread: a small cooperative object with its own pausable clock and an interval, run by the
// kernel's main loop after the tasks of each pass (CFakeThread::UpdateAll(0)). Each run sets the next
// due time one interval after the run. A new fake thread is paused at time 0 and runs once started.
//
//     class CBlink : public CFakeThread { void Update() override { ... } };
//     CBlink* b = new CBlink;  b->SetInterval(250);  b->Start();
//     b->Kill();               // the next walk that reaches it deletes it
//
// The runner walks all fake threads in creation order and stops at the first one that is paused or not
// yet due. Fake threads that may be killed must be heap objects (the runner deletes them); an Update
// may kill itself or others, create or destroy others, but must not destroy itself directly.
#pragma once

#include "tarn/tasks/cinstancelist.h"
#include "tarn/utils/timer/ctimer.h"

namespace tarn
{

class CFakeThread : public CInstanceList<CFakeThread>
{
public:
    CFakeThread();
    ~CFakeThread() override;

    // Dead first, then paused, then by the time left until due (smaller first).
    virtual bool IsBefore(const CFakeThread& other) const;
    virtual void Update() = 0;
    // Only when paused: runs again with its clock restarted at 0.
    virtual void Start();
    virtual void Kill();
    virtual void Pause();
    virtual void Resume();
    virtual types::ticks GetTime() const;

    void SetInterval(int ms) { myInterval = ms; }

    // Runs the fake threads; with a budget above 0 it keeps walking until budget_ms have passed.
    static void UpdateAll(unsigned budget_ms);

private:
    types::ticks Remaining() const { return myNextDue - myTimer.GetTime(); }

    CTimer myTimer;
    bool myPaused;
    int myInterval;
    types::ticks myNextDue;
    bool myDead;
};

// a.IsBefore(b).
bool CompareFakeThreads(const CFakeThread* a, const CFakeThread* b);

} // namespace tarn
