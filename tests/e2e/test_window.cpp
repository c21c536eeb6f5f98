// The window and gfx tasks in the real program on the dummy video driver: the window's start-up lines,
// flag lines and icon checks, the sizes the screen image gets, and runs without video or without a video
// surface that go on drawing until SIGTERM or SIGINT quits them, read from log.txt line by line.
#include "tests/e2e/programrun.h"
#include "tests/support/bmpfile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace tarn::test;

namespace
{

// The lines up to the driver's name.
std::string OpeningLines()
{
    // The compiled version comes from the macros of the SDL headers, the running one from the
    // library loaded by the test process. The text therefore holds when the two differ, as long as
    // the program loads the same library as this test.
    const SDL_version* linked = SDL_Linked_Version();
    return "( ) Initializing video [OK]\n"
           "( ) \n"
           "( ) Creating new window\n"
           "( )   Compiled with SDL version: " +
           VersionText(SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL) +
           "\n"
           "( )   Running with SDL version: " +
           VersionText(linked->major, linked->minor, linked->patch) +
           "\n"
           "( )   Using driver: dummy\n";
}

// These lines follow the flag lines. The row with the failed video start below doesn't use them:
// with no driver the second line is absent from its log, so that row spells out its own text.
const char* const ModeLines = "( )   Valid resolutions for current flags\n"
                              "( )   All resolutions available\n";
// These lines say nothing about the mode. Icon warnings come before them and mode errors after
// them, so a window whose mode is refused still logs them.
const char* const CreatedLines = "( ) New window created succesfully\n"
                                 "( ) \n";

} // namespace

// A depth of 32 is given and the resizable switch is left out, so the one flag line shows that
// windows are resizable by default. The full comparison also fails on a surplus line.
TEST(ProgramWindow, A32Bit640By480WindowLogsTheStartupSequenceLineByLine)
{
    ProgramRun run;
    const ProgramResult result = run.Run("taskload(sdl)\n"
                                         "starttask(window, window, 1000, 640, 480, 32)\n"
                                         "quit\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(OpeningLines() + "( )   Using resizable ( SDL_RESIZABLE )\n" + ModeLines + CreatedLines,
              LogBody(result));
}

// In the start line the depth is followed by the full-screen switch, the resizable switch, the
// caption, the icon and the frame switch. Full screen drops the resizable line, and the anyformat
// line too although its depth is 0. Both rows with depth 0 end up with 8 bits on the dummy driver.
TEST(ProgramWindow, EachStartLogsItsOwnFlagLines)
{
    struct Case
    {
        const char* what;
        const char* start;
        // Expected between the driver's name and the list of resolutions; empty when no flag is
        // reported.
        const char* flagLines;
        // Expected after the creation lines, because the depth fallback is logged once the window
        // object has been announced.
        const char* afterLines;
    } cases[] = {
        {"default", "starttask(window)",
         "( )   Using resizable ( SDL_RESIZABLE )\n"
         "( )   Using anyformat ( SDL_ANYFORMAT )\n",
         "<!> Error the screen mode is not available with the bpp 0\n"
         "<!> Using bpp 8\n"},
        {"16-bit, not resizable", "starttask(window, window, 1000, 640, 480, 16, 0, 0)", "", ""},
        {"full screen", "starttask(window, window, 1000, 640, 480, 0, 1)", "",
         "<!> Error the screen mode is not available with the bpp 0\n"
         "<!> Using bpp 8\n"},
        {"frameless", "starttask(window, window, 1000, 640, 480, 32, 0, 1, \"\", \"\", 0)",
         "( )   Using resizable ( SDL_RESIZABLE )\n"
         "( )   Using no window frames,\n"
         "( )     ( oh my god our window doesn't have frames!? ) ( SDL_NOFRAME )\n",
         ""},
    };
    for (const Case& c : cases)
    {
        ProgramRun run;
        // The joined script is a temporary that lives until the end of this statement, so its
        // c_str() stays valid for the whole call to Run.
        const ProgramResult result = run.Run((std::string("taskload(sdl)\n") + c.start + "\nquit\n").c_str());
        EXPECT_EQ(0, result.status) << c.what;
        EXPECT_EQ(OpeningLines() + c.flagLines + ModeLines + CreatedLines + c.afterLines, LogBody(result))
            << c.what;
    }
}

