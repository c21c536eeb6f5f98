// The window and gfx tasks in-process in a real X window: a sprite put on the screen layer shows in a
// screenshot at the place it was drawn after one frame.
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/tasks/task_sdl/ctaskgfxSDL.h"
#include "tarn/utils/console/cconsole.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/bmpfile.h"
#include "tests/support/scratch.h"
#include "tests/support/windowcapture.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Script lines start a 200 by 150 window and the gfx task, a sprite is loaded from a bitmap made
// here, one Update draws it, and the pixels of a window capture are compared with the colours
// expected. A fake clock, moved by hand, fixes the frame's length.
void Line(const std::string& line)
{
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine(line, false);
}

} // namespace

TEST(GfxWindow, ASpriteOnTheScreenLayerIsSeenWhereItWasDrawnAfterOneFrame)
{
    ScratchDir dir;
    FakeClock clock(100000);
    {
        // The inner block closes the stream, so the whole bitmap is in the file before the factory
        // loads it.
        std::ofstream out("red.bmp", std::ios::binary);
        out << BmpFile(40, 30, 255, 0, 0);
    }
    LoadTaskLibrary("sdl");
    Line("starttask(window, window, 1000, 200, 150, 32)");
    Line("starttask(gfx)");
    CTaskGfxSDL* gfx = dynamic_cast<CTaskGfxSDL*>(CTaskFactory::GetSingletonPtr()->FindTask("gfx"));
    ASSERT_NE(nullptr, gfx);
    ASSERT_NE(nullptr, gfx->GetVideoSurface());

    std::unique_ptr<CSprite> sprite(CSpriteFactory::GetSingletonPtr()->Load("red.bmp"));
    ASSERT_NE(nullptr, sprite);
    sprite->MoveTo(50, 40);
    // The step of 20 comes back as the last frame time, which shows that this Update ran a frame.
    clock.Advance(20);
    gfx->Update();
    ASSERT_EQ(20u, gfx->GetLastFrameTime());

    SDL_Surface* shot = CaptureWindow("shot.png");
    ASSERT_NE(nullptr, shot);
    EXPECT_EQ(200, shot->w);
    EXPECT_EQ(150, shot->h);
    // The 40 by 30 sprite at 50, 40 covers x 50 to 89 and y 40 to 69. So 50, 40 and 89, 69 are its
    // corners, and x 49, x 90 and y 70 lie one pixel outside.
    struct Case
    {
        int x, y;
        Color expected;
    } cases[] = {{50, 40, Color(255, 0, 0, 255)}, {89, 69, Color(255, 0, 0, 255)},
                 {70, 55, Color(255, 0, 0, 255)}, {49, 40, Color(0, 0, 0, 255)},
                 {90, 69, Color(0, 0, 0, 255)},   {50, 70, Color(0, 0, 0, 255)},
                 {10, 10, Color(0, 0, 0, 255)}};
    for (const Case& c : cases)
        EXPECT_TRUE(ColorNear(c.expected, SurfacePixel(shot, c.x, c.y), 0)) << c.x << ", " << c.y;
    SDL_FreeSurface(shot);
    sprite.reset();
    Line("stoptask(gfx)");
}
