// The GIF check's walk of the first image's LZW data as SDL_image's reader decodes it (gif.cpp reads the
// blocks up to it).
//
//     const std::string why = GifLzwRefusal(bytes, dataAt, codeSize, w * rowsRead); // "" when it finishes
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarn
{

// Why SDL_image's reader does not finish the image's LZW data within its pixels, as it decodes them, or
// "": it skips clear codes at the start (counted in its work), gives one pixel for the first code after
// them and after each clear code, the entry's pixels for each code after that, and stops at the end
// code, at the end of its data, or once it has given the image's pixels. Refused: a code above the table's
// next free entry (read as a first code, or later, the table could come to point back into itself), bits read
// where no byte was loaded, clear codes for ever from the old bytes after the end of the file, and more work
// than the reader may take (see giflzw.cpp). at: the first sub-block's size byte.
std::string GifLzwRefusal(const std::string& bytes, std::size_t at, int codeSize, std::uint64_t pixels);

} // namespace tarn
