// The check an OGG Vorbis file passes before SDL_mixer's music reader streams it (a leaf of
// soundfile.h). The reader gives SDL's converter the rate and channels of each chained stream's Vorbis
// identification header, unchecked: a rate of 0 makes it recurse without end, one far from the device's
// overruns its list of 10 filters, and a rate that is not the device's times a power of 2 plays at the
// wrong pitch. The reader also reads on after libvorbisfile failed to set its decoder up for a stream
// (a setup header whose codebooks do not fill their trees): the second set-up, on what the first left,
// divides by zero on the audio thread. And it keeps the set-up of every stream of a chain (about 90 KB
// each). The checks walk the pages once (oggpages.h): each such header on a first page is asked about
// (libvorbisfile reads those of each chained stream), then that stream's three headers are read with
// libogg and libvorbis and its codebooks here; where the plays are asked for, the blocks of its audio
// packets are counted on, for the seconds it plays at the least (the reader loses a little at each change
// of stream, which soundroute.cpp bounds by them).
//
//     if (!OggReaderFinishes(bytes, [](long long channels, long long rate) { return ...; }, 32)) ... decode
#pragma once

#include "tarn/sound/check/stopcheck.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tarn
{

// A Vorbis stream as SDL_mixer's reader plays it: its rate and channels, and the seconds it plays at the
// least: the samples its granule positions declare, or the fewer its audio packets give (libvorbis
// overlaps each packet's block with the one before: half of each, a quarter from either side).
struct CVorbisPlay
{
    int rate = 0;
    int channels = 0;
    double seconds = 0;
};

// False where the accepts answers false for the channels and rate of a Vorbis identification header of
// an OGG file, or where that stream's headers do not read or give codebooks libvorbis's decoder sets up
// from, or where the walk of its pages is unfinished; true for every other file.
bool EveryVorbisHeader(const std::string& bytes, const std::function<bool(long long, long long)>& accepts);

// Whether SDL_mixer's music reader plays the OGG file through: it holds 1 to mostStreams Vorbis streams,
// each accepted and set up as EveryVorbisHeader asks, each declaring samples (a stream of headers alone,
// or cut before its sound, declares none), none ending in a packet left open or holding a page of
// another version than 0 (the reader plays silence for those), and the walk of its pages finished. Where
// true, the plays (where given) receive how the reader plays each stream.
bool OggReaderFinishes(const std::string& bytes, const std::function<bool(long long, long long)>& accepts,
                       std::size_t mostStreams, CStopCheck* stop = nullptr,
                       std::vector<CVorbisPlay>* plays = nullptr);

} // namespace tarn