// The rows sit on both sides of the limit: 32 x 32 passes, while 33 x 20 and 20 x 33 each break it
// in one direction and so give one warning. No row is fatal: the window is still created and the
// status is 0.
TEST(ProgramWindow, TheIconIsCheckedBeforeTheFirstMode)
{
    struct Case
    {
        const char* file;
        int w, h;
        // Expected between the resolution lines and the creation lines; empty for an accepted
        // icon.
        const char* warning;
    } cases[] = {
        {"icon.bmp", 32, 32, ""},
        {"icon.bmp", 33, 20,
         "(!)    CApplicationSDL::WindowSetIcon() Image's (icon.bmp) width is larger than 32 pixels \n"},
        {"icon.bmp", 20, 33,
         "(!)    CApplicationSDL::WindowSetIcon() Image's (icon.bmp) height is larger than 32 pixels \n"},
        {"other.bmp", 16, 16, "(!)    CApplicationSDL::WindowSetIcon() Could not load file: other.bmp\n"},
    };
    for (const Case& c : cases)
    {
        ProgramRun run;
        // The picture is always saved as icon.bmp, so the row that asks for other.bmp meets a
        // missing file although its 16 x 16 size would be accepted.
        run.WriteFile("icon.bmp", BmpFile(c.w, c.h, 200, 40, 40));
        const std::string start =
            std::string("starttask(window, window, 1000, 640, 480, 32, 0, 0, \"\", \"") + c.file + "\")\n";
        const ProgramResult result = run.Run(("taskload(sdl)\n" + start + "quit\n").c_str());
        EXPECT_EQ(0, result.status) << c.w << "x" << c.h;
        // The start line switches resizing off, so no flag line stands between the opening and the
        // resolutions.
        EXPECT_EQ(OpeningLines() + ModeLines + c.warning + CreatedLines, LogBody(result))
            << c.w << "x" << c.h;
    }
}

// A missing argument keeps the current value: after 800 x 600, Resize( 320 ) gives 320 x 600. The
// three calls after that leave the size alone and add two pairs of lines between them.
TEST(ProgramWindow, ResizeAndFullscreenReachTheScreenImage)
{
    ProgramRun run;
    const ProgramResult result = run.Run("taskload(sdl)\n"
                                         "starttask(window, window, 1000, 640, 480, 32)\n"
                                         "starttask(gfx)\n"
                                         "window::Resize( 800, 600 )\n"
                                         "window::Resize( 320 )\n"
                                         "window::Resize\n"
                                         "window::Fullscreen\n"
                                         "window::Fullscreen\n"
                                         "quit\n");
    EXPECT_EQ(0, result.status);
    std::string sizes;
    // Filtering the whole log keeps the order of the pairs and makes it unnecessary to cut off the
    // header or the window's own lines.
    for (const std::string& line : result.log)
        if (line.find("myWidth = ") != std::string::npos || line.find("myHeight = ") != std::string::npos)
            sizes += line + "\n";
    EXPECT_EQ("( ) myWidth = 640\n( ) myHeight = 480\n"
              "( ) myWidth = 800\n( ) myHeight = 600\n"
              "( ) myWidth = 320\n( ) myHeight = 600\n"
              "( ) myWidth = 320\n( ) myHeight = 600\n"
              "( ) myWidth = 320\n( ) myHeight = 600\n",
              sizes);
}

