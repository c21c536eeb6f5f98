// Test helper: waits for a condition that another process or thread makes true, polling with a growing
// pause (1 ms up to 100 ms) under a deadline generous enough for a machine busy with other work.
//
//     ASSERT_TRUE(WaitUntil([&] { return Exists("ready"); }));
#pragma once

#include <chrono>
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

} // namespace test
} // namespace tarn
