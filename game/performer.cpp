/*
 * Carries the performer through a round: builds the jointed body, hangs it on a bar, turns the
 * button into pumping or letting go, and tests for a catch while nothing is held. The parts work
 * together through the shared game state: the button calls set flags and times or remove the grip
 * joint, and GameStep acts on the result. A non-null grip means the performer holds on; without
 * one the button calls return at once. Y grows downwards, so a negative y motion is a rise.
 */
#include "game/performer.h"

#include "game/bodygeometry.h"
#include "game/cbodygfx.h"
#include "game/cscorecounter.h"
#include "game/gamestate.h"
#include "game/scoredisplays.h"
#include "tarn/inputdevice/cglobaltimer.h"
#include "tarn/physics/body.h"
#include "tarn/physics/joints/jointrigid.h"

#include <algorithm>
#include <cmath>

namespace tarn
{

namespace
{

// Forward pumping lasts while the bar's end does not rise faster than this per step.
const float kRising = -0.02f;

Body* MakeBody(const CVector2& size, float mass, int shape, const CVector2& position, int group, int sprite)
{
    Body* body = new Body;
    body->Init(size, mass, shape);
    body->friction = 0.2f;
    body->collisionGroup = group;
    body->position = position;
    body->listener = CreateBodyGfx(body, sprite);
    GetGameState().world.AddBody(body);
    return body;
}

// The anchor is a point in world coordinates. For the grip the order of the bodies counts: the bar
// is passed first, and LetGo reads it back as the joint's first body.
JointRigid* Pin(Body* a, Body* b, const CVector2& anchor)
{
    JointRigid* joint = new JointRigid;
    joint->Attach(a, b, anchor);
    GetGameState().world.AddJoint(joint);
    return joint;
}

// The hands take the bar: the arms' centre moves onto its lower end and a grip joint holds them there.
void Grip(Body* bar, const CVector2& offset)
{
    CGameState& game = GetGameState();
    // The move must come first, since the joint's anchor is taken from where the arms are
    // afterwards.
    game.performer.Translate(offset);
    game.grip = Pin(bar, game.performer.arms, UpperEnd(game.performer.arms));
}

// Whether the bar may catch the performer now, and whether it did. Caught or not, a bar in reach ends
// this step's test.
bool InReach(Body* bar, bool& caught)
{
    CGameState& game = GetGameState();
    caught = false;
    // A bar just let go is refused until the hands have been out of its reach or more than 1500 ms
    // have passed; otherwise the next step could catch it again.
    const bool candidate =
        game.leftReleasedBar || bar != game.releasedBar || game.gameClock.GetTime() - game.releaseTime > 1500;
    if (!candidate || !bar)
        return false;
    const CVector2 g = GripOffset(bar, game.performer.arms);
    if (!(g.Length() < kCatchReach))
        return false;
    const CVector2 l = LowerEnd(bar) - game.performer.torso->position;
    // With a distance of 1.0 now, a predicted 0.9 means still approaching, so the catch waits; a
    // predicted 1.1 means moving away, so the hands close.
    const CVector2 h = PredictedGripOffset(bar, game.performer.torso);
    // Past its closest approach to the bar's end.
    if (h.LengthSquared() > l.LengthSquared())
    {
        Grip(bar, g);
        caught = true;
    }
    return true;
}

} // namespace

CRagdoll BuildRagdoll(const CVector2& position, float mass, int group)
{
    CGameState& game = GetGameState();
    // Neighbouring parts overlap: the head's circle reaches down to 0.525 above the centre, the
    // torso up to 0.625. Colliding, they would push against their own joints.
    game.world.SetCollision(group, group, false);
    const CVector2& p = position;
    CRagdoll doll;
    // The four parts take 0.45 + 0.05 + 0.2 + 0.2 = 0.9 of mass, so a mass of 0.4 gives a doll of
    // 0.36.
    doll.torso = MakeBody(CVector2(0.5f, 1.25f), 0.45f * mass, Body::kBox, p, group, 1);
    doll.head =
        MakeBody(CVector2(0.75f, 0.75f), 0.05f * mass, Body::kCircle, p + CVector2(0, -0.9f), group, 4);
    doll.legs = MakeBody(CVector2(0.25f, 1.25f), 0.2f * mass, Body::kBox, p + CVector2(0, 1.24f), group, 2);
    doll.arms = MakeBody(CVector2(0.25f, 1.0f), 0.2f * mass, Body::kBox, p + CVector2(0, -1.12f), group, 3);
    doll.joints[0] = Pin(doll.torso, doll.head, p + CVector2(0, -0.6f));
    doll.joints[1] = Pin(doll.torso, doll.legs, p + CVector2(0, 0.62f));
    doll.joints[2] = Pin(doll.torso, doll.arms, p + CVector2(0, -0.6f));
    for (Body* body : {doll.torso, doll.head, doll.legs, doll.arms})
        if (CBodyGfx* gfx = dynamic_cast<CBodyGfx*>(body->listener))
            gfx->SetCollisionListener(game.performerListener);
    return doll;
}

void SpawnPerformer()
{
    CGameState& game = GetGameState();
    game.performer.TearDown();
    if (!game.heldBar)
        return;
    // The arms' centre lies 1.12 above the torso's, so it starts 0.4 below the bar's end.
    const CVector2 p = LowerEnd(game.heldBar) + CVector2(0, 1.52f);
    game.world.SetCollision(kPerformerGroup, kPerformerGroup, false);
    game.performer = BuildRagdoll(p, 0.4f, kPerformerGroup);
    const CVector2 d = GripOffset(game.heldBar, game.performer.arms);
    if (d.Length() < 2.0f)
        Grip(game.heldBar, d);
}

void PerformerPress()
{
    CGameState& game = GetGameState();
    if (!game.grip)
        return;
    const CVector2 e = BarEndMotion(game.heldBar);
    game.pressTime = game.gameClock.GetTime();
    // A motion of -0.01 pumps forward and -0.05 pumps back; exactly -0.02 does neither.
    if (e.y > kRising)
        game.pumpForward = true;
    else if (e.y < kRising)
        game.pumpBack = true;
}

void PerformerRelease()
{
    CGameState& game = GetGameState();
    if (!game.grip)
        return;
    game.pumpForward = false;
    game.pumpBack = false;
    if (game.gameClock.GetTime() - game.pressTime < kLetGoClick)
        LetGo();
}

void LetGo()
{
    CGameState& game = GetGameState();
    if (!game.grip)
        return;
    game.releaseTime = game.gameClock.GetTime();
    game.releasedBar = game.grip->GetBody1();
    game.leftReleasedBar = false;
    // Taken out of the world before the delete, so that the solver keeps no pointer to a freed
    // joint.
    game.world.RemoveJoint(game.grip);
    delete game.grip;
    game.grip = nullptr;
}

void PumpSwing()
{
    CGameState& game = GetGameState();
    Body* bar = game.heldBar;
    if (!bar)
        return;
    if (game.pumpForward)
    {
        const CVector2 e = BarEndMotion(bar);
        if (e.y < kRising)
        {
            game.pumpForward = false;
        }
        else
        {
            bar->angularVelocity *= 1.05f;
            bar->velocity += 1.5f * e;
        }
    }
    if (game.pumpBack)
    {
        const CVector2 e = BarEndMotion(bar);
        if (e.y > kRising)
        {
            game.pumpBack = false;
        }
        else
        {
            bar->velocity -= 1.75f * e;
            float& w = bar->angularVelocity;
            // The brake takes 5% of the spin but at least 0.2: 10 drops to 9.5, 3 to 2.8. From 0.3
            // it leaves 0.1, which is within s, and the pumping ends.
            const float s = std::max(0.05f * std::fabs(w), 0.2f);
            w = w < 0 ? w + s : w - s;
            if (std::fabs(w) <= s)
                game.pumpBack = false;
        }
    }
}

void TryCatch()
{
    CGameState& game = GetGameState();
    if (game.grip || !game.performer.arms || !game.performer.torso)
        return;
    if (!game.leftReleasedBar && game.releasedBar &&
        GripOffset(game.releasedBar, game.performer.arms).Length() > kCatchReach)
        game.leftReleasedBar = true;
    bool caught = false;
    if (InReach(game.heldBar, caught))
        return;
    // After a catch on the other bar the two swap roles, because pumping and pressing act on
    // heldBar.
    if (InReach(game.otherBar, caught) && caught)
        std::swap(game.heldBar, game.otherBar);
}

void GameStep()
{
    CGameState& game = GetGameState();
    CScorer& scorer = game.scorer;
    PumpSwing();
    TryCatch();

    if (!scorer.holding && game.grip)
    {
        scorer.OnCatch();
    }
    else if (scorer.holding && !game.grip)
    {
        scorer.OnRelease();
        scorer.releasedBar = game.releasedBar;
    }

    // In the round's last second the score becomes the best when it beats it, and goes back to 0.
    const types::ticks now = GetGlobalTimer()->GetTime();
    // Also true once the end has passed, so the score is still banked if no step fell within the
    // last second. Later steps find a target of 0 unless points came in between.
    if (scorer.roundEnding && now + 1000 > scorer.endTime)
    {
        const int score = GetCurrentScoreCounter()->GetTarget();
        if (score > GetBestScoreCounter()->GetTarget())
            GetBestScoreCounter()->SetTarget(score);
        GetCurrentScoreCounter()->SetTarget(0);
    }
    if (scorer.roundEnding && now > scorer.endTime)
    {
        scorer.roundEnding = false;
        SpawnPerformer();
        scorer.Reset();
    }

    scorer.UpdateFlight();
}

} // namespace tarn
