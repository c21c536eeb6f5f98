// Test helper: runs a piece of code in a forked child under a time limit, for library calls that may
// hang or crash. The child's standard output and error go to /dev/null (a hanging reader may print
// without end); it sends back a line of text and ends without running exit handlers. Children run side
// by side until Finish waits for them.
//
//     TimedChild child([] { return std::string(Mix_LoadWAV_RW(rw, 1) ? "loads" : "fails"); });
//     const ChildResult r = child.Finish();
//     if (r.finished) ... r.text
#pragma once

#include <csignal>
#include <fcntl.h>
#include <functional>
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
    // The body runs in the child, which SIGALRM ends after `seconds`.
    explicit TimedChild(const std::function<std::string()>& body, unsigned seconds = 10)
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
            signal(SIGALRM, SIG_DFL);
            alarm(seconds);
            const std::string text = body();
            _exit(write(ends[1], text.data(), text.size()) < 0 ? 2 : 0);
        }
        close(ends[1]);
        myPipe = ends[0];
    }
    TimedChild(TimedChild&& other) noexcept : myPid(other.myPid), myPipe(other.myPipe)
    {
        other.myPid = other.myPipe = -1;
    }
    TimedChild(const TimedChild&) = delete;
    TimedChild& operator=(const TimedChild&) = delete;
    ~TimedChild() { Finish(); }

    // Waits for the child and gives what it sent; once.
    ChildResult Finish()
    {
        ChildResult result;
        if (myPipe >= 0)
        {
            char buffer[512];
            for (ssize_t n; (n = read(myPipe, buffer, sizeof(buffer))) > 0;)
                result.text.append(buffer, static_cast<std::size_t>(n));
            close(myPipe);
            myPipe = -1;
        }
        int status = 0;
        if (myPid <= 0 || waitpid(myPid, &status, 0) != myPid)
            return result;
        myPid = -1;
        if (WIFSIGNALED(status))
            result.text = WTERMSIG(status) == SIGALRM
                              ? "timed out"
                              : "killed by signal " + std::to_string(WTERMSIG(status));
        else
            result.finished = WEXITSTATUS(status) == 0;
        return result;
    }

private:
    pid_t myPid = -1;
    int myPipe = -1;
};

} // namespace test
} // namespace tarn
