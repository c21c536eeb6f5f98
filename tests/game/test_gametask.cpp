// The game task, the game object and its screens, and the fixed-step runner.
#include "game/cfixedstepper.h"
#include "game/cgame.h"
#include "game/cgamesession.h"
#include "game/cgametask.h"
#include "game/cintroscreen.h"
#include "game/gamesounds.h"
#include "game/gamestate.h"
#include "game/performer.h"
#include "tarn/inputdevice/cmouse.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"
#include "tests/game/gamesupport.h"

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <memory>

namespace tarn
{
namespace test
{
namespace
{

// A step runs only while more than 16 ms are on the timer, so exactly 16 gives none. 48 pays two
// steps and keeps 16; 49 goes to 33, 17 and 1, and the third step marks the pass as lagging and
// drops the last 1.
TEST(FixedStepper, EachStepPays16MsAtMost3APassAndALaggingPassDropsTheRest)
{
    FakeClock clock(NextStartTime());
    struct Case
    {
        types::ticks onTimer;
        int steps;
        types::ticks left;
        bool lagging;
    } cases[] = {{40, 2, 8, false}, {16, 0, 16, false}, {17, 1, 1, false}, {48, 2, 16, false},
                 {49, 3, 0, true},  {100, 3, 0, true},  {0, 0, 0, false}};
    // One stepper serves all cases, so the last row also shows that a pass without lag clears the
    // flag set by the rows before.
    CFixedStepper stepper;
    for (const Case& c : cases)
    {
        stepper.GetTimer().SetTime(c.onTimer);
        EXPECT_EQ(c.steps, stepper.Run()) << c.onTimer << " ms";
        EXPECT_EQ(c.left, stepper.GetTimer().GetTime()) << c.onTimer << " ms";
        EXPECT_EQ(c.lagging, stepper.IsLagging()) << c.onTimer << " ms";
    }
    // The timer runs on the engine clock.
    stepper.GetTimer().SetTime(0);
    clock.Advance(33);
    // 33 goes to 17 and then to 1, which makes two steps.
    EXPECT_EQ(2, stepper.Run());
}

class GameTaskTest : public GameSceneTest
{
protected:
    void TearDown() override
    {
        // The game goes before the fixture takes down the surroundings in which it was built.
        game.reset();
        GameSceneTest::TearDown();
    }

    CMouse* Mouse() { return CMouse::GetSingletonPtr(); }
    size_t Bodies() { return GetGameState().world.bodies.size(); }

