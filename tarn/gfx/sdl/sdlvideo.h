// The guard in front of SDL 1.2's video calls. Without the video device (a failed SDL_Init of video, or
// after SDL_Quit) SDL dereferences the missing device in the display-format conversions, the mode list
// and mode check, SDL_Flip, SDL_WM_SetIcon and SDL_CreateCursor; without a screen surface (no mode set,
// or one SDL refused) the conversions answer null and SDL_Flip(NULL) crashes. Caption, grab, warp,
// ShowCursor, the event poll and blits between plain surfaces are safe in both states.
//
//     if (IsVideoUp())
//         SDL_WM_SetIcon(icon, nullptr);
//     SDL_Surface* converted = ToDisplayFormat(surface, true); // null without a screen surface
//
// The converted surface belongs to the caller; the given one stays the caller's too.
#pragma once

#include <SDL.h>

namespace tarn
{

// SDL's video subsystem is initialised.
bool IsVideoUp();

// SDL_DisplayFormatAlpha (alpha) or SDL_DisplayFormat of the surface; null while no screen surface exists
// and for a surface without pixels (null, or of width or height 0).
SDL_Surface* ToDisplayFormat(SDL_Surface* surface, bool alpha);

} // namespace tarn
