// CGlobalTimer: the application-wide game timer, a CTimer on the system timer that pauses by itself
// while the window lacks input focus. Timers built on it (animations, effects, the game clock) stand
// still with it. Created by the first GetGlobalTimer() (also from a static initialiser) and deleted at
// exit by its CSingleton holder. It owns its window listener, which it registers with the input
// dispatcher; the listener's destructor unregisters it.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/inputdevice/iwindowlistener.h"
#include "tarn/utils/timer/ctimer.h"

#include <memory>

namespace tarn
{

// Focus loss pauses the global timer, focus regain resumes it.
class CGlobalTimerListener : public IWindowListener
{
public:
    CGlobalTimerListener() : myActive(true) {}
    void OnResize(int w, int h) override;
    void OnActive(bool gained) override;

private:
    bool myActive;
};

class CGlobalTimer : public CSingleton<CGlobalTimer>, public CTimer
{
public:
    ~CGlobalTimer() override;

private:
    friend class CSingleton<CGlobalTimer>;
    CGlobalTimer();

    std::unique_ptr<CGlobalTimerListener> myListener;
};

CGlobalTimer* GetGlobalTimer();

} // namespace tarn
