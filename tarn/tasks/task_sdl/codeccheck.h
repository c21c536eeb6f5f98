// The check an OGG Vorbis file passes before SDL_mixer's music reader streams it (a leaf of
// soundfile.h). The reader gives SDL's converter the rate and channels of each chained stream's Vorbis
// identification header, unchecked: a rate of 0 makes it recurse without end, one far from the device's
// overruns its list of 10 filters, and a rate that is not the device's times a power of 2 plays at the
// wrong pitch. The reader also reads on after libvorbisfile failed to set its decoder up for a stream
// (a setup header whose codebooks do not fill their trees): the second set-up, on what the first left,
// divides by zero on the audio thread. EveryVorbisHeader asks about each such header on a first page
// (libvorbisfile reads those of each chained stream; a page whose checksum fails is skipped, as libogg
// skips it), then reads that stream's three headers with libogg and libvorbis and its codebooks itself.
//
//     if (!EveryVorbisHeader(bytes, [](long long channels, long long rate) { return ...; })) ... decode
#pragma once

#include <functional>
#include <string>

namespace tarn
{

// False where the accepts answers false for the channels and rate of a Vorbis identification header of
// an OGG file, or where that stream's headers do not read or give codebooks libvorbis's decoder sets up
// from; true for every other file.
bool EveryVorbisHeader(const std::string& bytes, const std::function<bool(long long, long long)>& accepts);

// Whether the last page of an OGG file (the last whose checksum holds and on which a packet ends)
// declares samples: a file of headers alone, or cut before its sound, declares none.
bool EndsWithSamples(const std::string& bytes);

} // namespace tarn
