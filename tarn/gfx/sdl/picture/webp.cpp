#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

namespace tarn
{

namespace
{

// The lossy form, the only one SDL_image takes: the VP8 key frame's header follows its 3-byte tag and
// start code, with a 14-bit width and height (the two bits above scale, which the decoder ignores). The
// reader decodes from a copy of the whole file of its own.
std::string WebpFits(const std::string& b)
{
    return !Has(b, 26, 4)
               ? ""
               : SizeRefusal("WEBP", Le(b, 26, 2) & 0x3fff, Le(b, 28, 2) & 0x3fff, 4, 2 * HeldBytes(b));
}

} // namespace

const PictureReader kWebpReader = {
    "WEBP", [](const std::string& b) { return HasText(b, 0, "RIFF") && HasText(b, 8, "WEBPVP8 "); }, WebpFits,
    nullptr};

} // namespace tarn
