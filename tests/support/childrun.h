// Test helper: runs a piece of code in a forked child under a time limit, for library calls that may
// hang or crash. The child's standard output and error go to /dev/null (a hanging reader may print
// without end); it sends back a line of text and ends without running exit handlers. The parent holds
// the time limit: a child still running at its deadline is killed (SIGKILL), whatever it does with its
// signals (SDL_Init sets SIGALRM to ignored). Children run side by side until Finish waits for them.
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
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tarn
{
namespace test
{

struct ChildResult
{
    bool finished = false; // the child ended by itself with status 0
    std::string text;      // what it sent; "timed out" or "killed by signal N" when it did not finish
};

class TimedChild
{
public:
    using Clock = std::chrono::steady_clock;

    // The body runs in the child, which is killed `seconds` after its start.
    explicit TimedChild(const std::function<std::string()>& body, unsigned seconds = 10)
        : myDeadline(Clock::now() + std::chrono::seconds(seconds))
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        myPid = fork();
        if (myPid == 0)
        {
            close(ends[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string text = body();
            _exit(write(ends[1], text.data(), text.size()) < 0 ? 2 : 0);
        }
        close(ends[1]);
        myPipe = ends[0];
    }
    TimedChild(TimedChild&& other) noexcept
        : myPid(other.myPid), myPipe(other.myPipe), myDeadline(other.myDeadline)
    {
        other.myPid = other.myPipe = -1;
    }
    TimedChild(const TimedChild&) = delete;
    TimedChild& operator=(const TimedChild&) = delete;
    ~TimedChild() { Finish(); }

    // Waits for the child, until its deadline at most, and gives what it sent; once.
    ChildResult Finish()
    {
        ChildResult result;
        const bool ended = ReadUntilDeadline(result.text);
        if (myPid <= 0)
            return result;
        if (!ended)
            kill(myPid, SIGKILL);
        int status = 0;
        const bool reaped = waitpid(myPid, &status, 0) == myPid;
        myPid = -1;
        if (!ended)
            result.text = "timed out";
        else if (reaped && WIFSIGNALED(status))
            result.text = "killed by signal " + std::to_string(WTERMSIG(status));
        else
            result.finished = reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return result;
    }

private:
    // Reads what the child sends until it closes its end (true) or the deadline passes with nothing
    // more to read (false): a child that ended before a late Finish has its answer read all the same.
    bool ReadUntilDeadline(std::string& text)
    {
        if (myPipe < 0)
            return true;
        bool ended = false;
        for (;;)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(myDeadline - Clock::now()).count();
            pollfd ready{myPipe, POLLIN, 0};
            const int polled = poll(&ready, 1, static_cast<int>(std::max<long long>(left, 0)));
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                break;
            char buffer[512];
            const ssize_t n = read(myPipe, buffer, sizeof(buffer));
            if (n <= 0)
            {
                ended = true;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        close(myPipe);
        myPipe = -1;
        return ended;
    }

    pid_t myPid = -1;
    int myPipe = -1;
    Clock::time_point myDeadline;
};

} // namespace test
} // namespace tarn
