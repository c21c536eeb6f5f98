// The window task in the real program on the dummy video driver: its start-up lines, its flag lines and
// its icon checks, read from log.txt line by line.
#include "tests/e2e/programrun.h"
#include "tests/support/bmpfile.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace tarn::test;

namespace
{

// The lines up to the driver's name.
std::string OpeningLines()
{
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

const char* const ModeLines = "( )   Valid resolutions for current flags\n"
                              "( )   All resolutions available\n";
const char* const CreatedLines = "( ) New window created succesfully\n"
                                 "( ) \n";

} // namespace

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

TEST(ProgramWindow, EachStartLogsItsOwnFlagLines)
{
    struct Case
    {
        const char* what;
        const char* start;
        const char* flagLines;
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
        const ProgramResult result = run.Run((std::string("taskload(sdl)\n") + c.start + "\nquit\n").c_str());
        EXPECT_EQ(0, result.status) << c.what;
        EXPECT_EQ(OpeningLines() + c.flagLines + ModeLines + CreatedLines + c.afterLines, LogBody(result))
            << c.what;
    }
}

TEST(ProgramWindow, TheIconIsCheckedBeforeTheFirstMode)
{
    struct Case
    {
        const char* file;
        int w, h;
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
        run.WriteFile("icon.bmp", BmpFile(c.w, c.h, 200, 40, 40));
        const std::string start =
            std::string("starttask(window, window, 1000, 640, 480, 32, 0, 0, \"\", \"") + c.file + "\")\n";
        const ProgramResult result = run.Run(("taskload(sdl)\n" + start + "quit\n").c_str());
        EXPECT_EQ(0, result.status) << c.w << "x" << c.h;
        EXPECT_EQ(OpeningLines() + ModeLines + c.warning + CreatedLines, LogBody(result))
            << c.w << "x" << c.h;
    }
}
