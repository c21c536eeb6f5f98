// CSDLSurfaceCreator: the flags, depth and channel masks the SDL factory makes new surfaces with: the
// settings the window task reported to the Gfx facade, and the masks of the current video surface (all 0
// while there is none, which SDL reads as its default masks).
#pragma once

#include <SDL.h>

namespace tarn
{

class CSDLSurfaceCreator
{
public:
    CSDLSurfaceCreator();

    Uint32 GetFlags() const;
    int GetBitsPerPixel() const;
    // Each records the depth asked for, then answers the video surface's mask.
    Uint32 GetRedMask(int bpp);
    Uint32 GetGreenMask(int bpp);
    Uint32 GetBlueMask(int bpp);
    Uint32 GetAlphaMask(int bpp);

    // SDL_CreateRGBSurface with all of the above.
    SDL_Surface* CreateSurface(int w, int h);

private:
    // Records bpp and reads the video surface's masks into the fields.
    void ReadMasks(int bpp);

    int myBitsPerPixel;
    Uint32 myRedMask;
    Uint32 myGreenMask;
    Uint32 myBlueMask;
    Uint32 myAlphaMask;
};

} // namespace tarn
