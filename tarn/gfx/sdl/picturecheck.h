// The checks a picture passes around SDL_image: before it, on the file's bytes, what SDL_image's readers
// cannot finish is refused; after it, a surface SDL cannot convert. SDL_image picks its reader by the
// file's content, so any picture name can reach any reader. A GIF is read as SDL_image reads it, up to
// its first image and through that image's pixels (see IsFinishableGif); a PNG's chunks must lie whole
// in the file up to its image data (see IsFinishablePng); an XPM must hold the strings its values
// declare; an XCF's offsets and sizes must lie in the file as its reader walks them; an ILBM of 24
// planes has no colour map, and its chunk sizes do not lead back; a PCX must span a sane size with lines
// as long as its width needs.
// GIF, PCX and XPM are bounded by the load bound here (picturesize.h); other pictures pass as they are
// (picturesize.h bounds their declared sizes). Each refusal is a reason for the log; "" passes.
//
//     std::string why = PictureContentRefusal(bytes);
//     if (why.empty())
//         surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, extension);
//     if (surface && (why = LoadedSurfaceRefusal(surface)).empty())
//         converted = SDL_DisplayFormatAlpha(surface);
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace tarn
{

std::string PictureContentRefusal(const std::string& bytes);

inline bool IsLoadablePicture(const std::string& bytes)
{
    return PictureContentRefusal(bytes).empty();
}

// SDL_image hands some headers' depths to SDL_CreateRGBSurface, whose format holds 8 bits of them. The
// surface is converted only with 1 to 4 bytes a pixel, as many as its bits need, a palette where they
// are 8 or fewer, rows as long as its width, and within the load bound.
std::string LoadedSurfaceRefusal(const SDL_Surface* surface);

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

// An LBM's chunks as SDL_image's reader walks them up to the BODY: each chunk's size padded to an even
// count, less what it read of it (a BMHD's 20 bytes, a colour map whole, a CAMG's 4 bytes, even from a
// chunk that says it is smaller), skipped with an int offset, so that a size of 2 GiB or more goes back.
// The last BMHD, colour map and CAMG count.
struct LbmHeader
{
    bool bmhd = false;
    bool body = false;
    bool pbm = false;
    std::uint32_t w = 0, h = 0, planes = 0, mask = 0;
    std::uint32_t cmap = 0; // the colour map's bytes
    bool ham = false, ehb = false;
    std::string refusal; // a walk the reader cannot finish
};
LbmHeader ReadLbmHeader(const std::string& bytes);

} // namespace tarn
