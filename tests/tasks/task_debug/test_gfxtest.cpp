// The graphics demonstration task: the gradient on the screen image, the turning sprite and its angle,
// the start without the parameter list, and its registration.
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/tasks/task_debug/crotationtest.h"
#include "tarn/tasks/task_debug/ctaskgfxtest.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tarn;
using tarn::test::Color;
using tarn::test::ColorNear;
using tarn::test::SurfacePixel;

namespace
{

// A 640 x 480 x 32 dummy screen installed as the screen image, in a scratch folder that sees the repo's
// data/ folder.
class GfxTestTask : public ::testing::Test
{
protected:
    // The link has the relative name "data", so it lands in the scratch folder only because dir, a
    // member, is constructed before SetUp runs. The surface has to exist before the screen image
    // wraps it.
    void SetUp() override
    {
        ASSERT_EQ(0, symlink((std::string(TARN_SOURCE_DIR) + "/data").c_str(), "data"));
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        surface = SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
        ASSERT_NE(nullptr, surface) << SDL_GetError();
        Gfx::SetBitsPerPixel(32);
        Gfx::SetFactory(new CGfxFactorySDL);
        screen.reset(new CScreenPixelSDL);
        screen->SetSurface(surface);
        Gfx::SetScreen(screen.get());
    }
    // Takes things down in the reverse order of use: the screen layer first, then the screen
    // pointer in Gfx, which would otherwise dangle once the image is freed, and the video
    // subsystem last. The surface is not freed here because SDL owns what SDL_SetVideoMode
    // returns.
    void TearDown() override
    {
        CScreenLayer::Delete();
        Gfx::SetScreen(nullptr);
        screen.reset();
        Gfx::ReleaseFactory();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Compares addresses only and never looks into the sprite passed in.
    bool InScreenLayer(CSprite* sprite)
    {
        for (CSprite* s : CScreenLayer::GetSingletonPtr()->GetVisibleSprites())
            if (s == sprite)
                return true;
        return false;
    }

    tarn::test::ScratchDir dir;
    SDL_Surface* surface = nullptr;
    std::unique_ptr<CScreenPixelSDL> screen;
};

} // namespace

TEST_F(GfxTestTask, StartPaintsTheGradientOnTheScreen)
{
    CTaskGfxTest task;
    CParameterList args;
    ASSERT_TRUE(task.StartWithArgs(&args));
    struct Case
    {
        int x, y;
        Color expected;
    };
    // The expected colours fit red = x / 3, green = 2y modulo 256 and blue = x + y modulo 128,
    // again cut to 8 bits. For (600, 400) that gives 200, 800 - 768 = 32, and 600 + 16 = 616,
    // which leaves 104. The other points cover the origin, the far corner and the row where green
    // and the y part of blue both start over.
    const std::vector<Case> cases = {
        {300, 100, Color(100, 200, 144, 255)}, {600, 400, Color(200, 32, 104, 255)},
        {0, 0, Color(0, 0, 0, 255)},           {639, 479, Color(213, 190, 222, 255)},
        {5, 128, Color(1, 0, 5, 255)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ColorNear(c.expected, SurfacePixel(surface, c.x, c.y), 0))
            << "at (" << c.x << ", " << c.y << ")";
    task.Stop();
}

TEST_F(GfxTestTask, WithoutAScreenNothingIsPaintedAndTheSpriteStillLoads)
{
    // A known fill makes a stray gradient visible: at (300, 100) it would leave (100, 200, 144)
    // instead.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 10, 20, 30));
    Gfx::SetScreen(nullptr);
    CTaskGfxTest task;
    ASSERT_TRUE(task.StartWithArgs(nullptr));
    EXPECT_TRUE(ColorNear(Color(10, 20, 30, 255), SurfacePixel(surface, 300, 100), 0));
    ASSERT_NE(nullptr, task.GetRotationTest());
    EXPECT_NE(nullptr, task.GetRotationTest()->GetSprite());
    task.Stop();
}

TEST_F(GfxTestTask, TheSpriteTurnsAndTheAngleWrapsOnlyPastSeven)
{
    CTaskGfxTest task;
    ASSERT_TRUE(task.StartWithArgs(nullptr));
    CRotationTest* test = task.GetRotationTest();
    ASSERT_NE(nullptr, test);
    CSprite* sprite = test->GetSprite();
    ASSERT_NE(nullptr, sprite);
    EXPECT_TRUE(InScreenLayer(sprite));
    EXPECT_EQ("data/dev/rotation_tester.xml", sprite->GetName());
    EXPECT_EQ(CRect(120, 120, 20, 100), sprite->GetRect()) << "expected the picture at (120, 120)";
    struct Step
    {
        int updates; // in all
        float angle;
    };
    // Each update adds 0.05. The angle passes a full turn (6.283) unchanged and still reads 6.95
    // after 139 updates. The 140th brings it to 7, where 2 pi is taken off: 7 - 6.2832 = 0.7168.
    const std::vector<Step> steps = {{1, 0.05f}, {20, 1.0f}, {139, 6.95f}, {140, 0.7168f}, {141, 0.7668f}};
    // Carries over between the steps, because the update counts in the table are totals; the
    // second row runs only 19 more.
    int done = 0;
    for (const Step& s : steps)
    {
        for (; done < s.updates; ++done)
            task.Update();
        EXPECT_NEAR(s.angle, test->GetAngle(), 1e-3) << "after " << s.updates << " updates";
    }
    // A 20 by 100 picture turned by 0.7668 radians spans about 84 pixels across, so an unchanged
    // width would mean that no turn took place.
    EXPECT_NE(20, sprite->GetRect().w) << "the turned picture is wider than the upright one";
    task.Stop();
    // From here on test and sprite may dangle, so the checks ask the task and the layer instead.
    EXPECT_EQ(nullptr, task.GetRotationTest());
    EXPECT_TRUE(CScreenLayer::GetSingletonPtr()->GetVisibleSprites().empty()) << "the sprite is gone";
}

// A text sprite whose font did not load has a canvas without pixels. The demonstration turns it through
// its whole cycle and the screen layer draws it, nothing of it showing: also past the update (about the
// 93,400th, as the angle's rounding drifts) that asks for a turn within 0.001 degrees of 0, where SDL_gfx
// zooms instead of turning and read through the canvas's missing pixels.
TEST_F(GfxTestTask, ATextSpriteWhoseFontDidNotLoadTurnsThroughItsWholeCycleAndShowsNothing)
{
    // Removes only the link, not the repo's folder behind it, so that a real data folder with its
    // own sprite file can take its place.
    ASSERT_EQ(0, unlink("data"));
    ASSERT_EQ(0, mkdir("data", 0755));
    ASSERT_EQ(0, mkdir("data/dev", 0755));
    // No font.ogf is written, which is what makes the font fail to load.
    tarn::test::WriteFile("data/dev/rotation_tester.xml",
                          "<Sprite type=\"sprite_text\"><FontFile>font.ogf</FontFile></Sprite>\n");
    CTaskGfxTest task;
    ASSERT_TRUE(task.StartWithArgs(nullptr));
    CRotationTest* test = task.GetRotationTest();
    ASSERT_NE(nullptr, test);
    ASSERT_NE(nullptr, test->GetSprite());
    EXPECT_EQ(3, test->GetSprite()->GetSpriteType()) << "expected the text sprite";
    // Sampled after the start has painted the gradient and before the first draw of the layer,
    // just inside the corner (120, 120) where the sprite stands.
    const Color gradient = SurfacePixel(surface, 121, 121);
    // 100,000 updates go beyond the critical one near 93,400, while the layer draws on each
    // thousandth, 100 times in all.
    for (int update = 1; update <= 100000; ++update)
    {
        task.Update();
        if (update % 1000 == 0)
            CScreenLayer::GetSingletonPtr()->Update();
    }
    EXPECT_TRUE(ColorNear(gradient, SurfacePixel(surface, 121, 121), 0)) << "expected the gradient alone";
    task.Stop();
}

TEST_F(GfxTestTask, StartedWithoutTheListUpdateAndStopDoNothing)
{
    CTaskGfxTest task;
    // Start() differs from StartWithArgs(nullptr): a null list still loads the sprite, whereas
    // this call succeeds without creating a rotation test.
    EXPECT_TRUE(task.Start());
    task.Update();
    EXPECT_EQ(nullptr, task.GetRotationTest());
    task.Stop();
    EXPECT_FALSE(task.ExecuteCommand("anything")) << "the task has no console";
    EXPECT_TRUE(ColorNear(Color(0, 0, 0, 255), SurfacePixel(surface, 300, 100), 0)) << "no gradient";
}

TEST_F(GfxTestTask, IsRegisteredAsGfxtest)
{
    CParameterList args;
    ASSERT_TRUE(CTaskFactory::GetSingletonPtr()->StartTask("gfxtest", "demo", 100, &args));
    CTaskGfxTest* task = dynamic_cast<CTaskGfxTest*>(CTaskFactory::GetSingletonPtr()->FindTask("demo"));
    ASSERT_NE(nullptr, task);
    EXPECT_NE(nullptr, task->GetRotationTest()) << "started with the list";
    CTaskFactory::GetSingletonPtr()->StopTask("demo");
    // The stopped task is still read through the pointer here, so this check has to come before
    // PurgeKilledTasks.
    EXPECT_EQ(nullptr, task->GetRotationTest()) << "stopped";
    CTaskFactory::GetSingletonPtr()->PurgeKilledTasks();
}
