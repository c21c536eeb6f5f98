// CScreenPixelSDL: the screen image over the SDL video surface. Sprites draw onto it like onto any image;
// the screen layer reports the rectangles it changed (AddDirtyRect) and the gfx task presents each frame
// with Flip, which always brings the whole screen up to date. The gfx task creates it, attaches the video
// surface (SetSurface, again after every resize) and deletes it; the video surface is never freed here.
// Without a surface the image is empty and AddDirtyRect and Flip do nothing; without SDL video, or with
// a surface of width or height 0, Flip does nothing either.
//
// Console variables on the basic console, registered by the first screen image and outliving them all:
//   gfx_flip_rects_size = 75     most rectangles queued per frame before a full flip; 0: no limit
//   gfx_flip_debug_rects = 0     read by nothing
#pragma once

#include "tarn/gfx/sdl/cpixelSDL.h"

#include <list>
#include <vector>

namespace tarn
{

class CScreenPixelSDL : public CPixelSDL
{
public:
    CScreenPixelSDL();
    ~CScreenPixelSDL() override;

    // Shows the (video) surface, or none; logs "myWidth = " and "myHeight = " with its size.
    void SetSurface(SDL_Surface* surface);
    // The image slot does the same: the video surface is SDL's, never released here.
    void SetSurface(SDL_Surface* surface, bool releaseOld) override;

    void Flip() override;
    void AddDirtyRect(const CRect& rect) override;

    // Debug outline: saves the pixels a rect's outline covers, then draws it in the pixel value;
    // RestoreOutline puts the saved pixels of the same rect back, from the debug pixel index on.
    void DrawOutline(const CRect& rect, Uint32 pixel);
    void RestoreOutline(const CRect& rect);

    bool IsFullFlip() const { return myFullFlip; }
    const std::list<CRect>& GetDirtyRects() const { return myDirtyRects; }

    // Registers the console variables once per run; later calls do nothing.
    static void RegisterFlipVariables();

private:
    // Calls visit(x, y) for each outline point of rect on the surface, in drawing order.
    template <class F> void VisitOutline(const CRect& rect, F visit);

    bool myFullFlip;
    std::list<CRect> myDirtyRects;
    CRect myScreenRect;
    std::vector<Uint32> myDebugPixels;
    int myDebugPixelIndex;
};

} // namespace tarn
