// Self-test of CTimer on the real clock: a paused timer holds its reading, setting, pausing and
// resuming keep the reading, and += makes it smaller.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/timer/ctimer.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

namespace
{

using tarn::types::ticks;

void Sleep(unsigned ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The 32-bit difference a - b, as a signed value, is smaller than 10 in magnitude.
bool TicksEqual(ticks a, ticks b)
{
    const std::int32_t difference = static_cast<std::int32_t>(a - b);
    return difference > -10 && difference < 10;
}

bool SecondsEqual(float a, float b)
{
    return std::fabs(a - b) < 0.002f;
}

int CTimerTest()
{
    tarn::CTimer t;
    const ticks started = t.GetTime();
    const float startedSeconds = t.GetSeconds();
    tarn_test_assert(TicksEqual(0, started));
    tarn_test_assert(SecondsEqual(started / 1000.0f, startedSeconds));
    Sleep(100);
    t.Pause();
    const ticks paused = t.GetTime();
    tarn_test_assert(paused >= 99);
    Sleep(100);
    tarn_test_equal(paused, t.GetTime());
    tarn_test_assert(SecondsEqual(paused / 1000.0f, t.GetSeconds()));

    tarn::CTimer u;
    u.SetTime(10);
    tarn_test_assert(TicksEqual(10, u.GetTime()));
    u.SetTime(100);
    u.Resume();
    tarn_test_assert(TicksEqual(100, u.GetTime()));
    u.SetTime(120);
    u.Pause();
    u.Resume();
    u.Pause();
    u.Resume();
    tarn_test_assert(TicksEqual(120, u.GetTime()));
    u += 50;
    const ticks afterAdd = u.GetTime();
    tarn_test_assert(TicksEqual(70, afterAdd));
    return 0;
}

tarn::CTester s_registerCTimerTest(&CTimerTest, "CTimerTest", __FILE__);

} // namespace
