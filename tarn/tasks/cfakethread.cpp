#include "tarn/tasks/cfakethread.h"

namespace tarn
{

namespace
{

// The position of the UpdateAll walk in progress, or null.
CInstanceList<CFakeThread>::List::iterator* s_walkPos = nullptr;

class CWalkGuard
{
public:
    explicit CWalkGuard(CInstanceList<CFakeThread>::List::iterator* pos) : myPrevious(s_walkPos)
    {
        s_walkPos = pos;
    }
    ~CWalkGuard() { s_walkPos = myPrevious; }

private:
    CInstanceList<CFakeThread>::List::iterator* myPrevious;
};

} // namespace

CFakeThread::CFakeThread()
    : CInstanceList<CFakeThread>(this), myPaused(true), myInterval(10), myNextDue(0), myDead(false)
{
    myTimer.Reset();
    myTimer.Pause();
}

CFakeThread::~CFakeThread()
{
    // An object destroyed under the walk's position (by another one's destructor) moves the walk on.
    if (s_walkPos && *s_walkPos != GetList().end() && **s_walkPos == this)
        ++*s_walkPos;
}

bool CFakeThread::IsBefore(const CFakeThread& other) const
{
    if (other.myDead)
        return true;
    if (myDead)
        return false;
    if (other.myPaused)
        return true;
    if (myPaused)
        return false;
    return other.Remaining() < Remaining();
}

void CFakeThread::Start()
{
    if (!myPaused)
        return;
    myPaused = false;
    myTimer.Reset();
    myTimer.Resume();
}

void CFakeThread::Kill()
{
    myPaused = true;
    myDead = true;
}

void CFakeThread::Pause()
{
    myPaused = true;
    myTimer.Pause();
}

void CFakeThread::Resume()
{
    myPaused = false;
    myTimer.Resume();
}

types::ticks CFakeThread::GetTime() const
{
    return myTimer.GetTime();
}

void CFakeThread::UpdateAll(unsigned budget_ms)
{
    if (IsListNull())
        return;
    CTimer stopwatch;
    List::iterator pos;
    CWalkGuard guard(&pos);
    for (;;)
    {
        // One walk in creation order, up to the first object that is paused or not yet due.
        for (pos = GetList().begin(); pos != GetList().end();)
        {
            CFakeThread* thread = *pos;
            if (thread->myDead)
            {
                ++pos;
                delete thread;
                if (IsListNull() || pos == GetList().end())
                    return;
                thread = *pos;
            }
            if (thread->myPaused || thread->myTimer.GetTime() < thread->myNextDue)
                break;

            thread->Update();
            thread->myNextDue = thread->myTimer.GetTime() + static_cast<types::ticks>(thread->myInterval);

            bool deleted = false;
            if (thread->myDead)
            {
                // It killed itself: delete it now and go on with the entry after it.
                ++pos;
                delete thread;
                deleted = true;
                if (IsListNull() || pos == GetList().end())
                    return;
            }
            // With budget left, start again from the front.
            if (stopwatch.GetTime() < budget_ms)
                break;
            if (!deleted)
                ++pos;
        }
        if (IsListNull() || !(stopwatch.GetTime() < budget_ms))
            return;
    }
}

bool CompareFakeThreads(const CFakeThread* a, const CFakeThread* b)
{
    return a->IsBefore(*b);
}

} // namespace tarn
