// Pixel and blit routines on SDL 1.2 surfaces, used by CPixelSDL. They go straight to the surface memory:
// none clips against the surface or locks it, so callers check bounds first.
//   PutPixelRaw / GetPixelRaw    a stored pixel value at 1, 2, 3 (lowest byte first) or 4 bytes per pixel
//   PutPixelAlpha                blends the colour channels toward a mapped value by alpha (255 stores it)
//   BlitRawCopy                  copies 32-bit values verbatim, alpha included
//   BlitAccumulateAlpha          raises the target's alpha by the source's, nothing else
//   BlitSameFormatFast           SDL's blit between 32-bit surfaces of one format without alpha, plain
//                                or colour keyed (background buffers, keyed and opaque pictures)
//   HasPixels                    the test in front of every SDL and SDL_gfx call on an image's surface
// Both 32-bit blits answer -1 unless both surfaces have 4 bytes per pixel.
#pragma once

#include "tarn/utils/math/crect.h"

#include <SDL.h>

namespace tarn
{

void PutPixelRaw(SDL_Surface* surface, int x, int y, Uint32 pixel);
void PutPixelAlpha(SDL_Surface* surface, Sint16 x, Sint16 y, Uint32 pixel, Uint8 alpha);
Uint32 GetPixelRaw(SDL_Surface* surface, int x, int y);
int BlitRawCopy(SDL_Surface* src, SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to);
int BlitAccumulateAlpha(SDL_Surface* src, SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to);
// Does what SDL_UpperBlit does (clipping to the source and to the target's clip rectangle, then copying
// every pixel, or with a colour key every pixel whose colour is not the key) when neither surface has an
// alpha channel, the source no per-surface alpha below 255, both are 32-bit of one format and neither
// needs locking; answers false, having done nothing, in every other case.
bool BlitSameFormatFast(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to);
// The surface exists and is at least 1 x 1. A surface of width or height 0 (SDL makes one when asked,
// without pixel memory) is never handed to SDL or SDL_gfx: SDL_gfx's zoom, and its rotate within 0.001
// degrees of 0 (which zooms), read through the missing pixels.
inline bool HasPixels(const SDL_Surface* surface)
{
    return surface && surface->w > 0 && surface->h > 0;
}
// x and y as 16-bit signed, w and h as 16-bit unsigned (cut to 16 bits).
SDL_Rect ToSDLRect(const CRect& rect);

} // namespace tarn
