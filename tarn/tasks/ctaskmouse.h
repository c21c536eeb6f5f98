// CTaskMouse: the task type "mouse" (registered at start-up). It has no periodic work: its Start builds
// its console with the commands "CursorHide", "CursorShow", "CursorChangeTo" and "CaptureInput" (see
// mousecommands.h) and answers false, so the task waits in the kernel, reachable by name:
//
//     mouse::CursorChangeTo( "cursor_hand" )
//
// After Stop the console and commands are gone: lines are ignored and ExecuteCommand still answers true.
// The task owns its console and its four commands.
#pragma once

#include "tarn/tasks/ctask.h"
#include "tarn/tasks/mousecommands.h"

#include <memory>
#include <string>

namespace tarn
{

class CConsole;

class CTaskMouse : public CTask
{
public:
    CTaskMouse();
    ~CTaskMouse() override;

    bool Start() override;
    void Update() override {}
    // Deletes the console, then the commands.
    void Stop() override;
    // Runs the line in the own console without echo and drops the result; true.
    bool ExecuteCommand(const std::string& line) override;

private:
    std::unique_ptr<CConsole> myConsole;
    std::unique_ptr<CCursorHideCommand> myCursorHide;
    std::unique_ptr<CCursorShowCommand> myCursorShow;
    std::unique_ptr<CCursorChangeToCommand> myCursorChangeTo;
    std::unique_ptr<CCaptureInputCommand> myCaptureInput;
};

} // namespace tarn
