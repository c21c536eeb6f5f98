// Whether SDL 1.2's video subsystem is up: the guard in front of SDL's video calls and its event queue.
// Without the video device (a failed SDL_Init of video, or after SDL_Quit) SDL dereferences the missing
// device in the display-format conversions, the mode list and mode check, SDL_Flip, SDL_WM_SetIcon and
// SDL_CreateCursor, and its event queue does not exist. Caption, grab, warp, ShowCursor and blits between
// plain surfaces are safe in both states.
//
//     if (IsVideoUp())
//         SDL_WM_SetIcon(icon, nullptr);
#pragma once

namespace tarn
{

// SDL's video subsystem is initialised.
bool IsVideoUp();

} // namespace tarn
