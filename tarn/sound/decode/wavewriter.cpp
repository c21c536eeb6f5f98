/*
 * Builds a PCM WAVE in a string: a header with zero sizes, then samples turned from floats into
 * little-endian integers, then the sizes, taken from the string's final length. FinishWave
 * therefore comes last, on a string that begins with the whole header.
 */
#include "tarn/sound/decode/wavewriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarn
{

namespace
{

void PutLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteLe(std::string& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

char* PutSamples(const float* values, std::size_t count, int bits, char* out)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        if (bits == 8)
        {
            // 8-bit samples are unsigned around 128: 0.5 gives 64 + 128 = 192, and 1.0 gives 256,
            // held to 255.
            const long sample = std::max(0L, std::min(255L, std::lrint(values[i] * 128.0f) + 128));
            *out++ = static_cast<char>(static_cast<std::uint8_t>(sample));
            continue;
        }
        // Any size but 8 is written as 16 bits, two bytes a sample; 1.0 scales to 32768 and is
        // held to 32767.
        const long sample = std::max(-32768L, std::min(32767L, std::lrint(values[i] * 32768.0f)));
        const std::uint16_t word = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample));
        *out++ = static_cast<char>(word & 0xFF);
        *out++ = static_cast<char>(word >> 8);
    }
    return out;
}

std::string WaveHeader(const CSoundDevice& device, int bits)
{
    std::string out = "RIFF";
    PutLe(out, 0, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(device.channels), 2);
    PutLe(out, static_cast<std::uint32_t>(device.rate), 4);
    // Bytes per second: 44100 Hz, 2 channels and 16 bits give 176400.
    PutLe(out, static_cast<std::uint32_t>(device.rate * device.channels * bits / 8), 4);
    PutLe(out, static_cast<std::uint32_t>(device.channels * bits / 8), 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    PutLe(out, 0, 4);
    return out;
}

void FinishWave(std::string& wave)
{
    // The RIFF size leaves out its own first 8 bytes: 1000 sample bytes give 1036 here and 1000
    // below.
    WriteLe(wave, 4, static_cast<std::uint32_t>(wave.size() - 8));
    WriteLe(wave, 40, static_cast<std::uint32_t>(wave.size() - kWaveHeader));
}

} // namespace tarn
