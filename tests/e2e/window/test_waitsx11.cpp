// Input given to the real program under Xvfb during each kind of wait: a large picture, a large sprite
// file, a long script, a sound's decode, and the program stopped and resumed. Every mouse move, button
// and key comes through in order once the wait is over, no key reads as held afterwards, and a closed
// window ends the program after the wait.
#include "tests/e2e/window/x11support.h"
#include "tests/gfx/pngfile.h"
#include "tests/support/processortime.h"
#include "tests/support/silentflac.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace tarn::test;

namespace
{

// The window at the screen's top-left corner (no window manager); the event task before the keyboard
// task in a pass, so that the keys a pass takes fire their bindings in it; a mouse recording; a line for
// each key bound and for "a z"; "p" starts the wait, whose script logs a line before and after it.
std::string Script(std::vector<char> keys)
{
    keys.push_back('z');
    std::string script = "taskload(sdl)\n"
                         "starttask(window, window, 1000, 640, 480, 32, 0, 1, \"Waits\")\n"
                         "starttask(event, event, 10)\n"
                         "starttask(keyboard, keyboard, 20)\n"
                         "starttask(mouse)\n"
                         "starttask(gfx)\n"
                         "starttask(debug, debug, 60)\n"
                         "taskload(sdl_mixer)\n"
                         "starttask(audio, Audio)\n"
                         "debug::RecordInput( \"recorded.txt\" )\n"
                         "keyboard::bind( \"p\", \"load( wait.txt )\" )\n"
                         "keyboard::bind( \"a z\", \"pausetask(KeyAZ)\" )\n";
    for (char key : keys)
        script += std::string("keyboard::bind( \"") + key + "\", \"pausetask(Key" + key + ")\" )\n";
    return script + "pausetask(Ready)\n";
}

// The log line of pausetask(name).
std::string Marker(const std::string& name)
{
    return "Trying to pause a task " + name + " that doesn't exist.";
}

// A wait: the files it needs for a size (1 the smallest; a wait that ended before the program was paused
// is tried again at twice the size) and the script line that waits. Without a line the wait is the
// program stopped.
struct Wait
{
    const char* name;
    std::function<void(ProgramRun&, int)> write;
    const char* line;
    int largestSize;
};

// A picture of 2048 x 4096 pixels at size 1, named by the sprite file the graphics demonstration loads;
// made once for each size.
void WritePicture(ProgramRun& run, int size)
{
    static std::map<int, std::string> pictures;
    std::string& picture = pictures[size];
    if (picture.empty())
        picture =
            PngBytes(2048, 4096 * size,
                     [](int x, int y) {
                         return Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255};
                     });
    run.WriteFile("data/dev/rotation_tester.xml",
                  "<Sprite type=\"sprite_base\" >\n<ImageFilename>big.png</ImageFilename>\n</Sprite>\n");
    run.WriteFile("big.png", picture);
}

// A sprite file of 4 MB at size 1 (16 MB at size 4).
void WriteSpriteFile(ProgramRun& run, int size)
{
    std::string xml = "<Sprite type=\"sprite_base\" >\n<ImageFilename>none.png</ImageFilename>\n";
    const std::size_t bytes = std::size_t(size) * 4 * 1024 * 1024 - 100;
    for (int n = 0; xml.size() < bytes; ++n)
        xml += "<Note>" + std::to_string(n) + "</Note>\n";
    run.WriteFile("data/dev/rotation_tester.xml", xml + "</Sprite>\n");
}

// A script of 2 million empty lines at size 1, 16 million (the largest script, 16 MB) at size 8.
void WriteScript(ProgramRun& run, int size)
{
    run.WriteFile("long.txt", std::string(std::size_t(size) * 2 * 1024 * 1024 - 1, '\n'));
}

// Five minutes of silence at size 1.
void WriteSound(ProgramRun& run, int size)
{
    run.WriteFile("silence.flac", SilentFlac(5.0 * size));
}

