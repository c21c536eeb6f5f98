/*
 * Tests a surface's layout in steps, later ones relying on earlier ones, and returns the first
 * failure as text.
 */
#include "tarn/gfx/sdl/picture/surfacecheck.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

namespace tarn
{

std::string SurfaceLayoutRefusal(const SurfaceView& surface)
{
    const int bits = surface.bitsPerPixel;
    const int bytes = surface.bytesPerPixel;
    auto what = [&]
    {
        return "SDL_image's surface of " + std::to_string(surface.w) + " x " + std::to_string(surface.h) +
               ", " + std::to_string(bits) + " bits and " + std::to_string(bytes) + " bytes a pixel";
    };
    if (surface.w <= 0 || surface.h <= 0 || !surface.pixels)
        return what() + ", has no pixels";
    // Bits round up to whole bytes: 15 bits need (15 + 7) / 8 = 2, so 3 is refused.
    if (bytes < 1 || bytes > 4 || bytes != (bits + 7) / 8)
        return what() + ": SDL cannot convert that layout";
    if (bits <= 8 && !surface.hasPalette)
        return what() + ", has no palette";
    if (surface.pitch < surface.w * bytes)
        return what() + ", has rows of " + std::to_string(surface.pitch) + " bytes";
    // The width is above 0 by now. Row padding can raise the quotient past `bytes`: 1 pixel of 3
    // bytes in a 4-byte row gives 4.
    const std::string size = PictureSizeRefusal(surface.w, surface.h, surface.pitch / surface.w);
    if (!size.empty())
        return what() + ": " + size;
    return "";
}

} // namespace tarn
