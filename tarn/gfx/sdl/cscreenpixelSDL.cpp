/*
 * Tracks what changed on the SDL video surface between two presents. SetSurface attaches a surface
 * and asks for a full flip; after the next Flip, AddDirtyRect queues clipped rects until one
 * covers the screen or the queue is full. Flip presents the whole surface whatever was queued,
 * then resets queue and flag.
 */
#include "tarn/gfx/sdl/cscreenpixelSDL.h"

#include "tarn/gfx/sdl/pixelroutinesSDL.h"
#include "tarn/gfx/sdl/sdlvideo.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/rootconsole.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{
namespace
{

// Module-wide, constant-initialised: the console holds their addresses for the rest of the run.
bool s_flipDebugRects = false;
int s_flipRectsSize = 75;
bool s_flipVariablesRegistered = false;

} // namespace

void CScreenPixelSDL::RegisterFlipVariables()
{
    CConsole* console = s_flipVariablesRegistered ? nullptr : GetRootConsole();
    if (!console)
        return;
    // Set only once a console was found, so a screen image made before there is one leaves the
    // registration to a later image.
    s_flipVariablesRegistered = true;
    console->RegisterVar("gfx_flip_debug_rects", &s_flipDebugRects);
    console->RegisterVar("gfx_flip_rects_size", &s_flipRectsSize);
}

CScreenPixelSDL::CScreenPixelSDL() : myFullFlip(false), myDebugPixelIndex(0)
{
    RegisterFlipVariables();
}

CScreenPixelSDL::~CScreenPixelSDL()
{
    // The video surface belongs to SDL: neither it nor the texture manager is touched; only a copy of a
    // sub-rectangle is ours.
    DropImageCopy();
    mySurface = myImageCopy = nullptr;
}

void CScreenPixelSDL::SetSurface(SDL_Surface* surface)
{
    // Comes before AttachSurface, because the copy is spared only when it is the surface still
    // attached.
    DropImageCopy();
    AttachSurface(surface);
    myScreenRect = CRect(0, 0, mySurfaceRect.w, mySurfaceRect.h);
    myFullFlip = true;
    *GetLogger() << "myWidth = " << myScreenRect.w << std::endl;
    *GetLogger() << "myHeight = " << myScreenRect.h << std::endl;
}

void CScreenPixelSDL::SetSurface(SDL_Surface* surface, bool)
{
    SetSurface(surface);
}

void CScreenPixelSDL::AddDirtyRect(const CRect& rect)
{
    if (!mySurface || myFullFlip)
        return;
    if (rect == myScreenRect)
    {
        myFullFlip = true;
        return;
    }
    CRect clipped = rect;
    ClipRect(clipped, myScreenRect);
    // Tested before the push: with a limit of 75 the 76th rect is not queued but asks for a full
    // flip.
    if (s_flipRectsSize != 0 && int(myDirtyRects.size()) >= s_flipRectsSize)
    {
        myFullFlip = true;
        return;
    }
    myDirtyRects.push_back(clipped);
}

void CScreenPixelSDL::Flip()
{
    if (!HasPixels(mySurface) || !IsVideoUp())
        return;
    SDL_Flip(mySurface);
    myDirtyRects.clear();
    myFullFlip = false;
}

template <class F> void CScreenPixelSDL::VisitOutline(const CRect& r, F visit)
{
    if (!mySurface)
        return;
    auto onSurface = [&](int x, int y)
    {
        if (PointInRect(mySurfaceRect, x, y))
            visit(x, y);
    };
    for (int x = r.x; x < r.x + r.w; ++x)
    {
        onSurface(x, r.y);
        onSurface(x, r.y + r.h);
    }
    for (int y = r.y + 1; y < r.y + r.h - 1; ++y)
    {
        onSurface(r.x, y);
        onSurface(r.x + r.w, y);
    }
}

void CScreenPixelSDL::DrawOutline(const CRect& rect, Uint32 pixel)
{
    // Saving is a pass of its own: a rect of height 0 visits its row twice, and drawing in between
    // would save the drawn colour the second time.
    VisitOutline(rect, [&](int x, int y) { myDebugPixels.push_back(GetPixelRaw(mySurface, x, y)); });
    VisitOutline(rect, [&](int x, int y) { PutPixelRaw(mySurface, x, y, pixel); });
}

void CScreenPixelSDL::RestoreOutline(const CRect& rect)
{
    // Saved values carry no position; VisitOutline's fixed order alone matches them to points. The
    // index runs on across calls, so outlines go back in the order they were drawn.
    VisitOutline(rect,
                 [&](int x, int y)
                 {
                     if (myDebugPixelIndex < int(myDebugPixels.size()))
                         PutPixelRaw(mySurface, x, y, myDebugPixels[myDebugPixelIndex++]);
                 });
}

} // namespace tarn
