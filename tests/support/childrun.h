// Test helper: runs a piece of code in a forked child under a time limit, for library calls that may
// hang or crash. The child's standard output and error go to /dev/null (a hanging reader may print
// without end); it sends back a line of text and ends without running exit handlers. The limit counts
// the child's own processor time, so that a machine busy with other work cannot make a child time out:
// the kernel ends it at the limit (RLIMIT_CPU: SIGXCPU, SIGKILL a second later if it survives that). A
// wall-clock backstop far beyond (kWallPerCpuSecond times the limit) ends a child that hangs without
// running; the parent then kills it (SIGKILL), whatever it does with its signals (SDL_Init sets SIGALRM
// to ignored). The one end reads "timed out", the other "timed out at the backstop". Children run side
// by side until Finish waits for them; RunChildren runs a list of them a few at a time. The backstop
// counts only the time a child spends blocked: one that runs, or waits to run on a busy machine, is
// left to reach its limit of processor time.
//
//     TimedChild child([] { return std::string(Mix_LoadWAV_RW(rw, 1) ? "loads" : "fails"); });
//     const ChildResult r = child.Finish();
//     if (r.finished) ... r.text
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarn
{
namespace test
{

// Seconds of the clock a child may spend blocked per second of its processor-time limit: thirty times
// the time it takes on a quiet machine.
const unsigned kWallPerCpuSecond = 30;
// And never less than this.
const unsigned kLeastWallSeconds = 30;

// How a child killed at its wall-clock backstop ends.
const char* const kBackstopEnd = "timed out at the backstop";

inline std::chrono::seconds WallBackstop(unsigned cpuSeconds)
{
    return std::chrono::seconds(std::max(kLeastWallSeconds, std::max(1u, cpuSeconds) * kWallPerCpuSecond));
}

// What /proc tells of a process: whether it runs or waits to run, and its processor time in clock
// ticks (user and system, all its threads); found is false once it is gone.
struct ProcessState
{
    bool found = false;
    bool runnable = false;
    char letter = 0; // the state: 'R' runs or waits to run, 'S' sleeps, 'T' is stopped, ...
    unsigned long long ticks = 0;
};

inline ProcessState ReadProcessState(pid_t pid)
{
    ProcessState state;
    if (pid <= 0)
        return state;
    // Read with read(2): a stream throws where the process ends between the open and the read (ESRCH).
    const int file = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return state;
    char text[1024];
    const ssize_t got = read(file, text, sizeof(text) - 1);
    close(file);
    if (got <= 0)
        return state;
    const std::string stat(text, static_cast<std::size_t>(got));
    // The state is the 3rd field, utime and stime the 14th and 15th; the 2nd, the name in parentheses,
    // may hold spaces.
    const std::string::size_type end = stat.rfind(')');
    if (end == std::string::npos)
        return state;
    std::istringstream fields(stat.substr(end + 1));
    std::string letter, skipped;
    fields >> letter;
    for (int field = 4; field <= 13; ++field)
        fields >> skipped;
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return state;
    state.found = true;
    state.runnable = letter == "R";
    state.letter = letter.empty() ? 0 : letter[0];
    state.ticks = user + system;
    return state;
}

// A backstop of the clock that counts only the time a process spends blocked: each look at a process
// that runs, waits to run or has used processor time since the last look starts the count again, so a
// busy machine that starves a process never ends it so.
class BlockedBackstop
{
public:
    using Clock = std::chrono::steady_clock;

    explicit BlockedBackstop(std::chrono::seconds backstop) : myBackstop(backstop), mySince(Clock::now()) {}

    // True once the process has been blocked for the whole backstop; a process /proc does not show
    // (not started yet, or reaped) counts as running.
    bool Passed(pid_t pid)
    {
        const ProcessState now = ReadProcessState(pid);
        if (!now.found || now.runnable || now.ticks != myTicks)
        {
            myTicks = now.ticks;
            mySince = Clock::now();
            return false;
        }
        return Clock::now() - mySince >= myBackstop;
    }

private:
    std::chrono::seconds myBackstop;
    Clock::time_point mySince;
    unsigned long long myTicks = ~0ULL;
};

// In the child: the kernel ends it once it has used this much processor time, without a core file.
// Valgrind passes the limit on to the kernel, so it holds for valgrind's forks as well.
inline void LimitProcessorTime(unsigned seconds)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    rlimit cpu{};
    getrlimit(RLIMIT_CPU, &cpu);
    const rlim_t soft = std::max(1u, seconds);
    cpu.rlim_cur = std::min(soft, cpu.rlim_max);
    cpu.rlim_max = std::min(soft + 1, cpu.rlim_max);
    setrlimit(RLIMIT_CPU, &cpu);
}

inline double ProcessorSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Whether a reaped child was ended by its processor-time limit: SIGXCPU, or the SIGKILL that follows
// it a second later, after (nearly) the whole limit.
inline bool ReachedProcessorLimit(int status, const rusage& usage, unsigned seconds)
{
    if (!WIFSIGNALED(status))
        return false;
    const int signal = WTERMSIG(status);
    return signal == SIGXCPU || (signal == SIGKILL && ProcessorSeconds(usage) >= 0.9 * std::max(1u, seconds));
}

struct ChildResult
{
    bool finished = false;   // the child ended by itself with status 0
    std::string text;        // what it sent; "timed out..." or "killed by signal N" when it did not finish
    double cpuSeconds = 0.0; // the processor time it used
};

class TimedChild
{
public:
    using Clock = std::chrono::steady_clock;

    // The body runs in the child, which may use `seconds` of processor time; 0 backstop seconds give
    // WallBackstop(seconds).
    explicit TimedChild(const std::function<std::string()>& body, unsigned seconds = 10,
                        unsigned backstopSeconds = 0)
        : mySeconds(seconds),
          myBackstop(backstopSeconds ? std::chrono::seconds(backstopSeconds) : WallBackstop(seconds))
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        myPid = fork();
        if (myPid == 0)
        {
            LimitProcessorTime(seconds);
            close(ends[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string text = body();
            _exit(write(ends[1], text.data(), text.size()) < 0 ? 2 : 0);
        }
        close(ends[1]);
        if (myPid < 0)
            close(ends[0]);
        else
            myPipe = ends[0];
    }
    TimedChild(TimedChild&& other) noexcept
        : myPid(other.myPid), myPipe(other.myPipe), mySeconds(other.mySeconds), myBackstop(other.myBackstop),
          myText(std::move(other.myText)), myClosed(other.myClosed)
    {
        other.myPid = other.myPipe = -1;
    }
    TimedChild(const TimedChild&) = delete;
    TimedChild& operator=(const TimedChild&) = delete;
    ~TimedChild() { Finish(); }

    // Waits for the child, until its backstop at most, and gives what it sent and how it ended; once.
    ChildResult Finish()
    {
        while (!Read(-1))
        {
        }
        ChildResult result;
        result.text = std::move(myText);
        if (myPid <= 0)
            return result;
        if (!myClosed)
            kill(myPid, SIGKILL);
        int status = 0;
        rusage usage{};
        const bool reaped = wait4(myPid, &status, 0, &usage) == myPid;
        myPid = -1;
        result.cpuSeconds = ProcessorSeconds(usage);
        if (!myClosed)
            result.text = kBackstopEnd;
        else if (reaped && ReachedProcessorLimit(status, usage, mySeconds))
            result.text = "timed out";
        else if (reaped && WIFSIGNALED(status))
            result.text = "killed by signal " + std::to_string(WTERMSIG(status));
        else
            result.finished = reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return result;
    }

private:
    friend std::vector<ChildResult> RunChildren(const std::vector<std::function<std::string()>>&, unsigned,
                                                unsigned);

    // Reads what the child sends, waiting up to waitMs for it (-1: until the backstop): true once the
    // child has closed its end or the backstop has passed with nothing more to read, false when the
    // wait ends first. A child that ended before a late Finish has its answer read all the same.
    bool Read(long long waitMs)
    {
        if (myPipe < 0)
            return true;
        auto until = Clock::now() + std::chrono::milliseconds(std::max(0LL, waitMs));
        for (;;)
        {
            const bool passed = myBackstop.Passed(myPid);
            long long wait = passed ? 0 : kLookMs;
            if (waitMs >= 0)
                wait = std::min(wait, std::max(0LL, static_cast<long long>(
                                                        std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            until - Clock::now())
                                                            .count())));
            pollfd ready{myPipe, POLLIN, 0};
            const int polled = poll(&ready, 1, static_cast<int>(wait));
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled > 0)
            {
                char buffer[512];
                const ssize_t n = read(myPipe, buffer, sizeof(buffer));
                if (n > 0)
                {
                    myText.append(buffer, static_cast<std::size_t>(n));
                    until = std::min(until, Clock::now());
                    continue;
                }
                myClosed = true;
            }
            else if (polled == 0 && !passed)
            {
                if (waitMs >= 0 && Clock::now() >= until)
                    return false;
                continue;
            }
            close(myPipe);
            myPipe = -1;
            return true;
        }
    }

    // How often a waiting Read looks at the child's state, in milliseconds.
    static const int kLookMs = 100;

    pid_t myPid = -1;
    int myPipe = -1;
    unsigned mySeconds;
    BlockedBackstop myBackstop;
    std::string myText;
    bool myClosed = false;
};

// Each body in a TimedChild of its own under the same limit, at most `parallel` of them at once (the
// cores a case declares), a new one started as soon as one ends; the results in the bodies' order.
inline std::vector<ChildResult> RunChildren(const std::vector<std::function<std::string()>>& bodies,
                                            unsigned parallel, unsigned seconds)
{
    std::vector<ChildResult> results(bodies.size());
    std::map<std::size_t, TimedChild> running;
    std::size_t next = 0;
    while (next < bodies.size() || !running.empty())
    {
        for (; next < bodies.size() && running.size() < std::max(1u, parallel); ++next)
            running.emplace(next, TimedChild(bodies[next], seconds));
        // Until one of them sends something or closes its end, a second at most (the backstops).
        std::vector<pollfd> pipes;
        for (const auto& [index, child] : running)
            if (child.myPipe >= 0)
                pipes.push_back({child.myPipe, POLLIN, 0});
        if (!pipes.empty())
            poll(pipes.data(), pipes.size(), 1000);
        for (auto it = running.begin(); it != running.end();)
            if (it->second.Read(0))
            {
                results[it->first] = it->second.Finish();
                it = running.erase(it);
            }
            else
                ++it;
    }
    return results;
}

} // namespace test
} // namespace tarn
