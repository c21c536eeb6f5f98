// Test helper: the bytes of an uncompressed 24-bit BMP file of the given size, filled with one colour.
#pragma once

#include <cstdint>
#include <string>

namespace tarn
{
namespace test
{

// Builds the file front to back in one string, the headers through a little-endian writer and then
// h identical rows, so the order of the rows makes no difference.
inline std::string BmpFile(int w, int h, std::uint8_t r = 0, std::uint8_t g = 0, std::uint8_t b = 0)
{
    // BMP rows fill a multiple of 4 bytes: w = 3 has 9 bytes of pixels and takes (9 + 3) / 4 * 4 =
    // 12.
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * h);
    std::string out;
    auto put = [&out](std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    out += "BM";
    put(54 + pixelBytes, 4);
    put(0, 4);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(w), 4);
    put(static_cast<std::uint32_t>(h), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixelBytes, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            // A 24-bit BMP stores blue first.
            out += static_cast<char>(b);
            out += static_cast<char>(g);
            out += static_cast<char>(r);
        }
        out.append(static_cast<size_t>(rowBytes - w * 3), '\0');
    }
    return out;
}

} // namespace test
} // namespace tarn
