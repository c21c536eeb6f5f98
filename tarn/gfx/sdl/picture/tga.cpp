#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

// The TGA header's width and height, 16 bits each, and its bits a pixel. A run-length picture (types 9
// to 11) must hold its first packet's count byte after its header, its id and its colour map and, when
// that packet is a run, the run's pixel: the reader takes them from reads that may get nothing, and
// fills pixels from them.
std::string TgaFits(const std::string& b)
{
    if (!Has(b, 12, 4))
        return "";
    const std::uint64_t map = Byte(b, 1) == 1 ? Le(b, 5, 2) * ((Byte(b, 7) + 7) / 8) : 0;
    const std::uint64_t type = Byte(b, 2);
    const std::uint64_t packet = 18 + Byte(b, 0) + map;
    if (type >= 9 && type <= 11 &&
        (!Has(b, packet, 1) || ((Byte(b, packet) & 0x80) && !Has(b, packet + 1, (Byte(b, 16) + 7) / 8))))
        return "TGA cut before its first run-length packet, which SDL_image's reader takes from bytes it did "
               "not read";
    const std::int64_t bits = Has(b, 16, 1) ? Byte(b, 16) : 32;
    return SizeRefusal("TGA", Le(b, 12, 2), Le(b, 14, 2), std::clamp<std::int64_t>((bits + 7) / 8, 1, 4),
                       HeldBytes(b));
}

} // namespace

const PictureReader kTgaReader = {"TGA", nullptr, TgaFits, nullptr, nullptr, nullptr};

} // namespace tarn
