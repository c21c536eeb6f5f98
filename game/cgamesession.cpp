#include "game/cgamesession.h"

#include "game/bodygeometry.h"
#include "game/cscorecounter.h"
#include "game/gamefiles.h"
#include "game/gamesounds.h"
#include "game/gamestate.h"
#include "game/performer.h"
#include "game/scoredisplays.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/inputdevice/cglobaltimer.h"
#include "tarn/physics/body.h"
#include "tarn/physics/force.h"
#include "tarn/physics/joints/jointrigid.h"

#include <cfloat>

namespace tarn
{

namespace
{

// A box of the scene, added to the world.
Body* AddBox(const CVector2& size, float mass, const CVector2& position)
{
    Body* body = new Body;
    body->Init(size, mass, Body::kBox);
    body->friction = 0.2f;
    body->position = position;
    GetGameState().world.AddBody(body);
    return body;
}

Body* AddBar(const CVector2& position, float angularVelocity)
{
    Body* bar = AddBox(CVector2(0.25f, 7.5f), 2.0f, position);
    bar->angularVelocity = angularVelocity;
    bar->collisionGroup = kPerformerGroup;
    bar->listener = CreateBodyGfx(bar, 0);
    return bar;
}

void PinToFrame(Body* bar, const CVector2& anchor)
{
    CGameState& game = GetGameState();
    JointRigid* joint = new JointRigid;
    joint->Attach(game.floor, bar, anchor);
    game.world.AddJoint(joint);
}

CSprite* Load(const char* file)
{
    return CSpriteFactory::GetSingletonPtr()->Load(file);
}

} // namespace

CGameSession::CGameSession() {}

CGameSession::~CGameSession()
{
    // The drum roll and the hit claps still waiting belong to this play: they end with it.
    GetGameState().scorer.drumRollPlaying = false;
    EndGameSounds();
    myBestLabel.Release();
    myCurrentLabel.Release();
    // The world outlives the session: it must not keep borrowing the factory that goes with it.
    World& world = GetGameState().world;
    if (world.listenerFactory == &myListenerFactory)
        world.listenerFactory = nullptr;
}

void CGameSession::NewGame()
{
    CGameState& game = GetGameState();
    game.background = Load(kBackgroundFile);
    game.world.RemoveAll();
    // The world deleted these with everything else.
    game.grip = nullptr;
    game.releasedBar = nullptr;
    game.world.listenerFactory = &myListenerFactory;
    game.performer = CRagdoll();
    BuildWorld();
    game.gameClock.Reset();
    GetCurrentScoreCounter()->SetPosition(136, 10);
    GetCurrentScoreCounter()->Set(0);
    GetBestScoreCounter()->SetPosition(584, 9);
    GetBestScoreCounter()->Set(0);
    myBestLabel = Load(kBestPerfFile);
    myCurrentLabel = Load(kCurrentPerfFile);
}

void CGameSession::BuildWorld()
{
    CGameState& game = GetGameState();
    GetGlobalTimer()->Reset();
    game.world.AddForce(new ForceConstant(CVector2(0, 10)));

    // The static frame (y down): the floor's top at -0.5, the ceiling's underside at -42.5.
    game.floor = AddBox(CVector2(75, 25), FLT_MAX, CVector2(0, 12));
    game.leftWall = AddBox(CVector2(25, 95), FLT_MAX, CVector2(-45, -12));
    game.rightWall = AddBox(CVector2(25, 95), FLT_MAX, CVector2(45, -12));
    game.ceiling = AddBox(CVector2(50, 25), FLT_MAX, CVector2(0, -55));
    game.leftPlatform = AddBox(CVector2(2.6f, 1.67f), FLT_MAX, CVector2(-31.42f, -1.33f));
    game.leftPlatform->listener = CreateBodyGfx(game.leftPlatform, 8);
    game.rightPlatform = AddBox(CVector2(2.6f, 1.67f), FLT_MAX, CVector2(31.42f, -1.33f));
    game.rightPlatform->listener = CreateBodyGfx(game.rightPlatform, 8);

    // The bars hang from points 1.25 above their upper ends and swing about them.
    game.heldBar = AddBar(CVector2(-10, -10), 15.2f);
    game.otherBar = AddBar(CVector2(10, -10), -20.2f);
    PinToFrame(game.heldBar, CVector2(-10, -15));
    PinToFrame(game.otherBar, CVector2(10, -15));

    game.scorer = CScorer();
    game.performerListener = &game.scorer;
    SpawnPerformer();
}

void CGameSession::Step()
{
    GetGameState().world.Simulate(kStepLength);
    GameStep();
}

void CGameSession::Press()
{
    PerformerPress();
}

void CGameSession::Release()
{
    PerformerRelease();
}

void CGameSession::Restart()
{
    SpawnPerformer();
    GetGameState().scorer.Reset();
}

} // namespace tarn
