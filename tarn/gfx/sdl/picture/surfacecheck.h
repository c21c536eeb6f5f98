// The check of the surface SDL_image hands back, before SDL converts it. SDL_image hands some headers'
// depths to SDL_CreateRGBSurface, whose format holds 8 bits of them. The surface is converted only with
// 1 to 4 bytes a pixel, as many as its bits need, a palette where they are 8 or fewer, rows as long as
// its width, and within the load bound (picturebound.h). The SDL side fills the layout from the surface
// (loadedsurface.h).
//
//     const std::string why = SurfaceLayoutRefusal(layout); // "" when SDL can convert it
#pragma once

#include <string>

namespace tarn
{

struct SurfaceLayout
{
    int w = 0, h = 0;
    int bitsPerPixel = 0, bytesPerPixel = 0;
    int pitch = 0;
    bool hasPixels = false;
    bool hasPalette = false;
};

std::string SurfaceLayoutRefusal(const SurfaceLayout& surface);

} // namespace tarn
