/*
 * Ties the console task "game" to one CGame, held from start to stop. Updates and command lines do
 * nothing while there is none.
 */
#include "game/cgametask.h"

#include "game/cgame.h"
#include "tarn/tasks/ctaskregistrar.h"
#include "tarn/utils/console/cparameter.h"
#include "tarn/utils/console/cparameterlist.h"

namespace tarn
{

namespace
{

CTaskRegistrar s_registerGame("game", static_cast<CGameTask*>(nullptr));

} // namespace

CGameTask::CGameTask() {}

CGameTask::~CGameTask() {}

bool CGameTask::StartWithArgs(CParameterList* args)
{
    std::string text;
    if (args && args->GetCount() > 0 && args->IsType(0, CParameter::TypeString))
        text = args->GetString(0);
    // The old game goes first: reset(new CGame) alone would build the new one while the old one
    // still listened to the mouse.
    myGame.reset();
    myGame.reset(new CGame(text));
    return true;
}

bool CGameTask::Start()
{
    return StartWithArgs(nullptr);
}

void CGameTask::Update()
{
    if (myGame)
        myGame->Tick();
}

void CGameTask::Stop()
{
    myGame.reset();
}

bool CGameTask::ExecuteCommand(const std::string& line)
{
    (void)line;
    if (myGame)
        myGame->Restart();
    return true;
}

} // namespace tarn
