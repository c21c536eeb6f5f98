/*
 * Drives the shared keyboard on each Update and runs command lines in a console built at Start.
 */
#include "tarn/tasks/ctaskkeyboard.h"

#include "tarn/inputdevice/ckeyboard.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctaskregistrar.h"
#include "tarn/utils/console/cconsole.h"

namespace tarn
{

namespace
{

CTaskRegistrar s_registerKeyboard("keyboard", static_cast<CTaskKeyboard*>(nullptr));

} // namespace

CTaskKeyboard::CTaskKeyboard() {}

// Defined here because deleting the console needs the complete CConsole type.
CTaskKeyboard::~CTaskKeyboard() {}

bool CTaskKeyboard::Start()
{
    myConsole.reset(CCommandSystem::GetSingletonPtr()->NewConsole());
    myConsole->AddCommand("bind", &myBindCommand);
    return true;
}

void CTaskKeyboard::Update()
{
    GetKeyboard()->Update();
}

bool CTaskKeyboard::ExecuteCommand(const std::string& line)
{
    // Null until Start has run; such lines are dropped.
    if (myConsole)
        myConsole->ExecuteLine(line, false);
    return true;
}

} // namespace tarn
