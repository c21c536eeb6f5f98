// The developer tools in the real program under Xvfb: the console on the backquote key and lines typed
// into it, a mouse recording, and the graphics demonstration on the screen.
#include "tests/e2e/window/x11support.h"
#include "tests/support/wait.h"

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

using namespace tarn::test;

namespace
{

// The window at the screen's top-left corner (no window manager), 640 x 480, titled "Dev".
const char* const kStart = "taskload(sdl)\n"
                           "starttask(window, window, 1000, 640, 480, 32, 0, 1, \"Dev\")\n"
                           "starttask(event)\n"
                           "starttask(keyboard)\n"
                           "starttask(mouse)\n"
                           "starttask(ui, ui, 50)\n"
                           "starttask(gfx)\n";

const char* const kDebug = "starttask(debug, debug, 60)\n"
                           "keyboard::bind( \"backquote\", \"debug::ToggleConsole\", 4 )\n";

// A run in a scratch folder that sees the repo's data/ folder, the pointer parked outside the window.
class DevRun : public ProgramRun
{
public:
    DevRun()
    {
        symlink((std::string(TARN_SOURCE_DIR) + "/data").c_str(), File("data").c_str());
        std::system("xdotool mousemove 1000 700");
    }
};

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// Types the text as characters into the window.
bool TypeText(const std::string& id, const std::string& text)
{
    return Shell("xdotool windowfocus --sync " + id + " && xdotool type --delay 30 '" + text + "'");
}

bool Click(const std::string& id, int x, int y)
{
    return Shell("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
                 " click 1");
}

// The colour of a pixel of the window as ImageMagick reports it: "srgb(r,g,b)".
std::string WindowPixel(const std::string& id, const std::string& folder, int x, int y)
{
    const std::string shot = folder + "/shot.png";
    if (!Shell("import -window " + id + " " + shot + " 2>/dev/null"))
        return "";
    return FirstLine("convert " + shot + " -format '%[pixel:p{" + std::to_string(x) + "," +
                     std::to_string(y) + "}]' info: 2>/dev/null");
}

// The 140 x 140 square around the turning sprite, as a text of its pixels' checksum.
std::string SpriteArea(const std::string& id, const std::string& folder)
{
    const std::string shot = folder + "/area.png";
    if (!Shell("import -window " + id + " -crop 200x200+20+120 " + shot + " 2>/dev/null"))
        return "";
    return FirstLine("convert " + shot + " -format '%#' info: 2>/dev/null");
}

bool LogHas(const ProgramRun& run, const std::string& line)
{
    return run.Read("log.txt").find("\n" + line + "\n") != std::string::npos;
}

} // namespace

// Keys that rename the window, so that a key reaching its binding (not the console's input) shows.
const char* const kMarks = "keyboard::bind( \"w\", \"window::SetName( Closed )\" )\n"
                           "keyboard::bind( \"e\", \"window::SetName( Again )\" )\n"
                           "keyboard::bind( \"escape\", \"quit\" )\n";

TEST(ProgramDebugX11, TheBackquoteOpensTheConsoleAndLinesTypedIntoItRun)
{
    DevRun run;
    run.Launch((std::string(kStart) + kDebug + kMarks).c_str());
    const std::string id = WaitForWindow(run, "Dev");
    ASSERT_NE("", id);
    // The console's input lies at (12, 188, 396, 20).
    ASSERT_TRUE(TypeKeys(id, "grave"));
    ASSERT_TRUE(Click(id, 100, 197));
    ASSERT_TRUE(TypeText(id, "window::SetName( Typed )"));
    ASSERT_TRUE(TypeKeys(id, "Return"));
    EXPECT_EQ(id, WaitForWindow(run, "Typed")) << "the typed line ran";
    EXPECT_TRUE(run.WaitUntil([&] { return LogHas(run, "( ) window::SetName( Typed )"); })) << "its echo";
    // With the input focused the backquote still closes the console; then "w" reaches its binding.
    ASSERT_TRUE(TypeKeys(id, "grave"));
    ASSERT_TRUE(TypeKeys(id, "w"));
    EXPECT_EQ(id, WaitForWindow(run, "Closed")) << "the console closed, its input with it";
    // Opened again, the history is kept: Up brings the line back with the cursor at 0.
    ASSERT_TRUE(TypeKeys(id, "grave"));
    ASSERT_TRUE(Click(id, 100, 197));
    ASSERT_TRUE(TypeKeys(id, "Up"));
    ASSERT_TRUE(TypeText(id, "X"));
    ASSERT_TRUE(TypeKeys(id, "Return"));
    EXPECT_TRUE(run.WaitUntil([&] { return LogHas(run, "( ) Xwindow::SetName( Typed )"); }));
    // A typed ToggleConsole closes the console from inside its own Return.
    ASSERT_TRUE(TypeText(id, "debug::ToggleConsole"));
    ASSERT_TRUE(TypeKeys(id, "Return"));
    ASSERT_TRUE(TypeKeys(id, "e"));
    EXPECT_EQ(id, WaitForWindow(run, "Again")) << "alive, the console gone";
    ASSERT_TRUE(TypeKeys(id, "Escape"));
    EXPECT_EQ(0, run.Wait().status);
}

