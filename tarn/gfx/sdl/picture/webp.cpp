#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <cstdint>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsWebp(const std::string& b)
{
    return HasText(b, 0, "RIFF") && HasText(b, 8, "WEBPVP8 ");
}

// The lossy form, the only one SDL_image takes: the VP8 key frame's header follows its 3-byte tag and
// start code, with a 14-bit width and height (the two bits above scale, which the decoder ignores). The
// reader decodes from a copy of the whole file of its own.
std::string WebpFits(const std::string& b)
{
    return !Has(b, 26, 4)
               ? ""
               : SizeRefusal("WEBP", Le(b, 26, 2) & 0x3fff, Le(b, 28, 2) & 0x3fff, 4, 2 * HeldBytes(b));
}

// libwebp's work: each pixel decoded, and each byte of coded data (a picture of noise takes most),
// counted in steps of about a nanosecond here (measured with SDL_image's reading and the conversion: 14
// a pixel, 75 a byte). The bound keeps a picture's decoding to about 2.5 s of processor time.
const std::int64_t kPixelSteps = 14, kByteSteps = 75;
const std::int64_t kLargestDecodeSteps = 2500LL * 1000 * 1000;

std::string WebpWorkRefusal(const std::string& b)
{
    if (!Has(b, 26, 4))
        return "";
    const std::int64_t pixels = std::int64_t(Le(b, 26, 2) & 0x3fff) * std::int64_t(Le(b, 28, 2) & 0x3fff);
    const std::int64_t steps = pixels * kPixelSteps + HeldBytes(b) * kByteSteps;
    if (steps <= kLargestDecodeSteps)
        return "";
    return "WEBP that would take libwebp " + std::to_string(steps) +
           " steps of about a nanosecond to decode (" + std::to_string(pixels) + " pixels of " +
           std::to_string(kPixelSteps) + " and " + std::to_string(b.size()) + " bytes of " +
           std::to_string(kByteSteps) + "), past the bound of " + std::to_string(kLargestDecodeSteps);
}

} // namespace

const PictureReader kWebpReader = {"WEBP", IsWebp, WebpFits, WebpWorkRefusal, nullptr, nullptr};

} // namespace tarn