const Wait kWaits[] = {
    {"Picture", WritePicture, "starttask(gfxtest)", 4},
    {"SpriteFile", WriteSpriteFile, "starttask(gfxtest)", 4},
    {"Script", WriteScript, "load( long.txt )", 8},
    // SDL's mode set throws away the window system's pending events unless they are held first.
    {"ScriptThenAModeSet", WriteScript, "load( long.txt )\nwindow::Resize( 640, 400 )", 8},
    {"Sound", WriteSound, "Audio::PlayMusic( \"silence.flac\" )", 8},
    {"Stopped", [](ProgramRun&, int) {}, nullptr, 1},
};

void PrintTo(const Wait& wait, std::ostream* out)
{
    *out << wait.name;
}

// What is sent during the wait: 300 moves along a line, a click after every 25th, left and right in
// turn, and halfway twelve keys typed, each bound to a line.
const std::vector<char> kKeys = {'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'a'};
const std::pair<int, int> kParked(5, 5);

struct Input
{
    // The moves and buttons as the recording writes them without their times: "mm x y", "md 1", "mu 4".
    std::vector<std::string> mouse;
    std::string command;
};

Input MakeInput(const std::string& id)
{
    Input input;
    input.command = "xdotool";
    for (int i = 0; i < 300; ++i)
    {
        const int x = 10 + i * 2, y = 100 + i / 3;
        input.command += " mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y);
        input.mouse.push_back("mm " + std::to_string(x) + " " + std::to_string(y));
        if (i % 25 == 24)
        {
            const bool left = (i / 25) % 2 == 0;
            input.command += left ? " click 1" : " click 3";
            input.mouse.push_back(left ? "md 1" : "md 4");
            input.mouse.push_back(left ? "mu 1" : "mu 4");
        }
        if (i == 149)
        {
            input.command += " key";
            for (char key : kKeys)
                input.command += std::string(" ") + key;
        }
    }
    return input;
}

// The recording's lines without their times and without the seed line and the parked pointer's moves
// before the first other line.
std::vector<std::string> Recorded(const std::string& recording)
{
    std::vector<std::string> lines;
    std::istringstream in(recording);
    std::string line;
    const std::string parked = "mm " + std::to_string(kParked.first) + " " + std::to_string(kParked.second);
    while (std::getline(in, line))
    {
        const std::string::size_type space = line.find(' ');
        if (space == std::string::npos)
            continue;
        const std::string event = line.substr(space + 1);
        if (!(lines.empty() && event == parked))
            lines.push_back(event);
    }
    return lines;
}

// The names of the keys whose lines the log holds ("pausetask(Keyb)" gives "b"), in their order.
std::string KeysLogged(const std::vector<std::string>& log)
{
    const std::string before = "Trying to pause a task Key";
    std::string keys;
    for (const std::string& line : log)
    {
        const std::string::size_type at = line.find(before);
        if (at != std::string::npos)
        {
            const std::string name = line.substr(at + before.size());
            keys += (keys.empty() ? "" : " ") + name.substr(0, name.find(' '));
        }
    }
    return keys;
}

std::string Expected(const std::vector<char>& keys)
{
    std::string out;
    for (char key : keys)
        out += (out.empty() ? "" : " ") + std::string(1, key);
    return out;
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::size_t n = 0;
    for (const std::string& line : lines)
        n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

// Whether a line of the program's log shows pausetask(name).
bool Logged(const ProgramRun& run, const std::string& name)
{
    for (const std::string& line : run.LogNow())
        if (line.find(Marker(name)) != std::string::npos)
            return true;
    return false;
}

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// How the run ends: the window's close or SIGTERM during the wait, or the close after a key typed after it.
enum class End
{
    Close,
    Signal,
    LaterKey
};

class Waits : public ::testing::TestWithParam<Wait>
{
};

} // namespace

// The program is paused (SIGSTOP) once its wait has begun, so that all the input waits for it at once,
// as it does behind a long library call: the moves, the clicks and the keys, and then the window's close
// or SIGTERM, or neither. Once the program goes on and its wait ends, the input comes through: every move
// and button is recorded and every key's line is logged, in order. After the close or the signal the
// program then ends by itself within a second of processor time; else a "z" typed afterwards fires its
// own binding and not that of "a z", as it would if the release of "a" had been lost, and a close then
// ends the program.
TEST_P(Waits, InputDuringTheWaitIsKeptInOrderAndAnsweredAfterIt)
{
    const Wait& wait = GetParam();
    for (End end : {End::Close, End::Signal, End::LaterKey})
    {
        const std::string what = std::string(wait.name) + (end == End::Close    ? ", then a close"
                                                           : end == End::Signal ? ", then SIGTERM"
                                                                                : ", then a later key");
        for (int size = 1;; size *= 2)
        {
            ProgramRun run;
            ASSERT_EQ(0, mkdir(run.File("data").c_str(), 0755));
            ASSERT_EQ(0, mkdir(run.File("data/dev").c_str(), 0755));
            wait.write(run, size);
            run.WriteFile("wait.txt", std::string("pausetask(WaitBegins)\n") + (wait.line ? wait.line : "") +
                                          "\npausetask(WaitEnded)\n");
            Shell("xdotool mousemove 1000 700");
            run.Launch(Script(kKeys).c_str());
            const std::string id = WaitForWindow(run, "Waits");
            ASSERT_NE("", id) << what;
            ASSERT_TRUE(run.WaitForLogLine(Marker("Ready"))) << what;
            ASSERT_TRUE(Shell("xdotool mousemove --window " + id + " " + std::to_string(kParked.first) + " " +
                              std::to_string(kParked.second) + " windowfocus --sync " + id + " key p"))
                << what;
            ASSERT_TRUE(run.WaitForLogLine(Marker("WaitBegins"))) << what;
            ASSERT_TRUE(run.Pause()) << what;
            if (wait.line && Logged(run, "WaitEnded"))
            {
                run.Resume();
                run.Stop();
                ASSERT_LT(size, wait.largestSize)
                    << what << ": every wait ended before the program was paused";
                continue;
            }
            const Input input = MakeInput(id);
            ASSERT_TRUE(Shell(input.command)) << what;
            ASSERT_TRUE(end == End::Close    ? SendCloseMessage(id)
                        : end == End::Signal ? run.Signal(SIGTERM)
                                             : true)
                << what;
            run.Resume();
            ASSERT_TRUE(run.WaitForLogLine(Marker("WaitEnded"))) << what;
            // Once the wait has ended, each answer comes within a second of processor time.
            const double within = 1.0 * kSanitizerSlowdown;
            auto shows = [&](const std::string& name)
            { return run.WaitUntil([&] { return Logged(run, name); }, within); };
            if (end == End::LaterKey)
            {
                EXPECT_TRUE(shows(std::string("Key") + kKeys.back())) << what;
                EXPECT_TRUE(TypeKeys(id, "z")) << what;
                EXPECT_TRUE(shows("Keyz")) << what;
                EXPECT_TRUE(SendCloseMessage(id)) << what;
            }
            const double from = run.CpuSeconds();
            const bool endedByItself = !run.WaitForCpuSeconds(from + within) && run.HasEnded();
            EXPECT_TRUE(endedByItself) << what << ": expected the program to end by itself within " << within
                                       << " s of processor time of its end";
            const ProgramResult result = run.Stop();
            EXPECT_EQ(0, result.status) << what;
            const std::vector<std::string> recorded = Recorded(run.Read("recorded.txt"));
            const std::string keys = KeysLogged(BodyLines(result));
            const std::size_t moves = Count(recorded, "mm");
            std::printf(
                "%s, at size %d: sent %zu moves, %zu buttons, %zu keys%s; %zu moves, %zu buttons, keys "
                "\"%s\" came%s\n",
                what.c_str(), size, Count(input.mouse, "mm"), input.mouse.size() - Count(input.mouse, "mm"),
                kKeys.size(), end == End::LaterKey ? "" : ", the end", moves, recorded.size() - moves,
                keys.c_str(), endedByItself ? ", and the program ended" : "");
            EXPECT_EQ(input.mouse, recorded) << what;
            EXPECT_EQ(Expected(kKeys) + (end == End::LaterKey ? " z" : ""), keys) << what;
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramWaitsX11, Waits, ::testing::ValuesIn(kWaits),
                         [](const ::testing::TestParamInfo<Wait>& info)
                         { return std::string(info.param.name); });