TEST(ProgramDebugX11, StoppingTheDebugOrTheUiTaskFromTheConsoleLeavesTheProgramRunning)
{
    for (const char* line : {"stoptask(debug)", "stoptask(ui)"})
    {
        DevRun run;
        run.Launch((std::string(kStart) + kDebug + kMarks).c_str());
        const std::string id = WaitForWindow(run, "Dev");
        ASSERT_NE("", id) << line;
        ASSERT_TRUE(TypeKeys(id, "grave"));
        ASSERT_TRUE(Click(id, 100, 197));
        ASSERT_TRUE(TypeText(id, line));
        ASSERT_TRUE(TypeKeys(id, "Return"));
        EXPECT_TRUE(run.WaitUntil([&] { return LogHas(run, std::string("( ) ") + line); })) << line;
        ASSERT_TRUE(TypeKeys(id, "w"));
        EXPECT_EQ(id, WaitForWindow(run, "Closed")) << line << ": alive, the console gone";
        ASSERT_TRUE(TypeKeys(id, "Escape"));
        EXPECT_EQ(0, run.Wait().status) << line;
    }
}

TEST(ProgramDebugX11, TypedQuitEchoesAndEndsWithZero)
{
    DevRun run;
    run.Launch((std::string(kStart) + kDebug).c_str());
    const std::string id = WaitForWindow(run, "Dev");
    ASSERT_NE("", id);
    ASSERT_TRUE(TypeKeys(id, "grave"));
    ASSERT_TRUE(Click(id, 100, 197));
    ASSERT_TRUE(TypeText(id, "quit"));
    ASSERT_TRUE(TypeKeys(id, "Return"));
    const ProgramResult result = run.Wait();
    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    EXPECT_NE(std::string::npos, body.find("( ) quit\n( ) bye bye\n")) << body;
}

TEST(ProgramDebugX11, AMoveAndAClickAreRecorded)
{
    DevRun run;
    run.Launch((std::string(kStart) + kDebug + "debug::RecordInput( \"recorded.txt\" )\n" +
                "keyboard::bind( \"escape\", \"quit\" )\n")
                   .c_str());
    const std::string id = WaitForWindow(run, "Dev");
    ASSERT_NE("", id);
    ASSERT_TRUE(Shell("xdotool mousemove --window " + id + " 10 20"));
    ASSERT_TRUE(
        run.WaitUntil([&] { return run.Read("recorded.txt").find(" mm 10 20\n") != std::string::npos; }));
    ASSERT_TRUE(Shell("xdotool click 1"));
    EXPECT_TRUE(run.WaitUntil([&] { return run.Read("recorded.txt").find(" mu 1\n") != std::string::npos; }));
    ASSERT_TRUE(TypeKeys(id, "Escape"));
    EXPECT_EQ(0, run.Wait().status);
    const std::string recorded = run.Read("recorded.txt");
    EXPECT_NE(std::string::npos, recorded.find(" md 1\n")) << recorded;
}

