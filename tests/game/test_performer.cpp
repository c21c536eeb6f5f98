// The performer and the session on the real data: the scene a new game builds, clicks, pumping, catches,
// rounds that end at a landing or below the frame, and a flight from bar to bar.
#include "game/bodygeometry.h"
#include "game/cbodygfx.h"
#include "game/cgamesession.h"
#include "game/cscorecounter.h"
#include "game/cworldtoscreen.h"
#include "game/gamestate.h"
#include "game/performer.h"
#include "game/scoredisplays.h"
#include "tarn/gfx/csprite.h"
#include "tarn/inputdevice/cglobaltimer.h"
#include "tarn/physics/body.h"
#include "tarn/physics/joint.h"
#include "tests/game/gamesupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarn
{
namespace test
{
namespace
{

class PerformerTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        session.reset(new CGameSession);
        session->NewGame();
        audio.Take();
    }
    void TearDown() override
    {
        session.reset();
        GameSceneTest::TearDown();
    }

    CGameState& Game() { return GetGameState(); }
    CRagdoll& Performer() { return Game().performer; }
    CScoreCounter* Current() { return GetCurrentScoreCounter(); }
    CScoreCounter* Best() { return GetBestScoreCounter(); }

    // One step of play, paid for with 16 ms of the clock.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
        {
            clock.Advance(16);
            session->Step();
        }
    }

    // Both bars hanging straight down at rest.
    void StillBars()
    {
        for (Body* bar : {Game().heldBar, Game().otherBar})
        {
            bar->angularVelocity = 0;
            bar->rotation = 0;
            bar->velocity.Set(0, 0);
            bar->position.Set(bar->position.x, -10);
        }
    }

    // The performer moved so that its arms' centre is at p, every body moving with v.
    void PlaceArms(const CVector2& p, const CVector2& v)
    {
        Performer().Translate(p - Performer().arms->position);
        for (Body* b : {Performer().legs, Performer().torso, Performer().arms, Performer().head})
        {
            b->velocity = v;
            b->angularVelocity = 0;
        }
    }

    std::unique_ptr<CGameSession> session;
};

TEST_F(PerformerTest, ANewGameBuildsTheFrameTheBarsAndAPerformerGrippingTheLeftBar)
{
    CGameState& game = Game();
    EXPECT_EQ(12u, game.world.bodies.size());
    EXPECT_EQ(6u, game.world.joints.size());
    EXPECT_EQ(1u, game.world.forces.size());
    ASSERT_NE(nullptr, game.grip);
    EXPECT_EQ(game.heldBar, game.grip->GetBody1());
    EXPECT_EQ(Performer().arms, game.grip->GetBody2());
    EXPECT_FLOAT_EQ(-10, game.heldBar->position.x);
    EXPECT_FLOAT_EQ(15.2f, game.heldBar->angularVelocity);
    EXPECT_FLOAT_EQ(-20.2f, game.otherBar->angularVelocity);
    EXPECT_EQ(0, game.world.collisionTable.At(2, 2));
    EXPECT_EQ(1, game.world.collisionTable.At(0, 2));
    // The arms' centre on the bar's lower end.
    EXPECT_NEAR(0, GripOffset(game.heldBar, Performer().arms).Length(), 1e-5f);

    struct Listener
    {
        Body* body;
        const char* name;
        bool listener, sprite;
    } listeners[] = {
        {game.floor, "floor", false, false},
        {game.leftWall, "left wall", false, false},
        {game.rightWall, "right wall", false, false},
        {game.ceiling, "ceiling", false, false},
        {game.leftPlatform, "left platform", true, false},
        {game.rightPlatform, "right platform", true, false},
        {game.heldBar, "left bar", true, true},
        {Performer().torso, "torso", true, true},
        {Performer().head, "head", true, true},
    };
    for (const Listener& l : listeners)
    {
        CBodyGfx* gfx = dynamic_cast<CBodyGfx*>(l.body->listener);
        EXPECT_EQ(l.listener, l.body->listener != nullptr) << l.name;
        if (gfx)
        {
            EXPECT_EQ(l.sprite, gfx->GetSprite().IsValid()) << l.name;
        }
    }
    EXPECT_EQ(&game.scorer, dynamic_cast<CBodyGfx*>(Performer().torso->listener)->GetCollisionListener());
    EXPECT_EQ(1u, CountNamed("data/gfx/best_perf.xml"));
    EXPECT_EQ(1u, CountNamed("data/gfx/current_perf.xml"));
    EXPECT_TRUE(game.background.IsValid());
    CTextSprite* current = dynamic_cast<CTextSprite*>(Current()->GetSprite());
    ASSERT_NE(nullptr, current);
    EXPECT_EQ(136, current->GetX());
    EXPECT_EQ("0", current->GetText());

    // The first step's catch of a flight that never was: "Nothing", and a combo of 1.
    log.lines.clear();
    Step();
    EXPECT_EQ("Nothing: ", log.lines.empty() ? "" : log.lines[0]);
    EXPECT_EQ(1, game.scorer.comboCount);
    EXPECT_TRUE(game.scorer.holding);

    // The world borrows the session's listener factory only while the session lives.
    EXPECT_NE(nullptr, game.world.listenerFactory);
    session.reset();
    EXPECT_EQ(nullptr, game.world.listenerFactory);
    EXPECT_EQ(12u, game.world.bodies.size()) << "the scene stays";
}

