// Blit cost of a 64 x 64 picture onto an 800 x 600 x 32 screen image: the engine's IPixel::Blit beside
// SDL_BlitSurface of the same surfaces, measured in alternating batches of one run.
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cpixelSDL.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"

#include "bench/gfxbench.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tarn;

namespace
{

// Blits are timed 200 at a time so that one pair of clock reads is spread over many of them; each
// side gets 300 such batches.
const int batch = 200;
const int samples = 300;

// µs per blit of one batch.
double Time(const std::function<void(int)>& blit)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i)
        blit(i);
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / batch;
}

void Compare(const char* name, CPixelSDL* picture, CScreenPixelSDL* screen)
{
    SDL_Surface* source = picture->GetRawSurface();
    SDL_Surface* target = screen->GetRawSurface();
    // Keeps the 64-pixel square wholly on the screen, so neither side is clipped: x stays below
    // 800 - 64 = 736 and y below 600 - 64 = 536. For i = 20 it gives x = 740 % 736 = 4 and y =
    // 1060 % 536 = 524. The index restarts with each batch, so both sides draw at the same places.
    auto at = [](int i) { return CRect((i * 37) % 736, (i * 53) % 536, 64, 64); };
    std::vector<double> engine, plain;
    for (int s = 0; s < samples; ++s)
    {
        engine.push_back(Time([&](int i) { picture->BlitRect(screen, CRect(0, 0, 64, 64), at(i)); }));
        plain.push_back(Time(
            [&](int i)
            {
                CRect r = at(i);
                // Rebuilt for each blit because SDL writes the clipped rectangle back into it.
                SDL_Rect to = {Sint16(r.x), Sint16(r.y), 64, 64};
                SDL_BlitSurface(source, nullptr, target, &to);
            }));
    }
    bench::PrintComparison(name, "engine", engine, "SDL_BlitSurface", plain);
}

} // namespace

int main()
{
    // The 32-bit mode matters below: SDL_DisplayFormat takes over the screen's format, and the
    // keyed picture's pixels are written as Uint32.
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE))
    {
        std::printf("no video: %s\n", SDL_GetError());
        return 1;
    }
    Gfx::SetFactory(new CGfxFactorySDL);
    CScreenPixelSDL screen;
    screen.SetSurface(SDL_GetVideoSurface());

    // Per-pixel alpha, as pictures load: a soft disc.
    SDL_Surface* raw = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0xff0000, 0xff00, 0xff, 0xff000000);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // Squared distance from the centre, compared with 32 * 32 = 1024. Alpha falls from 255
            // at d = 0 through 128 at d = 512 to 0 from 1024 on.
            int d = (x - 32) * (x - 32) + (y - 32) * (y - 32);
            Uint8 a = Uint8(d >= 1024 ? 0 : 255 - d * 255 / 1024);
            static_cast<Uint32*>(raw->pixels)[y * 64 + x] =
                SDL_MapRGBA(raw->format, 200, Uint8(x * 4), 90, a);
        }
    CPixelSDL alpha(SDL_DisplayFormatAlpha(raw));
    // Colour keyed, as keyed buffers are: magenta outside the disc.
    CPixelSDL keyed(SDL_DisplayFormat(raw), kDefaultColorKey, "");
    // The key colour is painted after the conversion, mapped with this surface's own format and
    // stepped by its own pitch.
    SDL_Surface* k = keyed.GetRawSurface();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 32) * (x - 32) + (y - 32) * (y - 32) >= 1024)
                static_cast<Uint32*>(k->pixels)[y * (k->pitch / 4) + x] = SDL_MapRGB(k->format, 255, 0, 255);
    SDL_FreeSurface(raw);

    Compare("64x64 per-pixel alpha", &alpha, &screen);
    Compare("64x64 colour key", &keyed, &screen);
    Gfx::ReleaseFactory();
    SDL_Quit();
    return 0;
}
