/*
 * Draws a red picture through the SDL pixel classes onto a real video surface, flips it, and
 * compares a capture of the window with the expected colours. The factory and the screen must be
 * installed in Gfx before NewBuffer is called, and the dirty rectangle must be added before Flip.
 */
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/scratch.h"
#include "tests/support/windowcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace tarn;
using namespace tarn::test;

TEST(ScreenWindow, APictureDrawnOntoTheScreenImageIsSeenAfterTheFlip)
{
    ScratchDir dir;
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Surface* video = SDL_SetVideoMode(200, 150, 32, SDL_SWSURFACE);
    ASSERT_NE(nullptr, video) << SDL_GetError();
    Gfx::SetFactory(new CGfxFactorySDL);
    CScreenPixelSDL screen;
    screen.SetSurface(video);
    Gfx::SetScreen(&screen);

    screen.SetParam(4, CAnyContainer(Color(0, 0, 0, 255)));
    screen.Fill(CRect(0, 0, 200, 150));
    IPixel* red = Gfx::NewBuffer(40, 30, kDefaultColorKey);
    red->SetParam(4, CAnyContainer(Color(255, 0, 0, 255)));
    red->Fill(CRect(0, 0, 40, 30));
    red->BlitRect(&screen, CRect(0, 0, 40, 30), CRect(50, 40, 40, 30));
    screen.AddDirtyRect(CRect(50, 40, 40, 30));
    screen.Flip();

    SDL_Surface* shot = CaptureWindow("shot.png");
    ASSERT_NE(nullptr, shot);
    EXPECT_EQ(200, shot->w);
    struct Case
    {
        int x, y;
        Color expected;
    };
    // The picture covers x 50 to 89 and y 40 to 69, so (50,40) and (89,69) are its outermost
    // corners and (90,70) is the first point past it. An offset of one pixel fails.
    const Case cases[] = {{70, 55, Color(255, 0, 0, 255)}, {50, 40, Color(255, 0, 0, 255)},
                          {89, 69, Color(255, 0, 0, 255)}, {10, 10, Color(0, 0, 0, 255)},
                          {90, 70, Color(0, 0, 0, 255)},   {190, 140, Color(0, 0, 0, 255)}};
    for (const Case& c : cases)
        EXPECT_TRUE(ColorNear(c.expected, SurfacePixel(shot, c.x, c.y), 0)) << c.x << ", " << c.y;
    SDL_FreeSurface(shot);

    Gfx::FreeImage(red);
    // The facade holds a pointer to a local object, so it is cleared before that object goes out
    // of scope.
    Gfx::SetScreen(nullptr);
    Gfx::ReleaseFactory();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
