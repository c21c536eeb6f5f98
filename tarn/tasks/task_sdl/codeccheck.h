// The check an OGG Vorbis file passes before SDL_mixer's music reader streams it (a leaf of
// soundfile.h). The reader gives SDL's converter the rate and channels of each chained stream's Vorbis
// identification header, unchecked: a rate of 0 makes it recurse without end, one far from the device's
// overruns its list of 10 filters, and a rate that is not the device's times a power of 2 plays at the
// wrong pitch. EveryVorbisHeader asks about each such header on a first page (libvorbisfile reads those of
// each chained stream; a page whose checksum fails is skipped, as libogg skips it).
//
//     if (!EveryVorbisHeader(bytes, [](long long channels, long long rate) { return ...; })) ... decode
#pragma once

#include <functional>
#include <string>

namespace tarn
{

// False where the accepts answers false for the channels and rate of a Vorbis identification header of
// an OGG file; true for every other file.
bool EveryVorbisHeader(const std::string& bytes, const std::function<bool(long long, long long)>& accepts);

} // namespace tarn
