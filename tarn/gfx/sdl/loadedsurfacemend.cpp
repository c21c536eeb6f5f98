#include "tarn/gfx/sdl/loadedsurfacemend.h"

#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tarn/gfx/sdl/picture/readerfields.h"
#include "tarn/utils/file/filebytes.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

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

// Whether a PNG's chunks before its image data hold a transparent colour (tRNS).
bool HasTransparentColour(const std::string& bytes)
{
    for (std::uint64_t at = 8; Has(bytes, at, 8) && !HasText(bytes, at + 4, "IDAT");
         at += 12 + Be(bytes, at, 4))
        if (HasText(bytes, at + 4, "tRNS"))
            return true;
    return false;
}

// libpng's reads from the bytes, as SDL_image's from its stream.
struct CPngSource
{
    const std::string& bytes;
    std::size_t at;
};

void ReadPngBytes(png_structp png, png_bytep to, png_size_t n)
{
    CPngSource* source = static_cast<CPngSource*>(png_get_io_ptr(png));
    if (n > source->bytes.size() - source->at)
        png_error(png, "read past the end of the file");
    std::memcpy(to, source->bytes.data() + source->at, n);
    source->at += n;
}

// The pixels of an RGB PNG as RGBA of 8 bits a channel, its transparent colour made alpha by libpng
// before the channels are cut to 8 bits, through `rows` (one a row); false where libpng fails.
bool ReadRgbaPng(const std::string& bytes, SDL_Surface* rgba, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    CPngSource source{bytes, 0};
    // Set past the jump back of a failed read.
    volatile bool read = false;
    if (info && setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_read_fn(png, &source, ReadPngBytes);
        png_read_info(png, info);
        png_set_tRNS_to_alpha(png);
        png_set_strip_16(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_image_width(png, info) == png_uint_32(rgba->w) &&
            png_get_image_height(png, info) == png_uint_32(rgba->h) && png_get_channels(png, info) == 4 &&
            png_get_bit_depth(png, info) == 8)
        {
            for (int y = 0; y < rgba->h; ++y)
                rows[std::size_t(y)] = static_cast<png_bytep>(rgba->pixels) + y * rgba->pitch;
            png_read_image(png, rows.data());
            read = true;
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return read;
}

// SDL_image cuts a 16-bit RGB PNG's channels to 8 bits and keys the result on the low bytes of its
// transparent colour: the colour itself shows, and every colour whose high bytes are those low bytes is
// transparent. It is read again as RGBA, all 16 bits of each pixel compared with the colour; the surface
// SDL_image made is freed first. Null where memory, SDL or libpng fails.
SDL_Surface* SixteenBitKeyAsAlpha(const std::string& bytes, SDL_Surface* loaded)
{
    const int w = loaded->w, h = loaded->h;
    SDL_FreeSurface(loaded);
    std::vector<png_bytep> rows;
    try
    {
        rows.resize(std::size_t(h));
    }
    catch (const std::bad_alloc&)
    {
        SDL_SetError("Out of memory for the rows of the PNG read again with its transparent colour as alpha");
        return nullptr;
    }
    SDL_Surface* rgba =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
    if (rgba && !ReadRgbaPng(bytes, rgba, rows))
    {
        SDL_FreeSurface(rgba);
        SDL_SetError("libpng could not read the PNG again with its transparent colour as alpha");
        return nullptr;
    }
    return rgba;
}

// SDL_image makes an LBM's surface as wide as its lines, the width rounded up to 16, and shows the
// lines' padding as columns: the surface is cut to the width the header declares, its rows kept.
void CutLbmToItsWidth(const std::string& bytes, SDL_Surface* surface)
{
    const LbmHeader lbm = ReadLbmHeader(bytes);
    if (lbm.bmhd && lbm.w > 0 && int(lbm.w) < surface->w)
    {
        surface->w = int(lbm.w);
        SDL_SetClipRect(surface, nullptr);
    }
}

} // namespace

SDL_Surface* CorrectedPictureSurface(const std::string& bytes, SDL_Surface* loaded)
{
    if (!loaded)
        return nullptr;
    const PictureReader* reader = PictureReaderOf(bytes);
    if (reader == &kIcoReader || reader == &kCurReader)
        TakeIconAlpha(bytes, loaded);
    if (reader == &kLbmReader)
        CutLbmToItsWidth(bytes, loaded);
    // A grey PNG of any depth (colour type 0).
    const bool grey =
        reader == &kPngReader && HasText(bytes, 12, "IHDR") && Has(bytes, 25, 1) && Byte(bytes, 25) == 0;
    if (grey && loaded->format->BytesPerPixel == 2)
        return GreyAndAlphaAsRgba(loaded);
    // A 16-bit RGB PNG (bit depth 16, colour type 2) with a transparent colour.
    const bool rgb16 = reader == &kPngReader && HasText(bytes, 12, "IHDR") && Has(bytes, 25, 1) &&
                       Byte(bytes, 24) == 16 && Byte(bytes, 25) == 2;
    if (rgb16 && (loaded->flags & SDL_SRCCOLORKEY) && HasTransparentColour(bytes))
        return SixteenBitKeyAsAlpha(bytes, loaded);
    return loaded;
}

} // namespace tarn
