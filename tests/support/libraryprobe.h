// Test helper: a library call tried on many inputs, each in a child process of its own, the whole run
// under valgrind's memcheck where it can be (valgrind installed, a build without the sanitizers): it
// sees what the library reads or writes out of bounds and the bytes it hands back unwritten, which no
// sanitizer sees in a library built without them. The test binary starts itself again in probe mode
// (valgrind follows the forks); there the probe's set-up runs once, then its body on each input in a
// child, kProbeChildren of them side by side (CTest is told: tarn_probe_cases in cmake/tarn.cmake), each
// ended at its time limit, which counts the child's own processor time (childrun.h: LimitProcessorTime),
// with a wall-clock backstop far beyond. RunProbeCheckedWhere runs every input without valgrind first,
// then under it only those whose answer valgrind could change.
//
//     std::string Load(const std::string& bytes) { ... return "loads " + size; }      // in a child
//     const bool s_probe = RegisterProbe({"bmp", OpenVideo, Load});                  // namespace scope
//     for (const ProbeResult& r : RunProbe("bmp", cuts)) ... r.end, r.text           // in a test
#pragma once

#include "tests/support/childrun.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tarn
{
namespace test
{

// How a child ended: it answered; it crashed or ended with another status; it was still running at its
// time limit; or it answered but valgrind saw it touch memory it should not.
enum class ProbeEnd
{
    Answered,
    Crashed,
    TimedOut,
    Unclean,
};

inline const char* ProbeEndName(ProbeEnd end)
{
    switch (end)
    {
    case ProbeEnd::Answered:
        return "answered";
    case ProbeEnd::Crashed:
        return "crashed";
    case ProbeEnd::TimedOut:
        return "timed out";
    case ProbeEnd::Unclean:
        return "touched memory it should not";
    }
    return "?";
}

struct ProbeResult
{
    ProbeEnd end = ProbeEnd::Crashed;
    std::string text; // the body's answer; how the child ended; or the start of valgrind's report
};

struct Probe
{
    const char* name;
    void (*setUp)();                               // once in the probe process; may be null
    std::string (*body)(const std::string& input); // in each child
};

// The children a probe runs side by side: the cores a case that runs probes takes.
#ifdef TARN_PROBE_CHILDREN
const unsigned kProbeChildren = TARN_PROBE_CHILDREN;
#else
const unsigned kProbeChildren = 4;
#endif

#if defined(__SANITIZE_ADDRESS__)
inline bool ProbesUnderValgrind()
{
    return false; // valgrind cannot run a binary built with AddressSanitizer
}
#else
inline bool ProbesUnderValgrind()
{
    return access("/usr/bin/valgrind", X_OK) == 0;
}
#endif

namespace probe
{

const int kUncleanStatus = 99;

inline std::string Input(const std::string& dir, std::size_t i)
{
    return dir + "/" + std::to_string(i) + ".in";
}
inline std::string Answer(const std::string& dir, std::size_t i)
{
    return dir + "/" + std::to_string(i) + ".out";
}
inline std::string End(const std::string& dir, std::size_t i)
{
    return dir + "/" + std::to_string(i) + ".end";
}

// The probe process: the body on each input in a child, kProbeChildren at once at most, each under
// its limit of processor time and killed once it has been blocked for its backstop of the clock; the end of
// each ("exit N", "signal N", "timed out" or "timed out at the backstop", then its pid) in its .end file.
[[noreturn]] inline void Run(const Probe& probe, const std::string& dir, std::size_t count, unsigned seconds)
{
    if (probe.setUp)
        probe.setUp();
    using Clock = std::chrono::steady_clock;
    const std::size_t parallel = std::max(1u, kProbeChildren);
    std::map<pid_t, std::pair<std::size_t, BlockedBackstop>> running;
    Clock::time_point look = Clock::now();
    std::size_t next = 0;
    while (next < count || !running.empty())
    {
        while (next < count && running.size() < parallel)
        {
            const pid_t child = fork();
            if (child == 0)
            {
                LimitProcessorTime(seconds);
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDOUT_FILENO);
                // Written whole, so that valgrind also sees bytes the library never wrote.
                WriteFile(Answer(dir, next), probe.body(ReadFile(Input(dir, next))));
                _exit(0);
            }
            if (child < 0)
                _exit(3);
            running.emplace(child, std::make_pair(next++, BlockedBackstop(WallBackstop(seconds))));
        }
        int status = 0;
        rusage usage{};
        const pid_t ended = wait4(-1, &status, WNOHANG, &usage);
        if (ended > 0 && running.count(ended))
        {
            WriteFile(End(dir, running.at(ended).first),
                      (ReachedProcessorLimit(status, usage, seconds) ? std::string("timed out")
                       : WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                           : "signal " + std::to_string(WTERMSIG(status))) +
                          "\n" + std::to_string(ended));
            running.erase(ended);
            continue;
        }
        // The children's states, ten times a second.
        const bool looks = Clock::now() >= look;
        if (looks)
            look = Clock::now() + std::chrono::milliseconds(100);
        for (auto& [pid, child] : running)
            if (looks && child.second.Passed(pid))
            {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                WriteFile(End(dir, child.first), kBackstopEnd + ("\n" + std::to_string(pid)));
                running.erase(pid);
                break;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _exit(0);
}

} // namespace probe

// Runs the probe when this process was started for it by RunProbe (and then never returns).
inline bool RegisterProbe(const Probe& probe)
{
    const char* name = std::getenv("TARN_PROBE");
    const char* dir = std::getenv("TARN_PROBE_DIR");
    if (name && dir && std::string(name) == probe.name)
        probe::Run(probe, dir, std::strtoul(std::getenv("TARN_PROBE_COUNT"), nullptr, 10),
                   static_cast<unsigned>(std::strtoul(std::getenv("TARN_PROBE_SECONDS"), nullptr, 10)));
    return true;
}

// The probe's body on each input, in this test binary started again for the probe (under valgrind
// where it can be, unless checked is false), each child ended once it has used secondsPerInput of
// processor time (or once blocked for WallBackstop(secondsPerInput) of the clock's). The results in the
// inputs' order.
inline std::vector<ProbeResult> RunProbe(const char* probeName, const std::vector<std::string>& inputs,
                                         unsigned secondsPerInput = 20, bool checked = true)
{
    ScratchDir scratch;
    const std::string dir = scratch.Path();
    for (std::size_t i = 0; i < inputs.size(); ++i)
        WriteFile(probe::Input(dir, i), inputs[i]);
    std::vector<std::string> args;
    // Leaks are not looked for: a leak check at the end of every child costs more than its load.
    if (checked && ProbesUnderValgrind())
        args = {"/usr/bin/valgrind",
                "-q",
                "--leak-check=no",
                "--num-callers=8",
                "--error-exitcode=" + std::to_string(probe::kUncleanStatus),
                "--log-file=" + dir + "/valgrind.%p.log"};
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
        return {};
    args.push_back(self);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    setenv("TARN_PROBE", probeName, 1);
    setenv("TARN_PROBE_DIR", dir.c_str(), 1);
    setenv("TARN_PROBE_COUNT", std::to_string(inputs.size()).c_str(), 1);
    setenv("TARN_PROBE_SECONDS", std::to_string(secondsPerInput).c_str(), 1);
    pid_t process = 0;
    const int spawned = posix_spawn(&process, argv[0], nullptr, nullptr, argv.data(), environ);
    for (const char* name : {"TARN_PROBE", "TARN_PROBE_DIR", "TARN_PROBE_COUNT", "TARN_PROBE_SECONDS"})
        unsetenv(name);
    int status = 0;
    if (spawned == 0)
        waitpid(process, &status, 0);
    std::vector<ProbeResult> results;
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        const std::string ended = ReadFile(probe::End(dir, i));
        const std::string end = ended.substr(0, ended.find('\n'));
        const std::string pid = ended.substr(std::min(ended.size(), end.size() + 1));
        if (end == "exit 0")
            results.push_back({ProbeEnd::Answered, ReadFile(probe::Answer(dir, i))});
        else if (end == "exit " + std::to_string(probe::kUncleanStatus))
            results.push_back(
                {ProbeEnd::Unclean, ReadFile(dir + "/valgrind." + pid + ".log").substr(0, 800)});
        else if (end.compare(0, 9, "timed out") == 0)
            results.push_back({ProbeEnd::TimedOut, end});
        else
            results.push_back({ProbeEnd::Crashed, end.empty() ? "no end" : end});
    }
    return results;
}

// RunProbe without valgrind on every input, then under valgrind (where it can be) on those for which
// checkedWhere(i, unchecked results) holds: an input whose unchecked answer decides the case whatever
// valgrind would add needs no checked run. The results in the inputs' order, each the checked one where
// there is.
inline std::vector<ProbeResult>
RunProbeCheckedWhere(const char* probeName, const std::vector<std::string>& inputs,
                     const std::function<bool(std::size_t, const std::vector<ProbeResult>&)>& checkedWhere,
                     unsigned secondsPerInput = 20)
{
    std::vector<ProbeResult> results = RunProbe(probeName, inputs, secondsPerInput, false);
    if (!ProbesUnderValgrind() || results.size() != inputs.size())
        return results;
    std::vector<std::size_t> picked;
    std::vector<std::string> again;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (checkedWhere(i, results))
        {
            picked.push_back(i);
            again.push_back(inputs[i]);
        }
    const std::vector<ProbeResult> checked = RunProbe(probeName, again, secondsPerInput);
    if (checked.size() != again.size())
        return {};
    for (std::size_t k = 0; k < picked.size(); ++k)
        results[picked[k]] = checked[k];
    return results;
}

} // namespace test
} // namespace tarn
