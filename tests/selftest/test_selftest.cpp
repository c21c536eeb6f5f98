// The checks are on in this file: a test below fails one.
#define TARN_TEST_ASSERTIONS 1
#include "tarn/selftest/testassert.h"

#include "tarn/selftest/ctaskunittest.h"
#include "tarn/selftest/ctester.h"
#include "tests/support/logrecorder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

// The test functions add their own names here as they run, so it shows the order of calls. These
// are function names, not the names given at registration, and a function registered twice appears
// under the same name both times.
std::vector<std::string> s_ran;

int Passes()
{
    s_ran.push_back("Passes");
    return 0;
}

// Fails by its result alone, without a check, so its report has no assertion text to show.
int ReturnsOne()
{
    s_ran.push_back("ReturnsOne");
    return 1;
}

int FailsACheck()
{
    s_ran.push_back("FailsACheck");
    const int answer = 41;
    // A failing check returns from the function at once, so the push after it is not reached and
    // JoinNames shows only "FailsACheck".
    tarn_test_equal(42, answer);
    s_ran.push_back("after the check");
    return 0;
}

int PassesItsChecks()
{
    s_ran.push_back("PassesItsChecks");
    tarn_test_assert(1 + 1 == 2);
    tarn_test_near(0.5, 1.0 / 2.0, 1e-9);
    return 0;
}

// Registers "Late" behind itself the first time it runs.
int RegistersAnother()
{
    s_ran.push_back("RegistersAnother");
    // The count is 1 only while this test is alone in the registry. On a second run it is 2, so
    // "Late" is not registered twice.
    if (CTester::GetSingletonPtr()->GetTestCount() == 1)
        CTester(&Passes, "Late", "late.cpp");
    return 0;
}

std::string JoinNames()
{
    std::string out;
    for (const std::string& n : s_ran)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

const int kError = 3;
const int kNormal = 1;

struct Line
{
    int level;
    std::string text;
};

// Flattening the lines to one text lets the tests compare whole reports with EXPECT_EQ and shows a
// mismatch readably; Line has no comparison of its own.
std::string Joined(const std::vector<Line>& lines)
{
    std::string out;
    for (const Line& l : lines)
        out += (l.level == kError ? "E " : "  ") + l.text + "\n";
    return out;
}

std::vector<Line> Recorded(const CLogRecorder& log)
{
    std::vector<Line> lines;
    for (size_t i = 0; i < log.lines.size(); ++i)
        lines.push_back({log.levels[i], log.lines[i]});
    return lines;
}

// The trailing space is part of the logged line, and the comparison is exact.
const std::string kSeparator = std::string(66, '-') + " ";

std::vector<Line> Report(const std::vector<Line>& testLines, bool passed)
{
    std::vector<Line> lines = {{kNormal, "Tarn tester..."}, {kNormal, kSeparator}};
    lines.insert(lines.end(), testLines.begin(), testLines.end());
    lines.push_back({kNormal, kSeparator});
    if (passed)
        lines.push_back({kNormal, "All tests OK"});
    else
        lines.push_back({kError, "Some of the tests failed miserably"});
    lines.push_back({kNormal, ""});
    return lines;
}

// Five lines, of which the empty third has normal level. A test that fails without a check passes
// empty texts here: the fourth line then ends after "assert: " and the fifth is an empty error
// line.
std::vector<Line> FailureLines(const std::string& name, const std::string& file, const std::string& assertion,
                               const std::string& extra)
{
    return {{kError, name + " FAILED!"},
            {kError, " in the file " + file + "."},
            {kNormal, ""},
            {kError, " on the following test assert: " + assertion},
            {kError, extra}};
}

class SelfTestRunner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry and the failure texts outlive a single test, so both are reset before each
        // one; a leftover registration would add lines to the next report.
        CTester::Delete();
        s_ran.clear();
        ClearFailure();
    }
    void TearDown() override { CTester::Delete(); }

    // The recorder is made here, after the caller has registered its tests, so their "Registered
    // test" lines stay out of the result. The whole run happens inside Start, which answers false,
    // and the log can be read right after it.
    std::vector<Line> Run()
    {
        CLogRecorder log;
        CTaskUnitTest task;
        EXPECT_FALSE(task.Start());
        return Recorded(log);
    }
};

TEST_F(SelfTestRunner, RegisteringLogsTheNameAndKeepsTheOrder)
{
    CLogRecorder log;
    CTester first(&Passes, "First", "a/first_test.cpp");
    CTester second(&ReturnsOne, "Second", "b/second_test.cpp");
    EXPECT_EQ("Registered test: First|Registered test: Second|", log.Text());
    CTester* registry = CTester::GetSingletonPtr();
    ASSERT_EQ(2u, registry->GetTestCount());
    EXPECT_EQ("First", registry->GetTestName(0));
    EXPECT_EQ("b/second_test.cpp", registry->GetTestFile(1));
    EXPECT_EQ(0u, first.GetTestCount()) << "a registering object's own list stays empty";
}

