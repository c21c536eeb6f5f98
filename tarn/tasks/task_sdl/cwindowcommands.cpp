/*
 * Turns console calls into calls on the window task or resize requests to the input dispatcher.
 * Size and full-screen changes go through the dispatcher, so that the other resize connections
 * hear of an accepted mode too.
 */
#include "tarn/tasks/task_sdl/cwindowcommands.h"

#include "tarn/gfx/cscreenlayer.h"
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/task_sdl/ctaskwindowSDL.h"
#include "tarn/utils/console/cparameterlist.h"

namespace tarn
{

namespace
{

// A null list counts as having no arguments.
bool HasArgument(CParameterList* args, int i)
{
    return args && args->GetCount() > i;
}

// The argument as an int when it is present and a number, else the fallback.
int NumberOr(CParameterList* args, int i, int fallback)
{
    if (HasArgument(args, i) && args->IsType(i, CParameter::TypeNumber))
        return CNumberParameter::TruncateToInt(args->GetNumber(i));
    return fallback;
}

} // namespace

std::string CWindowSetNameCommand::Execute(CParameterList* args)
{
    myTask->SetCaption(HasArgument(args, 0) ? args->GetString(0) : std::string());
    return std::string();
}

std::string CWindowSetNameCommand::Execute()
{
    myTask->SetCaption(std::string());
    return std::string();
}

std::string CWindowResizeCommand::Execute(CParameterList* args)
{
    // Each size falls back on its own: Resize( 800 ) at 640 x 480 asks for 800 x 480.
    const int width = NumberOr(args, 0, myTask->GetWidth());
    const int height = NumberOr(args, 1, myTask->GetHeight());
    CInputDispatcher::GetSingletonPtr()->Resize(width, height);
    return std::string();
}

std::string CWindowResizeCommand::Execute()
{
    return "[ERROR] You should give atleast two parameters";
}

std::string CWindowSetIconCommand::Execute(CParameterList* args)
{
    if (!HasArgument(args, 0))
        return Execute();
    myTask->WindowSetIcon(args->GetString(0));
    return std::string();
}

std::string CWindowSetIconCommand::Execute()
{
    return "[ERROR] You have to give atleast one parameter";
}

std::string CWindowFullscreenCommand::Execute()
{
    // The flag flips first because the mode set reads it; a refused mode puts it back. The redraw
    // comes last, to land on the surface then in place.
    myTask->ToggleFullscreen();
    CInputDispatcher::GetSingletonPtr()->Resize(myTask->GetWidth(), myTask->GetHeight());
    CScreenLayer::GetSingletonPtr()->RedrawAll();
    return std::string();
}

} // namespace tarn
