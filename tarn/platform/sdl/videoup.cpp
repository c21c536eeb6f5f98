/*
 * Asks SDL on each call, so the answer follows SDL_Quit at once.
 */
#include "tarn/platform/sdl/videoup.h"

#include <SDL.h>

namespace tarn
{

bool IsVideoUp()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace tarn
