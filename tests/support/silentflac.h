// Test helper: a FLAC of silence that is small and yet as long to decode as its minutes, for loads
// that take a while.
#pragma once

#include <cstdint>
#include <string>

namespace tarn
{
namespace test
{

// FLAC's frame checksums, most significant bit first: CRC-8 (0x07) over the header, CRC-16 (0x8005)
// over the frame.
inline unsigned FlacCrc(const std::string& bytes, unsigned polynomial, int bits)
{
    const unsigned top = 1u << (bits - 1);
    const unsigned mask = (1u << bits) - 1;
    unsigned crc = 0;
    for (unsigned char byte : bytes)
    {
        crc ^= static_cast<unsigned>(byte) << (bits - 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = ((crc & top) ? (crc << 1) ^ polynomial : crc << 1) & mask;
    }
    return crc;
}

// A FLAC of silence, mono 16-bit at 44100 Hz in frames of 4096 samples, each a constant subframe of 0,
// whose STREAMINFO declares no length: small, and as long to decode as its minutes.
inline std::string SilentFlac(double minutes)
{
    std::string flac = "fLaC";
    flac += std::string("\x80\x00\x00\x22", 4); // the last metadata block: STREAMINFO, 34 bytes
    flac += std::string("\x10\x00\x10\x00", 4); // blocks of 4096 samples
    flac += std::string(6, '\0');               // frame sizes unknown
    const std::uint64_t packed = (44100ull << 44) | (15ull << 36); // mono, 16 bits, a total of 0
    for (int i = 7; i >= 0; --i)
        flac.push_back(static_cast<char>((packed >> (8 * i)) & 0xFF));
    flac += std::string(16, '\0'); // no MD5
    const long frames = static_cast<long>(minutes * 60 * 44100 / 4096);
    for (long n = 0; n < frames; ++n)
    {
        // Sync, blocks of 4096 at 44100 Hz, mono of 16 bits, then the frame number in UTF-8's coding.
        std::string frame("\xFF\xF8\xC9\x08", 4);
        if (n < 0x80)
            frame.push_back(static_cast<char>(n));
        else if (n < 0x800)
            frame += {static_cast<char>(0xC0 | (n >> 6)), static_cast<char>(0x80 | (n & 0x3F))};
        else
            frame += {static_cast<char>(0xE0 | (n >> 12)), static_cast<char>(0x80 | ((n >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (n & 0x3F))};
        frame.push_back(static_cast<char>(FlacCrc(frame, 0x07, 8)));
        frame += std::string(3, '\0'); // a constant subframe of 0
        const unsigned crc = FlacCrc(frame, 0x8005, 16);
        frame += {static_cast<char>(crc >> 8), static_cast<char>(crc & 0xFF)};
        flac += frame;
    }
    return flac;
}

} // namespace test
} // namespace tarn
