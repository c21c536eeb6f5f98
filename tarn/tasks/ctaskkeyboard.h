// CTaskKeyboard: the task type "keyboard" (registered at start-up). Each pass it runs the keyboard's
// Update, where key states change and bindings fire; its own console holds "bind" (CBindCommand), which
// lines such as keyboard::bind( "escape", "quit" ) reach. The bindings live in the keyboard, so they
// survive a stop of the task but fire only while some task updates the keyboard.
//
// The task owns its console (made at Start) and its bind command.
#pragma once

#include "tarn/tasks/cbindcommand.h"
#include "tarn/tasks/ctask.h"

#include <memory>
#include <string>

namespace tarn
{

class CConsole;

class CTaskKeyboard : public CTask
{
public:
    CTaskKeyboard();
    ~CTaskKeyboard() override;

    // A fresh console with "bind"; true.
    bool Start() override;
    void Update() override;
    // Runs the line in the own console without echo and drops the result; true.
    bool ExecuteCommand(const std::string& line) override;

private:
    std::unique_ptr<CConsole> myConsole;
    CBindCommand myBindCommand;
};

} // namespace tarn
