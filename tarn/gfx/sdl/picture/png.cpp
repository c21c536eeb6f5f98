#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

// libpng takes the size from the IHDR chunk, which it requires first: width and height, 32 bits each.
// SDL_image reads palette and grey pictures to 1 byte a pixel, the others to 3 or 4.
std::string PngFits(const std::string& b)
{
    if (!Has(b, 16, 8))
        return "";
    const bool oneByte = Has(b, 25, 1) && (Byte(b, 25) == 0 || Byte(b, 25) == 3);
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

} // namespace

const PictureReader kPngReader = {"PNG", [](const std::string& b) { return HasText(b, 0, "\x89PNG"); },
                                  PngFits, PngRefusal};

} // namespace tarn
