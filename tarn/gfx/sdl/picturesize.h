// The bound on a picture's declared size, checked before SDL_image decodes it. Each of SDL_image's
// readers makes its surface at the size the file's header declares before it reads a pixel, so a file of
// a few kilobytes can ask for gigabytes. IsDeclaredSizePossible picks the reader SDL_image 1.2 would
// pick (with the type hint "TGA", in any case, the TGA reader, which has no magic; otherwise the first
// reader whose magic matches, in SDL_image's order), reads the width and height that reader makes its
// surface from, and answers whether loading a picture of that size fits the load bound below (the factory
// converts every picture to the 32-bit display format). Bytes no reader takes, and GIF, PCX and XPM
// (IsLoadablePicture bounds those) pass; so do headers too short to hold a size where the reader fails
// then. The BMP and icon readers go on with what a short read leaves instead: a BMP, icon or cursor cut
// before the header fields its surface is made from, a file of less than 6 bytes that starts as an
// icon, and a run-length TGA cut before its first packet are refused.
//
// The load bound: SDL_image's surface and its 32-bit copy live together while the factory converts it,
// so their bytes together stay within kLargestPictureLoadBytes. SDL 1.2 keeps a surface's pitch and a
// rectangle's sizes in 16 bits, and makes no surface wider than 16383 (rows of 4 bytes a pixel) or
// taller than 65535: a reader that does not look at what it got (XPM) goes on through null.
//
//     const std::string why = DeclaredSizeRefusal(bytes, extension); // "" when it passes
//     if (IsLoadablePicture(bytes) && why.empty())
//         surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, extension);
#pragma once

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

// Why the declared size is past the bound (or the header is cut where the reader goes on), or "".
// bytes: the whole file; type: the type hint SDL_image is given (the file name's extension).
std::string DeclaredSizeRefusal(const std::string& bytes, const std::string& type);

inline bool IsDeclaredSizePossible(const std::string& bytes, const std::string& type)
{
    return DeclaredSizeRefusal(bytes, type).empty();
}

} // namespace tarn
