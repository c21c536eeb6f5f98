#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <cstdint>

namespace tarn
{

namespace
{

std::string PcxRefusal(const std::string& bytes)
{
    if (bytes.size() < 128)
        return "PCX cut in its 128-byte header";
    // SDL_image reads the corners as signed and makes a surface of whatever size they span.
    auto corner = [&](std::size_t at)
    { return static_cast<int>(static_cast<std::int16_t>(std::uint32_t(Le(bytes, at, 2)))); };
    const long long w = static_cast<long long>(corner(8)) - corner(4) + 1;
    const long long h = static_cast<long long>(corner(10)) - corner(6) + 1;
    const std::uint32_t bits = Byte(bytes, 3);
    const std::uint32_t planes = Byte(bytes, 65);
    const std::uint32_t bytesPerLine = std::uint32_t(Le(bytes, 66, 2));
    if (w <= 0 || h <= 0)
        return "PCX of " + std::to_string(w) + " x " + std::to_string(h) +
               ": SDL_image's reader makes a surface of that size";
    const std::string size = SizeRefusal("PCX", w, h, bits == 8 && planes == 3 ? 3 : 1, HeldBytes(bytes));
    if (!size.empty())
        return size;
    if ((bits != 1 && bits != 8) || planes < 1 || planes > 4)
        return "PCX of " + std::to_string(bits) + " bits in " + std::to_string(planes) +
               " planes, which SDL_image reads not";
    // Debian's reader takes each line of 8 bits a plane as the width's bytes from the bytes per line it
    // read; lines of 1 bit it reads as far as they go.
    const long long needed = bits == 8 ? w : 1;
    if (bytesPerLine < needed || bytesPerLine > 0x7fff)
        return "PCX of " + std::to_string(bytesPerLine) + " bytes per line, where its width of " +
               std::to_string(w) + " at " + std::to_string(bits) + " bits needs " + std::to_string(needed) +
               " to 32767";
    return "";
}

} // namespace

const PictureReader kPcxReader = {"PCX",
                                  [](const std::string& b) {
                                      return Has(b, 0, 3) && Byte(b, 0) == 0x0a && Byte(b, 1) == 5 &&
                                             Byte(b, 2) <= 1;
                                  },
                                  nullptr, PcxRefusal};

} // namespace tarn
