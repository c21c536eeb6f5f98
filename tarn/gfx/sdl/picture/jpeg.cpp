#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

// libjpeg reads markers after the SOI up to the frame header (SOFn) as its marker reader does: bytes up
// to a 0xFF are skipped, as are fill bytes and stuffed zeros (0xFF 0x00); RSTn and TEM stand alone, and
// every other marker carries a 16-bit length that counts itself. The frame header holds the precision,
// then the height and the width, 16 bits each.
std::string JpegFits(const std::string& b)
{
    std::uint64_t at = 2;
    for (;;)
    {
        while (Has(b, at, 1) && Byte(b, at) != 0xff)
            ++at;
        while (Has(b, at, 1) && Byte(b, at) == 0xff)
            ++at;
        if (!Has(b, at, 1))
            return "";
        const std::uint32_t marker = Byte(b, at++);
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        // SOI, EOI or SOS before a frame: libjpeg fails.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda)
            return "";
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
            return !Has(b, at, 7) ? "" : SizeRefusal("JPEG", Be(b, at + 5, 2), Be(b, at + 3, 2), 4);
        if (!Has(b, at, 2))
            return "";
        // A length below 2 skips nothing after it.
        at += std::max<std::uint64_t>(Be(b, at, 2), 2);
    }
}

} // namespace

const PictureReader kJpegReader = {
    "JPG", [](const std::string& b) { return Has(b, 0, 2) && Be(b, 0, 2) == 0xffd8; }, JpegFits, nullptr};

} // namespace tarn
