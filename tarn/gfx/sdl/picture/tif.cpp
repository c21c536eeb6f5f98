#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tarn
{

namespace
{

// The bytes of TIFF's integer types: BYTE, SHORT, LONG, LONG8 and their signed kinds; 0 for the others.
int TiffIntegerBytes(std::uint64_t type)
{
    switch (type)
    {
    case 1:
    case 6:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
        return 4;
    case 16:
    case 17:
        return 8;
    default:
        return 0;
    }
}

// libtiff reads the first directory, whose offset follows the byte order and 42. The width (tag 256)
// and the length (257) are one number each, of any integer type. libtiff keeps the first of two entries
// of one tag; every entry is checked.
std::string TiffFits(const std::string& b)
{
    const bool big = b[0] == 'M';
    auto number = [&](std::uint64_t at, int n) { return big ? Be(b, at, n) : Le(b, at, n); };
    if (!Has(b, 4, 4))
        return "";
    const std::uint64_t directory = number(4, 4);
    if (!Has(b, directory, 2))
        return "";
    const std::uint64_t count = number(directory, 2);
    std::uint64_t sides[2] = {0, 0};
    for (std::uint64_t i = 0, entry = directory + 2; i < count && Has(b, entry, 12); ++i, entry += 12)
    {
        const std::uint64_t tag = number(entry, 2);
        if ((tag != 256 && tag != 257) || number(entry + 4, 4) != 1)
            continue;
        // A value of more than 4 bytes stands at the offset the entry holds.
        const int size = TiffIntegerBytes(number(entry + 2, 2));
        const std::uint64_t at = size > 4 ? number(entry + 8, 4) : entry + 8;
        if (size == 0 || !Has(b, at, size))
            continue;
        const std::uint64_t value = number(at, size);
        sides[tag - 256] = std::max(sides[tag - 256], std::min<std::uint64_t>(value, INT_MAX));
    }
    return SizeRefusal("TIFF", sides[0], sides[1], 4);
}

} // namespace

const PictureReader kTifReader = {"TIF",
                                  [](const std::string& b) {
                                      return HasText(b, 0, std::string("II*\0", 4)) ||
                                             HasText(b, 0, std::string("MM\0*", 4));
                                  },
                                  TiffFits, nullptr};

} // namespace tarn
