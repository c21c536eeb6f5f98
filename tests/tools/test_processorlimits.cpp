// The limits of processor time that hold on a busy machine: tools/processorlimit, which every test runs
// through, counts the command and the processes it starts and leaves the clock alone; and a fuzz target's
// per-input limit (tests/fuzz/fuzzlimit.h) ends an input that spins, not one that waits, even while another
// thread spins.
#include "tests/fuzz/fuzzlimit.h"
#include "tests/tools/toolrun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using tarn::test::Outcome;
using tarn::test::ReadFile;
using tarn::test::RunCommand;

namespace
{

const std::string kLimit = TARN_PROCESSOR_LIMIT;

// A shell command of processorlimit with this limit; its status printed last.
std::string Limited(int seconds, const std::string& script)
{
    return kLimit + " " + std::to_string(seconds) + " sh -c '" + script + "' 2>&1; echo \"status $?\"";
}

TEST(ProcessorLimit, CountsTheCommandsChildrenButNotTheClockAndEndsAsTheCommandEnds)
{
    struct Case
    {
        const char* what;
        int seconds;
        std::string script;
        std::string status;
        bool stopped;
    } cases[] = {
        {"a child that spins while the command waits for it", 1, "sh -c \"while :; do :; done\" & wait",
         "status 124", true},
        {"two seconds of sleep", 1, "sleep 2", "status 0", false},
        {"an exit status", 5, "exit 3", "status 3", false},
        {"a signal", 5, "kill -TERM $$", "status 143", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const Outcome out = RunCommand(Limited(c.seconds, c.script));
        const double clock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(std::string::npos, out.output.find(c.status + "\n")) << out.output;
        EXPECT_EQ(c.stopped, out.output.find("processorlimit: stopped after") != std::string::npos)
            << out.output;
        if (c.stopped)
        {
            EXPECT_GE(clock, 0.9 * c.seconds);
        }
    }
}

TEST(ProcessorLimit, AnOrphanCountsAndDoesNotOutliveTheCommand)
{
    // The spinning child's parent ends at once; the command waits on the clock. The orphan's time counts:
    // the whole is stopped at the limit, long before the command's 60 s.
    const Outcome stopped =
        RunCommand(Limited(1, "sh -c \"sh -c \\\"while :; do :; done\\\" & exit 0\"; sleep 60"));
    EXPECT_NE(std::string::npos, stopped.output.find("status 124\n")) << stopped.output;

    // An orphan still there when the command ends is ended with it.
    const std::string file = "orphan.pid";
    unlink(file.c_str());
    const Outcome ended =
        RunCommand(Limited(30, "sh -c \"echo \\$\\$ > " + file + "; while :; do :; done\" & sleep 1"));
    EXPECT_NE(std::string::npos, ended.output.find("status 0\n")) << ended.output;
    const pid_t orphan = static_cast<pid_t>(std::atoi(ReadFile(file).c_str()));
    ASSERT_GT(orphan, 0);
    EXPECT_NE(0, kill(orphan, 0)) << "the orphan " << orphan << " still runs";
}

// How a forked child that arms a fuzz input's limit of one second (and a backstop of the clock) and then
// does the work ends, with what it wrote to stderr.
struct InputEnd
{
    int status;
    std::string text;
};

template <class Work> InputEnd RunInput(Work work, int clockSeconds = tarn::fuzz::kInputClockSeconds)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {-1, ""};
    const pid_t child = fork();
    if (child == 0)
    {
        close(ends[0]);
        dup2(ends[1], STDERR_FILENO);
        {
            const tarn::fuzz::InputLimit limit(1, clockSeconds);
            work();
        }
        _exit(0);
    }
    close(ends[1]);
    std::string text;
    char buffer[256];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {status, text};
}

TEST(FuzzInputLimit, AnInputThatSpinsIsAbortedWithAReportOneThatWaitsIsNot)
{
    const InputEnd spun = RunInput(
        []
        {
            // Thirty times the limit of its own processor time, which a busy machine cannot shorten.
            timespec used{};
            for (volatile unsigned long n = 0; used.tv_sec < 30; n = n + 1)
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        });
    EXPECT_TRUE(WIFSIGNALED(spun.status) && WTERMSIG(spun.status) == SIGABRT) << spun.status;
    EXPECT_NE(std::string::npos, spun.text.find("the input used its whole limit of processor time"))
        << spun.text;

    const InputEnd waited = RunInput([] { std::this_thread::sleep_for(std::chrono::seconds(2)); });
    EXPECT_TRUE(WIFEXITED(waited.status) && WEXITSTATUS(waited.status) == 0) << waited.status;
    EXPECT_EQ("", waited.text);
}

// Another thread's work is not the input's: an input that waits while a thread of the process spins for
// twice the limit (its processor time, so that a busy machine only makes the wait longer) goes on.
TEST(FuzzInputLimit, AnotherThreadThatSpinsDoesNotEndTheInput)
{
    const InputEnd waited = RunInput(
        []
        {
            std::thread spinner(
                []
                {
                    timespec used{};
                    for (volatile unsigned long n = 0; used.tv_sec < 2; n = n + 1)
                        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
                });
            spinner.join();
        });
    EXPECT_TRUE(WIFEXITED(waited.status) && WEXITSTATUS(waited.status) == 0) << waited.status;
    EXPECT_EQ("", waited.text);
}

// An input that blocks without running ends at the backstop of the clock, with its own report.
TEST(FuzzInputLimit, AnInputThatBlocksEndsAtTheBackstopOfTheClock)
{
    const InputEnd blocked = RunInput([] { std::this_thread::sleep_for(std::chrono::seconds(30)); }, 1);
    EXPECT_TRUE(WIFSIGNALED(blocked.status) && WTERMSIG(blocked.status) == SIGABRT) << blocked.status;
    EXPECT_NE(std::string::npos, blocked.text.find("the input blocked past its backstop of the clock"))
        << blocked.text;
}

} // namespace
