// The whole program (the repository's autoexec.txt and data/, the console opened, the graphics
// demonstration started) without a video device, and with video but a mode SDL refuses: it runs on,
// draws nothing, and ends with 0 on the script's quit, on SIGTERM and on SIGINT.
#include "tests/e2e/programrun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include <signal.h>
#include <unistd.h>

using namespace tarn::test;

namespace
{

struct NoScreen
{
    const char* name;
    const char* driver;
    const char* mode;      // the window's size and depth on the start line of autoexec.txt
    const char* errorLine; // the window task's line for what failed
};

const NoScreen kNoScreens[] = {
    {"NoVideoDevice", "nosuchdriver", "800, 600, 32",
     "<!>   Initializing video Error on initialing video or timer."},
    {"NoScreenSurface", "dummy", "-5, 600, 32", "<!> Error creating the new window"},
};

// How the run ends: the script's last line, or a signal once the passes show.
struct Ending
{
    const char* name;
    int signal; // 0 for the script's quit
};

const Ending kEndings[] = {{"Quit", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};

void PrintTo(const NoScreen& state, std::ostream* out)
{
    *out << state.name;
}

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

// Clicks through the title and the help into play, then a move: the move's line, logged by the playback
// in the pass that reaches its time, shows that the passes go on.
const char kPlayback[] = "12345\n"
                         "300 md 1\n320 mu 1\n"
                         "600 md 1\n620 mu 1\n"
                         "900 mm 200 200\n";

const std::string kMoveLine =
    "<!> CPlaybackMouse::CPlayback::DoTheMagic() - HelperPlayback doesn't work properly with delta";

class ProgramWithoutScreen : public ::testing::TestWithParam<std::tuple<NoScreen, Ending>>
{
};

} // namespace

TEST_P(ProgramWithoutScreen, RunsTheWholeScriptDrawsNothingAndEndsWithZero)
{
    const NoScreen& state = std::get<0>(GetParam());
    const Ending& ending = std::get<1>(GetParam());
    setenv("SDL_VIDEODRIVER", state.driver, 1);
    ProgramRun run;
    ASSERT_EQ(0, symlink(TARN_SOURCE_DIR "/data", run.File("data").c_str()));
    std::string script = ReadFile(TARN_SOURCE_DIR "/autoexec.txt");
    const std::string window = "starttask(window, window, 1000, 800, 600, 32)";
    const std::string::size_type at = script.find(window);
    ASSERT_NE(std::string::npos, at) << "expected the window's start line in autoexec.txt";
    script.replace(at, window.size(), std::string("starttask(window, window, 1000, ") + state.mode + ")");
    script += "debug::ToggleConsole\n"
              "starttask(gfxtest)\n"
              "debug::PlaybackInput( \"played.txt\" )\n";
    if (!ending.signal)
        script += "quit\n";
    run.WriteFile("played.txt", kPlayback);

    ProgramResult result;
    if (ending.signal)
    {
        run.Launch(script.c_str());
        EXPECT_TRUE(run.WaitForLogLine(kMoveLine)) << "expected the playback's move line";
        result = run.Stop(ending.signal);
    }
    else
        result = run.Run(script.c_str());

    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    EXPECT_NE(std::string::npos, body.find(std::string(state.errorLine) + "\n")) << body;
    EXPECT_NE(std::string::npos, body.find("( ) myWidth = 0\n( ) myHeight = 0\n")) << body;
    // The screen layer's first frame logs this; no frame comes without a screen surface.
    EXPECT_EQ(std::string::npos, body.find("( ) drawing all\n")) << body;
    if (ending.signal)
    {
        EXPECT_NE(std::string::npos, body.find(kMoveLine + "\n")) << body;
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramWithoutScreen, ProgramWithoutScreen,
                         ::testing::Combine(::testing::ValuesIn(kNoScreens), ::testing::ValuesIn(kEndings)),
                         [](const ::testing::TestParamInfo<ProgramWithoutScreen::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });
