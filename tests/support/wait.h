// Test helper: waits for a condition that another process or thread makes true, polling with a growing
// pause (1 ms up to 100 ms) under a deadline generous enough for a machine busy with other work.
//
//     ASSERT_TRUE(WaitUntil([&] { return Exists("ready"); }));
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

namespace tarn
{
namespace test
{

// Seconds a test waits for a sign before it gives up.
const int kWaitSeconds = 60;

// True as soon as the condition holds; false once the deadline has passed without it.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = kWaitSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::chrono::milliseconds pause(1);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(100))
            pause *= 2;
    }
    return true;
}

// The deadline of a loop that spins in this process while it waits for other processes (a test that
// passes the engine's loop until the X server's events come): it has passed once this process has used
// the seconds of processor time since it was made, so that a busy machine only makes the wait longer, or
// thirty times as many seconds of the clock.
class ProcessorDeadline
{
public:
    explicit ProcessorDeadline(double seconds)
        : myStart(Used()), mySeconds(seconds),
          myBackstop(std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(30 * seconds)))
    {
    }

    bool Passed() const
    {
        return Used() - myStart >= mySeconds || std::chrono::steady_clock::now() >= myBackstop;
    }

private:
    static double Used()
    {
        timespec used{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
    }

    double myStart;
    double mySeconds;
    std::chrono::steady_clock::time_point myBackstop;
};

} // namespace test
} // namespace tarn
