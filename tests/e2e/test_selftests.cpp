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

// The report as "log.txt" has it.
std::string ReportLines()
{
    std::string out = "( ) Tarn tester...\n( ) " + SelfTestSeparator() + "\n";
    for (const CSelfTestEntry& t : SelfTests())
        out += std::string("( )   ") + t.name + " [OK]\n";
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
        ASSERT_GE(result.log.size(), StartUpLines()) << script;
        const std::vector<std::string> lines = RegistrationLines();
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ("( ) " + lines[i], result.log[kLogHeaderLines + i]) << script;
    }
}

TEST(SelfTests, AStartedUnitTestTaskWritesTheWholeReport)
{
    ProgramRun run;
    const ProgramResult result = RunWithTemp(run, "starttask(unittest)\nquit\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(ReportLines(), LogBody(result));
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
    EXPECT_EQ(ReportLines() + ReportLines(), LogBody(result));
}

TEST(SelfTests, NothingStandsBetweenTheReportLinesBesideAWindowAndTheGfxTask)
{
    const std::string window = "taskload(sdl)\nstarttask(window, window, 1000, 640, 480, 32)\n";
    const char* ways[] = {"starttask(gfx)\n", ""};
    for (const char* gfx : ways)
    {
        ProgramRun run;
        const ProgramResult result = RunWithTemp(run, window + gfx + "starttask(unittest)\nquit\n");
        EXPECT_EQ(0, result.status) << gfx;
        const std::string body = LogBody(result);
        EXPECT_NE(std::string::npos, body.find(ReportLines())) << gfx << "\n" << body;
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
