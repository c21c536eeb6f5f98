#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/xcfwalk.h"

#include <cstdint>

namespace tarn
{

namespace
{

// The canvas after the 14-byte signature, 32 bits each. The reader reads into a second surface of the
// canvas's size beside its result, freed before the conversion.
std::string XcfFits(const std::string& b)
{
    if (!Has(b, 14, 8))
        return "";
    const std::int64_t w = std::int64_t(Be(b, 14, 4));
    const std::int64_t h = std::int64_t(Be(b, 18, 4));
    const bool sized = w <= kWidestPicture && h <= kTallestPicture;
    return SizeRefusal("XCF", w, h, 4, HeldBytes(b) + (sized ? w * h * 4 : 0));
}

} // namespace

const PictureReader kXcfReader = {"XCF", [](const std::string& b) { return HasText(b, 0, "gimp xcf "); },
                                  XcfFits, [](const std::string& b) { return CXcfWalk(b).Refusal(); }};

} // namespace tarn
