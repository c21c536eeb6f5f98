/*
 * Ties the one global timer to window focus: its constructor registers a listener whose OnActive
 * comes back to the timer through GetGlobalTimer.
 */
#include "tarn/inputdevice/cglobaltimer.h"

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

CGlobalTimer::CGlobalTimer() : myListener(std::make_unique<CGlobalTimerListener>())
{
    // The dispatcher keeps a raw pointer; myListener stays the owner.
    CInputDispatcher::GetSingletonPtr()->AddWindowListener(myListener.get());
}

CGlobalTimer::~CGlobalTimer() = default;

CGlobalTimer* GetGlobalTimer()
{
    return CSingleton<CGlobalTimer>::GetSingletonPtr();
}

} // namespace tarn
