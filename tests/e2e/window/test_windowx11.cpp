// The program's window on a real X server (Xvfb): title and size as xdotool reads them, the window
// commands, and the close message a window manager would send, which ends the program with 0.
#include "tests/e2e/programrun.h"
#include "tests/support/bmpfile.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros clash with its names.
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

using namespace tarn::test;

namespace
{

// The first line a shell command prints, without its line end.
std::string FirstLine(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        if (fgets(buffer, sizeof(buffer), pipe))
            out = buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The id of the window with exactly this title, waiting up to 10 seconds for it; "" when none shows.
std::string WaitForWindow(const std::string& title)
{
    return FirstLine("timeout 10 xdotool search --sync --name '^" + title + "$' 2>/dev/null");
}

// "w x h" as xdotool reports the window's geometry.
std::string WindowSize(const std::string& id)
{
    const std::string line = FirstLine("xdotool getwindowgeometry " + id + " | grep Geometry");
    const size_t colon = line.find(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

bool HasWindowNamed(const std::string& title)
{
    return !FirstLine("xdotool search --name '^" + title + "$' 2>/dev/null").empty();
}

// What a window manager sends when the user closes the window: WM_PROTOCOLS with WM_DELETE_WINDOW.
bool SendCloseMessage(const std::string& id)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event = XEvent();
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::stoul(id));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent != 0;
}

const char* const Start = "taskload(sdl)\n"
                          "starttask(event)\n"
                          "starttask(window, window, 1000, 320, 240, 32, 0, 1, \"Tarn Title\")\n";

} // namespace

TEST(ProgramWindowX11, TheWindowHasItsCaptionAndSizeAndTheCloseMessageEndsTheProgramWithZero)
{
    ProgramRun run;
    run.Launch(Start);
    const std::string id = WaitForWindow("Tarn Title");
    ASSERT_NE("", id);
    EXPECT_EQ("320x240", WindowSize(id));
    ASSERT_TRUE(SendCloseMessage(id));
    EXPECT_EQ(0, run.Wait().status);
}

TEST(ProgramWindowX11, SetNameAndResizeChangeTheTitleAndTheSize)
{
    ProgramRun run;
    run.Launch((std::string(Start) + "window::SetName( \"Renamed\" )\n"
                                     "window::Resize( 300, 200 )\n")
                   .c_str());
    const std::string id = WaitForWindow("Renamed");
    ASSERT_NE("", id);
    EXPECT_EQ("300x200", WindowSize(id));
    EXPECT_FALSE(HasWindowNamed("Tarn Title"));
    ASSERT_TRUE(SendCloseMessage(id));
    EXPECT_EQ(0, run.Wait().status);
}

TEST(ProgramWindowX11, AnIconOfAtMost32By32ReachesTheWindowsHints)
{
    struct Case
    {
        int w, h;
        bool set;
    } cases[] = {{32, 32, true}, {16, 8, true}, {33, 20, false}, {20, 33, false}};
    for (const Case& c : cases)
    {
        ProgramRun run;
        run.WriteFile("icon.bmp", BmpFile(c.w, c.h, 30, 30, 200));
        run.Launch("taskload(sdl)\n"
                   "starttask(event)\n"
                   "starttask(window, window, 1000, 320, 240, 32, 0, 1, \"Iconic\", \"icon.bmp\")\n");
        const std::string id = WaitForWindow("Iconic");
        ASSERT_NE("", id) << c.w << "x" << c.h;
        const std::string hint = FirstLine("xprop -id " + id + " WM_HINTS | grep 'to use for icon'");
        EXPECT_EQ(c.set, !hint.empty()) << c.w << "x" << c.h << ": " << hint;
        ASSERT_TRUE(SendCloseMessage(id));
        EXPECT_EQ(0, run.Wait().status) << c.w << "x" << c.h;
    }
}
