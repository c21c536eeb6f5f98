#include "tarn/gfx/sdl/picture/picturebound.h"

namespace tarn
{

namespace
{

std::string Number(std::int64_t n)
{
    return std::to_string(n);
}

} // namespace

std::string PictureSizeRefusal(std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel)
{
    if (w <= 0 || h <= 0)
        return "";
    if (w > kWidestPicture)
        return "a width of " + Number(w) + ", past the " + Number(kWidestPicture) +
               " of an SDL 1.2 surface (its pitch is 16-bit)";
    if (h > kTallestPicture)
        return "a height of " + Number(h) + ", past the " + Number(kTallestPicture) +
               " of an SDL 1.2 surface (its rectangles' sizes are 16-bit)";
    const std::int64_t bytes = w * h * (readBytesPerPixel + 4);
    if (bytes > kLargestPictureLoadBytes)
        return Number(w) + " x " + Number(h) + " takes " + Number(bytes) + " bytes to load (" +
               Number(readBytesPerPixel) + " a pixel read, 4 converted), past the bound of " +
               Number(kLargestPictureLoadBytes);
    return "";
}

std::string SizeRefusal(const char* format, std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel)
{
    const std::string why = PictureSizeRefusal(w, h, readBytesPerPixel);
    return why.empty() ? why : std::string(format) + ": " + why;
}

std::string CutRefusal(const char* format, const char* what)
{
    return std::string(format) + " cut before its " + what +
           ", which SDL_image's reader takes from bytes it did "
           "not read";
}

} // namespace tarn
