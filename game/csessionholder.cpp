/*
 * Guards a single session behind null checks: NewGame replaces it, and the other calls reach
 * whichever one is current.
 */
#include "game/csessionholder.h"

#include "game/cgamesession.h"
#include "tarn/utils/random/random.h"

#include <ctime>

namespace tarn
{

CSessionHolder::CSessionHolder()
{
    SetRandomSeed(static_cast<double>(std::time(nullptr)));
}

CSessionHolder::~CSessionHolder() {}

void CSessionHolder::NewGame()
{
    // Destroys the old session before the new one is built, so that two are not alive at once.
    mySession.reset();
    mySession.reset(new CGameSession);
    mySession->NewGame();
}

void CSessionHolder::Step()
{
    if (mySession)
        mySession->Step();
}

void CSessionHolder::Press()
{
    if (mySession)
        mySession->Press();
}

void CSessionHolder::Release()
{
    if (mySession)
        mySession->Release();
}

void CSessionHolder::Restart()
{
    if (mySession)
        mySession->Restart();
}

} // namespace tarn
