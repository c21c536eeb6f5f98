// Helper of the fuzz targets whose code paces itself by the monotonic clock (the sound decoder asks for
// a quit every 10 ms of it): for the whole process that clock is one that moves on 1 ms at each reading
// by the thread that runs the inputs (the process's first), from a fixed start, so that an input takes
// the same turns in every run however busy the machine is. Other threads read it where it stands: the
// audio thread reads it at every mix, and mixes as often as it is let before the device is paused.
// The other clocks (the real time libFuzzer's own limits read, processor time) are the kernel's. Include
// it in one source of a target: it defines clock_gettime, which every library of the process then calls.
#pragma once

#include <atomic>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int clock_gettime(clockid_t clock, timespec* time) noexcept
{
    if (clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_RAW || clock == CLOCK_MONOTONIC_COARSE ||
        clock == CLOCK_BOOTTIME)
    {
        static std::atomic<long long> readings(0);
        const bool moves = syscall(SYS_gettid) == getpid();
        const long long ms = 1000000 + (moves ? readings.fetch_add(1) : readings.load());
        time->tv_sec = static_cast<time_t>(ms / 1000);
        time->tv_nsec = static_cast<long>(ms % 1000) * 1000000;
        return 0;
    }
    return static_cast<int>(syscall(SYS_clock_gettime, clock, time));
}
