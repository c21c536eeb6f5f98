// The check a picture file passes before SDL_image sees it: it refuses what SDL_image's readers cannot
// finish. SDL_image picks its reader by the file's content, so any picture name can reach any reader:
// an XPM or an XCF (by content) is refused, since the engine's data use none (the XPM reader reads
// through null on malformed input, the XCF reader reads on past the end of a cut file); a GIF is read
// as SDL_image reads it, up to its first image and through that image's pixels (see IsFinishableGif); a
// PCX must span a sane size (its reader makes a surface of a negative width); a PNG's chunks must lie
// whole in the file up to its image data (see IsFinishablePng). A GIF or PCX whose surface could not be
// made at the display's 32 bits (Gfx::IsSurfaceSizePossible) is refused too. Other pictures pass as
// they are (picturesize.h bounds their declared sizes).
//
//     if (IsLoadablePicture(bytes))
//         surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, extension);
#pragma once

#include <string>

namespace tarn
{

bool IsLoadablePicture(const std::string& bytes);

// The bytes start as a GIF that SDL_image's reader finishes: the header, the colour tables and the
// blocks before the first image lie inside them (the reader passes over stray bytes between blocks and
// loops for ever at the end of the file inside an extension, or after a graphic control extension
// without its block), the first image has a size, and its LZW data reaches its end, its end code or its
// pixels with no code above the table's next free entry and no bits taken from where the reader loaded
// nothing. What follows the first image's pixels is never read.
bool IsFinishableGif(const std::string& bytes);

// The bytes hold a PNG's signature and every chunk before the first IDAT whole, and that IDAT's length
// and type. libpng reads each chunk before the image data whole, and SDL_image's read callback passes
// over a short read: a chunk cut by the end of the file is read from what earlier reads left in
// libpng's buffers, and libpng may take the same stale chunk again and again for ever ("CRC error"
// without end). A file cut there holds no image data, so it could never load. A file cut in its image
// data fails in libpng, and what follows the image data is never read.
bool IsFinishablePng(const std::string& bytes);

} // namespace tarn
