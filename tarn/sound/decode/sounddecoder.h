// Sampled sound decoded by the engine (below the route, soundfile.h): libsndfile decodes WAV (PCM of any
// size, float, A-law, u-law, IMA and MS ADPCM, extensible), AIFF and AIFF-C and 8SVX, the engine's own
// reader VOC (every block: PCM, A-law or u-law, silence, repeats), libvorbisfile OGG Vorbis (every
// chained stream in turn, one set up at a time), libFLAC FLAC (a damaged frame skipped, frames past the
// declared length kept) and libmpg123 MP3 (to the end of the stream: tags skipped, junk resynced, joined
// files whole), from memory; the channels are mixed down (or up) to the device's with the
// usual weights, and libsoxr resamples to the device's rate, so that SDL's converter, which changes a
// rate only by factors of 2 and drops or rotates channels, has nothing left to do. A decode is bounded
// in its result, in the samples it reads and by a stop (a quit) asked between blocks and inside the
// decoder's reads; a length the header declares is checked before anything is decoded, also from a
// file's first bytes alone (HeaderRefuses). Everything runs on the caller's thread. The pipeline, in its
// order: the sources, one per library and the VOC reader (soundsource.h: sndfilesource.h,
// vorbissource.h, flacsource.h, mpg123source.h, vocsource.h, over memoryfile.h), the channel mix
// (channelmix.h), the sink with the resampler and the WAVE (samplesink.h, wavewriter.h), and the limits and
// reasons of the decode loop here (decodelimits.h).
//
//     CSoundFormat format;
//     if (ReadSoundFormat(bytes, format) && format.rate != deviceRate) ...
//     std::string wave, reason;
//     if (DecodeToWave(bytes, device, {kLargest, QuitAsked}, wave, reason))   // a WAVE for the device
//         chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1);
#pragma once

#include "tarn/sound/check/soundkind.h"
#include "tarn/sound/decode/channelmix.h"
#include "tarn/sound/decode/sounddevice.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tarn
{

// What a file's header declares, as the decoder reads it.
struct CSoundFormat
{
    int rate = 0;
    int channels = 0;
    int container = 0;     // libsndfile's major format (SF_FORMAT_WAV, SF_FORMAT_OGG, ...)
    double seconds = -1;   // the length the header declares, -1 where it declares none
    long long frames = -1; // likewise, in frames
};

// What bounds a decode: its result, and a question asked once the header has passed, then every 10 ms
// while it decodes (between blocks and inside the decoder's reads of the bytes).
struct CDecodeLimits
{
    std::size_t largest = 0;       // bytes of samples at the device's format
    std::function<bool()> stopped; // true stops the decode (a quit was asked for); may be empty
};

// True with the format where the decoder opens the bytes.
bool ReadSoundFormat(const std::string& bytes, CSoundFormat& format);

// Whether the decoder would refuse a file of `size` bytes by the length its header declares (more than
// `largest` bytes of samples for the device, or more samples to read than a decode reads), given only
// its first bytes: true with DecodeToWave's reason. False for what they leave open (an OGG declares its
// length on its last pages) and for every other refusal, which the whole file gives.
bool HeaderRefuses(const std::string& first, std::uint64_t size, const CSoundDevice& device,
                   std::size_t largest, std::string& reason);

// Decodes the bytes whole into a WAVE of 16-bit PCM (8-bit when the device's samples are 8 bits) at the
// device's rate and channels, at most limits.largest bytes of samples; the chained streams of an OGG one
// after the other, each converted from its own rate and channels. A FLAC frame the decoder cannot read is
// skipped, and so is a gap in an OGG; an MP3 goes on from the next frame libmpg123 finds, its frames of
// another rate or channels converted from theirs, and PCM plays the bytes it holds, damaged or not. False
// with the reason where the bytes do not decode or give no sample, declare a rate or channels out of range, a
// length or decode to more than the limits allow, or the stop answered true; `opened` (where given) says
// whether the decoder opened the bytes at all.
bool DecodeToWave(const std::string& bytes, const CSoundDevice& device, const CDecodeLimits& limits,
                  std::string& wave, std::string& reason, bool* opened = nullptr);

} // namespace tarn
