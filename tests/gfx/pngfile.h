// Test helper: small RGBA pictures as PNG bytes or files (uncompressed deflate blocks), so that a test
// can make the pictures it loads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace tarn
{
namespace test
{

struct Rgba
{
    std::uint8_t r, g, b, a;
};

namespace png
{

inline void Put32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xff);
}

inline std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes)
    {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Chunk(std::string& out, const char* kind, const std::string& data)
{
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(kind, 4) + data;
    out += body;
    Put32(out, Crc32(body));
}

// A zlib stream of stored blocks holding the raw bytes, then their Adler-32.
inline std::string StoredZlib(const std::string& raw)
{
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::string::size_type pos = 0;
    do
    {
        const std::string::size_type n = std::min<std::string::size_type>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xff);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xff);
        z += static_cast<char>((~n >> 8) & 0xff);
        z += raw.substr(pos, n);
        pos += n;
    } while (pos < raw.size());
    png::Put32(z, (b << 16) | a);
    return z;
}

} // namespace png

// The bytes of a w x h PNG whose pixel (x, y) is pixel(x, y).
inline std::string PngBytes(int w, int h, const std::function<Rgba(int, int)>& pixel)
{
    std::string raw;
    for (int y = 0; y < h; ++y)
    {
        raw += '\0'; // no filter
        for (int x = 0; x < w; ++x)
        {
            const Rgba c = pixel(x, y);
            raw += static_cast<char>(c.r);
            raw += static_cast<char>(c.g);
            raw += static_cast<char>(c.b);
            raw += static_cast<char>(c.a);
        }
    }
    const std::string z = png::StoredZlib(raw);

    std::string header;
    png::Put32(header, static_cast<std::uint32_t>(w));
    png::Put32(header, static_cast<std::uint32_t>(h));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    std::string out = "\x89PNG\r\n\x1a\n";
    png::Chunk(out, "IHDR", header);
    png::Chunk(out, "IDAT", z);
    png::Chunk(out, "IEND", "");
    return out;
}

// Writes that PNG to the file.
inline void WritePng(const std::string& file, int w, int h, const std::function<Rgba(int, int)>& pixel)
{
    std::ofstream(file.c_str(), std::ios::binary | std::ios::trunc) << PngBytes(w, h, pixel);
}

} // namespace test
} // namespace tarn
