// CTaskGfxSDL: the task type "gfx" (registered by taskload(sdl)). Its start installs the SDL graphics
// factory and the screen image over SDL's video surface; from then on each update draws a frame (the
// drawing task's time scheduler and screen layer) and flips the screen, at most once every 16 ms of the
// engine clock, counted from the end of one frame to the start of the next. Start it after the window:
//
//     starttask(window, window, 1000, 800, 600, 32)
//     starttask(gfx)
//
// Every construction connects the graphics module's screen rectangle to the input dispatcher's resizes
// (that connection outlives the task); the started task follows resizes onto the new video surface.
// Without a video surface it draws and flips nothing. The task owns the factory and the screen image it
// installed, until its stop uninstalls and deletes them; the video surface is SDL's.
#pragma once

#include "tarn/tasks/cdrawtask.h"
#include "tarn/utils/timer/ctimer.h"

#include <SDL.h>

#include <memory>

namespace tarn
{

class CGfxFactorySDL;
class CScreenPixelSDL;

class CTaskGfxSDL : public CDrawTask
{
public:
    CTaskGfxSDL();
    ~CTaskGfxSDL() override;

    // Installs the factory and the screen image, attaches the video surface; true.
    bool Start() override;
    // One frame when 16 ms have passed since the last one ended.
    void Update() override;
    // Undoes the start and leaves every resize connection of the task and of the screen rectangle.
    void Stop() override;

    // Attaches SDL's current video surface to the screen image; the size is not used.
    void OnResize(int w, int h);

    SDL_Surface* GetVideoSurface() const { return myVideoSurface; }
    // The frame timer's time when the last frame ended; 0 before the first.
    types::ticks GetLastFrameTime() const { return myLastFrame; }

private:
    // Whether the attached surface is still SDL's video surface.
    bool CanDraw() const;

    SDL_Surface* myVideoSurface;
    std::unique_ptr<CGfxFactorySDL> myFactory;
    std::unique_ptr<CScreenPixelSDL> myScreen;
    CTimer myFrameTimer;
    types::ticks myFrameInterval;
    types::ticks myLastFrame;
};

} // namespace tarn
