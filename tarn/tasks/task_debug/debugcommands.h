// The debug task's commands (ctaskdebug.h), one static object of each for the whole program:
//
//     debug::ToggleConsole               opens or closes the developer console; arguments are ignored
//     debug::BanAsserts( 1 )             the assertion dialog's ignore-all switch: the number truncated
//                                        to an int, != 0
//     debug::RecordInput( "rec.txt" )    records the mouse into the file (a new recorder)
//     debug::PlaybackInput( "rec.txt" )  plays the file back (a new player)
//
// Every command answers "". Arguments that do not fit log an error line; a BanAsserts whose first
// argument is not a number logs it and sets the switch, an empty list does nothing. The task commands
// act only while their task pointer is set: each debug task's Start points them at itself, and its Stop
// gives them back to the debug task started last of those still running (none when none runs).
#pragma once

#include "tarn/utils/console/icommand.h"

#include <string>

namespace tarn
{

class CTaskDebug;

// The part of the commands that reaches the debug task.
class CDebugTaskCommand : public ICommand
{
public:
    CTaskDebug* GetTask() const { return myTask; }
    void SetTask(CTaskDebug* task) { myTask = task; }

private:
    CTaskDebug* myTask = nullptr;
};

class CToggleConsoleCommand : public CDebugTaskCommand
{
public:
    std::string Execute() override;
};

class CBanAssertsCommand : public ICommand
{
public:
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CRecordInputCommand : public CDebugTaskCommand
{
public:
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CPlaybackInputCommand : public CDebugTaskCommand
{
public:
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

} // namespace tarn
