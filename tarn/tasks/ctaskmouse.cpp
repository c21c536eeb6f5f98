/*
 * Start builds a console with four commands, and ExecuteCommand runs lines in it until Stop. Start
 * and the destructor both go through Stop, so teardown has one order.
 */
#include "tarn/tasks/ctaskmouse.h"

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctaskregistrar.h"
#include "tarn/utils/console/cconsole.h"

namespace tarn
{

namespace
{

CTaskRegistrar s_registerMouse("mouse", static_cast<CTaskMouse*>(nullptr));

} // namespace

CTaskMouse::CTaskMouse() {}

CTaskMouse::~CTaskMouse()
{
    Stop();
}

bool CTaskMouse::Start()
{
    // On a repeated Start the old console goes before the commands registered in it are replaced.
    Stop();
    myConsole.reset(CCommandSystem::GetSingletonPtr()->NewConsole());
    myCursorHide.reset(new CCursorHideCommand);
    myCursorShow.reset(new CCursorShowCommand);
    myCursorChangeTo.reset(new CCursorChangeToCommand);
    myCaptureInput.reset(new CCaptureInputCommand);
    // The console gets raw pointers; the members keep ownership.
    myConsole->AddCommand("CursorHide", myCursorHide.get());
    myConsole->AddCommand("CursorShow", myCursorShow.get());
    myConsole->AddCommand("CursorChangeTo", myCursorChangeTo.get());
    myConsole->AddCommand("CaptureInput", myCaptureInput.get());
    // Waits in the kernel with its commands in place.
    return false;
}

void CTaskMouse::Stop()
{
    // Goes first, since it was given pointers to the commands deleted below.
    myConsole.reset();
    myCursorHide.reset();
    myCursorShow.reset();
    myCursorChangeTo.reset();
    myCaptureInput.reset();
}

bool CTaskMouse::ExecuteCommand(const std::string& line)
{
    if (myConsole)
        myConsole->ExecuteLine(line, false);
    return true;
}

} // namespace tarn
