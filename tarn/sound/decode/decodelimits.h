// What a decode plays and how far it goes (sounddecoder.h): the rates and channels it plays, the samples
// it reads for the bytes of its largest result, and the reasons it gives where the header or the result
// passes them.
//
//     if (!Playable(source.rate, source.channels, device, reason) ||
//         !DeclaredFits(source, device, largest, expected, reason)) ... refused before any decoding
#pragma once

#include "tarn/sound/decode/sounddevice.h"
#include "tarn/sound/decode/soundsource.h"

#include <cstddef>
#include <string>

namespace tarn
{

// A decode reads at most this many samples of the source for each byte of its largest result: four
// times the samples of a 16-bit result, so that a stereo file at up to twice the device's rate is bounded
// by its result alone.
const std::size_t kSourceSamplesPerByte = 2;
// Frames decoded at a time.
const long kBlock = 4096;

// Whether the decoder plays this many channels at this rate for the device; else false with the reason.
bool Playable(long long rate, int channels, const CSoundDevice& device, std::string& reason);

std::string TooLargeReason(std::size_t largest);
std::string TooLongReason(std::size_t samples);

// The bytes of a sample at the device's format: 1 or 2.
std::size_t BytesPerSample(const CSoundDevice& device);

// Whether the length the source's header declares fits in `largest` bytes of samples at the device's
// format (`expected` of them), and within the samples a decode reads; else false with the reason.
bool DeclaredFits(const CSoundSource& source, const CSoundDevice& device, std::size_t largest,
                  double& expected, std::string& reason);

} // namespace tarn