TEST_F(PerformerTest, AClickShorterThan250MsLetsGoALongerOneOnlyPumps)
{
    struct Case
    {
        types::ticks held;
        bool letGo;
    } cases[] = {{100, true}, {249, true}, {250, false}, {1000, false}};
    for (const Case& c : cases)
    {
        session->Restart();
        ASSERT_NE(nullptr, Game().grip);
        Body* bar = Game().heldBar;
        session->Press();
        clock.Advance(c.held);
        session->Release();
        EXPECT_EQ(c.letGo, Game().grip == nullptr) << c.held << " ms";
        EXPECT_FALSE(Game().pumpForward || Game().pumpBack) << c.held << " ms";
        if (c.letGo)
        {
            EXPECT_EQ(bar, Game().releasedBar);
            EXPECT_EQ(Game().gameClock.GetTime(), Game().releaseTime);
            EXPECT_EQ(5u, Game().world.joints.size()) << "the grip joint went";
        }
    }
    // Flying, a press and a release do nothing.
    LetGo();
    session->Press();
    EXPECT_FALSE(Game().pumpForward || Game().pumpBack);
}

// A bar of length 100 at (0, 0), so that a slow turn moves its end fast enough to pump.
TEST_F(PerformerTest, PumpingFollowsWhereTheBarsEndIsGoing)
{
    const float halfPi = 1.5707964f;
    struct Case
    {
        float w, rotation;
        bool forward, back;
        float w1;
        bool forward1, back1;
    } cases[] = {
        // Back pumping while the end rises by at least 0.02 a step: s = max(0.05 |w|, 0.2).
        {2, halfPi, false, true, 1.8f, false, true},
        {-10, -halfPi, false, true, -9.5f, false, true},
        {0.1f, halfPi, false, true, -0.1f, false, false},
        // The end not rising: back pumping stops, forward pumping grows w by 5 %.
        {2, -halfPi, false, true, 2, false, false},
        {2, -halfPi, true, false, 2.1f, true, false},
        {-2, halfPi, true, false, -2.1f, true, false},
        // Rising: forward pumping stops.
        {2, halfPi, true, false, 2, false, false},
    };
    Body bar;
    bar.Init(CVector2(0.25f, 100), 2, Body::kBox);
    Body* held = Game().heldBar;
    Game().heldBar = &bar;
    for (const Case& c : cases)
    {
        bar.angularVelocity = c.w;
        bar.rotation = c.rotation;
        bar.velocity.Set(0, 0);
        Game().pumpForward = c.forward;
        Game().pumpBack = c.back;
        const CVector2 e = BarEndMotion(&bar);
        PumpSwing();
        const std::string what = "w " + std::to_string(c.w) + ", e.y " + std::to_string(e.y);
        EXPECT_NEAR(c.w1, bar.angularVelocity, 1e-5f) << what;
        EXPECT_EQ(c.forward1, Game().pumpForward) << what;
        EXPECT_EQ(c.back1, Game().pumpBack) << what;
        const CVector2 v = c.forward && c.forward1  ? 1.5f * e
                           : c.back && e.y < -0.02f ? -1.75f * e
                                                    : CVector2();
        EXPECT_NEAR(v.x, bar.velocity.x, 1e-5f) << what;
        EXPECT_NEAR(v.y, bar.velocity.y, 1e-5f) << what;
    }
    Game().heldBar = held;
}

