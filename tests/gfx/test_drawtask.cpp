/*
 * Drives the draw task with a hand-advanced clock and reads the graphics time back from the time
 * scheduler after each task update. One test follows that time through start, loss of focus, stop
 * and restart. The other looks at the screen layer and a sprite on it once the task has stopped.
 */
#include "tarn/gfx/ctimescheduler.h"
#include "tarn/inputdevice/cglobaltimer.h"
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/cdrawtask.h"
#include "tests/gfx/spritesupport.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

class DrawTask : public ScreenTest
{
protected:
    types::ticks GraphicsTime()
    {
        // The update comes first, so that the time read below reflects the clock's latest advance.
        task.Update();
        return CTimeScheduler::GetSingletonPtr()->GetTime();
    }
    FakeClock clock{5000};
    CDrawTask task;
};

} // namespace

TEST_F(DrawTask, GraphicsTimeStandsStillWhileUnfocusedAndStartsAtZero)
{
    EXPECT_EQ(0u, GraphicsTime());
    clock.Advance(300);
    EXPECT_EQ(0u, GraphicsTime());
    EXPECT_TRUE(task.Start());
    clock.Advance(500);
    EXPECT_EQ(500u, GraphicsTime());
    CInputDispatcher::GetSingletonPtr()->SetActive(false);
    clock.Advance(300);
    EXPECT_EQ(500u, GraphicsTime());
    CInputDispatcher::GetSingletonPtr()->SetActive(true);
    clock.Advance(200);
    // 500 + 200: the 300 ms spent inactive are not made up afterwards.
    EXPECT_EQ(700u, GraphicsTime());
    // Stopped: the time stands; a new start begins at 0 again.
    task.Stop();
    clock.Advance(1000);
    EXPECT_EQ(700u, GraphicsTime());
    task.Start();
    clock.Advance(40);
    EXPECT_EQ(40u, GraphicsTime());
}

TEST_F(DrawTask, StopDeletesTheScreenLayerButNotItsSprites)
{
    task.Start();
    CSprite sprite(Picture(10, 10, Color(200, 30, 30, 255)));
    sprite.SetLayer(CScreenLayer::GetSingletonPtr());
    task.Update();
    EXPECT_EQ(ColorText(Color(200, 30, 30, 255)), ColorText(ScreenPixel(5, 5)));
    task.Stop();
    // A fresh, empty screen layer on next use; the sprite knows no layer.
    EXPECT_TRUE(CScreenLayer::GetSingletonPtr()->GetVisibleSprites().empty());
    sprite.MoveTo(50, 50);
    EXPECT_EQ(0, sprite.GetDirtyState());
}
