// VOC files made block by block for the tests: the header, blocks of each type, and a tone as samples.
#pragma once

#include "tests/sound/soundtestsupport.h"

// A VOC block: its type, 3 bytes of size, its body.
inline std::string VocBlock(int type, const std::string& body)
{
    return static_cast<char>(type) + LittleEndian(static_cast<std::uint32_t>(body.size()), 3) + body;
}

// A VOC of version 1.20 with these blocks and, unless told not to, the terminator; the header's data
// offset and checksum as given.
inline std::string Voc(const std::vector<std::string>& blocks, bool terminated = true,
                       std::uint32_t offset = 26, std::uint32_t checksum = 0x111F)
{
    std::string voc = std::string("Creative Voice File\x1a", 20) + LittleEndian(offset, 2) +
                      LittleEndian(0x114, 2) + LittleEndian(checksum, 2);
    for (const std::string& block : blocks)
        voc += block;
    return terminated ? voc + '\0' : voc;
}

// A second of the tone at the rate as unsigned 8-bit or signed 16-bit samples, interleaved.
inline std::string VocSamples(double rate, int channels, int bits)
{
    std::string out;
    for (long n = 0; n < std::lround(rate * kToneSeconds); ++n)
    {
        const double value = kToneAmplitude * std::sin(2 * kPi * kToneHz * static_cast<double>(n) / rate);
        for (int c = 0; c < channels; ++c)
            out += bits == 8
                       ? std::string(1, static_cast<char>(std::lround(128 + 127 * value)))
                       : LittleEndian(static_cast<std::uint32_t>(std::lround(32767 * value)) & 0xFFFF, 2);
    }
    return out;
}

// Sound data of 1.10: the rate's time constant, the packing, 8-bit samples.
inline std::string SoundData(int constant, int packing, const std::string& samples)
{
    return VocBlock(1, std::string{static_cast<char>(constant), static_cast<char>(packing)} + samples);
}

// Sound data of 1.20: the rate whole, bits, channels, the codec and 4 bytes kept for later.
inline std::string NewSoundData(std::uint32_t rate, int bits, int channels, int codec,
                                const std::string& samples)
{
    return VocBlock(9, LittleEndian(rate, 4) + static_cast<char>(bits) + static_cast<char>(channels) +
                           LittleEndian(static_cast<std::uint32_t>(codec), 2) + std::string(4, '\0') +
                           samples);
}

// An extended block: a 16-bit time constant for the rate times the channels, the packing, the mode.
inline std::string Extended(double rate, int channels, int packing)
{
    const std::uint32_t constant =
        65536 - static_cast<std::uint32_t>(std::lround(256000000.0 / (channels * rate)));
    return VocBlock(8,
                    LittleEndian(constant, 2) + static_cast<char>(packing) + static_cast<char>(channels - 1));
}

// Silence of that many samples (1 to 65536; the block holds the length less one) at the time constant
// of its rate.
inline std::string Silence(std::uint32_t length, int constant)
{
    return VocBlock(3, LittleEndian(length - 1, 2) + static_cast<char>(constant));
}

// The start of a repeat (0xFFFF: endless) and its end.
inline std::string Repeat(std::uint32_t count)
{
    return VocBlock(6, LittleEndian(count, 2));
}

inline std::string RepeatEnd()
{
    return VocBlock(7, "");
}
