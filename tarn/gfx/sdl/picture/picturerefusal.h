// Whether a picture's bytes may go to SDL_image, and why not. SDL_image picks its reader by the file's
// content (with the type hint "TGA", in any case, the TGA reader, which has no magic), so any picture
// name can reach any reader. The content is checked by the reader whose magic matches whatever the hint
// (what SDL_image's readers cannot finish is refused: picturereaders.h), then the declared size by the
// reader SDL_image would pick, against the load bound (picturebound.h). Each refusal is a reason for
// the log; "" passes. Bytes no reader takes pass.
//
//     const std::string why = PictureRefusal(bytes, extension);
//     if (why.empty())
//         surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, extension);
#pragma once

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <string>

namespace tarn
{

// bytes: the whole file; type: the type hint SDL_image is given (the file name's extension).
std::string PictureRefusal(const std::string& bytes, const std::string& type);

// Why the content cannot be finished by the reader whose magic matches, or "".
std::string PictureContentRefusal(const std::string& bytes);

inline bool IsLoadablePicture(const std::string& bytes)
{
    return PictureContentRefusal(bytes).empty();
}

// Why the declared size is past the bound (or the header is cut where the reader goes on), or "".
std::string DeclaredSizeRefusal(const std::string& bytes, const std::string& type);

inline bool IsDeclaredSizePossible(const std::string& bytes, const std::string& type)
{
    return DeclaredSizeRefusal(bytes, type).empty();
}

} // namespace tarn
