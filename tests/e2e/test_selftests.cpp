// The built-in self-tests in the real program: their registration lines follow the log header, and a
// started "unittest" task writes the report (every test passes: the checks are off in the program)
// and the files the tests save under "temp/".
#include "tests/e2e/programrun.h"
#include "tests/support/selftests.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace tarn::test;

namespace
{

// Every test widget's picture load warns while no graphics factory is installed (no gfx task).
const std::string kWarningLine = std::string("(!)   ") + kNoFactoryWarning;

// The report as "log.txt" has it; without a graphics factory one warning line stands for the run of
// them before the widget test's line (compare with CollapseRuns of the log).
std::string ReportLines(bool withFactory)
{
    std::string out = "( ) Tarn tester...\n( ) " + SelfTestSeparator() + "\n";
    for (const CSelfTestEntry& t : SelfTests())
    {
        if (!withFactory && std::string(t.name) == "CWidgetTest")
            out += kWarningLine + "\n";
        out += std::string("( )   ") + t.name + " [OK]\n";
    }
    return out + "( ) " + SelfTestSeparator() + "\n( ) All tests OK\n( ) \n";
}

// Runs the script in a folder with "temp/".
ProgramResult RunWithTemp(ProgramRun& run, const std::string& script)
{
    mkdir(run.File("temp").c_str(), 0755);
    return run.Run(script.c_str());
}

TEST(SelfTests, EveryLogHasTheRegistrationLinesRightAfterItsHeader)
{
    const char* scripts[] = {"quit\n",
                             "taskload(sdl)\nstarttask(window, window, 1000, 640, 480, 32)\nquit\n"};
    for (const char* script : scripts)
    {
        ProgramRun run;
        const ProgramResult result = run.Run(script);
        EXPECT_EQ(0, result.status) << script;
        // The registration lines in table order, then the warnings of the widget registrations.
        std::vector<std::string> expected;
        for (const std::string& line : RegistrationLines())
            expected.push_back("( ) " + line);
        expected.insert(expected.end(), 4,
                        "(!) Gfx::LoadImage() - no GFXFactory given, cannot create graphics surface.");
        const size_t header = LogHeaderPatterns().size();
        ASSERT_GE(result.log.size(), header + expected.size()) << script;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(expected[i], result.log[header + i]) << script;
    }
}

TEST(SelfTests, AStartedUnitTestTaskWritesTheWholeReport)
{
    ProgramRun run;
    const ProgramResult result = RunWithTemp(run, "starttask(unittest)\nquit\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(ReportLines(false), CollapseRuns(LogBody(result), kWarningLine));
    // The 100 numbers of the string test stay small: no giant texts.
    rusage usage;
    ASSERT_EQ(0, getrusage(RUSAGE_CHILDREN, &usage));
    EXPECT_LT(usage.ru_maxrss, 300 * 1024) << "peak resident kilobytes";
}

TEST(SelfTests, TwoStartsUnderTwoNamesGiveTwoReports)
{
    ProgramRun run;
    const ProgramResult result =
        RunWithTemp(run, "starttask(unittest, First)\nstarttask(unittest, Second)\nquit\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(ReportLines(false) + ReportLines(false), CollapseRuns(LogBody(result), kWarningLine));
}

TEST(SelfTests, BesideAWindowAndTheGfxTaskNothingStandsBetweenTheReportLines)
{
    struct Case
    {
        const char* tasks;
        bool withFactory;
    };
    const Case cases[] = {
        {"starttask(gfx)\n", true},
        {"starttask(gfx)\nstarttask(ui, ui, 50)\n", true},
        {"", false},
    };
    const std::string window = "taskload(sdl)\nstarttask(window, window, 1000, 640, 480, 32)\n";
    for (const Case& c : cases)
    {
        ProgramRun run;
        const ProgramResult result = RunWithTemp(run, window + c.tasks + "starttask(unittest)\nquit\n");
        EXPECT_EQ(0, result.status) << c.tasks;
        // Without the factory, only the warnings stand between the lines.
        const std::string body =
            c.withFactory ? LogBody(result) : CollapseRuns(LogBody(result), kWarningLine);
        EXPECT_NE(std::string::npos, body.find(ReportLines(c.withFactory))) << c.tasks << "\n" << body;
    }
}

TEST(SelfTests, TheTestsSaveTheirFilesUnderTemp)
{
    ProgramRun run;
    const ProgramResult result = RunWithTemp(run, "starttask(unittest)\nquit\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("<Sprite>\n"
              "  <integer>\n"
              "    5\n"
              "  </integer>\n"
              "</Sprite>\n",
              run.Read("temp/test_xml.xml"));
    EXPECT_EQ("<rootelement>\n"
              "  <Slot function=\"TestSlot\" target=\"test1\" >\n"
              "  </Slot>\n"
              "</rootelement>\n",
              run.Read("temp/signal_test.xml"));
    EXPECT_EQ("<TextSprite type=\"sprite_text\" >\n"
              "  <ImageRect h=\"0\" w=\"0\" x=\"0\" y=\"0\" >\n"
              "  </ImageRect>\n"
              "  <Z>\n"
              "    100\n"
              "  </Z>\n"
              "  <Alpha>\n"
              "    255\n"
              "  </Alpha>\n"
              "  <FontStartPosition x=\"0\" y=\"0\" >\n"
              "  </FontStartPosition>\n"
              "  <FontRect h=\"0\" w=\"0\" x=\"0\" y=\"0\" >\n"
              "  </FontRect>\n"
              "  <Text>\n"
              "  </Text>\n"
              "</TextSprite>\n",
              run.Read("temp/textsprite.xml"));
}

} // namespace
