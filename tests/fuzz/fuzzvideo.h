// Helper of the graphics fuzz targets: a 64 x 64 screen on the dummy video driver and the SDL graphics
// factory at 32 bits. Aborts where SDL cannot start.
#pragma once

#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"

#include <SDL.h>

#include <cstdlib>

namespace tarn
{
namespace fuzz
{

inline void StartVideo()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE))
        std::abort();
    Gfx::SetBitsPerPixel(32);
    Gfx::SetFactory(new CGfxFactorySDL);
}

} // namespace fuzz
} // namespace tarn
