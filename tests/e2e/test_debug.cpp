// The debug task in the real program on the dummy driver: its command messages, a recording's seed line,
// playbacks of a crafted, a missing and a binary file, the commands after a second debug task stopped,
// and the files its tools read or write being a FIFO, a device or a folder.
#include "tests/e2e/programrun.h"
#include "tests/support/notregular.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

using namespace tarn::test;

namespace
{

const char* const kStart = "taskload(sdl)\n"
                           "starttask(window, window, 1000, 320, 240, 32)\n"
                           "starttask(event)\n"
                           "starttask(mouse)\n"
                           "starttask(gfx)\n"
                           "starttask(debug, debug, 60)\n";

// The start of a picture file, NUL bytes and a line of fitting words included.
const char kBinary[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe mm md\n\x01\x02";

const std::string kMoveError =
    "<!> CPlaybackMouse::CPlayback::DoTheMagic() - HelperPlayback doesn't work properly with delta";

size_t Count(const std::string& body, const std::string& line)
{
    size_t n = 0;
    for (std::string::size_type at = body.find(line + "\n"); at != std::string::npos;
         at = body.find(line + "\n", at + 1))
        n += at == 0 || body[at - 1] == '\n';
    return n;
}

// A file the program reads or writes, made a FIFO, a symlink to /dev/zero or a folder.
struct NotRegularReader
{
    const char* name;   // the test's name
    std::string path;   // below the run's folder; data/dev/ is made first
    std::string sprite; // the graphics demonstration's sprite file, "" for none
    std::string script; // what reaches the file, after kStart
    std::string line;   // the log line that refuses it
    bool turns;         // the graphics demonstration turns a sprite read from the file: a signal waits
};

// The processor time the graphics demonstration is given to turn its sprite before SIGTERM ends the run.
// Its rotation test turns the sprite once a pass, and the first turn within 0.001 degrees of 0 (which
// SDL_gfx zooms rather than turns, and which crashed on the canvas of a text sprite whose font did not
// load) comes at about the 93,400th pass: after 0.35 s of one core in the Debug build, 3.5 to 5 s in the
// sanitizer build. The demonstration logs nothing, and the program's processor time, unlike the time
// on the clock, grows with its passes however busy the machine is. Three times that in the Debug build,
// past the slowest crash in the sanitizer build, once per reader: the kinds of path differ only in the
// refusal, which the script's end shows.
#if defined(__SANITIZE_ADDRESS__)
const double kTurnsCpuSeconds = 8.0;
#else
const double kTurnsCpuSeconds = 1.0;
#endif
// The longest wait for that time: a program beside three busy loops a core gets a fifth of one.
const int kTurnsWaitSeconds = 150;

const NotRegularReader kNotRegularReaders[] = {
    // A sprite file that reads as nothing crosses the sprite factory's assertion: no dialog in a build
    // with assertions. The sprite it gives has no picture: nothing turns.
    {"SpriteFile", "data/dev/rotation_tester.xml", "", "debug::BanAsserts( 1 )\nstarttask(gfxtest)\n",
     "<!> Not a regular file: data/dev/rotation_tester.xml", false},
    // A text sprite without a font: its canvas has no pixels.
    {"OgfFont", "font.ogf", "<Sprite type=\"sprite_text\" >\n<FontFile>font.ogf</FontFile>\n</Sprite>\n",
     "starttask(gfxtest)\n", "( ) Could not open ogf file: font.ogf for loading", true},
    {"RecordingToPlayBack", "played.txt", "", "debug::PlaybackInput( \"played.txt\" )\n",
     "<!> CPlaybackMouse::Load() - could not open played.txt", false},
    {"RecordingTarget", "recorded.txt", "", "debug::RecordInput( \"recorded.txt\" )\n",
     "<!> CRecordMouse::CRecordMouse() - Not a regular file: recorded.txt", false},
};

// The test's name stands for the reader in the names of the cases.
void PrintTo(const NotRegularReader& reader, std::ostream* out)
{
    *out << reader.name;
}

// A reader, and whether the run ends by SIGTERM rather than by the script's quit.
class NotRegularFiles : public ::testing::TestWithParam<std::tuple<NotRegularReader, bool>>
{
};

} // namespace

TEST(DebugProgram, EachCommandMessageOnce)
{
    ProgramRun run;
    const ProgramResult result = run.Run((std::string(kStart) + "debug::BanAsserts\n"
                                                                "debug::RecordInput\n"
                                                                "debug::PlaybackInput( 3 )\n"
                                                                "quit\n")
                                             .c_str());
    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    for (const char* line :
         {"<!> BanAsserts - command, need atleast on parameter. 1 = ban assert dialog box, 0 = allow assert "
          "dialog box.",
          "<!> RecordInput -command, requires atleast one parameter, the file recording is saved to.",
          "<!> PlaybackInput -command, requires atleast one parameter, the file recording is saved to."})
        EXPECT_EQ(1u, Count(body, line)) << line << "\nin\n" << body;
}

TEST(DebugProgram, ARecordingStartsWithTheSeedInAnEmptiedFile)
{
    ProgramRun run;
    run.WriteFile("recorded.txt", "an old recording\n1 mm 1 1\n");
    const ProgramResult result =
        run.Run((std::string(kStart) + "debug::RecordInput( \"recorded.txt\" )\nquit\n").c_str());
    EXPECT_EQ(0, result.status);
    const std::string recorded = run.Read("recorded.txt");
    EXPECT_TRUE(std::regex_match(recorded, std::regex(R"(\d+\n)"))) << "expected the seed line alone, got\n"
                                                                    << recorded;
}

TEST(DebugProgram, PlaybacksOfCraftedMissingAndBinaryFilesEndWithZero)
{
    struct Case
    {
        const char* what;
        std::string file; // "" for none
        size_t moveErrors;
        std::string line; // a line the log holds, "" for none
    };
    const std::vector<Case> cases = {
        // One pass: the script's quit ends the run after it, so only the records of time 0 replay.
        {"crafted", "12345\n0 mm 10 20\n0 md 1\n0 mm 11 21\n0 mu 1\n500 mm 30 40\n", 2, ""},
        {"missing", "", 0, "<!> CPlaybackMouse::Load() - could not open played.txt"},
        {"binary", std::string(kBinary, sizeof(kBinary) - 1), 0, ""},
    };
    for (const Case& c : cases)
    {
        ProgramRun run;
        if (!c.file.empty())
            run.WriteFile("played.txt", c.file);
        const ProgramResult result =
            run.Run((std::string(kStart) + "debug::PlaybackInput( \"played.txt\" )\nquit\n").c_str());
        EXPECT_EQ(0, result.status) << c.what;
        const std::string body = LogBody(result);
        EXPECT_EQ(c.moveErrors, Count(body, kMoveError)) << c.what << "\n" << body;
        if (!c.line.empty())
        {
            EXPECT_EQ(1u, Count(body, c.line)) << c.what << "\n" << body;
        }
    }
}

TEST(DebugProgram, ASecondDebugTaskStoppedLeavesTheFirstItsCommands)
{
    ProgramRun run;
    const ProgramResult result = run.Run((std::string(kStart) + "starttask(debug, debug2, 60)\n"
                                                                "stoptask(debug2)\n"
                                                                "debug::RecordInput( \"recorded.txt\" )\n"
                                                                "debug::PlaybackInput( \"missing.txt\" )\n"
                                                                "debug::BanAsserts( \"x\" )\n"
                                                                "quit\n")
                                             .c_str());
    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    const std::string recorded = run.Read("recorded.txt");
    EXPECT_TRUE(std::regex_match(recorded, std::regex(R"(\d+\n)"))) << "expected the seed line, got\n"
                                                                    << recorded << "\nlog:\n"
                                                                    << body;
    struct Case
    {
        const char* line;
        size_t count;
    };
    const std::vector<Case> cases = {
        {"<!> CPlaybackMouse::Load() - could not open missing.txt", 1},
        {"<!> BanAsserts - command, need atleast on parameter. 1 = ban assert dialog box, 0 = allow assert "
         "dialog box.",
         1},
        {"<!> RecordInput -command, requires atleast one parameter, the file recording is saved to.", 0},
        {"<!> PlaybackInput -command, requires atleast one parameter, the file recording is saved to.", 0},
    };
    for (const Case& c : cases)
    {
        const size_t count = Count(body, c.line);
        EXPECT_EQ(c.count, count) << c.line << ": expected " << c.count << ", got " << count << "\n" << body;
    }
}

// Each kind of path: the refusal is logged once, the next script line runs and the program ends with 0,
// by the script's quit or by SIGTERM. A reader that blocked would hold the script and the quit back until
// the backstop. SIGTERM comes once the script has run, and, where the graphics demonstration turns what
// was read, once it has turned it through the whole cycle (kTurnsCpuSeconds), so that the program is
// seen to survive what it read.
TEST_P(NotRegularFiles, AreRefusedAtOnceAndTheProgramGoesOnAndEndsWithZero)
{
    const NotRegularReader& reader = std::get<0>(GetParam());
    const bool bySignal = std::get<1>(GetParam());
    const std::string after = "( ) [ERROR] Trying to pause a task After that doesn't exist.";
    for (const std::string& kind : NotRegularKinds())
    {
        const std::string what = std::string(reader.name) + " as " + kind;
        // The turning run waits for its processor time, which a busy machine hands out slowly.
        const bool turns = bySignal && reader.turns && kind == NotRegularKinds().front();
        ProgramRun run;
        run.SetTimeout(turns ? kTurnsWaitSeconds + 30 : 30);
        ASSERT_EQ(0, mkdir(run.File("data").c_str(), 0755));
        ASSERT_EQ(0, mkdir(run.File("data/dev").c_str(), 0755));
        if (!reader.sprite.empty())
            run.WriteFile("data/dev/rotation_tester.xml", reader.sprite);
        ASSERT_TRUE(MakeNotRegular(kind, run.File(reader.path))) << what;
        const std::string script =
            std::string(kStart) + reader.script + "pausetask(After)\n" + (bySignal ? "" : "quit\n");
        ProgramResult result;
        if (bySignal)
        {
            run.Launch(script.c_str());
            ASSERT_TRUE(run.WaitForLogLine("task After that doesn't exist")) << what;
            if (turns)
            {
                EXPECT_TRUE(run.WaitForCpuSeconds(kTurnsCpuSeconds, kTurnsWaitSeconds))
                    << what << ": expected it to turn on";
            }
            result = run.Stop(SIGTERM);
        }
        else
            result = run.Run(script.c_str());
        EXPECT_EQ(0, result.status) << what;
        const std::string body = LogBody(result);
        EXPECT_EQ(1u, Count(body, reader.line)) << what << ": expected " << reader.line << " once in\n"
                                                << body;
        EXPECT_EQ(1u, Count(body, after)) << what << ": expected the next line to run, got\n" << body;
    }
}

INSTANTIATE_TEST_SUITE_P(DebugProgram, NotRegularFiles,
                         ::testing::Combine(::testing::ValuesIn(kNotRegularReaders), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<NotRegularFiles::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "SIGTERM" : "Quit");
                         });
