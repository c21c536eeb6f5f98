// The shipped form: the switch at its default, also in a build that turns it on for everything else.
#undef TARN_ASSERTIONS
#include "tarn/debug/cassert.h"

#include "tests/debug/report/debugtestsupport.h"

#include <gtest/gtest.h>

TEST(AssertSwitchOff, NothingRunsAndNothingIsLogged)
{
    tarn::test::CLogRecorder log;
    int conditionRuns = 0;
    int valueRuns = 0;
    auto fails = [&] { return ++conditionRuns > 100; };
    auto watched = [&] { return ++valueRuns; };
    tarn_assert(fails()).tarn_value(watched()).Message("never");
    tarn_assert(false);
    EXPECT_EQ(0, TARN_ASSERTIONS);
    EXPECT_EQ(0, conditionRuns) << "the condition ran";
    EXPECT_EQ(0, valueRuns) << "a watched expression ran";
    EXPECT_TRUE(log.lines.empty()) << "logged: " << (log.lines.empty() ? "" : log.lines[0]);
}
