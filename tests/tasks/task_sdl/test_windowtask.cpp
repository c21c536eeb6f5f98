// The SDL window task in-process on the dummy video driver, started by script lines through the root
// console as the program starts it.
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/tasks/task_sdl/ctaskwindowSDL.h"
#include "tarn/utils/console/cconsole.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Script lines go through the root console, without echo, to start and drive the window task; the
// results are read back from the task's getters, from SDL's video surface and from the log.
// StartWindow gives the task for direct calls, SurfaceSize packs the surface into text such as
// 640x480@32, and SizeWatcher notes what the input dispatcher tells its listeners. These objects
// are process-wide, so what a test sees depends on whether it connects a watcher or recorder
// before or after it starts the window.
void Line(const std::string& line)
{
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine(line, false);
}

// Loads the library first, as the line starts a type from it. The name must be the one the line
// gives the task. The result is null when the factory finds no such task or the cast fails, so
// tests that use the pointer assert on it first.
CTaskWindowSDL* StartWindow(const std::string& line, const std::string& name)
{
    LoadTaskLibrary("sdl");
    Line(line);
    return dynamic_cast<CTaskWindowSDL*>(CTaskFactory::GetSingletonPtr()->FindTask(name));
}

std::string SurfaceSize()
{
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (!screen)
        return "no surface";
    return std::to_string(screen->w) + "x" + std::to_string(screen->h) + "@" +
           std::to_string(screen->format->BitsPerPixel);
}

// A BMP of the given size in the working folder.
void WriteBmp(const std::string& file, int w, int h)
{
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    // A fatal assertion returns only from this helper, so the test is marked as failed but its
    // next lines still run.
    ASSERT_NE(nullptr, picture);
    ASSERT_EQ(0, SDL_SaveBMP(picture, file.c_str()));
    SDL_FreeSurface(picture);
}

// Records the video surface's size at the moment a resize reaches it.
class SizeWatcher : public IWindowListener
{
public:
    SizeWatcher() { CInputDispatcher::GetSingletonPtr()->AddWindowListener(this); }
    void OnResize(int w, int h) override
    {
        // The announced size stands before the colon and the surface's after it:
        // 200x100:200x100@32 means the surface had already changed when the listener was called.
        seen += std::to_string(w) + "x" + std::to_string(h) + ":" + SurfaceSize() + " ";
    }
    void OnActive(bool) override {}
    std::string seen;
};

} // namespace

TEST(WindowTask, StartupParametersAreReadByPositionAndTypeIntoTheModeAndFlags)
{
    // After the priority come width, height, depth and the fullscreen switch. The string "wide"
    // leaves the width at 640, and 320.9 is cut to 320. In W3 the last 0 takes SDL_RESIZABLE away;
    // in W4, with 5 and 6 where W3 has its strings, it does not, and the caption stays the
    // default.
    struct Case
    {
        const char* line;
        const char* name;
        const char* surface;
        std::uint32_t flags;
        bool fullscreen;
        const char* caption;
    } cases[] = {
        {"starttask(window)", "window", "640x480@8", SDL_RESIZABLE | SDL_ANYFORMAT, false, "SDL Window"},
        {"starttask(window, W1, 1000, 800, 600, 16, 1)", "W1", "800x600@16", 0, true, "SDL Window"},
        {"starttask(window, W2, 1000, \"wide\", 300, 32)", "W2", "640x300@32", SDL_RESIZABLE, false,
         "SDL Window"},
        {"starttask(window, W3, 1000, 320.9, 200, 32, 0, 0, \"Caption\", \"\", 0)", "W3", "320x200@32",
         SDL_NOFRAME, false, "Caption"},
        {"starttask(window, W4, 1000, 200, 100, 32, 0, 7, 5, 6, 0)", "W4", "200x100@32",
         SDL_RESIZABLE | SDL_NOFRAME, false, "SDL Window"},
    };
    for (const Case& c : cases)
    {
        CTaskWindowSDL* task = StartWindow(c.line, c.name);
        ASSERT_NE(nullptr, task) << c.line;
        EXPECT_EQ(c.surface, SurfaceSize()) << c.line;
        EXPECT_EQ(c.flags, task->GetVideoFlags()) << c.line;
        // Fullscreen is read from the surface, since the task's own flags leave it out: W1 is
        // fullscreen with flags 0.
        EXPECT_EQ(c.fullscreen, (SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) != 0) << c.line;
        EXPECT_EQ(c.caption, task->GetCaption()) << c.line;
        char* title = nullptr;
        SDL_WM_GetCaption(&title, nullptr);
        EXPECT_STREQ(c.caption, title) << c.line;
        EXPECT_EQ(0u, Gfx::GetVideoFlags()) << c.line;
        EXPECT_EQ(SDL_GetVideoSurface()->format->BitsPerPixel, Gfx::GetBitsPerPixel()) << c.line;
        // The next window's mode is its own alone.
        Line(std::string("stoptask(") + c.name + ")");
    }
}

