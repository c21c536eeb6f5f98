#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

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

std::string PngRefusal(const std::string& bytes)
{
    // The chunks after the signature: length, type, data and CRC, up to the first IDAT's header.
    std::uint64_t at = 8;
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
        at += 12 + length;
    }
}

} // namespace

const PictureReader kPngReader = {"PNG", [](const std::string& b) { return HasText(b, 0, "\x89PNG"); },
                                  PngFits, PngRefusal};

} // namespace tarn
