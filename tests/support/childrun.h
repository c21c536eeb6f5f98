// Test helper: calls run in child processes, side by side, each with a time limit, so that a call that
// hangs or crashes ends as an outcome of the test instead of ending the test.
//
//     const std::vector<ChildEnd> ends = RunInChildren({[] { return Load() ? 0 : 1; }, ...}, 5);
//     if (ends[0].how == ChildEnd::How::TimedOut) ...
#pragma once

#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarn
{
namespace test
{

struct ChildEnd
{
    enum class How
    {
        Exited,   // value: the call's result, as the exit status (0 to 255)
        TimedOut, // still running at the time limit
        Crashed,  // value: the signal that ended it
        NotRun,   // fork failed
    };
    How how = How::NotRun;
    int value = 0;

    std::string Text() const
    {
        switch (how)
        {
        case How::Exited:
            return "exit " + std::to_string(value);
        case How::TimedOut:
            return "a hang";
        case How::Crashed:
            return "signal " + std::to_string(value);
        default:
            return "no child";
        }
    }
};

// Starts every call in a child of its own at once, its standard output and error sent to /dev/null,
// and waits for them all. A child ends with its call's result, or by SIGALRM after `seconds`.
inline std::vector<ChildEnd> RunInChildren(const std::vector<std::function<int()>>& calls, unsigned seconds)
{
    std::vector<pid_t> children(calls.size(), -1);
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        children[i] = fork();
        if (children[i] == 0)
        {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            signal(SIGALRM, SIG_DFL);
            alarm(seconds);
            _exit(calls[i]() & 0xff);
        }
    }
    std::vector<ChildEnd> ends(calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        int status = 0;
        if (children[i] < 0 || waitpid(children[i], &status, 0) != children[i])
            continue;
        if (WIFEXITED(status))
            ends[i] = {ChildEnd::How::Exited, WEXITSTATUS(status)};
        else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
            ends[i] = {ChildEnd::How::TimedOut, SIGALRM};
        else if (WIFSIGNALED(status))
            ends[i] = {ChildEnd::How::Crashed, WTERMSIG(status)};
    }
    return ends;
}

} // namespace test
} // namespace tarn