TEST(WindowTask, TheStartAnswersFalseAndALaterStartDoesNothingOnceASurfaceExists)
{
    LoadTaskLibrary("sdl");
    EXPECT_TRUE(CTaskFactory::GetSingletonPtr()->StartTask("window", "Main", 5, nullptr));
    CTaskWindowSDL* task = dynamic_cast<CTaskWindowSDL*>(CTaskFactory::GetSingletonPtr()->FindTask("Main"));
    ASSERT_NE(nullptr, task);
    EXPECT_EQ(5, task->GetPriority());
    EXPECT_EQ("Main", task->GetName());
    EXPECT_EQ("640x480@8", SurfaceSize());

    // Moves away from the starting 640x480, so that a second Start that set the mode again would
    // show in the surface size.
    Line("Main::Resize( 300, 200 )");
    CLogRecorder log;
    EXPECT_FALSE(task->Start());
    EXPECT_EQ("", log.Text());
    EXPECT_EQ("300x200@8", SurfaceSize());

    // The factory's own build of the type.
    std::unique_ptr<CTask> built(CTaskCreator<CTaskWindowSDL>().Create());
    // This one was given no name or priority: 1000 and "window" come with creation, unlike the 5
    // and Main passed to StartTask above.
    EXPECT_EQ(1000, built->GetPriority());
    EXPECT_EQ("window", built->GetName());
}

TEST(WindowTask, ResizeKeepsTheSizeItIsNotGivenAndWithoutArgumentsChangesNothing)
{
    CTaskWindowSDL* task = StartWindow("starttask(window, window, 1000, 640, 480, 32)", "window");
    ASSERT_NE(nullptr, task);
    // The cases build on each other, so their order matters: 800x600 becomes 320x600 when only a
    // width is given, and the string "x" later keeps that 320 while the height turns 200. A third
    // argument does not touch the depth.
    struct Case
    {
        const char* line;
        const char* expected;
    } cases[] = {
        {"window::Resize( 800, 600 )", "800x600@32"},
        {"window::Resize( 320 )", "320x600@32"},
        {"window::Resize", "320x600@32"},
        {"window::Resize( \"x\", 200 )", "320x200@32"},
        {"window::Resize( 500, 400, 9 )", "500x400@32"},
    };
    for (const Case& c : cases)
    {
        Line(c.line);
        EXPECT_EQ(c.expected, SurfaceSize()) << c.line;
        const std::string given = std::to_string(task->GetWidth()) + "x" + std::to_string(task->GetHeight());
        // The task's text has no depth, so the expected string is cut to the same length:
        // 800x600@32 becomes 800x600.
        EXPECT_EQ(std::string(c.expected).substr(0, given.size()), given) << c.line;
    }
    EXPECT_EQ(500, CInputDispatcher::GetSingletonPtr()->GetWidth());
    EXPECT_EQ(400, CInputDispatcher::GetSingletonPtr()->GetHeight());
}

TEST(WindowTask, FullscreenTwiceReturnsToTheSameWindowAndFlags)
{
    CTaskWindowSDL* task = StartWindow("starttask(window, window, 1000, 400, 300, 32)", "window");
    ASSERT_NE(nullptr, task);
    // Taken before the first switch and compared after each one: fullscreen shows in IsFullscreen
    // and in the surface, not in these flags.
    const std::uint32_t flags = task->GetVideoFlags();
    EXPECT_EQ(SDL_RESIZABLE, flags);
    struct Case
    {
        bool fullscreen;
    } cases[] = {{true}, {false}, {true}, {false}};
    for (const Case& c : cases)
    {
        Line("window::Fullscreen");
        EXPECT_EQ(c.fullscreen, task->IsFullscreen());
        EXPECT_EQ(c.fullscreen, (SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) != 0);
        EXPECT_EQ("400x300@32", SurfaceSize());
        EXPECT_EQ(flags, task->GetVideoFlags());
    }
}

