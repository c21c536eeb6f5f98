// Sampled sound decoded by the engine (a leaf of soundfile.h): libsndfile decodes WAV (PCM of any size,
// float, A-law, u-law, IMA and MS ADPCM, extensible), AIFF and AIFF-C, 8SVX and MP3, libvorbisfile OGG
// Vorbis and libFLAC FLAC (a damaged frame skipped, frames past the declared length kept), from memory; the
// channels are mixed down (or up) to the device's with the usual weights, and libsoxr resamples to the
// device's rate, so that SDL's converter, which changes a rate only by factors of 2 and drops or rotates
// channels, has nothing left to do. Everything runs on the caller's thread.
//
//     CSoundFormat format;
//     if (ReadSoundFormat(bytes, format) && format.rate != deviceRate) ...
//     std::string wave, reason;
//     if (DecodeToWave(bytes, device, kLargest, wave, reason))   // a WAVE at the device's rate and channels
//         chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1);
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarn
{

// What a file's header declares, as the decoder reads it.
struct CSoundFormat
{
    int rate = 0;
    int channels = 0;
    int container = 0; // libsndfile's major format (SF_FORMAT_WAV, SF_FORMAT_OGG, ...)
};

// A device to decode for: its rate, its channels and its SDL sample format (AUDIO_S16LSB, AUDIO_U8, ...).
struct CSoundDevice
{
    int rate = 0;
    int channels = 0;
    unsigned format = 0;
};

// True with the format where the decoder opens the bytes.
bool ReadSoundFormat(const std::string& bytes, CSoundFormat& format);

// The weights that mix `from` channels into the device's `to` (1, 2, 4 or 6), row by output channel:
// the same channels are passed as they are, mono goes to the front pair, and more channels are mixed
// down with the usual weights (centre and surrounds at -3 dB, the low-frequency channel at -6 dB),
// scaled so that no output can pass full scale. The positions are WAVE's order (front left, front right,
// centre, low frequency, back left, back right, side left, side right; 7 channels: back centre before
// the sides) unless `positions` names each channel (libsndfile's SF_CHANNEL_MAP_* values).
std::vector<std::vector<float>> ChannelWeights(int from, int to, const std::vector<int>& positions);

// Decodes the bytes whole into a WAVE of 16-bit PCM (8-bit when the device's samples are 8 bits) at the
// device's rate and channels, at most `largest` bytes of samples. A FLAC frame the decoder cannot read is
// skipped; in the other formats it ends the sound there. False with the reason where the bytes do not decode,
// declare a rate or channels out of range, or decode to more than `largest`.
bool DecodeToWave(const std::string& bytes, const CSoundDevice& device, std::size_t largest,
                  std::string& wave, std::string& reason);

} // namespace tarn
