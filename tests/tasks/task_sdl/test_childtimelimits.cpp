// The time limits of the children that the sound tables run their loads in (tests/support/childrun.h,
// tests/support/libraryprobe.h) count the child's own processor time: a child that spins reads "timed
// out" at its limit, one that waits longer than its limit without running answers, one that hangs
// without running is ended at the wall-clock backstop, and a child that dies otherwise stays a crash.
// The probes run with and without valgrind, whose forks keep the limit.
#include "tests/support/childrun.h"
#include "tests/support/libraryprobe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <vector>

using namespace tarn::test;

namespace
{

// The children's limit of processor time, and the wait (in the child) that outlasts it.
const unsigned kLimitSeconds = 1;
const double kWaitSeconds = 2.5;

[[noreturn]] void Spin()
{
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

// What the child does, by name.
std::string Behave(const std::string& how)
{
    if (how == "spins")
        Spin();
    if (how == "spins ignoring SIGXCPU")
    {
        signal(SIGXCPU, SIG_IGN);
        Spin();
    }
    if (how == "waits")
    {
        timespec left{static_cast<time_t>(kWaitSeconds),
                      static_cast<long>((kWaitSeconds - static_cast<time_t>(kWaitSeconds)) * 1e9)};
        while (nanosleep(&left, &left) != 0 && errno == EINTR)
        {
        }
        return "waited";
    }
    if (how == "blocks")
        for (;;)
            pause();
    if (how == "kills itself")
        raise(SIGKILL);
    return "did nothing";
}

const bool s_probe = RegisterProbe({"child limits", nullptr, Behave});

} // namespace

TEST(ChildTimeLimits, TimedChildrenAreEndedAtTheirProcessorTimeNotByTheClock)
{
    struct Case
    {
        const char* how;
        unsigned backstopSeconds;
        const char* expected;
        bool usesItsLimit;
    };
    // The spinning children's backstop is far beyond their limit even on a busy machine, and within the
    // case's own: a limit that did not hold would show as its end.
    const Case cases[] = {
        {"spins", 30, "timed out", true},
        {"spins ignoring SIGXCPU", 30, "timed out", true},
        {"waits", 30, "waited", false},
        {"blocks", 4, kBackstopEnd, false},
        {"kills itself", 30, "killed by signal 9", false},
    };
    std::vector<TimedChild> children;
    for (const Case& c : cases)
        children.emplace_back([&c] { return Behave(c.how); }, kLimitSeconds, c.backstopSeconds);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const ChildResult r = children[i].Finish();
        EXPECT_EQ(c.expected, r.text)
            << "a child that " << c.how << ": expected " << c.expected << ", got " << r.text;
        EXPECT_EQ(r.text == "waited", r.finished) << "a child that " << c.how;
        // The kernel's processor accounting is sampled: a busy machine reports less than the limit.
        if (c.usesItsLimit)
            EXPECT_GE(r.cpuSeconds, 0.5 * kLimitSeconds)
                << "a child that " << c.how << ": expected its limit of processor time used, got "
                << r.cpuSeconds;
        else
            EXPECT_LT(r.cpuSeconds, kLimitSeconds)
                << "a child that " << c.how << ": expected little processor time used, got " << r.cpuSeconds;
    }
}

// The same limits on the probes' children, run four at a time, without valgrind and then (where it can
// be) under it; a hang without running, which waits out the probe's backstop, only without.
TEST(ChildTimeLimits, ProbeChildrenAreEndedAtTheirProcessorTimeAlsoUnderValgrind)
{
    struct Case
    {
        const char* how;
        ProbeEnd end;
        const char* text;
        bool underValgrind;
    };
    const Case cases[] = {
        {"spins", ProbeEnd::TimedOut, "timed out", true},
        {"spins ignoring SIGXCPU", ProbeEnd::TimedOut, "timed out", true},
        {"waits", ProbeEnd::Answered, "waited", true},
        {"kills itself", ProbeEnd::Crashed, "signal 9", true},
        {"blocks", ProbeEnd::TimedOut, kBackstopEnd, false},
    };
    for (bool checked : {false, true})
    {
        if (checked && !ProbesUnderValgrind())
            continue;
        std::vector<const Case*> run;
        std::vector<std::string> inputs;
        for (const Case& c : cases)
            if (!checked || c.underValgrind)
            {
                run.push_back(&c);
                inputs.push_back(c.how);
            }
        const char* const under = checked ? " under valgrind" : "";
        const std::vector<ProbeResult> results = RunProbe("child limits", inputs, kLimitSeconds, checked);
        ASSERT_EQ(run.size(), results.size()) << under;
        for (std::size_t i = 0; i < run.size(); ++i)
        {
            const Case& c = *run[i];
            const ProbeResult& r = results[i];
            EXPECT_TRUE(r.end == c.end && r.text == c.text)
                << "a probe child that " << c.how << under << ": expected " << ProbeEndName(c.end) << " ("
                << c.text << "), got " << ProbeEndName(r.end) << " (" << r.text << ")";
        }
    }
}