TEST(WindowTask, EveryResizeReachesTheWindowBeforeTheOtherConnections)
{
    // Connected before the window starts, so plain connection order would call it first; the
    // matching halves below show that the window still goes ahead of it.
    SizeWatcher watcher;
    StartWindow("starttask(window, window, 1000, 400, 300, 32)", "window");
    Line("window::Resize( 200, 100 )");
    CInputDispatcher::GetSingletonPtr()->Resize(120, 90);
    // The first entry comes from the start, which announces its own size.
    EXPECT_EQ("400x300:400x300@32 200x100:200x100@32 120x90:120x90@32 ", watcher.seen);
}

TEST(WindowTask, StopLeavesTheResizeConnectionsAndKeepsVideoUp)
{
    SizeWatcher watcher;
    StartWindow("starttask(window, window, 1000, 400, 300, 32)", "window");
    Line("stoptask(window)");
    // The watcher still hears 120x90, but the surface beside it stays at 400x300: the stopped
    // window no longer follows.
    CInputDispatcher::GetSingletonPtr()->Resize(120, 90);
    EXPECT_EQ("400x300@32", SurfaceSize());
    EXPECT_NE(0u, SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_EQ("400x300:400x300@32 120x90:400x300@32 ", watcher.seen);
}

TEST(WindowTask, AnIconIsSetUpTo32By32AndAnythingElseIsAWarning)
{
    ScratchDir dir;
    WriteBmp("square.bmp", 32, 32);
    // One side is a pixel over the limit and the other within it, so each of the two size checks
    // is met on its own.
    WriteBmp("wide.bmp", 33, 20);
    WriteBmp("tall.bmp", 20, 33);
    StartWindow("starttask(window, window, 1000, 64, 64, 32)", "window");
    struct Case
    {
        const char* line;
        const char* expected;
    } cases[] = {
        {"window::SetIcon( \"square.bmp\" )", ""},
        {"window::SetIcon( \"wide.bmp\" )",
         " CApplicationSDL::WindowSetIcon() Image's (wide.bmp) width is larger than 32 pixels |"},
        {"window::SetIcon( \"tall.bmp\" )",
         " CApplicationSDL::WindowSetIcon() Image's (tall.bmp) height is larger than 32 pixels |"},
        {"window::SetIcon( \"missing.bmp\" )",
         " CApplicationSDL::WindowSetIcon() Could not load file: missing.bmp|"},
        {"window::SetIcon", ""},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        Line(c.line);
        EXPECT_EQ(c.expected, log.Text()) << c.line;
        for (int level : log.levels)
            EXPECT_EQ(2, level) << c.line;
    }
}

TEST(WindowTask, SetNameChangesTheTitleAndWithoutAnArgumentClearsIt)
{
    CTaskWindowSDL* task =
        StartWindow("starttask(window, window, 1000, 64, 64, 32, 0, 1, \"First\")", "window");
    ASSERT_NE(nullptr, task);
    struct Case
    {
        const char* line;
        const char* expected;
    } cases[] = {{"window::SetName( \"Second\" )", "Second"},
                 {"window::SetName( 42 )", "42"},
                 {"window::SetName", ""}};
    for (const Case& c : cases)
    {
        Line(c.line);
        char* title = nullptr;
        char* icon = nullptr;
        // One argument sets both the title and the icon name.
        SDL_WM_GetCaption(&title, &icon);
        EXPECT_STREQ(c.expected, title) << c.line;
        EXPECT_STREQ(c.expected, icon) << c.line;
        EXPECT_EQ(c.expected, task->GetCaption()) << c.line;
    }
}

TEST(WindowTask, WithoutVideoTheStartAndEveryCommandSkipSDLsVideoCalls)
{
    ScratchDir dir;
    WriteBmp("square.bmp", 16, 16);
    // Set before the task starts, because SDL picks its driver when video is initialised; an
    // unknown name makes that fail. The picture already exists by now, so a missing file cannot be
    // what stops the icon.
    setenv("SDL_VIDEODRIVER", "nosuch", 1);
    CLogRecorder log;
    CTaskWindowSDL* task =
        StartWindow("starttask(window, window, 1000, 640, 480, 32, 0, 1, \"Cap\", \"square.bmp\")", "window");
    ASSERT_NE(nullptr, task);
    EXPECT_TRUE(log.Has("Initializing video Error on initialing video or timer.")) << log.Text();
    EXPECT_TRUE(log.Has("Using driver: ")) << log.Text();
    for (const char* line : {"window::SetIcon( \"square.bmp\" )", "window::Resize( 320, 200 )",
                             "window::Fullscreen", "window::SetName( \"Other\" )"})
        Line(line);
    EXPECT_EQ(nullptr, task->GetScreen());
    // Unlike a refused mode, a resize with no video still stores the new width.
    EXPECT_EQ(320, task->GetWidth());
    EXPECT_FALSE(task->Start());
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_VIDEO));
}

