// CTaskWindowSDL: the task type "window" (registered by taskload(sdl), built with priority 1000 and the
// name "window"). Its start initialises SDL's video and timer, opens the window and sets the first
// video mode through the input dispatcher's resize connections, where it stands in front of every other
// connection; it then answers false and waits, reachable by name. Start-up parameters, in order:
//
//     starttask(window, window, 1000, 800, 600, 32, 0, 1, "Title", "icon.bmp", 1)
//               width, height, bits per pixel (0: SDL chooses), full screen, resizable, caption, icon, frame
//
// A parameter of the wrong type keeps its default (640, 480, 0, 0, 1, "SDL Window", none, 1). Commands:
//
//     window::SetName( "Title" )      window::Resize( 800, 600 )      (one size alone keeps the other)
//     window::SetIcon( "icon.bmp" )   window::Fullscreen              (toggles, at the current size)
//
// A mode the drivers cannot make (a side above 16383 pixels, a surface above 512 MiB) is refused before
// SDL is asked; after a refused or failed mode the previous one stays and no other resize connection
// hears of the size. The icon is read only from a regular file.
// Without SDL video (a failed start) every call that needs it is skipped. Stop only leaves the resize
// connections; SDL shuts down at the program's exit. The task owns its console and commands; the video
// surface is SDL's.
#pragma once

#include "tarn/inputdevice/cresizefunctor.h"
#include "tarn/tasks/ctask.h"
#include "tarn/tasks/itaskcreator.h"
#include "tarn/tasks/task_sdl/cwindowcommands.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace tarn
{

class CConsole;

class CTaskWindowSDL : public CTask
{
public:
    CTaskWindowSDL(int priority, const std::string& name);
    ~CTaskWindowSDL() override;

    // The start-up sequence; false.
    bool StartWithArgs(CParameterList* args) override;
    // False at once while a video surface exists; else the start-up with the defaults.
    bool Start() override;
    void Update() override {}
    // Leaves the resize connections.
    void Stop() override;
    // Runs the line in the own console and drops its result; true.
    bool ExecuteCommand(const std::string& line) override;

    // Stores the size and sets the video mode: the task's resize connection. After a refused or failed
    // mode the previous mode, size and full-screen flag stay, and the dispatcher's later connections
    // are not told (CInputDispatcher::RefuseResize).
    void Resize(int w, int h);
    // False when the mode was refused (a side above 16383 pixels or a surface above 512 MiB, logged as
    // SDL's mode check logs an unavailable mode, SDL not asked) or SDL could not set it; true without video.
    bool SetVideoMode();
    // The caption becomes the window title and icon title.
    void SetCaption(const std::string& text);
    // Sets a BMP of at most 32 x 32 pixels as the window icon; anything else is a warning line.
    void WindowSetIcon(const std::string& file);
    void ToggleFullscreen() { myFullscreen = !myFullscreen; }

    int GetWidth() const { return myWidth; }
    int GetHeight() const { return myHeight; }
    int GetBitsPerPixel() const { return myBitsPerPixel; }
    bool IsFullscreen() const { return myFullscreen; }
    bool IsResizable() const { return myResizable; }
    bool HasFrame() const { return myFrame; }
    const std::string& GetCaption() const { return myCaption; }
    const std::string& GetIconFile() const { return myIconFile; }
    std::uint32_t GetVideoFlags() const { return myVideoFlags; }
    SDL_Surface* GetScreen() const { return myScreen; }

private:
    void ReadStartupParameters(CParameterList* args);
    void CreateWindow();

    std::unique_ptr<CConsole> myConsole;
    CWindowSetNameCommand mySetName;
    CWindowResizeCommand myResize;
    CWindowSetIconCommand mySetIcon;
    CWindowFullscreenCommand myFullscreenCommand;
    SDL_Surface* myScreen;
    std::uint32_t myVideoFlags;
    int myWidth;
    int myHeight;
    int myBitsPerPixel;
    bool myFullscreen;
    bool myResizable;
    bool myFrame;
    std::string myCaption;
    std::string myIconFile;
    std::uint32_t mySurfaceFlags;
    // The last mode SDL set, which a failed mode goes back to.
    bool myHasMode;
    int myModeWidth;
    int myModeHeight;
    int myModeDepth;
    std::uint32_t myModeFlags;
    bool myModeFullscreen;
};

// The factory builds the window task with priority 1000 and the name "window".
template <> class CTaskCreator<CTaskWindowSDL> : public ITaskCreator
{
public:
    CTask* Create() override;
};

// The window's resize connection goes in front of all others: the new video mode comes first.
template <> class CResizeFunctor<CTaskWindowSDL> : public IResizeFunctor
{
public:
    static constexpr bool kGoesFirst = true;

    explicit CResizeFunctor(CTaskWindowSDL* target) : myTarget(target) {}
    void Call(int w, int h) override { myTarget->Resize(w, h); }

private:
    CTaskWindowSDL* myTarget;
};

} // namespace tarn