TEST_F(SelfTestRunner, NoTestGivesTheBannerTheTwoSeparatorsAndAllTestsOk)
{
    EXPECT_EQ(Joined(Report({}, true)), Joined(Run()));
}

TEST_F(SelfTestRunner, AStartWithArgumentsRunsTheTestsTooAndUpdateDoesNothing)
{
    CTester a(&Passes, "A", "a.cpp");
    // Made after the registration, so that only the run is recorded. The log is compared after
    // Update, which would show there if it logged or ran anything.
    CLogRecorder log;
    CTaskUnitTest task;
    EXPECT_FALSE(task.StartWithArgs(nullptr));
    task.Update();
    EXPECT_EQ(Joined(Report({{kNormal, "A [OK]"}}, true)), Joined(Recorded(log)));
    EXPECT_EQ("Passes", JoinNames());
}

TEST_F(SelfTestRunner, PassingTestsGiveOneOkLineEach)
{
    CTester a(&Passes, "A", "a.cpp");
    CTester b(&PassesItsChecks, "B", "b.cpp");
    EXPECT_EQ(Joined(Report({{kNormal, "A [OK]"}, {kNormal, "B [OK]"}}, true)), Joined(Run()));
    EXPECT_EQ("Passes PassesItsChecks", JoinNames());
}

// The order matters: "AgainOne" fails without a check right after a test that left failure texts,
// so texts carried over would appear in its lines.
TEST_F(SelfTestRunner, FailuresGiveFourErrorLinesAndTheLaterTestsStillRun)
{
    CTester a(&ReturnsOne, "ReturnsOne", "tarn/x/tests/one_test.cpp");
    CTester b(&FailsACheck, "FailsACheck", "tarn/x/tests/check_test.cpp");
    CTester c(&ReturnsOne, "AgainOne", "tarn/x/tests/again_test.cpp");
    CTester d(&Passes, "Passes", "tarn/x/tests/pass_test.cpp");
    std::vector<Line> tests = FailureLines("ReturnsOne", "tarn/x/tests/one_test.cpp", "", "");
    const std::vector<Line> check =
        FailureLines("FailsACheck", "tarn/x/tests/check_test.cpp", "answer == 42", "expected 42, got 41");
    tests.insert(tests.end(), check.begin(), check.end());
    // The failure texts are emptied before each test: the next test's report shows none of them.
    const std::vector<Line> again = FailureLines("AgainOne", "tarn/x/tests/again_test.cpp", "", "");
    tests.insert(tests.end(), again.begin(), again.end());
    tests.push_back({kNormal, "Passes [OK]"});
    EXPECT_EQ(Joined(Report(tests, false)), Joined(Run()));
    // The third name is "ReturnsOne" because "AgainOne" is registered with that same function.
    EXPECT_EQ("ReturnsOne FailsACheck ReturnsOne Passes", JoinNames()) << "a failed check leaves its test";
}

TEST_F(SelfTestRunner, TheCountIsReadBeforeEachTestAndEveryStartRunsAgain)
{
    CTester a(&RegistersAnother, "RegistersAnother", "r.cpp");
    // "Late" is registered while the first test is still running, so its registration line comes
    // before that test's OK line. It runs in the same start because the loop reads the count
    // again: 1 before the first test, 2 after it.
    const std::vector<Line> lines = {
        {kNormal, "Registered test: Late"}, {kNormal, "RegistersAnother [OK]"}, {kNormal, "Late [OK]"}};
    EXPECT_EQ(Joined(Report(lines, true)), Joined(Run()));
    EXPECT_EQ("RegistersAnother Passes", JoinNames());
    s_ran.clear();
    Run();
    EXPECT_EQ("RegistersAnother Passes", JoinNames());
}

TEST_F(SelfTestRunner, RunTestAnswersTheTestsResult)
{
    CTester a(&Passes, "A", "a.cpp");
    CTester b(&FailsACheck, "B", "b.cpp");
    CTester* registry = CTester::GetSingletonPtr();
    // The failing test runs first, so that the passing one after it shows that RunTest empties
    // both failure texts.
    EXPECT_EQ(1, registry->RunTest(1));
    EXPECT_EQ("answer == 42", registry->GetFailedAssert());
    EXPECT_EQ("expected 42, got 41", registry->GetFailedAssertExtra());
    EXPECT_EQ(0, registry->RunTest(0));
    EXPECT_EQ("", registry->GetFailedAssert());
    EXPECT_EQ("", registry->GetFailedAssertExtra());
}

} // namespace
