// Fields of a picture read as one of SDL_image's readers reads them, shared by its check and its repair
// (picturemend.h), and the bytes of a value written back.
//
//     const LbmHeader lbm = ReadLbmHeader(bytes);
//     if (lbm.ham && HamLargestColour(lbm.planes) > 255) ...
#pragma once

#include <cstdint>
#include <string>

namespace tarn
{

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

// The largest colour a HAM pixel of that many planes takes from the LBM reader's colour map.
std::uint64_t HamLargestColour(std::uint32_t planes);

// Where the info header lies that SDL_image's icon and cursor reader takes: the first of the directory's
// entries with the most colours (0 stands for 256); 0 without an entry.
std::uint64_t ChosenIconBitmap(const std::string& bytes);

// An XCF given values for the fields SDL_image's reader leaves unset, in place: each layer without
// offsets is given offsets (0, 0), without a visible property a visible one (as a new layer is); each
// channel without them an opacity of 0, black and invisible (what the reader shows where its memory
// holds 0). Each layer or channel that lacks one is copied once, as the reader reads it, with them, to
// the end of the file, and every entry naming it pointed there. Nothing changes where none lacks one,
// where the check refuses the file, or where the copies would take it past the load bound (its check
// then refuses it).
void DefineXcfUnsetFields(std::string& bytes);

// Four bytes of a value, for the bytes handed on to SDL_image.
inline std::string Be32Bytes(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

inline std::string Le32Bytes(std::uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

} // namespace tarn
