/*
 * Draws frames into SDL's video surface at a limited rate and offers its graphics factory and
 * screen to other code through Gfx. Start installs both and picks up the surface, Update draws and
 * flips while that surface is still SDL's current one, and Stop withdraws both before deleting
 * them.
 */
#include "tarn/tasks/task_sdl/ctaskgfxSDL.h"

#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/inputdevice/cinputdispatcher.h"

namespace tarn
{

CTaskGfxSDL::CTaskGfxSDL() : myVideoSurface(nullptr), myFrameInterval(16), myLastFrame(0)
{
    CInputDispatcher::GetSingletonPtr()->AddResizeListener(&Gfx::GetScreenRect());
}

CTaskGfxSDL::~CTaskGfxSDL()
{
    // Only a task destroyed without its stop still has something installed.
    CInputDispatcher::GetSingletonPtr()->RemoveResizeListener(this);
    if (myScreen && Gfx::GetScreen() == myScreen.get())
        Gfx::SetScreen(nullptr);
    if (myFactory && Gfx::GetFactory() == myFactory.get())
        Gfx::SetFactory(nullptr);
}

bool CTaskGfxSDL::Start()
{
    myFactory.reset(new CGfxFactorySDL);
    Gfx::SetFactory(myFactory.get());
    myScreen.reset(new CScreenPixelSDL);
    Gfx::SetScreen(myScreen.get());
    CInputDispatcher::GetSingletonPtr()->AddResizeListener(this);
    // The sizes are ignored; the call fetches a surface that existed before this task began to
    // listen.
    OnResize(0, 0);
    return CDrawTask::Start();
}

void CTaskGfxSDL::Update()
{
    const types::ticks now = myFrameTimer.GetTime();
    if (now - myLastFrame < myFrameInterval)
        return;
    // No surface (no window yet, or its mode failed): nothing to draw into or flip.
    if (!CanDraw())
        return;
    CDrawTask::Update();
    myScreen->Flip();
    // The interval runs from the end of a flip: with 16 and a frame that takes 5, frames start at
    // least 21 ticks apart.
    myLastFrame = myFrameTimer.GetTime();
}

void CTaskGfxSDL::Stop()
{
    CDrawTask::Stop();
    CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
    dispatcher->RemoveResizeListener(this);
    dispatcher->RemoveResizeListener(&Gfx::GetScreenRect());
    Gfx::SetFactory(nullptr);
    myFactory.reset();
    Gfx::SetScreen(nullptr);
    myScreen.reset();
    Gfx::ReleaseFactory();
    myVideoSurface = nullptr;
}

void CTaskGfxSDL::OnResize(int w, int h)
{
    (void)w;
    (void)h;
    myVideoSurface = SDL_GetVideoSurface();
    if (myScreen)
        myScreen->SetSurface(myVideoSurface);
}

bool CTaskGfxSDL::CanDraw() const
{
    // A new video mode can replace the surface, so drawing waits until OnResize has fetched the
    // current one.
    return myScreen && myVideoSurface && SDL_GetVideoSurface() == myVideoSurface;
}

} // namespace tarn
