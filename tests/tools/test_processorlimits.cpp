// The limits of processor time that hold on a busy machine: a fuzz target's per-input limit
// (tests/fuzz/fuzzlimit.h) ends an input that spins, not one that waits.
#include "tests/fuzz/fuzzlimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// How a forked child that arms a fuzz input's limit of one second and then does the work ends, with what
// it wrote to stderr.
struct InputEnd
{
    int status;
    std::string text;
};

template <class Work> InputEnd RunInput(Work work)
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
            const tarn::fuzz::InputLimit limit(1);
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
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            for (volatile unsigned long n = 0; std::chrono::steady_clock::now() < end; n = n + 1)
            {
            }
        });
    EXPECT_TRUE(WIFSIGNALED(spun.status) && WTERMSIG(spun.status) == SIGABRT) << spun.status;
    EXPECT_NE(std::string::npos, spun.text.find("the input used its whole limit of processor time"))
        << spun.text;

    const InputEnd waited = RunInput([] { std::this_thread::sleep_for(std::chrono::seconds(2)); });
    EXPECT_TRUE(WIFEXITED(waited.status) && WEXITSTATUS(waited.status) == 0) << waited.status;
    EXPECT_EQ("", waited.text);
}

} // namespace