TEST(ProgramDebugX11, TheGraphicsDemonstrationPaintsTheGradientAndTurnsItsSprite)
{
    DevRun run;
    run.Launch(
        (std::string(kStart) + "starttask(gfxtest)\nkeyboard::bind( \"escape\", \"quit\" )\n").c_str());
    const std::string id = WaitForWindow(run, "Dev");
    ASSERT_NE("", id);
    EXPECT_TRUE(run.WaitUntil([&] { return WindowPixel(id, run.Folder(), 300, 100) == "srgb(100,200,144)"; }))
        << "got " << WindowPixel(id, run.Folder(), 300, 100);
    EXPECT_EQ("srgb(200,32,104)", WindowPixel(id, run.Folder(), 600, 400));
    const std::string first = SpriteArea(id, run.Folder());
    ASSERT_NE("", first);
    EXPECT_TRUE(run.WaitUntil([&] { return SpriteArea(id, run.Folder()) != first; })) << "the sprite turns";
    ASSERT_TRUE(TypeKeys(id, "Escape"));
    EXPECT_EQ(0, run.Wait().status);
}

TEST(ProgramDebugX11, AfterAPlaybackTheClockRunsInRealTime)
{
    DevRun run;
    run.WriteFile("played.txt", "1\n0 mm 5 5\n");
    run.Launch((std::string(kStart) + kDebug + "debug::PlaybackInput( \"played.txt\" )\n" +
                "keyboard::bind( \"r\", \"debug::RecordInput( recorded.txt )\" )\n" +
                "keyboard::bind( \"escape\", \"quit\" )\n")
                   .c_str());
    const std::string id = WaitForWindow(run, "Dev");
    ASSERT_NE("", id);
    // The recorder replaces the player, which hands the engine clock back to real time.
    ASSERT_TRUE(TypeKeys(id, "r"));
    ASSERT_TRUE(run.WaitUntil([&] { return !run.Read("recorded.txt").empty(); }));
    ASSERT_TRUE(Shell("xdotool mousemove --window " + id + " 10 10"));
    ASSERT_TRUE(
        run.WaitUntil([&] { return run.Read("recorded.txt").find(" mm 10 10\n") != std::string::npos; }));
    // Real time passes between the two moves: the recorded times must show it.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(Shell("xdotool mousemove --window " + id + " 20 20"));
    ASSERT_TRUE(
        run.WaitUntil([&] { return run.Read("recorded.txt").find(" mm 20 20\n") != std::string::npos; }));
    ASSERT_TRUE(TypeKeys(id, "Escape"));
    EXPECT_EQ(0, run.Wait().status);
    const std::string recorded = run.Read("recorded.txt");
    const std::string::size_type first = recorded.rfind('\n', recorded.find(" mm 10 10\n")) + 1;
    const std::string::size_type second = recorded.rfind('\n', recorded.find(" mm 20 20\n")) + 1;
    const long t1 = std::stol(recorded.substr(first)), t2 = std::stol(recorded.substr(second));
    EXPECT_GE(t2 - t1, 500) << recorded;
}

