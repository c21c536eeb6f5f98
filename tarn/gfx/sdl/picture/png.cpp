#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsPng(const std::string& b)
{
    return HasText(b, 0, "\x89PNG");
}

// libpng takes the picture's kind from the IHDR chunk, which it requires first: width and height, 32 bits
// each, the bit depth and the colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA).
const int kGrey = 0, kRgb = 2, kPalette = 3;

// The colour type, -1 where the file ends before it.
int ColourType(const std::string& b)
{
    return Has(b, 25, 1) ? int(Byte(b, 25)) : -1;
}

// SDL_image reads palette and grey pictures to 1 byte a pixel, the others to 3 or 4.
std::string PngFits(const std::string& b)
{
    if (!Has(b, 16, 8))
        return "";
    const bool oneByte = ColourType(b) == kGrey || ColourType(b) == kPalette;
    return SizeRefusal("PNG", Be(b, 16, 4), Be(b, 20, 4), oneByte ? 1 : 4, HeldBytes(b));
}

// libpng inflates each compressed text chunk before the image data (zTXt, and iTXt with its compression
// flag) up to 8,000,000 bytes, its limit for a chunk, and deflate's data grows at most 1032 times:
// about a nanosecond a byte it inflates (measured: 8.2 s for 1,000 chunks of 8 KB). The bound keeps
// them to about 2 s of processor time here.
const std::uint64_t kLargestInflatedText = 2000ull * 1000 * 1000;

std::uint64_t InflatedText(const std::string& bytes, std::uint64_t data, std::uint64_t length)
{
    const bool ztxt = HasText(bytes, data - 4, "zTXt"), itxt = HasText(bytes, data - 4, "iTXt");
    if (!ztxt && !itxt)
        return 0;
    // The keyword up to its 0, then the compression method (zTXt), or flag and method (iTXt).
    const std::size_t keyword = bytes.find('\0', std::size_t(data));
    if (keyword == std::string::npos || keyword >= data + length ||
        (itxt && (!Has(bytes, keyword, 2) || Byte(bytes, keyword + 1) != 1)))
        return 0;
    return std::min<std::uint64_t>(1032 * (data + length - keyword), 8000000);
}

std::string PngRefusal(const std::string& bytes)
{
    // The chunks after the signature: length, type, data and CRC, up to the first IDAT's header.
    std::uint64_t at = 8, inflated = 0;
    for (;;)
    {
        if (!Has(bytes, at, 8))
            return "PNG cut before its image data (at byte " + std::to_string(at) +
                   "): libpng reads the stale chunk again for ever";
        if (HasText(bytes, at + 4, "IDAT"))
            return "";
        const std::uint64_t length = Be(bytes, at, 4);
        if (!Has(bytes, at + 8, length + 4))
            return "PNG chunk at byte " + std::to_string(at) + " of " + std::to_string(length) +
                   " bytes runs past the end of the file before the image data";
        inflated += InflatedText(bytes, at + 8, length);
        if (inflated > kLargestInflatedText)
            return "PNG whose compressed text chunks before its image data libpng could inflate to more "
                   "than " +
                   std::to_string(kLargestInflatedText) + " bytes (by the chunk at byte " +
                   std::to_string(at) + "), about 2 s of processor time";
        at += 12 + length;
    }
}

// SDL_image expands a grey PNG's transparent grey to an alpha channel: 2 bytes a pixel, grey then alpha,
// in a surface whose masks read them as red and green. An RGBA surface of its greys and alphas takes its
// place.
std::string GreyAndAlphaAsRgba(IPictureSurface& surface)
{
    const SurfaceView read = surface.Read();
    SurfaceView rgba;
    const std::string why = surface.MakeRgba(read.w, read.h, rgba);
    if (!why.empty())
        return why;
    for (int y = 0; y < read.h; ++y)
    {
        const std::uint8_t* from = read.pixels + y * read.pitch;
        std::uint8_t* to = rgba.pixels + y * rgba.pitch;
        for (int x = 0; x < read.w; ++x)
        {
            const std::uint32_t grey = from[2 * x], alpha = from[2 * x + 1];
            const std::uint32_t pixel = grey | grey << 8 | grey << 16 | alpha << 24;
            std::memcpy(to + 4 * x, &pixel, 4);
        }
    }
    return "";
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
bool ReadRgbaPng(const std::string& bytes, const SurfaceView& rgba, std::vector<png_bytep>& rows)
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
        if (png_get_image_width(png, info) == png_uint_32(rgba.w) &&
            png_get_image_height(png, info) == png_uint_32(rgba.h) && png_get_channels(png, info) == 4 &&
            png_get_bit_depth(png, info) == 8)
        {
            for (int y = 0; y < rgba.h; ++y)
                rows[std::size_t(y)] = rgba.pixels + y * rgba.pitch;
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
// SDL_image made is freed first.
std::string SixteenBitKeyAsAlpha(const std::string& bytes, IPictureSurface& surface)
{
    const int w = surface.Read().w, h = surface.Read().h;
    surface.FreeRead();
    std::vector<png_bytep> rows;
    try
    {
        rows.resize(std::size_t(h));
    }
    catch (const std::bad_alloc&)
    {
        return "Out of memory for the rows of the PNG read again with its transparent colour as alpha";
    }
    SurfaceView rgba;
    const std::string why = surface.MakeRgba(w, h, rgba);
    if (!why.empty())
        return why;
    if (!ReadRgbaPng(bytes, rgba, rows))
        return "libpng could not read the PNG again with its transparent colour as alpha";
    return "";
}

// The surface of a grey PNG (of any depth) with a transparent grey, and of a 16-bit RGB one with a
// transparent colour, made of the file's colours.
std::string CorrectPngSurface(const std::string& bytes, IPictureSurface& surface)
{
    if (!HasText(bytes, 12, "IHDR"))
        return "";
    if (ColourType(bytes) == kGrey && surface.Read().bytesPerPixel == 2)
        return GreyAndAlphaAsRgba(surface);
    if (ColourType(bytes) == kRgb && Byte(bytes, 24) == 16 && surface.Read().colourKeyed &&
        HasTransparentColour(bytes))
        return SixteenBitKeyAsAlpha(bytes, surface);
    return "";
}

} // namespace

const PictureReader kPngReader = {"PNG", IsPng, PngFits, PngRefusal, nullptr, CorrectPngSurface};

} // namespace tarn
