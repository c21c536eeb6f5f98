// The load bound on a picture's size. What showing a picture holds at its peak stays within
// kLargestPictureLoadBytes. While a reader decodes, the file's bytes and SDL_image's surface live
// together; while the factory converts it to the 32-bit display format, that surface and its copy; once
// shown, the copy and the sprite's background buffer of its size. SDL 1.2 makes no surface wider than
// 16383 (its pitch is 16-bit at 4 bytes a pixel) or taller than 65535, and its rectangles' y is a
// Sint16: a blit reaches no row past 32767, so no taller picture can be shown whole. A reader that does
// not look at what it got (XPM) goes on through null. The byte readers of filebytes.h come with it.
//
//     const std::string why = SizeRefusal("PNG", w, h, 4, HeldBytes(bytes)); // "PNG: ..." past it, else ""
#pragma once

#include "tarn/utils/file/filebytes.h"

#include <cstdint>
#include <string>

namespace tarn
{

const long long kLargestPictureLoadBytes = 512LL * 1024 * 1024;
const int kWidestPicture = 16383;
const int kTallestPicture = 32768;

// Why a picture of w x h whose read surface takes readBytesPerPixel bytes a pixel cannot be shown
// within those bounds, or "". heldBytes: what the reader holds beside its surface while it decodes (the
// file's bytes, its own buffers). A side of 0 or less passes: it is left to the reader.
std::string PictureSizeRefusal(std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel,
                               std::int64_t heldBytes = 0);

// The same, the reason led by the format's name.
std::string SizeRefusal(const char* format, std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel,
                        std::int64_t heldBytes);

// The file's bytes, which the factory holds while SDL_image reads them.
inline std::int64_t HeldBytes(const std::string& bytes)
{
    return std::int64_t(bytes.size());
}

} // namespace tarn