TEST_F(PerformerTest, APressPumpsForwardOrBackByTheBarsEndAndExactlyMinus002StartsNothing)
{
    Body* bar = Game().heldBar;
    bar->position.Set(0, 0);
    // Short, with its lower end level with the centre: e.y in fine steps.
    bar->size.y = 0.5f;
    bar->rotation = 1.5707964f;
    // The angular velocity whose one step lowers the end's y by exactly 0.02: bisection between two
    // neighbouring floats, at slightly different rotations until one of them hits it.
    float w = 0;
    for (int attempt = 0; attempt < 1000 && BarEndMotion(bar).y != -0.02f; ++attempt)
    {
        bar->rotation = std::nextafter(bar->rotation, 2.0f);
        float lo = 4, hi = 6; // e.y above -0.02 at lo, below at hi
        while (std::nextafter(lo, hi) < hi)
        {
            const float mid = lo + (hi - lo) / 2;
            bar->angularVelocity = mid == lo ? hi : mid;
            if (bar->angularVelocity == hi || BarEndMotion(bar).y == -0.02f)
                break;
            (BarEndMotion(bar).y > -0.02f ? lo : hi) = bar->angularVelocity;
        }
        for (float candidate : {lo, hi, bar->angularVelocity})
        {
            bar->angularVelocity = candidate;
            if (BarEndMotion(bar).y == -0.02f)
                break;
        }
        w = bar->angularVelocity;
    }
    ASSERT_EQ(-0.02f, BarEndMotion(bar).y) << "no angular velocity gives exactly -0.02";
    struct Case
    {
        float w;
        bool forward, back;
    } cases[] = {{w, false, false}, {-1, true, false}, {0, true, false}, {4, true, false}, {10, false, true}};
    for (const Case& c : cases)
    {
        bar->angularVelocity = c.w;
        Game().pumpForward = Game().pumpBack = false;
        session->Press();
        EXPECT_EQ(c.forward, Game().pumpForward) << "w " << c.w << ", e.y " << BarEndMotion(bar).y;
        EXPECT_EQ(c.back, Game().pumpBack) << "w " << c.w << ", e.y " << BarEndMotion(bar).y;
    }
}

TEST_F(PerformerTest, TheReleasedBarWaits1500MsUnlessTheArmsLeftItTheOtherCatchesAtOnce)
{
    struct Case
    {
        const char* name;
        bool otherBar;
        types::ticks since;
        bool leftReleased;
        float torsoVy; // the torso hangs 1.12 under the arms: moving down it has passed the bar's end
        bool caught;
    } cases[] = {
        {"released bar at once", false, 0, false, 1, false},
        {"released bar after 1500 ms", false, 1500, false, 1, false},
        {"released bar after 1501 ms", false, 1501, false, 1, true},
        {"released bar once left", false, 0, true, 1, true},
        {"released bar, still approaching", false, 1501, false, -1, false},
        {"other bar at once", true, 0, false, 1, true},
        {"other bar, still approaching", true, 0, false, -1, false},
    };
    for (const Case& c : cases)
    {
        session->Restart();
        StillBars();
        Body* released = Game().heldBar;
        Body* other = Game().otherBar;
        LetGo();
        ASSERT_EQ(released, Game().releasedBar);
        clock.Advance(c.since);
        Game().leftReleasedBar = c.leftReleased;
        Body* bar = c.otherBar ? other : released;
        PlaceArms(LowerEnd(bar) + CVector2(0.5f, 0.5f), CVector2(0, c.torsoVy));
        TryCatch();
        EXPECT_EQ(c.caught, Game().grip != nullptr) << c.name;
        if (!Game().grip)
            continue;
        EXPECT_EQ(bar, Game().grip->GetBody1()) << c.name;
        EXPECT_NEAR(0, GripOffset(bar, Performer().arms).Length(), 1e-5f) << c.name;
        EXPECT_EQ(bar, Game().heldBar) << c.name << ": the caught bar is the held one";
        EXPECT_EQ(c.otherBar ? released : other, Game().otherBar) << c.name;

        // The next performer hangs from the bar caught.
        session->Restart();
        EXPECT_EQ(bar, Game().grip->GetBody1()) << c.name;
        EXPECT_NEAR(LowerEnd(bar).x, Performer().torso->position.x, 1e-4f) << c.name;
    }

    // Arms more than 2.5 from the released bar's end: it may catch again.
    session->Restart();
    StillBars();
    LetGo();
    PlaceArms(LowerEnd(Game().heldBar) + CVector2(0, 2.6f), CVector2(0, 0));
    TryCatch();
    EXPECT_TRUE(Game().leftReleasedBar);
    EXPECT_EQ(nullptr, Game().grip);

    // Both ends in reach, the torso moving toward the held bar's end and away from the other's: the
    // held bar ends the test, the other one is not tried in this step.
    session->Restart();
    StillBars();
    LetGo();
    Game().leftReleasedBar = true;
    Game().otherBar->position = Game().heldBar->position + CVector2(-2, 0);
    PlaceArms(LowerEnd(Game().heldBar) + CVector2(-1, 0), CVector2(1, 0));
    Body* held = Game().heldBar;
    TryCatch();
    EXPECT_EQ(nullptr, Game().grip) << "the other bar was tried";
    EXPECT_EQ(held, Game().heldBar);
    // With the held bar no candidate (released just now, never left), the other bar catches.
    Game().leftReleasedBar = false;
    PlaceArms(LowerEnd(held) + CVector2(-1, 0), CVector2(1, 0));
    TryCatch();
    ASSERT_NE(nullptr, Game().grip);
    EXPECT_NE(held, Game().grip->GetBody1());
}

