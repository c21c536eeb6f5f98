// Test helper for runs under Xvfb: the content of SDL's window as ImageMagick's import reads it from the
// X server, loaded back as a surface the caller frees; null when it cannot be read.
#pragma once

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
    const std::string command = "import -window " + std::to_string(info.info.x11.window) + " " + file;
    if (std::system(command.c_str()) != 0)
        return nullptr;
    return IMG_Load(file.c_str());
}

} // namespace test
} // namespace tarn
