// What the factory corrects in the surface SDL_image hands back where a reader shows other colours than
// the file's: a grey PNG with a transparent grey is made RGBA (SDL_image makes 16 bits of grey and alpha
// that SDL reads as red and green), a 16-bit RGB PNG with a transparent colour is read again by libpng
// with all 16 bits of each pixel compared with the colour (SDL_image keys on its low bytes), and a
// 32-bit icon or cursor takes the alpha of its pixels, where they have one, not only its mask's, and an
// LBM is shown at the width it declares (SDL_image's surface is as wide as its lines, a multiple of 16). The
// bytes are those the reader read (picture/picturemend.h).
//
//     surface = IMG_LoadTyped_RW(...);
//     surface = CorrectedPictureSurface(bytes, surface); // frees what it replaces; null when it fails
#pragma once

#include <SDL.h>

#include <string>

namespace tarn
{

SDL_Surface* CorrectedPictureSurface(const std::string& bytes, SDL_Surface* loaded);

} // namespace tarn