TEST_F(PerformerTest, RestartPutsANewPerformerOnTheBarAndLeavesTheCounters)
{
    Step(3);
    Current()->SetTarget(1234);
    Best()->SetTarget(5678);
    LetGo();
    session->Restart();
    EXPECT_EQ(1234, Current()->GetTarget());
    EXPECT_EQ(5678, Best()->GetTarget());
    EXPECT_EQ(12u, Game().world.bodies.size());
    EXPECT_EQ(6u, Game().world.joints.size());
    ASSERT_NE(nullptr, Game().grip);
    EXPECT_TRUE(Game().scorer.holding);
    EXPECT_EQ(0, Game().scorer.comboCount);
}

TEST_F(PerformerTest, ATornDownPerformerIsPaintedIntoTheBackdropAndLeavesTheWorld)
{
    StillBars();
    Step(30); // every body placed by a step
    const CPoint p = CWorldToScreen::GetSingletonPtr()->ToScreen(Performer().torso->position);
    IPixel* backdrop = Game().background->GetImage(Game().background.Get());
    const CColor<unsigned char> before = backdrop->GetPixel(p.x, p.y);
    Body* oldTorso = Performer().torso;
    Performer().TearDown();
    EXPECT_EQ(nullptr, Performer().torso);
    EXPECT_EQ(std::vector<Joint*>(3, nullptr), Performer().joints);
    EXPECT_EQ(nullptr, Game().grip) << "the world deleted the grip with the arms";
    EXPECT_EQ(8u, Game().world.bodies.size());
    EXPECT_EQ(2u, Game().world.joints.size());
    EXPECT_TRUE(std::find(Game().world.bodies.begin(), Game().world.bodies.end(), oldTorso) ==
                Game().world.bodies.end());
    const CColor<unsigned char> after = backdrop->GetPixel(p.x, p.y);
    EXPECT_FALSE(before.r == after.r && before.g == after.g && before.b == after.b)
        << "the torso's pixel (" << p.x << ", " << p.y << ") of the backdrop is unchanged";
    EXPECT_EQ(0, Game().background->GetX());
    EXPECT_EQ(0, Game().background->GetY());
    // Simulating on is safe without a performer.
    Step(2);
    SpawnPerformer();
    EXPECT_EQ(12u, Game().world.bodies.size());
}

