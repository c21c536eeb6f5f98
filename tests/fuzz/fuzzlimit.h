// Helper of the fuzz targets: a limit of processor time per input. An InputLimit made at the top of
// LLVMFuzzerTestOneInput arms a timer on the process's processor time (every thread of it), and its end
// disarms it; an input that uses the whole limit gets a report on stderr and SIGABRT, which libFuzzer
// takes as a crash: it prints the stack and keeps the input. libFuzzer's own -timeout counts the clock,
// which a busy machine stretches: tools/run-fuzz sets it far beyond this limit, as a backstop for an input
// that blocks without running.
//
//     extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
//     {
//         const tarn::fuzz::InputLimit limit;
//         ...
#pragma once

#include <csignal>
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

class InputLimit
{
public:
    explicit InputLimit(int seconds = kInputProcessorSeconds)
    {
        itimerspec armed{};
        armed.it_value.tv_sec = seconds;
        timer_settime(Timer(), 0, &armed, nullptr);
    }
    ~InputLimit()
    {
        const itimerspec disarmed{};
        timer_settime(Timer(), 0, &disarmed, nullptr);
    }
    InputLimit(const InputLimit&) = delete;
    InputLimit& operator=(const InputLimit&) = delete;

private:
    static void Reached(int)
    {
        static const char text[] = "==fuzz== ERROR: the input used its whole limit of processor time\n";
        if (write(STDERR_FILENO, text, sizeof(text) - 1) < 0)
            _exit(1);
        std::abort();
    }

    // One timer for the process, made on first use; its signal goes to the thread that made it, the one
    // libFuzzer runs the inputs on.
    static timer_t Timer()
    {
        static const timer_t timer = []
        {
            struct sigaction action
            {
            };
            action.sa_handler = Reached;
            sigaction(SIGXCPU, &action, nullptr);
            sigevent event{};
            event.sigev_notify = SIGEV_THREAD_ID;
            event.sigev_signo = SIGXCPU;
            event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
            timer_t made{};
            if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &made) != 0)
                std::abort();
            return made;
        }();
        return timer;
    }
};

} // namespace fuzz
} // namespace tarn
