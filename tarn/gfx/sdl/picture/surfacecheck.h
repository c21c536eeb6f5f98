// The check of the surface SDL_image hands back, before SDL converts it. SDL_image hands some headers'
// depths to SDL_CreateRGBSurface, whose format holds 8 bits of them. The surface is converted only with
// 1 to 4 bytes a pixel, as many as its bits need, a palette where they are 8 or fewer, rows as long as
// its width, and within the load bound (picturebound.h). The SDL side gives the view of the surface
// (loadedsurface.cpp).
//
//     const std::string why = SurfaceLayoutRefusal(view); // "" when SDL can convert it
#pragma once

#include "tarn/gfx/sdl/picture/ipicturesurface.h"

#include <string>

namespace tarn
{

std::string SurfaceLayoutRefusal(const SurfaceView& surface);

} // namespace tarn
