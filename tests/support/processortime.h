// Test helper: processor time, for cases that bound the work a call or a child process does however busy
// the machine is with other work, and the factor by which the sanitizers' build is slower.
//
//     const double start = ThreadSeconds();
//     Work();
//     EXPECT_LT(ThreadSeconds() - start, 0.5 * kSanitizerSlowdown);
#pragma once

#include <ctime>
#include <sys/resource.h>

namespace tarn
{
namespace test
{

// The processor time of the calling thread (not of the threads beside it), in seconds.
inline double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time of the children this process has waited for, and their children, in seconds.
inline double WaitedChildrenSeconds()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What takes a moment alone takes four times as long under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
const double kSanitizerSlowdown = 4;
#else
const double kSanitizerSlowdown = 1;
#endif

} // namespace test
} // namespace tarn
