// The SDL gfx task in-process on the dummy video driver, on a fake engine clock: frame pacing, the
// surface it follows through resizes, and what its stop leaves behind.
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/iupdateable.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/task_sdl/ctaskgfxSDL.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Far from 0, so that no timer started before the fake clock reads below its start.
const types::ticks Base = 100000;

// Hears every frame: the time scheduler hands it the drawing time. A frame that costs time moves the
// clock on while it draws.
// Hears every frame: the time scheduler hands it the drawing time. A frame with a cost moves the clock
// on by that much while it draws.
class FrameRecorder : public IUpdateable
{
public:
    explicit FrameRecorder(FakeClock& clock) : myClock(clock) {}
    void Update(types::ticks time) override
    {
        times.push_back(time);
        myClock.Advance(cost);
    }
    std::vector<types::ticks> times;
    types::ticks cost = 0;

private:
    FakeClock& myClock;
};

std::string Joined(const std::vector<types::ticks>& values)
{
    std::string out;
    for (types::ticks v : values)
        out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

void OpenVideo(int w, int h)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    ASSERT_NE(nullptr, SDL_SetVideoMode(w, h, 32, SDL_SWSURFACE)) << SDL_GetError();
}

struct Step
{
    types::ticks at; // after Base
    bool frame;
};

// A gfx task built at Base on the fake clock, with a frame recorder.
class GfxTask : public ::testing::Test
{
protected:
    // Opens a 64 x 48 video mode unless told otherwise, then starts the task at Base + at.
    void StartAt(types::ticks at, bool video = true)
    {
        if (video)
            OpenVideo(64, 48);
        clock.Set(Base + at);
        ASSERT_TRUE(task.Start());
    }

    // At each step one update, which draws a frame or not.
    void RunSteps(const std::vector<Step>& steps)
    {
        for (const Step& s : steps)
        {
            clock.Set(Base + s.at);
            const size_t before = frames.times.size();
            task.Update();
            EXPECT_EQ(s.frame, frames.times.size() > before)
                << "at " << s.at << ": expected " << (s.frame ? "a frame" : "no frame");
        }
    }

    FakeClock clock{Base};
    FrameRecorder frames{clock};
    CTaskGfxSDL task;
};

} // namespace

TEST_F(GfxTask, AFrameComesOnlyOnce16MsHavePassedSinceTheLastOneEnded)
{
    StartAt(5);
    // The first frame counts from the task's construction.
    RunSteps({{10, false},
              {15, false},
              {16, true},
              {26, false},
              {31, false},
              {32, true},
              {100, true},
              {115, false},
              {116, true},
              {116, false}});
    // The frame timer counts from the construction, the drawing time from the start.
    EXPECT_EQ(116u, task.GetLastFrameTime());
    EXPECT_EQ("11 27 95 111", Joined(frames.times));
}

TEST_F(GfxTask, AFrameThatTakes5MsPutsTheNextOne21MsAfterItsStart)
{
    frames.cost = 5;
    StartAt(0);
    RunSteps({{16, true}, {36, false}, {37, true}, {57, false}, {58, true}});
    EXPECT_EQ(63u, task.GetLastFrameTime());
}

TEST_F(GfxTask, FramesGoOnAcrossAFocusLossWhileDrawingTimeStandsStill)
{
    StartAt(5);
    CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
    RunSteps({{16, true}});
    clock.Set(Base + 20);
    dispatcher->SetActive(false);
    RunSteps({{36, true}, {52, true}});
    clock.Set(Base + 60);
    dispatcher->SetActive(true);
    RunSteps({{68, true}});
    EXPECT_EQ("11 15 15 23", Joined(frames.times));
}

TEST_F(GfxTask, StartInstallsTheFactoryAndTheScreenImageOverTheVideoSurface)
{
    StartAt(0);
    EXPECT_NE(nullptr, dynamic_cast<CGfxFactorySDL*>(Gfx::GetFactory()));
    CScreenPixelSDL* screen = dynamic_cast<CScreenPixelSDL*>(Gfx::GetScreen());
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(SDL_GetVideoSurface(), screen->GetRawSurface());
    EXPECT_EQ(64, screen->GetWidth());
    EXPECT_EQ(48, screen->GetHeight());
}

TEST_F(GfxTask, AResizeSizesTheScreenRectangleAndAttachesTheNewSurface)
{
    StartAt(0);
    CRect& rect = Gfx::GetScreenRect();
    rect.x = 3;
    rect.y = 4;
    ASSERT_NE(nullptr, SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE));
    CInputDispatcher::GetSingletonPtr()->Resize(800, 600);
    EXPECT_EQ(CRect(3, 4, 800, 600), rect);
    EXPECT_EQ(SDL_GetVideoSurface(), task.GetVideoSurface());
    EXPECT_EQ(800, Gfx::GetScreen()->GetWidth());
    EXPECT_EQ(600, Gfx::GetScreen()->GetHeight());
}

TEST_F(GfxTask, StopLeavesNoFactoryNoScreenImageAndNoResizeConnection)
{
    StartAt(0);
    // The throw-away object of the task library's registration leaves a connection too.
    delete new CTaskGfxSDL;
    CInputDispatcher::GetSingletonPtr()->Resize(64, 48);
    task.Stop();
    EXPECT_EQ(nullptr, Gfx::GetFactory());
    EXPECT_EQ(nullptr, Gfx::GetScreen());
    CInputDispatcher::GetSingletonPtr()->Resize(320, 200);
    EXPECT_EQ(64, Gfx::GetScreenRect().w);
    EXPECT_EQ(48, Gfx::GetScreenRect().h);
}

TEST(GfxTaskLifetime, TheScreenRectangleConnectionOutlivesTheTask)
{
    {
        CTaskGfxSDL task;
    }
    CInputDispatcher::GetSingletonPtr()->Resize(300, 200);
    EXPECT_EQ(300, Gfx::GetScreenRect().w);
    EXPECT_EQ(200, Gfx::GetScreenRect().h);
}

TEST_F(GfxTask, WithoutAVideoSurfaceNothingIsDrawnUntilOneExists)
{
    StartAt(0, false);
    RunSteps({{16, false}, {40, false}});
    EXPECT_EQ(0u, task.GetLastFrameTime());
    // A window that opens later reaches the task through its resize.
    OpenVideo(64, 48);
    CInputDispatcher::GetSingletonPtr()->Resize(64, 48);
    RunSteps({{41, true}});
}
