// The guards in front of SDL 1.2's video calls: whether video is up (videoup.h), and the display-format
// conversion. Without a screen surface (no mode set, or one SDL refused) SDL's conversions answer null
// and SDL_Flip(NULL) crashes; without the video device the conversions dereference the missing device.
//
//     if (IsVideoUp())
//         SDL_WM_SetIcon(icon, nullptr);
//     SDL_Surface* converted = ToDisplayFormat(surface, true); // null without a screen surface
//
// The converted surface belongs to the caller; the given one stays the caller's too.
#pragma once

#include "tarn/platform/sdl/videoup.h"

#include <SDL.h>

namespace tarn
{

// SDL_DisplayFormatAlpha (alpha) or SDL_DisplayFormat of the surface; null while no screen surface exists
// and for a surface without pixels (null, or of width or height 0).
SDL_Surface* ToDisplayFormat(SDL_Surface* surface, bool alpha);

} // namespace tarn
