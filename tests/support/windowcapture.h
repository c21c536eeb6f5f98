// Test helper for runs under Xvfb: the content of SDL's window as ImageMagick's import reads it from the
// X server, loaded back as a surface the caller frees; null when it cannot be read. On a busy machine
// the server may not show the window at once: the capture is tried until it succeeds (WaitUntil).
#pragma once

#include "tests/support/wait.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <string>

namespace tarn
{
namespace test
{

inline SDL_Surface* CaptureWindow(const std::string& file)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1)
        return nullptr;
    const std::string command =
        "import -window " + std::to_string(info.info.x11.window) + " " + file + " 2>/dev/null";
    SDL_Surface* shot = nullptr;
    WaitUntil(
        [&]
        {
            shot = std::system(command.c_str()) == 0 ? IMG_Load(file.c_str()) : nullptr;
            return shot != nullptr;
        },
        30);
    return shot;
}

} // namespace test
} // namespace tarn
