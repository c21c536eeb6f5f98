// The program's window on a real X server (Xvfb): title and size as xdotool reads them, the window
// commands, and the close message a window manager would send, which ends the program with 0.
#include "tests/e2e/window/x11support.h"
#include "tests/support/bmpfile.h"

using namespace tarn::test;

namespace
{

// Each line ends in a newline, so a test can append its own commands, which then follow the
// window's start.
const char* const Start = "taskload(sdl)\n"
                          "starttask(event)\n"
                          "starttask(window, window, 1000, 320, 240, 32, 0, 1, \"Tarn Title\")\n";

} // namespace

TEST(ProgramWindowX11, TheWindowHasItsCaptionAndSizeAndTheCloseMessageEndsTheProgramWithZero)
{
    ProgramRun run;
    run.Launch(Start);
    const std::string id = WaitForWindow(run, "Tarn Title");
    // An assertion and not an expectation, because std::stoul in SendCloseMessage throws on an
    // empty id.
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
    const std::string id = WaitForWindow(run, "Renamed");
    ASSERT_NE("", id);
    EXPECT_EQ("300x200", WindowSize(id));
    // Unlike FindWindow, this search also counts unmapped windows, so an old window that was
    // merely hidden would fail here.
    EXPECT_FALSE(HasWindowNamed("Tarn Title"));
    ASSERT_TRUE(SendCloseMessage(id));
    EXPECT_EQ(0, run.Wait().status);
}

TEST(ProgramWindowX11, AnIconOfAtMost32By32ReachesTheWindowsHints)
{
    // The limit holds for each side by itself: 33x20 is too large only in width and 20x33 only in
    // height, while 16x8 shows that a smaller icon need not be square.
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
        const std::string id = WaitForWindow(run, "Iconic");
        ASSERT_NE("", id) << c.w << "x" << c.h;
        // The grep leaves xprop's icon line alone, so an empty string means that the hints name no
        // icon.
        const std::string hint = FirstLine("xprop -id " + id + " WM_HINTS | grep 'to use for icon'");
        EXPECT_EQ(c.set, !hint.empty()) << c.w << "x" << c.h << ": " << hint;
        ASSERT_TRUE(SendCloseMessage(id));
        EXPECT_EQ(0, run.Wait().status) << c.w << "x" << c.h;
    }
}

TEST(ProgramWindowX11, SizesTheXServerCannotTakeAreRefusedAndTheWindowKeepsItsSize)
{
    ProgramRun run;
    // The rename comes last, so once its title shows, the resizes before it have been handled. X11
    // carries a window's sides in 16 bits: 40000 fits only unsigned, and 65536 would wrap to 0. At
    // 20000 a side it is the area that is large, 1,600,000,000 bytes at 32 bits a pixel.
    run.Launch((std::string(Start) + "window::Resize( 20000, 20000 )\n"
                                     "window::Resize( 40000, 1 )\n"
                                     "window::Resize( 65536, 1 )\n"
                                     "window::SetName( \"Refused\" )\n")
                   .c_str());
    const std::string id = WaitForWindow(run, "Refused");
    ASSERT_NE("", id);
    EXPECT_EQ("320x240", WindowSize(id));
    ASSERT_TRUE(SendCloseMessage(id));
    const ProgramResult result = run.Wait();
    EXPECT_EQ(0, result.status);
    // The log must give the requested width in full, not cut to 16 bits.
    EXPECT_NE(std::string::npos, LogBody(result).find("Resolution: 65536, 1 @ 32")) << LogBody(result);
}

TEST(ProgramWindowX11, AStartupSizeTheXServerCannotTakeLeavesTheProgramRunningWithoutAWindow)
{
    ProgramRun run;
    run.Launch("taskload(sdl)\n"
               "starttask(event)\n"
               "starttask(window, window, 1000, 100000, 100000, 32, 0, 1, \"Huge\")\n"
               "starttask(gfx)\n"
               "pausetask(Last)\n");
    // No window is expected, so readiness is read from the log: the script's last line names a
    // task that doesn't exist, and its message shows that the lines before it were run.
    ASSERT_TRUE(run.WaitForLogLine("task Last that doesn't exist"));
    // Without a surface no frame is logged: the signal waits until frames were due.
    EXPECT_TRUE(run.WaitForCpuSeconds(kFramesCpuSeconds)) << "expected it to run on";
    // Looked up only after the processor time has passed, so that a window opened late would be
    // found too.
    EXPECT_EQ("", FindWindow("Huge"));
    // There is no window to send a close message to, so the run is ended through Stop, and the
    // status must still be 0.
    const ProgramResult result = run.Stop();
    EXPECT_EQ(0, result.status);
    EXPECT_NE(std::string::npos, LogBody(result).find("Resolution: 100000, 100000 @ 32")) << LogBody(result);
}