// A 100 ms click with the bars at rest: the performer drops to the floor, 300 points, the best score.
TEST_F(PerformerTest, ARoundEndsTwoSecondsAfterTheLandingAndItsScoreBecomesTheBest)
{
    // Each round scores 300; the best changes only when that beats it.
    struct Round
    {
        int bestBefore, bestAfter;
    } rounds[] = {{0, 300}, {300, 300}, {1000, 1000}};
    for (int round = 0; round < 3; ++round)
    {
        const int best = rounds[round].bestAfter;
        Best()->SetTarget(rounds[round].bestBefore);
        StillBars();
        Step();
        session->Press();
        Step(6);
        clock.Advance(4); // 100 ms held
        session->Release();
        ASSERT_EQ(nullptr, Game().grip) << "round " << round;
        Body* torso = Performer().torso;
        int steps = 0;
        while (!Game().scorer.landed && steps++ < 300)
            Step();
        ASSERT_TRUE(Game().scorer.landed) << "round " << round;
        EXPECT_EQ(300, Current()->GetTarget()) << "round " << round;
        EXPECT_NE(std::string::npos, audio.Take().find("floor_hit")) << "round " << round;
        const types::ticks end = Game().scorer.endTime;
        while (GetGlobalTimer()->GetTime() + 1000 <= end)
            Step();
        EXPECT_EQ(best, Best()->GetTarget()) << "round " << round;
        EXPECT_EQ(0, Current()->GetTarget()) << "round " << round;
        EXPECT_EQ(torso, Performer().torso) << "the same performer until the end";
        while (Game().scorer.roundEnding)
            Step();
        EXPECT_GT(GetGlobalTimer()->GetTime(), end);
        EXPECT_NE(nullptr, Game().grip) << "a new performer on the bar, round " << round;
        EXPECT_EQ(12u, Game().world.bodies.size());
        EXPECT_EQ(best, Best()->GetTarget()) << "round " << round;
        EXPECT_TRUE(Game().scorer.holding);
        EXPECT_FALSE(Game().scorer.landed);
    }
}

TEST_F(PerformerTest, APerformerFlungOverTheWallFallsAndItsRoundEndsSilently)
{
    StillBars();
    Step();
    LetGo();
    PlaceArms(CVector2(-62, -20), CVector2(0, 0)); // outside the left wall
    int steps = 0;
    while (Performer().torso->position.y <= 35.5f && steps++ < 1000)
        Step();
    ASSERT_GT(Performer().torso->position.y, 35.5f);
    Step();
    ASSERT_TRUE(Game().scorer.roundEnding);
    const int score = Current()->GetTarget() + Best()->GetTarget();
    audio.Take();
    Body* held = Game().heldBar;
    const types::ticks end = Game().scorer.endTime;
    EXPECT_EQ(GetGlobalTimer()->GetTime() + 2000 - 16, end);
    while (Game().scorer.roundEnding && steps++ < 2000)
        Step();
    EXPECT_FALSE(Game().scorer.roundEnding);
    EXPECT_EQ(score, Best()->GetTarget()) << "the air seconds of the fall, nothing more";
    EXPECT_EQ(0, Current()->GetTarget());
    EXPECT_EQ("", audio.Take());
    ASSERT_NE(nullptr, Game().grip);
    EXPECT_EQ(held, Game().grip->GetBody1());
    EXPECT_LT(Performer().torso->position.y, 0);
}

// A flight a performer can fly: from the left bar's end over to the right bar's end, both bars at their
// posts, under gravity. Both ends lie in the lower band: a low exchange.
TEST_F(PerformerTest, AFlightFromBarToBarIsALowExchange)
{
    StillBars();
    Step();
    clock.Advance(6000); // past the combo of the first, phantom catch
    LetGo();
    // Two seconds to the other bar's end: 20 units across, up and down again at g = 10.
    PlaceArms(LowerEnd(Game().heldBar), CVector2(10, -10));
    Body* left = Game().heldBar;
    Body* right = Game().otherBar;
    log.lines.clear();
    log.levels.clear();
    int steps = 0;
    while (!Game().grip && steps++ < 200)
        Step();
    ASSERT_NE(nullptr, Game().grip) << "not caught";
    EXPECT_EQ(right, Game().grip->GetBody1());
    EXPECT_EQ(right, Game().heldBar);
    EXPECT_EQ(left, Game().otherBar);
    EXPECT_EQ(left, Game().scorer.releasedBar);
    EXPECT_EQ(right, Game().scorer.caughtBar);
    EXPECT_TRUE(log.Has("Do the low_exchange")) << log.Text();
    EXPECT_EQ(1u, CountNamed("data/gfx/trick_low_exchange.xml"));
    EXPECT_GE(Current()->GetTarget(), 3500);
    EXPECT_GT(Game().scorer.flightMax.x - Game().scorer.flightMin.x, 15);
}

} // namespace
} // namespace test
} // namespace tarn
