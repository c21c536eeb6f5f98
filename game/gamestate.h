// CGameState: everything the trapeze game shares between its parts, one object for the whole run:
// the physics world with the scene's bodies, the two bars, the performer, the grip joint, the control
// state of the swing and the game clock.
//
//     CGameState& game = GetGameState();
//     game.world.Simulate(kStepLength);
//     Body* bar = game.heldBar;
//
// A plain record whose fields are its interface. GetGameState() makes it on first use and nothing ever
// destroys it, so no sprite or body is freed after the graphics and the logger have gone. The world owns
// the bodies, joints and forces added to it; the record does not own the collision listener, which
// points at its scorer.
#pragma once

#include "game/cragdoll.h"
#include "game/cscorer.h"
#include "tarn/physics/world.h"
#include "tarn/utils/smartptr/csmartptr.h"
#include "tarn/utils/timer/ctimer.h"

namespace tarn
{

class Body;
class CSprite;
class ICollisionListener;
class Joint;

// Collision group of the bars and of every performer body.
constexpr int kPerformerGroup = 2;
// Simulated time of one step, in seconds.
constexpr float kStepLength = 1.0f / 60.0f;

class CGameState
{
public:
    CGameState();
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    World world;                   // 10 solver iterations
    CSmartPtr<CSprite> background; // torn-down performers are painted into it
    Body* floor;
    Body* leftWall;
    Body* rightWall;
    Body* ceiling;
    Body* leftPlatform;
    Body* rightPlatform;
    Body* heldBar; // the bar held or last held
    Body* otherBar;
    CRagdoll performer;
    Joint* grip;            // joins the held bar and the arms while the performer holds on
    types::ticks pressTime; // game clock, ms
    bool pumpForward;
    bool pumpBack;
    types::ticks releaseTime; // game clock, ms
    Body* releasedBar;
    bool leftReleasedBar;
    CTimer gameClock;                      // on the global game timer
    ICollisionListener* performerListener; // the scorer
    CScorer scorer;                        // replaced whole by every new game
};

CGameState& GetGameState();

} // namespace tarn
