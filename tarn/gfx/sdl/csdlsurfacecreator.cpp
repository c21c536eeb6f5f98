/*
 * Makes surfaces in the current video format, so that they share its depth and channel layout.
 * Nothing is cached between calls: each mask getter goes through ReadMasks, which looks at the
 * video surface afresh, so a changed video mode shows in the next surface made.
 */
#include "tarn/gfx/sdl/csdlsurfacecreator.h"

#include "tarn/debug/cassert.h"
#include "tarn/gfx/gfx.h"

namespace tarn
{

CSDLSurfaceCreator::CSDLSurfaceCreator()
    : myBitsPerPixel(-1), myRedMask(0), myGreenMask(0), myBlueMask(0), myAlphaMask(0)
{
}

Uint32 CSDLSurfaceCreator::GetFlags() const
{
    return Gfx::GetVideoFlags();
}

int CSDLSurfaceCreator::GetBitsPerPixel() const
{
    return Gfx::GetBitsPerPixel();
}

void CSDLSurfaceCreator::ReadMasks(int bpp)
{
    myBitsPerPixel = bpp;
    SDL_Surface* video = SDL_GetVideoSurface();
    if (!video)
    {
        // Cleared so that masks of an earlier video surface do not outlive it.
        myRedMask = myGreenMask = myBlueMask = myAlphaMask = 0;
        return;
    }
    SDL_Surface* tmp = video;
    tarn_assert(bpp == tmp->format->BitsPerPixel);
    myRedMask = tmp->format->Rmask;
    myGreenMask = tmp->format->Gmask;
    myBlueMask = tmp->format->Bmask;
    myAlphaMask = tmp->format->Amask;
}

Uint32 CSDLSurfaceCreator::GetRedMask(int bpp)
{
    ReadMasks(bpp);
    return myRedMask;
}

Uint32 CSDLSurfaceCreator::GetGreenMask(int bpp)
{
    ReadMasks(bpp);
    return myGreenMask;
}

Uint32 CSDLSurfaceCreator::GetBlueMask(int bpp)
{
    ReadMasks(bpp);
    return myBlueMask;
}

Uint32 CSDLSurfaceCreator::GetAlphaMask(int bpp)
{
    ReadMasks(bpp);
    return myAlphaMask;
}

SDL_Surface* CSDLSurfaceCreator::CreateSurface(int w, int h)
{
    const int bpp = GetBitsPerPixel();
    // The four getters may run in any order, since each rereads all the masks for the same depth.
    return SDL_CreateRGBSurface(GetFlags(), w, h, bpp, GetRedMask(bpp), GetGreenMask(bpp), GetBlueMask(bpp),
                                GetAlphaMask(bpp));
}

} // namespace tarn
