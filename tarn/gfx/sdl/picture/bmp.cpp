#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/readerfields.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

} // namespace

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

const PictureReader kCurReader = {"CUR", [](const std::string& b) { return IsIcon(b, 2); }, IconFits,
                                  nullptr};
const PictureReader kIcoReader = {"ICO", [](const std::string& b) { return IsIcon(b, 1); }, IconFits,
                                  nullptr};
const PictureReader kBmpReader = {"BMP", [](const std::string& b) { return HasText(b, 0, "BM"); }, BmpFits,
                                  nullptr};

} // namespace tarn
