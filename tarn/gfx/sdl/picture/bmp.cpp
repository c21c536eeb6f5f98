#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/readerbytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarn
{

namespace
{

// SDL_image's check reads the reserved word, the kind and the count whether or not the file holds them: a
// file of less than 6 bytes that agrees with an icon's start as far as it goes is taken for one.
bool IsIcon(const std::string& b, std::uint64_t kind)
{
    const std::string start = std::string(2, '\0') + static_cast<char>(kind) + '\0';
    const std::size_t n = std::min<std::size_t>(b.size(), 4);
    return b.compare(0, n, start, 0, n) == 0 && (b.size() < 6 || Le(b, 4, 2) != 0);
}

bool IsCur(const std::string& b)
{
    return IsIcon(b, 2);
}

bool IsIco(const std::string& b)
{
    return IsIcon(b, 1);
}

bool IsBmp(const std::string& b)
{
    return HasText(b, 0, "BM");
}

// The reason for a header cut before the fields the reader makes its surface from.
std::string CutRefusal(const char* format, const char* what)
{
    return std::string(format) + " cut before its " + what +
           ", which SDL_image's reader takes from bytes it did not read";
}

// The bytes of a 40-byte info header the reader makes its surface from: up to the compression, and up
// to the colour count for a palette.
std::uint64_t InfoHeaderUsed(const std::string& b, std::uint64_t info)
{
    return Has(b, info + 14, 2) && Le(b, info + 14, 2) <= 8 ? 36 : 20;
}

// The bytes a pixel of the surface the BMP reader makes for a bit count: 1 for 8 bits or less (it widens
// 1 and 4 bits to 8), else the bits' bytes; 4 for a count SDL's 8-bit fields cannot hold (the surface
// check refuses those after the read).
std::int64_t BmpBytesPerPixel(std::uint64_t bits)
{
    return bits <= 8 ? 1 : bits <= 32 ? std::int64_t(bits + 7) / 8 : 4;
}

// The info header after the 14-byte file header: OS/2's of 12 bytes holds 16-bit sizes, every other kind
// 32-bit signed ones, a negative height giving rows from the top down. The reader takes what a short
// read leaves (stale or unset bytes) for the fields past the end of the file, so a file must hold the
// fields its surface is made from: the size, the depth, the compression, a palette's colour count, and
// the masks of 16 and 32 bits that follow the 40 bytes when the compression gives bit fields, or when
// the pixels do not follow the info header straight away.
std::string BmpFits(const std::string& b)
{
    if (!Has(b, 14, 4))
        return CutRefusal("BMP", "info header's size");
    const std::uint64_t infoSize = Le(b, 14, 4);
    if (infoSize == 12)
        return !Has(b, 14, 12) ? CutRefusal("BMP", "size and bit count")
                               : SizeRefusal("BMP", Le(b, 18, 2), Le(b, 20, 2),
                                             BmpBytesPerPixel(Le(b, 24, 2)), HeldBytes(b));
    if (!Has(b, 14, 20))
        return CutRefusal("BMP", "size, bit count and compression");
    const std::uint64_t depth = Le(b, 28, 2);
    const std::uint64_t compression = Le(b, 30, 4);
    const bool masks = (depth == 15 || depth == 16 || depth == 32) &&
                       (compression == 3 || (compression == 0 && Le(b, 10, 4) != 14 + infoSize));
    if (!Has(b, 14, masks ? 56 : InfoHeaderUsed(b, 14)))
        return CutRefusal("BMP", masks ? "colour masks" : "colour count");
    const std::int64_t h = static_cast<std::int32_t>(Le(b, 22, 4));
    return SizeRefusal("BMP", static_cast<std::int32_t>(Le(b, 18, 4)), h < 0 ? -h : h,
                       BmpBytesPerPixel(depth), HeldBytes(b));
}

// Where the info header lies that the icon and cursor reader takes: the first of the directory's entries
// with the most colours (0 stands for 256); 0 without an entry.
std::uint64_t ChosenIconBitmap(const std::string& bytes)
{
    std::uint64_t chosen = 0;
    std::uint64_t most = 0;
    const std::uint64_t count = Has(bytes, 4, 2) ? Le(bytes, 4, 2) : 0;
    for (std::uint64_t entry = 6; entry < 6 + 16 * count && Has(bytes, entry, 16); entry += 16)
    {
        const std::uint64_t colours = Byte(bytes, entry + 2) == 0 ? 256 : Byte(bytes, entry + 2);
        if (colours > most)
        {
            most = colours;
            chosen = Le(bytes, entry + 12, 4);
        }
    }
    return chosen;
}

// An icon or cursor: the reader reads the whole directory, takes the first entry with the most colours
// (0 stands for 256) and makes its 32-bit surface from the 40-byte info header the entry points at, at
// half the height given there (the other half is the mask). The directory and the chosen info header's
// fields (as a BMP's) must lie in the file; another size of info header fails in the reader. Every
// entry's size is checked, so the choice does not matter for the bound.
std::string IconFits(const std::string& b)
{
    const std::uint64_t count = Le(b, 4, 2);
    if (!Has(b, 0, 6) || !Has(b, 6, 16 * count))
        return CutRefusal("ICO", "directory's entries");
    const std::uint64_t chosen = ChosenIconBitmap(b);
    for (std::uint64_t entry = 6; entry < 6 + 16 * count; entry += 16)
    {
        const std::uint64_t info = Le(b, entry + 12, 4);
        if (Has(b, info, 12) && Le(b, info, 4) == 40)
        {
            const std::string why =
                SizeRefusal("ICO", static_cast<std::int32_t>(Le(b, info + 4, 4)),
                            static_cast<std::int32_t>(Le(b, info + 8, 4)) / 2, 4, HeldBytes(b));
            if (!why.empty())
                return why;
        }
    }
    if (count != 0 &&
        (!Has(b, chosen, 4) || (Le(b, chosen, 4) == 40 && !Has(b, chosen, InfoHeaderUsed(b, chosen)))))
        return CutRefusal("ICO", "chosen bitmap's info header");
    return "";
}

// The icon reader's palette holds 256 entries of 4 bytes and takes as many as the info header's colour
// count from after the header; the pixels follow them. A count of 0 stands for 2^bits, but the reader
// takes 256 then whatever the bits (a picture of 1 or 4 bits is read from its pixels): the count is
// written out. Colours past a short palette are given black, which the reader shows where its memory
// holds 0.
void DefineIconPalette(std::string& bytes)
{
    const std::uint64_t info = ChosenIconBitmap(bytes);
    if (!Has(bytes, info, 40) || Le(bytes, info, 4) != 40 || Le(bytes, info + 16, 4) != 0)
        return;
    const std::uint64_t bits = Le(bytes, info + 14, 2);
    const std::uint64_t used = Le(bytes, info + 32, 4);
    if ((bits != 1 && bits != 4 && bits != 8) || used >= (1u << bits) || (used == 0 && bits == 8))
        return;
    const std::uint64_t paletteEnd = info + 40 + 4 * used;
    if (!Has(bytes, 0, paletteEnd))
        return;
    bytes.replace(info + 32, 4, Le32Bytes(1u << bits));
    if (used > 0)
        bytes.insert(paletteEnd, 4 * ((1u << bits) - used), '\0');
}

// Whether any of the 32-bit pixels from `at` has an alpha.
bool HasAnyAlpha(const std::string& bytes, std::uint64_t at, std::uint64_t pixels)
{
    for (std::uint64_t i = 0; i < pixels; ++i)
        if (Byte(bytes, at + 4 * i + 3) != 0)
            return true;
    return false;
}

// The surface's row y given the alphas of the file's row from `from` as SDL_MapRGBA maps an alpha into
// its format, its colours kept.
void TakeRowAlpha(const std::string& bytes, std::uint64_t from, const SurfaceView& surface, int y)
{
    std::uint8_t* to = surface.pixels + y * surface.pitch;
    for (int x = 0; x < surface.w; ++x)
    {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, to + 4 * x, 4);
        const std::uint32_t alpha = Byte(bytes, from + 4 * std::uint64_t(x) + 3);
        pixel = (pixel & surface.colourMask) |
                (((alpha >> surface.alphaLoss) << surface.alphaShift) & surface.alphaMask);
        std::memcpy(to + 4 * x, &pixel, 4);
    }
}

// SDL_image makes a 32-bit icon's alpha of its mask alone. Where any of its pixels has an alpha, those
// are its alpha, as every other reader takes them; one whose alphas are all 0 keeps its mask's.
std::string TakeIconAlpha(const std::string& bytes, IPictureSurface& surface)
{
    const SurfaceView read = surface.Read();
    const std::uint64_t info = ChosenIconBitmap(bytes);
    if (!Has(bytes, info, 40) || Le(bytes, info + 14, 2) != 32 || read.bytesPerPixel != 4)
        return "";
    const std::uint64_t row = 4 * std::uint64_t(read.w);
    const std::uint64_t pixels = std::uint64_t(read.w) * std::uint64_t(read.h);
    if (!Has(bytes, info + 40, row * std::uint64_t(read.h)) || !HasAnyAlpha(bytes, info + 40, pixels))
        return "";
    // The rows lie from the bottom up.
    for (int y = 0; y < read.h; ++y)
        TakeRowAlpha(bytes, info + 40 + row * std::uint64_t(read.h - 1 - y), read, y);
    return "";
}

} // namespace

const PictureReader kCurReader = {"CUR", IsCur, IconFits, nullptr, DefineIconPalette, TakeIconAlpha};
const PictureReader kIcoReader = {"ICO", IsIco, IconFits, nullptr, DefineIconPalette, TakeIconAlpha};
const PictureReader kBmpReader = {"BMP", IsBmp, BmpFits, nullptr, nullptr, nullptr};

} // namespace tarn
