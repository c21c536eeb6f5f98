/*
 * Turns scheduler time into effect progress by keeping a start time and a duration. Pausing and
 * speed changes work by shifting or rescaling these two, so Update needs a single division.
 */
#include "tarn/gfx/ceffectclock.h"

#include "tarn/gfx/ctimescheduler.h"
#include "tarn/gfx/iupdateable.h"

#include <cmath>
#include <cstdint>

namespace tarn
{
namespace
{

// A time computed in floating point, cut toward zero and wrapped into 32-bit unsigned time.
types::ticks WrapTicks(double v)
{
    const double limit = 9.0e18;
    v = std::trunc(v);
    // Written so that NaN fails the test too and becomes 0.
    if (!(v < limit))
        v = v > 0 ? limit : 0.0;
    if (v < -limit)
        v = -limit;
    // Going through a signed 64-bit value makes negative times wrap: -1 becomes 4294967295.
    return types::ticks(std::uint64_t(std::int64_t(v)));
}

// A duration, cut toward zero and kept within 32 bits.
types::ticks ClampTicks(double v)
{
    v = std::trunc(v);
    if (!(v > 0))
        return 0;
    return v >= 4294967295.0 ? types::ticks(4294967295u) : types::ticks(v);
}

} // namespace

CEffectClock::CEffectClock(types::ticks duration)
    : myStartTime(CTimeScheduler::GetSingletonPtr()->GetTime()), myDuration(duration),
      myLastTime(myStartTime), myPaused(false), mySpeed(1.0f)
{
}

bool CEffectClock::Update(types::ticks time, IUpdateable& effect, float& progress)
{
    if (myPaused || myDuration == 0)
    {
        // The start moves by the time that passed, so the elapsed time is unchanged on resuming.
        myStartTime += time - myLastTime;
        myLastTime = time;
        return false;
    }
    myLastTime = time;
    progress = float(types::ticks(time - myStartTime)) / float(myDuration);
    if (progress > 1.0f)
    {
        effect.SetFinished(true);
        progress = 1.0f;
    }
    if (progress < 0.0f)
        progress = 0.0f;
    return true;
}

void CEffectClock::SetSpeed(float factor)
{
    if (!(factor > 0.0f) || !std::isfinite(factor))
        return;
    if (mySpeed != 1.0f)
    {
        const double s = 1.0 / mySpeed;
        myDuration = ClampTicks(myDuration * s + 0.5);
        myStartTime = WrapTicks(double(myLastTime) - s * types::ticks(myLastTime - myStartTime) + 0.5);
    }
    if (factor == 1.0f)
    {
        mySpeed = 1.0f;
        return;
    }
    mySpeed = 1.0f / factor;
    // For a duration of 2000, a start of 0, a last time of 1000 and a factor of 2, the duration
    // becomes 1000 and the start 500, so progress stays 0.5.
    myDuration = ClampTicks(myDuration * double(mySpeed) + 0.5);
    myStartTime = WrapTicks(double(myLastTime) - types::ticks(myLastTime - myStartTime) * double(mySpeed));
}

} // namespace tarn
