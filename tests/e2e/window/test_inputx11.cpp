// Input given to the real program under Xvfb while a long load runs: every mouse move comes through in
// order, and a bound key's line or a closed window is answered once the load has seen them.
#include "tests/e2e/window/x11support.h"
#include "tests/support/processortime.h"
#include "tests/support/silentflac.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace tarn::test;

namespace
{

// The window at the screen's top-left corner (no window manager), a mouse recording, "w" bound to quit,
// and a load of music that takes a while; the load of a missing effect on the next line marks its end.
const char* const kScript = "taskload(sdl)\n"
                            "starttask(window, window, 1000, 640, 480, 32, 0, 1, \"Load\")\n"
                            "starttask(event)\n"
                            "starttask(keyboard)\n"
                            "starttask(mouse)\n"
                            "starttask(debug, debug, 60)\n"
                            "taskload(sdl_mixer)\n"
                            "starttask(audio, Audio)\n"
                            "debug::RecordInput( \"recorded.txt\" )\n"
                            "keyboard::bind( \"w\", \"quit\" )\n"
                            "Audio::PlayMusic( \"silence.flac\" );\n"
                            "Audio::PlayEffect( \"missing.wav\" );\n";
const char* const kLoadBegun = "new CSDLMixerMusicData( silence.flac )";
const char* const kLoadEnded = "Could not load effect-file  missing.wav";

// Where the pointer waits inside the window before the moves, and the moves: 300 places along a line.
const std::pair<int, int> kParked(5, 5);
std::vector<std::pair<int, int>> Moves()
{
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < 300; ++i)
        moves.emplace_back(10 + i * 2, 100 + i / 3);
    return moves;
}

// The moves of a recording ("t mm x y" lines) in their order.
std::vector<std::pair<int, int>> RecordedMoves(const std::string& recording)
{
    std::vector<std::pair<int, int>> moves;
    std::istringstream lines(recording);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        long t = 0;
        std::string kind;
        int x = 0, y = 0;
        if (fields >> t >> kind >> x >> y && kind == "mm")
            moves.emplace_back(x, y);
    }
    return moves;
}

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// The moves as one run of xdotool, relative to the window.
std::string MoveCommand(const std::string& id)
{
    std::string command = "xdotool";
    for (const std::pair<int, int>& move : Moves())
        command += " mousemove --window " + id + " " + std::to_string(move.first) + " " +
                   std::to_string(move.second);
    return command;
}

std::string Describe(const std::vector<std::pair<int, int>>& moves)
{
    std::string out = std::to_string(moves.size()) + " moves:";
    for (std::size_t i = 0; i < moves.size() && i < 4; ++i)
        out += " " + std::to_string(moves[i].first) + "," + std::to_string(moves[i].second);
    if (moves.size() > 4)
        out += " ... " + std::to_string(moves.back().first) + "," + std::to_string(moves.back().second);
    return out;
}

} // namespace

// The program is paused (SIGSTOP) once the load is under way, so that all the input waits for it at
// once, as it does behind a library call that runs long: the 300 moves, then a press of "w" or the
// window's close. Once the program goes on, the load sees them all: the moves are recorded, every one
// and in order, and then the key's quit ends the program after the load, or the close stops the load
// and ends the program within a second of processor time.
TEST(ProgramInputX11, InputDuringALongLoadIsKeptInOrderAndAnsweredAfterIt)
{
    struct Case
    {
        const char* what;
        bool close; // the window's close, else the key
    } cases[] = {{"a bound key", false}, {"a closed window", true}};
    for (const Case& c : cases)
    {
        // A load that ends before the pause shows nothing: the silence is made longer until one
        // outlasts it (a tenth of a second of processor time a minute of silence here).
        for (double minutes = 5;; minutes *= 2)
        {
            ProgramRun run;
            run.WriteFile("silence.flac", SilentFlac(minutes));
            Shell("xdotool mousemove 1000 700");
            run.Launch(kScript);
            const std::string id = WaitForWindow(run, "Load");
            ASSERT_NE("", id) << c.what;
            ASSERT_TRUE(Shell("xdotool mousemove --window " + id + " " + std::to_string(kParked.first) + " " +
                              std::to_string(kParked.second) + " windowfocus --sync " + id))
                << c.what;
            ASSERT_TRUE(run.WaitForLogLine(kLoadBegun)) << c.what;
            ASSERT_TRUE(run.Pause()) << c.what;
            bool underWay = true;
            for (const std::string& line : run.LogNow())
                underWay = underWay && line.find(kLoadEnded) == std::string::npos;
            if (!underWay)
            {
                run.Resume();
                run.Stop();
                ASSERT_LT(minutes, 40) << c.what << ": every load ended before the program was paused";
                continue;
            }
            ASSERT_TRUE(Shell(MoveCommand(id))) << c.what;
            ASSERT_TRUE(c.close ? SendCloseMessage(id) : Shell("xdotool key w")) << c.what;
            run.Resume();
            // The program ends by itself: within a second of processor time of the close, or soon after
            // the load that the key waited for.
            if (!c.close)
            {
                ASSERT_TRUE(run.WaitForLogLine(kLoadEnded)) << c.what;
            }
            const double from = run.CpuSeconds();
            const double within = (c.close ? 1.0 : 3.0) * kSanitizerSlowdown;
            EXPECT_FALSE(run.WaitForCpuSeconds(from + within))
                << c.what << ": expected the program to end within " << within << " s of processor time";
            EXPECT_TRUE(run.HasEnded()) << c.what << ": expected the program to end by itself";
            const ProgramResult result = run.Stop();
            EXPECT_EQ(0, result.status) << c.what;
            const std::string body = LogBody(result);
            const bool stopped =
                body.find("<!> Could not load music-file  silence.flac\n"
                          "<!> SDL_Mixer says: Decoding stopped by a quit: silence.flac\n") !=
                std::string::npos;
            EXPECT_EQ(c.close, stopped)
                << c.what << ": expected the load " << (c.close ? "" : "not ") << "stopped by a quit\n"
                << body;
            std::vector<std::pair<int, int>> recorded = RecordedMoves(run.Read("recorded.txt"));
            while (!recorded.empty() && recorded.front() == kParked)
                recorded.erase(recorded.begin());
            EXPECT_EQ(Moves(), recorded)
                << c.what << ": expected " << Describe(Moves()) << ", got " << Describe(recorded);
            std::printf("%s: the input came during the load of %g minutes of silence\n", c.what, minutes);
            break;
        }
    }
}
