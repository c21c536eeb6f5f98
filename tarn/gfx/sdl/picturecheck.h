// The check a picture file passes before SDL_image sees it. SDL_image picks its reader by the file's
// content, and its XPM and GIF readers read through null on malformed input, so any picture name can
// reach them: an XPM (by content) is refused, since the engine's data use none, a GIF's block structure
// (header, colour tables, image sizes, sub-blocks, the block of a graphic control extension) must lie
// inside the file, with each image's LZW data decoding as SDL_image's reader decodes it to its end code
// within the image's pixels (the reader skips clear codes for as long as they come and overruns its
// stack on a code beyond its table), and a PCX must span a sane size (its reader makes a surface of a
// negative width). Other pictures pass as they are.
//
//     if (IsLoadablePicture(bytes))
//         surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, extension);
#pragma once

#include <string>

namespace tarn
{

bool IsLoadablePicture(const std::string& bytes);

// The bytes start as a GIF, every block of it lies inside them, up to the trailer or the end, and each
// image's LZW data reaches its end code in bounded work.
bool IsWholeGif(const std::string& bytes);

} // namespace tarn