namespace
{

struct Box
{
    int x, y, w, h;
};

// The window's screenshot with the boxes painted black: the parts a replay may show differently (the
// frame-rate count, the log view's lines).
bool MaskedShot(const std::string& id, const std::string& file, const std::vector<Box>& masks)
{
    std::string draw;
    for (const Box& b : masks)
        draw += " -draw 'rectangle " + std::to_string(b.x) + "," + std::to_string(b.y) + " " +
                std::to_string(b.x + b.w - 1) + "," + std::to_string(b.y + b.h - 1) + "'";
    return Shell("import -window " + id + " " + file + ".raw.png 2>/dev/null && convert " + file +
                 ".raw.png -fill black" + draw + " " + file);
}

std::string FilePixel(const std::string& file, int x, int y)
{
    return FirstLine("convert " + file + " -format '%[pixel:p{" + std::to_string(x) + "," +
                     std::to_string(y) + "}]' info: 2>/dev/null");
}

// The number of pixels in which two pictures differ.
std::string DifferentPixels(const std::string& a, const std::string& b)
{
    return FirstLine("compare -metric AE " + a + " " + b + " null: 2>&1");
}

size_t CountOf(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (std::string::size_type at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

const std::string kMoveError =
    "<!> CPlaybackMouse::CPlayback::DoTheMagic() - HelperPlayback doesn't work properly with delta\n";

} // namespace

TEST(ProgramDebugX11, AReplayOfARecordedRunEndsInTheSamePicture)
{
    // Run A drags the frame-rate text from (5, 5) off the window to a free corner, the console by its
    // title bar, and clicks its maximize button twice.
    std::string recording;
    std::string shotA;
    DevRun a;
    a.Launch((std::string(kStart) + kDebug +
              "debug::ToggleConsole\ndebug::RecordInput( \"recorded.txt\" )\n" +
              "keyboard::bind( \"escape\", \"quit\" )\n")
                 .c_str());
    const std::string idA = WaitForWindow(a, "Dev");
    ASSERT_NE("", idA);
    const std::string w = " --window " + idA + " ";
    const std::string pause = " sleep 0.1 ";
    ASSERT_TRUE(Shell("xdotool mousemove" + w + "5 5" + pause + "mousedown 1" + pause + "mousemove" + w +
                      "300 300" + pause + "mousemove" + w + "900 700" + pause + "mousemove" + w + "560 455" +
                      pause + "mouseup 1" + pause));
    ASSERT_TRUE(Shell("xdotool mousemove" + w + "100 20" + pause + "mousedown 1" + pause + "mousemove" + w +
                      "150 80" + pause + "mousemove" + w + "200 150" + pause + "mouseup 1" + pause));
    // The window now at (110, 140): its maximize button at (460, 142); maximized, at (590, 2). The second
    // click goes 0.6 s after the program has recorded the first, so that the button never takes the two
    // for a double click (300 ms), however late the program reads its events.
    ASSERT_TRUE(Shell("xdotool mousemove" + w + "470 152" + pause + "click 1"));
    ASSERT_TRUE(a.WaitUntil([&] { return CountOf(a.Read("recorded.txt"), " mu 1\n") >= 3; }));
    ASSERT_TRUE(Shell("xdotool sleep 0.6 mousemove" + w + "600 12" + pause + "click 1" + pause + "mousemove" +
                      w + "620 300"));
    ASSERT_TRUE(
        a.WaitUntil([&] { return a.Read("recorded.txt").find(" mm 620 300\n") != std::string::npos; }));
    // The final rects: the frame-rate text at (555, 450, 75, 20), the log view at (112, 162, 396, 156).
    const std::vector<Box> masks = {{555, 450, 75, 20}, {112, 162, 396, 156}};
    shotA = a.File("a.png");
    // A frame drawn after the last click: the console restored, its title bar at the new place (checked
    // below).
    a.WaitUntil(
        [&]
        {
            return MaskedShot(idA, shotA, masks) && FilePixel(shotA, 200, 150) == "srgb(72,96,144)" &&
                   FilePixel(shotA, 100, 20) == "srgb(0,0,0)";
        });
    ASSERT_TRUE(TypeKeys(idA, "Escape"));
    ASSERT_EQ(0, a.Wait().status);
    recording = a.Read("recorded.txt");
    // The console moved: its title bar's colour is at the new place, not at the old one.
    EXPECT_EQ("srgb(72,96,144)", FilePixel(shotA, 200, 150));
    EXPECT_EQ("srgb(0,0,0)", FilePixel(shotA, 100, 20));

    // Run B: the same script with the playback line, no input.
    DevRun b;
    b.WriteFile("recorded.txt", recording);
    b.Launch((std::string(kStart) + kDebug +
              "debug::ToggleConsole\ndebug::PlaybackInput( \"recorded.txt\" )\n" +
              "keyboard::bind( \"escape\", \"quit\" )\n")
                 .c_str());
    const std::string idB = WaitForWindow(b, "Dev");
    ASSERT_NE("", idB);
    const size_t moves = CountOf(recording, " mm ");
    ASSERT_GT(moves, 0u);
    EXPECT_TRUE(b.WaitUntil([&] { return CountOf(b.Read("log.txt"), kMoveError) >= moves; }))
        << CountOf(b.Read("log.txt"), kMoveError) << " of " << moves << " moves replayed";
    // The last release and a frame after it come a little later.
    const std::string shotB = b.File("b.png");
    b.WaitUntil([&] { return MaskedShot(idB, shotB, masks) && DifferentPixels(shotA, shotB) == "0"; });
    EXPECT_EQ("0", DifferentPixels(shotA, shotB)) << recording;
    ASSERT_TRUE(TypeKeys(idB, "Escape"));
    EXPECT_EQ(0, b.Wait().status);
}
