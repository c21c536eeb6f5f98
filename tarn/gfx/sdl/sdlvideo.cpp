#include "tarn/gfx/sdl/sdlvideo.h"

#include "tarn/gfx/sdl/pixelroutinesSDL.h"

namespace tarn
{

SDL_Surface* ToDisplayFormat(SDL_Surface* surface, bool alpha)
{
    // SDL_GetVideoSurface alone is safe without video, and null then too. A surface without pixels is
    // not converted either.
    if (!HasPixels(surface) || !SDL_GetVideoSurface())
        return nullptr;
    return alpha ? SDL_DisplayFormatAlpha(surface) : SDL_DisplayFormat(surface);
}

} // namespace tarn
