#include "tarn/gfx/sdl/loadedsurfacemend.h"

#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tarn/gfx/sdl/picture/readerfields.h"
#include "tarn/utils/file/filebytes.h"

#include <cstdint>
#include <cstring>

namespace tarn
{

namespace
{

// Whether any of the 32-bit pixels of w x h from `at` has an alpha.
bool HasAnyAlpha(const std::string& bytes, std::uint64_t at, std::uint64_t pixels)
{
    for (std::uint64_t i = 0; i < pixels; ++i)
        if (Byte(bytes, at + 4 * i + 3) != 0)
            return true;
    return false;
}

// SDL_image makes a 32-bit icon's alpha of its mask alone. Where any of its pixels has an alpha, those
// are its alpha, as every other reader takes them; one whose alphas are all 0 keeps its mask's.
void TakeIconAlpha(const std::string& bytes, SDL_Surface* surface)
{
    const std::uint64_t info = ChosenIconBitmap(bytes);
    if (!Has(bytes, info, 40) || Le(bytes, info + 14, 2) != 32 || surface->format->BytesPerPixel != 4)
        return;
    const std::uint64_t row = 4 * std::uint64_t(surface->w);
    const std::uint64_t pixels = std::uint64_t(surface->w) * std::uint64_t(surface->h);
    if (!Has(bytes, info + 40, row * std::uint64_t(surface->h)) || !HasAnyAlpha(bytes, info + 40, pixels))
        return;
    for (int y = 0; y < surface->h; ++y)
    {
        // The rows lie from the bottom up.
        const std::uint64_t from = info + 40 + row * std::uint64_t(surface->h - 1 - y);
        Uint8* to = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
        {
            Uint32 pixel = 0;
            std::memcpy(&pixel, to + 4 * x, 4);
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
            pixel =
                SDL_MapRGBA(surface->format, r, g, b, Uint8(Byte(bytes, from + 4 * std::uint64_t(x) + 3)));
            std::memcpy(to + 4 * x, &pixel, 4);
        }
    }
}

// SDL_image expands a grey PNG's transparent grey to an alpha channel: 2 bytes a pixel, grey then alpha,
// in a surface whose masks read them as red and green. The RGBA copy replaces it; null when SDL fails.
SDL_Surface* GreyAndAlphaAsRgba(SDL_Surface* loaded)
{
    SDL_Surface* rgba = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0x000000ff, 0x0000ff00,
                                             0x00ff0000, 0xff000000);
    if (rgba)
        for (int y = 0; y < loaded->h; ++y)
        {
            const Uint8* from = static_cast<const Uint8*>(loaded->pixels) + y * loaded->pitch;
            Uint8* to = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < loaded->w; ++x)
            {
                const Uint32 pixel =
                    SDL_MapRGBA(rgba->format, from[2 * x], from[2 * x], from[2 * x], from[2 * x + 1]);
                std::memcpy(to + 4 * x, &pixel, 4);
            }
        }
    SDL_FreeSurface(loaded);
    return rgba;
}

} // namespace

SDL_Surface* CorrectedPictureSurface(const std::string& bytes, SDL_Surface* loaded)
{
    if (!loaded)
        return nullptr;
    const PictureReader* reader = PictureReaderOf(bytes);
    if (reader == &kIcoReader || reader == &kCurReader)
        TakeIconAlpha(bytes, loaded);
    // A grey PNG of any depth (colour type 0).
    const bool grey =
        reader == &kPngReader && HasText(bytes, 12, "IHDR") && Has(bytes, 25, 1) && Byte(bytes, 25) == 0;
    if (grey && loaded->format->BytesPerPixel == 2)
        return GreyAndAlphaAsRgba(loaded);
    return loaded;
}

} // namespace tarn
