// The game's shared state: one record, everything empty at start, its clock on the global game timer.
#include "game/gamestate.h"
#include "tarn/inputdevice/cglobaltimer.h"
#include "tests/game/gamesupport.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

namespace tarn
{
namespace test
{
namespace
{

TEST(GameState, OneRecordEmptyAtStartWithItsClockOnTheGlobalTimer)
{
    FakeClock clock(NextStartTime());
    CGameState& game = GetGameState();
    EXPECT_EQ(&game, &GetGameState());
    EXPECT_EQ(10, game.world.iterations);
    EXPECT_TRUE(game.world.bodies.empty());
    EXPECT_TRUE(game.background.IsNull());
    for (Body* body : {game.floor, game.leftWall, game.rightWall, game.ceiling, game.leftPlatform,
                       game.rightPlatform, game.heldBar, game.otherBar, game.releasedBar, game.performer.legs,
                       game.performer.torso, game.performer.arms, game.performer.head})
        EXPECT_EQ(nullptr, body);
    ASSERT_EQ(3u, game.performer.joints.size());
    for (Joint* joint : game.performer.joints)
        EXPECT_EQ(nullptr, joint);
    EXPECT_EQ(nullptr, game.grip);
    EXPECT_EQ(nullptr, game.performerListener);
    EXPECT_EQ(0u, game.pressTime);
    EXPECT_EQ(0u, game.releaseTime);
    EXPECT_FALSE(game.pumpForward || game.pumpBack || game.leftReleasedBar);
    EXPECT_EQ(2, kPerformerGroup);
    EXPECT_EQ(0.016666668f, kStepLength);

    // The clock stands still while the global game timer is paused.
    game.gameClock.Reset();
    clock.Advance(300);
    GetGlobalTimer()->Pause();
    clock.Advance(500);
    EXPECT_EQ(300u, game.gameClock.GetTime());
    GetGlobalTimer()->Resume();
    clock.Advance(200);
    EXPECT_EQ(500u, game.gameClock.GetTime());
}

} // namespace
} // namespace test
} // namespace tarn
