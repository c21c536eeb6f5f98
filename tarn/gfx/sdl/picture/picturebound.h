// The load bound on a picture's size, and the byte readers the picture readers' checks share (with those
// of filebytes.h). SDL_image's surface and its 32-bit copy live together while the factory converts it,
// so their bytes together stay within kLargestPictureLoadBytes. SDL 1.2 keeps a surface's pitch and a
// rectangle's sizes in 16 bits, and makes no surface wider than 16383 (rows of 4 bytes a pixel) or taller
// than 65535: a reader that does not look at what it got (XPM) goes on through null.
//
//     const std::string why = SizeRefusal("PNG", w, h, 4); // "PNG: ..." past the bound, else ""
#pragma once

#include "tarn/utils/file/filebytes.h"

#include <cstdint>
#include <string>

namespace tarn
{

const long long kLargestPictureLoadBytes = 512LL * 1024 * 1024;
const int kWidestPicture = 16383;
const int kTallestPicture = 65535;

// Why a picture of w x h whose read surface takes readBytesPerPixel bytes a pixel cannot be loaded
// within those bounds, or "". A side of 0 or less passes: it is left to the reader.
std::string PictureSizeRefusal(std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel);

// The same, the reason led by the format's name.
std::string SizeRefusal(const char* format, std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel);

// The reason for a header cut before the fields the reader makes its surface from.
std::string CutRefusal(const char* format, const char* what);

// isspace in the C locale, as the readers that parse text take it.
inline bool IsBlank(std::uint32_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// isdigit in the C locale.
inline bool IsDigit(std::uint32_t c)
{
    return c >= '0' && c <= '9';
}

} // namespace tarn
