/*
 * Turns a picture's size into a reason to refuse it, or an empty string, by checking each side
 * first and then the largest of three memory moments against the load bound.
 */
#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>

namespace tarn
{

namespace
{

std::string Number(std::int64_t n)
{
    return std::to_string(n);
}

} // namespace

std::string PictureSizeRefusal(std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel,
                               std::int64_t heldBytes)
{
    if (w <= 0 || h <= 0)
        return "";
    if (w > kWidestPicture)
        return "a width of " + Number(w) + ", past the " + Number(kWidestPicture) +
               " of an SDL 1.2 surface (its pitch is 16-bit)";
    if (h > kTallestPicture)
        return "a height of " + Number(h) + ", past the " + Number(kTallestPicture) +
               " rows an SDL 1.2 blit reaches (its rectangles' y is a Sint16)";
    // Read beside the held bytes, then read beside converted, then converted beside the background.
    const std::int64_t pixels = w * h;
    // Both sides are bounded by now, so the product is at most 16383 * 32768 and the small
    // multiples here stay far inside 64 bits. Below 4 bytes a pixel read, the second term is the
    // larger.
    const std::int64_t converted = std::max(pixels * (readBytesPerPixel + 4), pixels * 8);
    const std::int64_t bytes = std::max(pixels * readBytesPerPixel + heldBytes, converted);
    // The bound itself passes: 8192 x 8192 at 4 bytes with little held peaks at 67108864 * 8 =
    // 536870912, exactly 512 MiB.
    if (bytes <= kLargestPictureLoadBytes)
        return "";
    // The held bytes are named only where decoding is the peak, since otherwise they did not
    // decide it.
    return Number(w) + " x " + Number(h) + " takes " + Number(bytes) + " bytes at its peak (" +
           Number(readBytesPerPixel) + " a pixel read" +
           (bytes > converted ? " beside " + Number(heldBytes) + " bytes held" : std::string()) +
           ", 4 converted, 4 the sprite's background), past the bound of " + Number(kLargestPictureLoadBytes);
}

std::string SizeRefusal(const char* format, std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel,
                        std::int64_t heldBytes)
{
    const std::string why = PictureSizeRefusal(w, h, readBytesPerPixel, heldBytes);
    return why.empty() ? why : std::string(format) + ": " + why;
}

} // namespace tarn
