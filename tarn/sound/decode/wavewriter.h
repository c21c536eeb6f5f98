// The samples and the WAVE a decode writes (samplesink.h): 8- or 16-bit PCM at the device's rate and
// channels, its sizes filled in once the samples are there.
//
//     std::string wave = WaveHeader(device, 16);
//     PutSamples(values, count, 16, &wave[at]);   // after resizing the WAVE for them
//     FinishWave(wave);
#pragma once

#include "tarn/sound/decode/sounddevice.h"

#include <cstddef>
#include <string>

namespace tarn
{

// A sample of the decoder's scale (a 16-bit sample s is s / 32768) at the device's size, so that 8- and
// 16-bit sound comes out as it went in.
// Writes count samples at `out` and answers the end.
char* PutSamples(const float* values, std::size_t count, int bits, char* out);

// A WAVE header of PCM at the device's rate and channels, its sizes filled in by FinishWave.
std::string WaveHeader(const CSoundDevice& device, int bits);

// The bytes of WaveHeader's header.
const std::size_t kWaveHeader = 44;

// Fills in the sizes of a WAVE whose samples follow its header.
void FinishWave(std::string& wave);

} // namespace tarn
