// The one adapter between SDL_image and the picture readers' rules (picture/picturereaders.h): SDL_image's
// surface of a picture's bytes, mended and checked before it reads them, the surface checked before any
// SDL call on it (picture/surfacecheck.h), then corrected by its reader through a plain view of its pixels
// and format (picture/ipicturesurface.h). The caller owns the surface it gets.
//
//     std::string why;
//     SDL_Surface* surface = LoadPictureSurface(bytes, "data/gfx/a.png", why); // null: the reason in why
#pragma once

#include <SDL.h>

#include <string>

namespace tarn
{

// bytes: the file's bytes, mended in place; file: its name, whose extension is SDL_image's type hint
// (which it needs only for TGA). Null where a check refuses the bytes or the surface, or SDL_image or a
// correction fails, with the reason in `why`. Memory that runs out throws std::bad_alloc.
SDL_Surface* LoadPictureSurface(std::string& bytes, const std::string& file, std::string& why);

// Why SDL cannot convert the surface SDL_image made, or "".
std::string LoadedSurfaceRefusal(const SDL_Surface* surface);

} // namespace tarn
