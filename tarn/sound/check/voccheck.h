// The check a VOC file passes before libsndfile decodes it (a leaf of sounddecoder.h). libsndfile reads
// the samples of a sound data block (types 1 and 9, after an extended block, type 8) and of a text block
// before them, but takes the 8-bit samples of types 1 and 8 as PCM whatever their packing: Creative's
// 4-, 2.6- and 2-bit ADPCM would play as noise of the wrong length. Type 9's codecs it checks itself.
// SDL_mixer's own VOC reader is not given any file: it divides by zero, allocates 4 GiB or writes past
// its buffer on ordinary blocks.
//
//     if (IsVocContent(bytes) && !VocSamplesReadable(bytes, reason)) ... refused
#pragma once

#include <string>

namespace tarn
{

// A file SDL_mixer's effect loader takes for a VOC, by its first four bytes ("Crea").
bool IsVocContent(const std::string& bytes);

// False with the reason where a block of 8-bit samples (type 1, or an extended block, type 8) is packed.
// The blocks are walked from the end of the 26-byte header, where libsndfile reads them, to the first
// block of samples (type 1 or 9), the terminator (type 0) or the end of the bytes.
bool VocSamplesReadable(const std::string& bytes, std::string& reason);

} // namespace tarn
