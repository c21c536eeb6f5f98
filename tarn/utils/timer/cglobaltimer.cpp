/*
 * Keeps the global timer in step with the window: the timer's constructor registers a listener
 * with the input dispatcher, and the listener resumes the timer when activity is gained and pauses
 * it when lost.
 */
#include "tarn/utils/timer/cglobaltimer.h"

#include "tarn/inputdevice/cinputdispatcher.h"

namespace tarn
{

void CGlobalTimerListener::OnResize(int, int) {}

void CGlobalTimerListener::OnActive(bool gained)
{
    myActive = gained;
    if (gained)
        GetGlobalTimer()->Resume();
    else
        GetGlobalTimer()->Pause();
}

CGlobalTimer::CGlobalTimer() : myListener(new CGlobalTimerListener)
{
    CInputDispatcher::GetSingletonPtr()->AddWindowListener(myListener);
}

CGlobalTimer::~CGlobalTimer()
{
    delete myListener;
}

CGlobalTimer* GetGlobalTimer()
{
    return CSingleton<CGlobalTimer>::GetSingletonPtr();
}

} // namespace tarn
