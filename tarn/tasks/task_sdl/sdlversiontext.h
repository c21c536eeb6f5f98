// SDLVersionText: an SDL version as "major.minor.patch" (1.2.15), for the tasks' start-up lines.
#pragma once

#include <SDL_version.h>

#include <string>

namespace tarn
{

std::string SDLVersionText(const SDL_version& version);

} // namespace tarn
