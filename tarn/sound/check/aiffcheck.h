// The check an AIFF file passes before SDL_mixer's AIFF music reader streams it (a leaf of soundfile.h).
// The reader walks the chunks after "FORM" <size> "AIFF" back to back until it has the format and the
// samples, and never stops at the end of the bytes: past it it reads stale values and walks on for ever.
// So a file is refused where the walk runs past the end before it has both, or where a header it reads
// is cut, and where SDL's converter cannot take the format (IsConvertibleFormat, sdlrules.h: 0 channels
// or a rate far from the device's abort it). The reader takes samples of 8 or 16 bits only, and plays
// the frames COMM declares: a file is also refused where its samples are of another size, or where
// COMM's frames are not those SSND holds (the decoder plays those). Everything else goes to SDL_mixer as
// it is.
//
//     if (IsAiffContent(bytes) && !AiffLoaderFinishes(bytes, rate)) ... decode it instead
#pragma once

#include "tarn/sound/check/sdlrules.h"

#include <string>

namespace tarn
{

// A file SDL_mixer's AIFF readers take, by its first four bytes.
bool IsAiffContent(const std::string& bytes);

// False where SDL_mixer's AIFF music reader cannot finish the bytes for a device mixing at deviceRate Hz.
bool AiffLoaderFinishes(const std::string& bytes, int deviceRate);

} // namespace tarn
