// The debug task in the real program on the dummy driver: its command messages, a recording's seed line,
// playbacks of a crafted, a missing and a binary file, and the commands after a second debug task stopped.
#include "tests/e2e/programrun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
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