    std::unique_ptr<CGame> game;
};

TEST_F(GameTaskTest, ReleasesOfTheLeftButtonGoFromTitleToHelpToPlayPressesAndOtherButtonsDoNothing)
{
    game.reset(new CGame("ignored"));
    ASSERT_NE(nullptr, game->GetIntroScreen());
    EXPECT_EQ(3, game->GetIntroScreen()->GetState());
    EXPECT_EQ(1u, CountNamed("data/gfx/title_screen.xml"));

    struct Event
    {
        bool down;
        // Only a release with a mask of exactly 1 moves on. Masks 3 and 5 contain the same bit
        // together with others and are ignored.
        int mask;
        int state; // 0: playing
    } events[] = {
        {true, 1, 3},  {false, 3, 3}, {false, 2, 3}, {false, 4, 3}, {true, 3, 3},
        {false, 1, 2}, {true, 1, 2},  {false, 3, 2}, {false, 5, 2}, {false, 1, 0},
    };
    for (const Event& e : events)
    {
        if (e.down)
            Mouse()->OnButtonDown(e.mask);
        else
            Mouse()->OnButtonUp(e.mask);
        // Fetched anew after each event, because the screen is gone once play begins; a null
        // pointer then counts as state 0.
        CIntroScreen* intro = game->GetIntroScreen();
        EXPECT_EQ(e.state, intro ? intro->GetState() : 0)
            << (e.down ? "press" : "release") << " of mask " << e.mask;
    }
    EXPECT_EQ(0u, CountNamed("data/gfx/title_screen.xml"));
    EXPECT_EQ(0u, CountNamed("data/gfx/help_screen.xml"));
    // The second accepted release has built the whole scene, the same 12 bodies that a new game
    // starts with.
    EXPECT_EQ(12u, Bodies());
    ASSERT_NE(nullptr, GetGameState().grip);

    // Playing: a press and a short release through the mouse let go.
    Mouse()->OnButtonDown(1);
    // The clock has not moved since the press, so this counts as a click of 0 ms and opens the
    // grip.
    Mouse()->OnButtonUp(1);
    EXPECT_EQ(nullptr, GetGameState().grip);
}

TEST_F(GameTaskTest, TheScreensTakeNoStepsAndPlaysFirstPassRunsThree)
{
    game.reset(new CGame(""));
    clock.Advance(500);
    game->Tick();
    // The 500 ms stay on the timer while the title shows. The first pass of play therefore finds
    // far more than three steps' worth, runs three and drops the rest.
    EXPECT_EQ(500u, game->GetStepper().GetTimer().GetTime()) << "no steps on the title";
    game->OnButtonUp(1);
    game->OnButtonUp(1);
    ASSERT_EQ(nullptr, game->GetIntroScreen());
    EXPECT_TRUE(GetGameState().scorer.comboCount == 0 && !GetGameState().scorer.holding);
    game->Tick();
    EXPECT_TRUE(game->GetStepper().IsLagging());
    EXPECT_EQ(0u, game->GetStepper().GetTimer().GetTime());
    // The first step caught the flight that never was.
    EXPECT_TRUE(GetGameState().scorer.holding);
    clock.Advance(40);
    game->Tick();
    // 40 ms pay two steps of 16 and leave 8, so the lag of the first pass has no effect on later
    // ones.
    EXPECT_EQ(8u, game->GetStepper().GetTimer().GetTime());
}

TEST_F(GameTaskTest, ALineToTheTaskRestartsTheRoundOncePlayBeganAndIsAnsweredTrueBefore)
{
    CGameTask task;
    EXPECT_TRUE(task.PauseWhenInactive());
    EXPECT_TRUE(task.Start());
    ASSERT_NE(nullptr, task.GetGame());
    // Before play the line is accepted but changes nothing: the title stays and no body is
    // created.
    EXPECT_TRUE(task.ExecuteCommand("restart"));
    EXPECT_EQ(3, task.GetGame()->GetIntroScreen()->GetState());
    EXPECT_EQ(0u, Bodies());

    task.GetGame()->OnButtonUp(1);
    task.GetGame()->OnButtonUp(1);
    // Opening the grip first makes the restart visible, since only a new performer closes it
    // again.
    LetGo();
    ASSERT_EQ(nullptr, GetGameState().grip);
    EXPECT_TRUE(task.ExecuteCommand(""));
    EXPECT_NE(nullptr, GetGameState().grip) << "a new performer on the bar";
    EXPECT_EQ(12u, Bodies());
    task.Stop();
    EXPECT_EQ(nullptr, task.GetGame());
}

TEST_F(GameTaskTest, StoppingTheTaskOnTheTitleRemovesThePictureAndTheListener)
{
    CTaskFactory* factory = CTaskFactory::GetSingletonPtr();
    ASSERT_TRUE(factory->StartTask("game", "game", 50, nullptr));
    EXPECT_EQ(1u, CountNamed("data/gfx/title_screen.xml"));
    CGameTask* task = dynamic_cast<CGameTask*>(factory->FindTask("game"));
    ASSERT_NE(nullptr, task);
    EXPECT_EQ(50, task->GetPriority());
    factory->StopTask("game");
    // The stopped task can still be asked here, because killed tasks are deleted later by
    // PurgeKilledTasks.
    EXPECT_EQ(nullptr, task->GetGame());
    EXPECT_EQ(0u, CountNamed("data/gfx/title_screen.xml"));
    // Nothing hears the mouse any more (a listener left behind would be reached here).
    Mouse()->OnButtonUp(1);
    Mouse()->OnButtonUp(1);
    // Two releases would have led a listening game from the title into play and created bodies.
    EXPECT_EQ(0u, Bodies());
    factory->PurgeKilledTasks();
    CKernel::Delete();
}

// The drum roll plays on the device of an audio task (not the recording "Audio" task, which hears the
// effect lines); the game's own loop file comes from the data folder.
TEST_F(GameTaskTest, StoppingTheGameHaltsTheDrumRollAndDropsTheWaitingHitClapsSoANewGameCanHaltItsOwn)
{
    CTaskAudioSDLMixer device;
    ASSERT_TRUE(device.Start()) << log.Text();
    CTaskFactory* factory = CTaskFactory::GetSingletonPtr();
    CScorer& scorer = GetGameState().scorer;
    // The second round shows that nothing of the first game lingers: its loop would raise the
    // count of playing channels to 2, its clap the count of waiting sounds.
    for (int round = 1; round <= 2; ++round)
    {
        ASSERT_TRUE(factory->StartTask("game", "game", 50, nullptr));
        CGameTask* task = dynamic_cast<CGameTask*>(factory->FindTask("game"));
        ASSERT_NE(nullptr, task);
        task->GetGame()->OnButtonUp(1);
        task->GetGame()->OnButtonUp(1);
        ASSERT_EQ(nullptr, task->GetGame()->GetIntroScreen());

        // A flight far from the bars, as the scorer starts it, and a landing's hit clap still to come.
        StartDrumRoll();
        // Set by hand because the roll was started without the scorer. The game's end has to clear
        // it along with halting the loop.
        scorer.drumRollPlaying = true;
        PlayHitClap(1000);
        EXPECT_EQ(1, Mix_Playing(-1)) << "round " << round;
        EXPECT_EQ(1, WaitingDelayedSounds()) << "round " << round;

        factory->StopTask("game");
        factory->PurgeKilledTasks();
        EXPECT_EQ(0, Mix_Playing(-1)) << "round " << round << ": the loop ended with the game";
        EXPECT_FALSE(scorer.drumRollPlaying) << "round " << round;
        EXPECT_EQ(0, WaitingDelayedSounds()) << "round " << round;
        // Goes past the clap's delay of 1000 ms, so a clap left waiting would be heard in the next
        // update.
        clock.Advance(2000);
        CFakeThread::UpdateAll(0);
        EXPECT_EQ("", audio.Take()) << "round " << round << ": no clap after the game";
    }
    device.Stop();
}

} // namespace
} // namespace test
} // namespace tarn
