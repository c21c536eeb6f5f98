// The check an AIFF file passes before SDL_mixer's AIFF readers see it (a leaf of soundfile.h). Both walk the
// chunks after "FORM" <size> "AIFF" (the effect loader also takes "8SVX", and "FORM" "FFIA" with the chunks
// right after) until they have the format and the samples, and never stop at the end of the bytes: past it
// they read stale values and walk on for ever. The effect loader steps over a pad byte after an odd
// chunk and reads "VHDR" and "BODY" too; the music loader reads chunks back to back. So a file is
// refused where the walk of its loader runs past the end before it has both, or where a header it
// reads is cut; where the effect loader would allocate no sample bytes or more than the file holds (it
// fails then and keeps the allocation); and where SDL's converter cannot take the format
// (IsConvertibleFormat, soundfile.h: 0 channels or a rate far from the device's abort it). Everything
// else goes to SDL_mixer as it is.
//
//     if (IsAiffContent(bytes) && !AiffLoaderFinishes(bytes, rate, SoundLoader::Music)) ... refuse
#pragma once

#include "tarn/tasks/task_sdl/soundfile.h"

#include <string>

namespace tarn
{

// A file SDL_mixer's AIFF readers take, by its first four bytes.
bool IsAiffContent(const std::string& bytes);

// False where that loader's AIFF reader cannot finish the bytes for a device mixing at deviceRate Hz.
bool AiffLoaderFinishes(const std::string& bytes, int deviceRate, SoundLoader loader);

} // namespace tarn