TEST(WindowTask, AModeTheDriverCannotMakeIsRefusedAndThePreviousModeSizeAndSurfaceStay)
{
    CTaskWindowSDL* task = StartWindow("starttask(window, window, 1000, 320, 240, 32)", "window");
    ASSERT_NE(nullptr, task);
    Line("starttask(gfx)");
    ASSERT_NE(nullptr, Gfx::GetScreen());
    SDL_Surface* surface = SDL_GetVideoSurface();
    // Connected after both starts, so their sizes are not in it and every case can expect an empty
    // string.
    SizeWatcher watcher;
    // 16 is SDL_RESIZABLE, the one flag this window has.
    const std::string refused =
        "|Flags: 16|Error the screen mode is not available with the bpp 32|Using bpp 0|";
    // 65536 has its low 16 bits all zero, so it would turn into 0 if cut to 16 bits. 16000 * 16000
    // * 4 bytes is 1,024,000,000, which a check on the sides alone would let through.
    struct Case
    {
        const char* line;
        std::string log; // the lines, or their start when SDL adds its own
    } cases[] = {
        {"window::Resize( 20000, 20000 )",
         "Error the screen mode is not available|Resolution: 20000, 20000 @ 32" + refused},
        {"window::Resize( 40000, 1 )",
         "Error the screen mode is not available|Resolution: 40000, 1 @ 32" + refused},
        {"window::Resize( 65536, 1 )",
         "Error the screen mode is not available|Resolution: 65536, 1 @ 32" + refused},
        // Sides below the limit, but 1 GiB of surface.
        {"window::Resize( 16000, 16000 )",
         "Error the screen mode is not available|Resolution: 16000, 16000 @ 32" + refused},
        // SDL is asked and fails: the previous mode is set again.
        {"window::Resize( -5, 100 )", "Error the screen mode is not available|Resolution: -5, 100 @ 32|"},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        Line(c.line);
        EXPECT_EQ(c.log, log.Text().substr(0, c.log.size())) << c.line;
        EXPECT_EQ(320, task->GetWidth()) << c.line;
        EXPECT_EQ(240, task->GetHeight()) << c.line;
        EXPECT_EQ("320x240@32", SurfaceSize()) << c.line;
        // The very same surface, not only one of equal size, so a pointer taken before the refusal
        // still names the screen.
        EXPECT_EQ(surface, task->GetScreen()) << c.line;
        EXPECT_EQ(320, Gfx::GetScreen()->GetWidth()) << c.line;
        EXPECT_EQ(240, Gfx::GetScreen()->GetHeight()) << c.line;
        EXPECT_EQ(320, Gfx::GetScreenRect().w) << c.line;
        EXPECT_EQ(320, CInputDispatcher::GetSingletonPtr()->GetWidth()) << c.line;
        EXPECT_EQ("", watcher.seen) << c.line << ": no listener hears of the refused size";
    }
    // A size that can be had still goes through to everyone.
    Line("window::Resize( 400, 300 )");
    EXPECT_EQ("400x300:400x300@32 ", watcher.seen);
    EXPECT_EQ(400, Gfx::GetScreen()->GetWidth());
    Line("stoptask(gfx)");
}
