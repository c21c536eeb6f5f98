#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/xcfwalk.h"

#include <cstdint>

namespace tarn
{

// The canvas after the 14-byte signature, 32 bits each. The reader reads into a second surface of the
// canvas's size beside its result, freed before the conversion.
std::string XcfSizeRefusal(const std::string& b, std::int64_t fileBytes)
{
    if (!Has(b, 14, 8))
        return "";
    const std::int64_t w = std::int64_t(Be(b, 14, 4));
    const std::int64_t h = std::int64_t(Be(b, 18, 4));
    const bool sized = w <= kWidestPicture && h <= kTallestPicture;
    return SizeRefusal("XCF", w, h, 4, fileBytes + (sized ? w * h * 4 : 0));
}

namespace
{

std::string XcfFits(const std::string& b)
{
    return XcfSizeRefusal(b, HeldBytes(b));
}

// What the reader cannot finish, then what its repair could not hold.
std::string XcfContentRefusal(const std::string& b)
{
    CXcfWalk walk(b);
    const std::string why = walk.Refusal();
    return why.empty() ? XcfCopiesRefusal(b, walk) : why;
}

} // namespace

const PictureReader kXcfReader = {"XCF", [](const std::string& b) { return HasText(b, 0, "gimp xcf "); },
                                  XcfFits, XcfContentRefusal};

} // namespace tarn
