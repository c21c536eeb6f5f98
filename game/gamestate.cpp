#include "game/gamestate.h"

#include "tarn/gfx/csprite.h"
#include "tarn/inputdevice/cglobaltimer.h"

namespace tarn
{

CGameState::CGameState()
    : world(10), floor(nullptr), leftWall(nullptr), rightWall(nullptr), ceiling(nullptr),
      leftPlatform(nullptr), rightPlatform(nullptr), heldBar(nullptr), otherBar(nullptr), grip(nullptr),
      pressTime(0), pumpForward(false), pumpBack(false), releaseTime(0), releasedBar(nullptr),
      leftReleasedBar(false), gameClock(*GetGlobalTimer()), performerListener(nullptr)
{
}

CGameState& GetGameState()
{
    // Never destroyed: the state outlives every user, also those that run at exit.
    static CGameState* state = new CGameState;
    return *state;
}

} // namespace tarn
