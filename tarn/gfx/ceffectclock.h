// CEffectClock: the progress of a timed effect over the scheduler's time. It starts at the scheduler's
// time when built; each update gives the progress (time since the start over the duration, 0 to 1) or
// nothing while paused or for a duration of 0, in which case the start moves along with the clock so
// that the progress stands still. All time differences are unsigned 32-bit.
#pragma once

#include "tarn/utils/timer/ctimer.h"

namespace tarn
{

class IUpdateable;

class CEffectClock
{
public:
    explicit CEffectClock(types::ticks duration);

    // True with the progress when the effect applies; the effect is marked finished once the progress
    // passed 1 (it applies 1 then).
    bool Update(types::ticks time, IUpdateable& effect, float& progress);
    void Pause() { myPaused = true; }
    void Resume() { myPaused = false; }
    // Scales the remaining time by 1 / factor (undoing the previous factor first); the progress at the
    // moment stays. 0, negative and non-finite factors change nothing.
    void SetSpeed(float factor);

    types::ticks GetStartTime() const { return myStartTime; }
    types::ticks GetDuration() const { return myDuration; }

private:
    types::ticks myStartTime;
    types::ticks myDuration;
    types::ticks myLastTime;
    bool myPaused;
    float mySpeed; // the reciprocal of the last factor
};

} // namespace tarn
