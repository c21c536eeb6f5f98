// Helper of the fuzz targets: a limit of processor time per input, and a backstop of the clock. An
// InputLimit made at the top of LLVMFuzzerTestOneInput arms a timer on the processor time of the thread
// that runs the inputs, and its end disarms it (the other threads are not the input's work: the sound
// targets' audio thread goes round its loop while the device is paused, as often as the machine lets
// it); an input that uses the whole limit gets a report on stderr and SIGABRT, which libFuzzer takes as a
// crash: it prints the stack and keeps the input. An input that blocks without running ends so at the
// backstop, a timer of the clock armed and disarmed with the other. libFuzzer's own -timeout, which
// tools/run-fuzz turns off, would signal the process at every half of it whatever runs, and an input that
// a signal comes upon takes other turns than in a run where none does.
//
//     extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
//     {
//         const tarn::fuzz::InputLimit limit;
//         ...
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarn
{
namespace fuzz
{

// Seconds of processor time an input may use: about four times the slowest input that is not stuck
// (a picture inside the engine's bound, 7.3 s).
const int kInputProcessorSeconds = 30;
// Seconds of the clock past which an input is taken as blocked: far beyond what the processor time
// allows, on however busy a machine.
const int kInputClockSeconds = 300;

class InputLimit
{
public:
    explicit InputLimit(int seconds = kInputProcessorSeconds, int clockSeconds = kInputClockSeconds)
    {
        Arm(ProcessorTimer(), seconds);
        Arm(ClockTimer(), clockSeconds);
    }
    ~InputLimit()
    {
        Arm(ProcessorTimer(), 0);
        Arm(ClockTimer(), 0);
    }
    InputLimit(const InputLimit&) = delete;
    InputLimit& operator=(const InputLimit&) = delete;

private:
    static void Arm(timer_t timer, int seconds)
    {
        itimerspec armed{};
        armed.it_value.tv_sec = seconds;
        timer_settime(timer, 0, &armed, nullptr);
    }

    static void Report(const char* text, std::size_t length)
    {
        if (write(STDERR_FILENO, text, length) < 0)
            _exit(1);
        std::abort();
    }

    static void Spent(int)
    {
        static const char text[] = "==fuzz== ERROR: the input used its whole limit of processor time\n";
        Report(text, sizeof(text) - 1);
    }

    static void Blocked(int)
    {
        static const char text[] = "==fuzz== ERROR: the input blocked past its backstop of the clock\n";
        Report(text, sizeof(text) - 1);
    }

    // A timer made on first use by the thread libFuzzer runs the inputs on, whose signal goes to that
    // thread.
    static timer_t MakeTimer(clockid_t clock, int signal, void (*handler)(int))
    {
        struct sigaction action
        {
        };
        action.sa_handler = handler;
        sigaction(signal, &action, nullptr);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signal;
        event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
        timer_t made{};
        if (timer_create(clock, &event, &made) != 0)
            std::abort();
        return made;
    }

    // On that thread's processor time.
    static timer_t ProcessorTimer()
    {
        static const timer_t timer = MakeTimer(CLOCK_THREAD_CPUTIME_ID, SIGXCPU, Spent);
        return timer;
    }

    static timer_t ClockTimer()
    {
        static const timer_t timer = MakeTimer(CLOCK_MONOTONIC, SIGVTALRM, Blocked);
        return timer;
    }
};

} // namespace fuzz
} // namespace tarn
