// Test helpers: the bytes of a small WAV file (16-bit mono PCM) holding a sine tone, for sound fixtures,
// of a silent one with any header fields, for the files the loaders must refuse, of RIFF chunks to
// build WAVs in any chunk order, and a chunk's body read back from a WAV to build others from it; numbers
// as the bytes of either order that sound files hold.
#pragma once

#include "tarn/utils/file/filebytes.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace tarn
{
namespace test
{

// The value as n little-endian bytes.
inline std::string LittleEndian(std::uint32_t value, int n)
{
    std::string bytes;
    for (int i = 0; i < n; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The value as n big-endian bytes, as IFF files (AIFF, 8SVX) hold numbers.
inline std::string BigEndian(std::uint32_t value, int n)
{
    std::string bytes;
    for (int i = n - 1; i >= 0; --i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A chunk: id, size, body and, after an odd-sized body, the pad byte (unless pad is false, as in the
// copies SDL_mixer is given).
inline std::string RiffChunk(const std::string& id, const std::string& body, bool pad = true)
{
    std::string chunk = id + LittleEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
    if (pad && body.size() % 2 == 1)
        chunk += '\0';
    return chunk;
}

// "RIFF" <size> "WAVE" and the chunks, the size that of the bytes after it.
inline std::string RiffWave(const std::string& chunks)
{
    return "RIFF" + LittleEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// The body of the first chunk of this name in the WAV, walked with pad bytes; "" when there is none.
inline std::string ChunkBody(const std::string& wav, const std::string& id)
{
    for (std::size_t at = 12; Has(wav, at, 8); at += 8 + Le(wav, at + 4, 4) + Le(wav, at + 4, 4) % 2)
        if (wav.compare(at, 4, id) == 0)
            return wav.substr(at + 8, Le(wav, at + 4, 4));
    return "";
}

// The bytes with n little-endian bytes of value written at this place.
inline std::string WithLittleEndian(std::string bytes, std::size_t at, std::uint32_t value, int n)
{
    return bytes.replace(at, static_cast<std::size_t>(n), LittleEndian(value, n));
}

// The WAV as NormalizeWave copies it: "fmt " first, then the data, no pad bytes.
inline std::string PlainWave(const std::string& format, const std::string& samples)
{
    return RiffWave(RiffChunk("fmt ", format, false) + RiffChunk("data", samples, false));
}

// The WAV with the chunk before its first one, the RIFF size grown to match.
inline std::string WithChunkFirst(const std::string& wav, const std::string& chunk)
{
    return RiffWave(chunk + wav.substr(12));
}

inline std::string ToneWav(int ms, int rate = 22050, double hz = 440.0, double amplitude = 8000.0)
{
    const std::uint32_t frames = static_cast<std::uint32_t>(static_cast<long long>(rate) * ms / 1000);
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int n) { bytes += LittleEndian(value, n); };
    bytes += "RIFF";
    put(36 + frames * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(frames * 2, 4);
    const double step = 2.0 * 3.14159265358979 * hz / rate;
    for (std::uint32_t i = 0; i < frames; ++i)
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(amplitude * std::sin(step * i))), 2);
    return bytes;
}

// A silent PCM WAV of this many frames; dataSize, when 0 or more, is written as the data chunk's size
// instead of the real one.
inline std::string SilentWav(int channels, std::uint32_t rate, int bits, std::uint32_t frames,
                             long long dataSize = -1, int encoding = 1)
{
    const std::uint32_t bytesPerFrame = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t size = frames * bytesPerFrame;
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int n) { bytes += LittleEndian(value, n); };
    bytes += "RIFF";
    put(36 + size, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(static_cast<std::uint32_t>(encoding), 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(rate, 4);
    put(rate * bytesPerFrame, 4);
    put(bytesPerFrame, 2);
    put(static_cast<std::uint32_t>(bits), 2);
    bytes += "data";
    put(dataSize >= 0 ? static_cast<std::uint32_t>(dataSize) : size, 4);
    bytes += std::string(size, bits == 8 ? '\x80' : '\0');
    return bytes;
}

} // namespace test
} // namespace tarn
