// CastToPixelSDL: the type-tested cast from an image to the SDL image; null when the image is of another
// back end (the null image).
#pragma once

#include "tarn/debug/cassert.h"
#include "tarn/gfx/sdl/cpixelSDL.h"

namespace tarn
{

inline CPixelSDL* CastToPixelSDL(IPixel* surface)
{
    tarn_assert(surface->GetType() == CPixelSDL::kSDLType).Message("You cannot cast between types");
    if (surface->GetType() != CPixelSDL::kSDLType)
        return nullptr;
    return static_cast<CPixelSDL*>(surface);
}

} // namespace tarn
