// The window task's four commands, registered in its own console (see ctaskwindowSDL.h for the forms).
// Each keeps the task it drives; the task owns them. Their result texts are dropped by the task.
#pragma once

#include "tarn/utils/console/icommand.h"

#include <string>

namespace tarn
{

class CTaskWindowSDL;

class CWindowCommand : public ICommand
{
public:
    explicit CWindowCommand(CTaskWindowSDL* task) : myTask(task) {}

protected:
    CTaskWindowSDL* myTask;
};

// SetName( "title" ): the window title; without an argument the empty title.
class CWindowSetNameCommand : public CWindowCommand
{
public:
    using CWindowCommand::CWindowCommand;
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

// Resize( w, h ): a missing or non-number size keeps its current value; without arguments nothing.
class CWindowResizeCommand : public CWindowCommand
{
public:
    using CWindowCommand::CWindowCommand;
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

// SetIcon( "icon.bmp" ): a BMP of at most 32 x 32; without an argument nothing.
class CWindowSetIconCommand : public CWindowCommand
{
public:
    using CWindowCommand::CWindowCommand;
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

// Fullscreen: toggles full screen at the current size and has everything redrawn.
class CWindowFullscreenCommand : public CWindowCommand
{
public:
    using CWindowCommand::CWindowCommand;
    std::string Execute() override;
};

} // namespace tarn
