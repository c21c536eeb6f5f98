/*
 * Joins the numbers with dots; std::to_string prints the byte-sized fields as digits, not
 * characters.
 */
#include "tarn/tasks/task_sdl/sdlversiontext.h"

namespace tarn
{

std::string SDLVersionText(const SDL_version& version)
{
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.patch);
}

} // namespace tarn
