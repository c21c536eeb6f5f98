// The bound on a picture's declared size, checked before SDL_image decodes it. Each of SDL_image's
// readers makes its surface at the size the file's header declares before it reads a pixel, so a file of
// a few kilobytes can ask for gigabytes. IsDeclaredSizePossible picks the reader SDL_image 1.2 would
// pick (with the type hint "TGA", in any case, the TGA reader, which has no magic; otherwise the first
// reader whose magic matches, in SDL_image's order), reads the width and height that reader makes its
// surface from, and answers whether Gfx::IsSurfaceSizePossible allows them at 4 bytes a pixel (the
// factory converts every picture to the 32-bit display format). Bytes no reader takes, and GIF and PCX
// (IsLoadablePicture bounds those) pass; so do headers too short to hold a size where the reader fails
// then. The BMP and icon readers go on with what a short read leaves instead: a BMP, icon or cursor cut
// before the header fields its surface is made from, a file of less than 6 bytes that starts as an
// icon, and a run-length TGA cut before its first packet are refused.
//
//     if (IsLoadablePicture(bytes) && IsDeclaredSizePossible(bytes, extension))
//         surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, extension);
#pragma once

#include <string>

namespace tarn
{

// bytes: the whole file; type: the type hint SDL_image is given (the file name's extension).
bool IsDeclaredSizePossible(const std::string& bytes, const std::string& type);

} // namespace tarn
