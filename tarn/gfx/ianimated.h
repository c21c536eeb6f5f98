// IAnimated: what the time scheduler asks of the things in its animated list (the animated sprites):
// when each is next due, and to advance it to the scheduler's time. Not owned by the scheduler; an
// animated object leaves the list (CTimeScheduler::RemoveAnimated) before it dies.
#pragma once

#include "tarn/utils/timer/ctimer.h"

namespace tarn
{

class IAnimated
{
public:
    virtual ~IAnimated() {}
    // Takes the scheduler's time as the current time.
    virtual void AdvanceTime(types::ticks now) = 0;
    // Moves on to whatever is due at that time.
    virtual void Advance() = 0;
    // The scheduler advances the object once this time is not after its own.
    virtual types::ticks GetNextUpdateTime() = 0;
};

} // namespace tarn