// The scripts have no quit line, so the signal has to end each run. Status 0 shows that the
// program shut down by itself instead of being killed by the signal.
TEST(ProgramWindow, RunsWithoutVideoOrWithoutASurfaceDrawNothingAndEndOnSIGTERMOrSIGINTWithZero)
{
    const std::string startup =
        "( ) Creating new window\n"
        "( )   Compiled with SDL version: " +
        VersionText(SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL) +
        "\n"
        "( )   Running with SDL version: " +
        VersionText(SDL_Linked_Version()->major, SDL_Linked_Version()->minor, SDL_Linked_Version()->patch) +
        "\n";
    // The size logged when there is no surface. In the first row it appears three times, for four
    // calls: the start of gfx and the three window calls, of which one logs no size.
    const std::string noSurface = "( ) myWidth = 0\n( ) myHeight = 0\n";
    struct Case
    {
        const char* what;
        const char* driver;
        // The script and the log are strings, unlike in the tables above, because the logs are
        // joined from pieces at run time.
        std::string script;
        int signal;
        std::string log;
    } cases[] = {
        {"failed video start", "nosuch",
         "starttask(window, window, 1000, 640, 480, 32, 0, 1, \"Cap\", \"icon.bmp\")\n"
         "starttask(gfx)\n"
         "window::SetIcon( \"icon.bmp\" )\n"
         "window::Resize( 320, 200 )\n"
         "window::Fullscreen\n",
         SIGTERM,
         "<!>   Initializing video Error on initialing video or timer.\n"
         "<!>    SDL Says:\n"
         "<!>   No available video device\n"
         "<!>   Exiting on error \n" +
             startup +
             "( )   Using driver: \n"
             "( )   Using resizable ( SDL_RESIZABLE )\n"
             "( )   Valid resolutions for current flags\n"
             "( ) New window created succesfully\n"
             "( ) \n" +
             noSurface + noSurface + noSurface},
        {"gfx without a window", "dummy", "starttask(gfx)\n", SIGINT, noSurface},
        {"gfx over a failed mode", "dummy",
         "starttask(window, window, 1000, -5, 480, 32)\n"
         "starttask(gfx)\n",
         SIGTERM,
         OpeningLines() + "( )   Using resizable ( SDL_RESIZABLE )\n" + ModeLines + CreatedLines +
             "<!> Error the screen mode is not available\n"
             "<!> Resolution: -5, 480 @ 32\n"
             "<!> Flags: 16\n"
             "<!> Error the screen mode is not available with the bpp 32\n"
             "<!> Using bpp 0\n"
             "<!> Error creating the new window\n"
             "<!>   Invalid width or height\n" +
             noSurface},
        {"stoptask(window) while drawing", "dummy",
         "starttask(window, window, 1000, 640, 480, 32)\n"
         "starttask(gfx)\n"
         "stoptask(window)\n",
         SIGINT,
         OpeningLines() + "( )   Using resizable ( SDL_RESIZABLE )\n" + ModeLines + CreatedLines +
             "( ) myWidth = 640\n( ) myHeight = 480\n"
             "( ) CTaskFactory::StopTask() called\n"
             // The screen layer dates from the widget registrations, before any screen: the first
             // frame draws everything.
             "( ) drawing all\n"},
    };
    for (const Case& c : cases)
    {
        // This must come before the launch, since the program inherits the environment at its
        // start. The value outlives the loop; the last row leaves "dummy" behind for later tests
        // in this process.
        setenv("SDL_VIDEODRIVER", c.driver, 1);
        ProgramRun run;
        run.WriteFile("icon.bmp", BmpFile(16, 16, 200, 40, 40));
        run.Launch(("taskload(sdl)\nstarttask(event)\n" + c.script).c_str());
        // The whole script has run once its last line is logged; the frames go on until the signal. A run
        // without a surface logs no frame: the signal waits until frames were due.
        EXPECT_TRUE(run.WaitUntil([&] { return LogBody({0, run.LogNow()}) == c.log; })) << c.what;
        // A row whose log has the drawing line has already proved that a frame was drawn, so it
        // needs no further wait.
        if (c.log.find("( ) drawing all\n") == std::string::npos)
        {
            EXPECT_TRUE(run.WaitForCpuSeconds(kFramesCpuSeconds)) << c.what << ": expected it to run on";
        }
        const ProgramResult result = run.Stop(c.signal);
        EXPECT_EQ(0, result.status) << c.what;
        // The log is compared again after the end, which catches lines written while waiting or
        // shutting down, such as a drawing line in a run without a surface.
        EXPECT_EQ(c.log, LogBody(result)) << c.what;
    }
}

// The first size is refused at the start, so gfx begins with 0 x 0 until 320 x 200 succeeds. The
// two refused sizes after it must leave no trace: Resize( 200 ) then gives 200 x 200, whereas a
// height taken over from 65536 x 1 would give 200 x 1.
TEST(ProgramWindow, SizesNoDriverCanMakeAreRefusedAndTheProgramGoesOnWithThePreviousMode)
{
    ProgramRun run;
    const ProgramResult result = run.Run("taskload(sdl)\n"
                                         "starttask(window, window, 1000, 100000, 100000, 32)\n"
                                         "starttask(gfx)\n"
                                         "window::Resize( 320, 200 )\n"
                                         "window::Resize( 20000, 20000 )\n"
                                         "window::Resize( 65536, 1 )\n"
                                         "window::Resize( 200 )\n"
                                         "quit\n");
    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    // Each refusal is searched for as one block, so its five lines must stand together. Flags 16
    // is SDL_RESIZABLE (0x10), and bpp 0 means that SDL offers no depth for the size.
    for (const char* size : {"100000, 100000", "20000, 20000", "65536, 1"})
        EXPECT_NE(std::string::npos,
                  body.find(std::string("<!> Error the screen mode is not available\n<!> Resolution: ") +
                            size +
                            " @ 32\n<!> Flags: 16\n<!> Error the screen mode is not available with the bpp "
                            "32\n<!> Using bpp 0\n"))
            << size << ":\n"
            << body;
    std::string sizes;
    for (const std::string& line : result.log)
        if (line.find("myWidth = ") != std::string::npos || line.find("myHeight = ") != std::string::npos)
            sizes += line + "\n";
    // The gfx task hears of no refused size; the last resize keeps the height of the kept mode.
    EXPECT_EQ("( ) myWidth = 0\n( ) myHeight = 0\n"
              "( ) myWidth = 320\n( ) myHeight = 200\n"
              "( ) myWidth = 200\n( ) myHeight = 200\n",
              sizes);
}
