/*
 * Turns an SDL surface into a TGA stream: the header, then the palette, then the rows from the
 * top. Each row is blitted into a one-line surface that already has the layout of the file, and
 * its bytes go out as they are or through the run-length coder. The functions taking a file name
 * run this stream writer inside an opener that owns the file and checks that the data arrived. A
 * failure after the header leaves what was already written in the stream.
 */
#include "tarn/gfx/sdl/savetga.h"

#include "tarn/gfx/sdl/cplainblit.h"
#include "tarn/gfx/sdl/pixelroutinesSDL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace tarn
{
namespace
{

// Low byte first, cut to 16 bits: 256 becomes 0, 1.
void Put16(Uint8* at, int value)
{
    at[0] = Uint8(value & 0xff);
    at[1] = Uint8((value >> 8) & 0xff);
}

// The data counts as one item, so a partial write does not answer 1. Size 0 is settled here
// because no item would be counted.
bool WriteAll(SDL_RWops* out, const void* data, int size)
{
    return size == 0 || SDL_RWwrite(out, data, size, 1) == 1;
}

} // namespace

// Width 200 at 3 bytes without repeats gives 600 + 1 + 2 = 603, exactly what raw packets of 128
// and 71 and a closing run of 1 take. A run in mid-row saves at least 2 bytes, which pays for its
// own header and for the raw packet started after it.
int TGARunLengthBufferSize(int width, int bytesPerPixel)
{
    return bytesPerPixel * width + width / 128 + 2;
}

// At 1 byte per pixel the row A A B B B becomes 0x01 A A 0x82 B: the pair is too short for a run
// and waits as raw until the run of three flushes it.
int EncodeTGARunLength(const Uint8* row, Uint8* out, int width, int bytesPerPixel)
{
    const int bpp = bytesPerPixel;
    Uint8* dst = out;
    int raw = 0; // first pixel not yet written
    int x = 0;
    while (x < width)
    {
        int n = 1;
        while (x + n < width && n < 128 && std::memcmp(row + x * bpp, row + (x + n) * bpp, bpp) == 0)
            ++n;
        // A run must save 2 bytes: three pixels at 1 byte each, two at 3 or 4. The run that
        // reaches the end of the row is written whatever its length, which also flushes the last
        // raw pixels.
        if ((n - 1) * bpp >= 2 || x + n == width)
        {
            while (raw < x)
            {
                int k = std::min(128, x - raw);
                *dst++ = Uint8(k - 1);
                std::memcpy(dst, row + raw * bpp, k * bpp);
                dst += k * bpp;
                raw += k;
            }
            *dst++ = Uint8(0x7f + n);
            std::memcpy(dst, row + x * bpp, bpp);
            dst += bpp;
            raw = x + n;
        }
        x += n;
    }
    return int(dst - out);
}

int SaveTGAStream(SDL_Surface* surface, SDL_RWops* out, int rle)
{
    // A surface without pixels would make an empty line surface for SDL to blit into.
    if (!HasPixels(surface))
    {
        SDL_SetError("cannot save an image without pixels as TGA");
        return -1;
    }
    SDL_PixelFormat* format = surface->format;
    if (format->BitsPerPixel < 8)
    {
        SDL_SetError("cannot save <8bpp images as TGA");
        return -1;
    }
    const bool mapped = format->BitsPerPixel == 8;
    const bool keyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
    const int colors = mapped && format->palette ? format->palette->ncolors : 0;
    // Deeper surfaces are widened to whole bytes per channel: a 16-bit one without an alpha mask
    // is saved with 24.
    const int depth = mapped ? 8 : (format->Amask ? 32 : 24);

    Uint8 header[18] = {0};
    header[1] = mapped ? 1 : 0;
    // Type 1 is colour-mapped, 2 true colour, and 8 more means run-length coded, so 10 is coded
    // true colour.
    header[2] = Uint8((mapped ? 1 : 2) + (rle ? 8 : 0));
    Put16(header + 5, colors);
    header[7] = mapped ? (keyed ? 32 : 24) : 0;
    Put16(header + 12, surface->w);
    Put16(header + 14, surface->h);
    header[16] = Uint8(depth);
    header[17] = Uint8(0x20 | (depth == 32 ? 8 : 0));
    if (!WriteAll(out, header, sizeof(header)))
        return -1;

    for (int i = 0; i < colors; ++i)
    {
        const SDL_Color& c = format->palette->colors[i];
        Uint8 entry[4] = {c.b, c.g, c.r, Uint8(keyed && Uint32(i) == format->colorkey ? 0 : 255)};
        if (!WriteAll(out, entry, keyed ? 4 : 3))
            return -1;
    }

    SDL_Surface* line;
    if (mapped)
        line = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, 1, 8, 0, 0, 0, 0);
    else
        line = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, 1, depth, 0xff0000, 0xff00, 0xff,
                                    depth == 32 ? 0xff000000 : 0);
    if (!line)
        return -1;
    // With the same palette on both sides the blit keeps the indices, which must match the colour
    // map written above.
    if (mapped && format->palette)
        SDL_SetColors(line, format->palette->colors, 0, colors);

    const int bpp = line->format->BytesPerPixel;
    std::unique_ptr<Uint8[]> packets;
    if (rle)
    {
        packets.reset(new (std::nothrow) Uint8[TGARunLengthBufferSize(surface->w, bpp)]);
        if (!packets)
        {
            SDL_SetError("out of memory");
            SDL_FreeSurface(line);
            return -1;
        }
    }

    bool complete = true;
    {
        // The block ends the life of plain before the return, after a failed row too.
        CPlainBlit plain(surface);
        for (int y = 0; y < surface->h; ++y)
        {
            SDL_Rect rect = {0, Sint16(y), Uint16(surface->w), 1};
            if (SDL_BlitSurface(surface, &rect, line, nullptr) < 0)
            {
                complete = false;
                break;
            }
            const Uint8* bytes = static_cast<const Uint8*>(line->pixels);
            bool written;
            // Both ways take width * bpp bytes, not the pitch: 5 pixels of 3 bytes are 15, while
            // SDL pads the line to 16.
            if (rle)
                written =
                    WriteAll(out, packets.get(), EncodeTGARunLength(bytes, packets.get(), surface->w, bpp));
            else
                written = WriteAll(out, bytes, surface->w * bpp);
            if (!written)
            {
                complete = false;
                break;
            }
        }
    }
    SDL_FreeSurface(line);
    return complete ? 0 : -1;
}

// Opening empties an existing file before write is called.
int WriteThroughFile(const char* file, const std::function<int(SDL_RWops*)>& write)
{
    FILE* fp = std::fopen(file, "wb");
    if (!fp)
    {
        SDL_SetError("Couldn't open %s", file);
        return -1;
    }
    // The 0 keeps SDL_RWclose from closing fp, which is still needed for the checks below.
    SDL_RWops* out = SDL_RWFromFP(fp, 0);
    int result = out ? write(out) : -1;
    if (out)
        SDL_RWclose(out);
    // Buffered data may fail only when flushed, so a successful write is not enough.
    if (std::fflush(fp) != 0 || std::ferror(fp))
        result = -1;
    if (std::fclose(fp) != 0)
        result = -1;
    return result;
}

int SaveTGAFile(SDL_Surface* surface, const char* file, int rle)
{
    return WriteThroughFile(file, [&](SDL_RWops* out) { return SaveTGAStream(surface, out, rle); });
}

int SaveTGAUncompressed(SDL_Surface* surface, const char* file)
{
    return SaveTGAFile(surface, file, 0);
}

} // namespace tarn
