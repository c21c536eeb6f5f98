// The check of the surface SDL_image hands back (surfacecheck.h), on the surface itself.
//
//     if (surface && (why = LoadedSurfaceRefusal(surface)).empty())
//         converted = SDL_DisplayFormatAlpha(surface);
#pragma once

#include "tarn/gfx/sdl/picture/surfacecheck.h"

#include <SDL.h>

#include <string>

namespace tarn
{

inline std::string LoadedSurfaceRefusal(const SDL_Surface* surface)
{
    SurfaceLayout layout;
    layout.w = surface->w;
    layout.h = surface->h;
    layout.bitsPerPixel = surface->format->BitsPerPixel;
    layout.bytesPerPixel = surface->format->BytesPerPixel;
    layout.pitch = surface->pitch;
    layout.hasPixels = surface->pixels != nullptr;
    layout.hasPalette = surface->format->palette != nullptr;
    return SurfaceLayoutRefusal(layout);
}

} // namespace tarn
