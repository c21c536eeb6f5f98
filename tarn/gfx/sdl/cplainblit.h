// CPlainBlit: switches a surface's per-surface alpha (and, unless asked to keep it, its colour key) off
// for its lifetime, so that SDL's blit copies the surface's pixel values and alpha unchanged; both
// settings come back as they were.
#pragma once

#include <SDL.h>

namespace tarn
{

class CPlainBlit
{
public:
    explicit CPlainBlit(SDL_Surface* surface, bool keepColorKey = false)
        : mySurface(surface),
          myFlags(surface->flags & (keepColorKey ? SDL_SRCALPHA : SDL_SRCALPHA | SDL_SRCCOLORKEY)),
          myAlpha(surface->format->alpha), myKey(surface->format->colorkey)
    {
        if (myFlags & SDL_SRCALPHA)
            SDL_SetAlpha(surface, 0, 255);
        if (myFlags & SDL_SRCCOLORKEY)
            SDL_SetColorKey(surface, 0, 0);
    }
    ~CPlainBlit()
    {
        if (myFlags & SDL_SRCALPHA)
            SDL_SetAlpha(mySurface, SDL_SRCALPHA, myAlpha);
        if (myFlags & SDL_SRCCOLORKEY)
            SDL_SetColorKey(mySurface, SDL_SRCCOLORKEY, myKey);
        mySurface->format->alpha = myAlpha;
    }
    CPlainBlit(const CPlainBlit&) = delete;
    CPlainBlit& operator=(const CPlainBlit&) = delete;

private:
    SDL_Surface* mySurface;
    Uint32 myFlags;
    Uint8 myAlpha;
    Uint32 myKey;
};

} // namespace tarn
