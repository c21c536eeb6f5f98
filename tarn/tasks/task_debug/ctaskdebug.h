// CTaskDebug: the task type "debug", the developer tools of a running program: a frame-rate text at the
// top-left corner that the mouse can drag, the developer console (cconsolewindow.h), the mouse recorder
// and player (crecordmouse.h, cplaybackmouse.h) and the commands of debugcommands.h in a console of its
// own, reached by the task's name:
//
//     starttask(debug, debug, 60)
//     keyboard::bind( "backquote", "debug::ToggleConsole", 4 )
//
// The frame-rate text shows "Fps: N", the updates counted in the last period of at least one second of
// the engine clock (so it follows a playback). The console window is made by the first ToggleConsole and
// polled for its close button each update. Stop deletes the console window, the frame-rate text with
// its drag handle, the console and the recorder or player; a console window running a typed line (the
// line stopped the task) goes to a reaper (cconsolewindowreaper.h) that deletes it once the line is done,
// within the next passes, at the latest at exit. The task owns all of them.
#pragma once

#include "tarn/tasks/ctask.h"
#include "tarn/utils/timer/ctimer.h"

#include <memory>
#include <string>

namespace tarn
{

class CConsole;
class CConsoleWindow;
class CConsoleWindowReaper;
class CDragHandleSprite;
class CTextSprite;
class IDebugInputHelper;

class CTaskDebug : public CTask
{
public:
    CTaskDebug();
    ~CTaskDebug() override;

    bool Start() override;
    void Update() override;
    void Stop() override;
    // Runs the line in the task's console without echo; true, also after Stop.
    bool ExecuteCommand(const std::string& line) override;

    // Makes the console window on first use, then opens or closes it.
    void ToggleConsole();
    // Each replaces the current recorder or player.
    void RecordInput(const std::string& file);
    void PlaybackInput(const std::string& file);

    CConsole* GetConsole() const { return myConsole.get(); }
    CConsoleWindow* GetConsoleWindow() const { return myConsoleWindow.get(); }
    CTextSprite* GetFpsSprite() const { return myFpsSprite; }
    CDragHandleSprite* GetFpsDragHandle() const { return myFpsDragHandle.get(); }
    IDebugInputHelper* GetInputTool() const { return myInputTool.get(); }

private:
    std::unique_ptr<CConsole> myConsole;
    std::unique_ptr<CConsoleWindow> myConsoleWindow;
    CTextSprite* myFpsSprite; // owned by the drag handle
    std::unique_ptr<CDragHandleSprite> myFpsDragHandle;
    types::ticks myLastFpsTime;
    unsigned myFrameCount;
    std::unique_ptr<IDebugInputHelper> myInputTool;
    CTimer myFpsTimer;
    // Holds a console window that Stop could not delete during its typed line.
    std::unique_ptr<CConsoleWindowReaper> myReaper;
};

} // namespace tarn
