// Test helper: small pictures the factory's tests and the picture checks' tests share.
//
//     WriteFile("small.gif", kSmallGif);
//     EXPECT_NE("", PictureContentRefusal(PcxHeader(256, 0, 3, 2)));
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

// A 1 x 1 GIF: header, a two-colour global table, a graphic control extension, one image, the trailer.
inline const std::string kSmallGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                                   "!\xf9\x04\x00\x00\x00\x00\x00"
                                   ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                   43);

inline std::string WithByte(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

// n codes of the same value.
inline std::vector<int> Repeated(int code, int n)
{
    return std::vector<int>(n, code);
}

inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The file without its last sub-block terminator and trailer: the data runs to the end of the file.
inline std::string WithoutItsEnd(const std::string& gif)
{
    return gif.substr(0, gif.size() - 2);
}

// A 128-byte PCX header, 8 bits, one plane, spanning the given corners, with lines of the width's bytes
// unless bytesPerLine says otherwise.
inline std::string PcxHeader(int xmin, int ymin, int xmax, int ymax, int bytesPerLine = 0)
{
    std::string bytes(128, '\0');
    bytes[0] = 0x0a;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    const int corners[] = {xmin, ymin, xmax, ymax};
    for (int i = 0; i < 4; ++i)
    {
        bytes[4 + 2 * i] = static_cast<char>(corners[i] & 0xff);
        bytes[5 + 2 * i] = static_cast<char>((corners[i] >> 8) & 0xff);
    }
    bytes[65] = 1;
    if (bytesPerLine == 0)
        bytesPerLine = std::max(1, std::min(xmax - xmin + 1, 0x7fff));
    bytes[66] = static_cast<char>(bytesPerLine & 0xff);
    bytes[67] = static_cast<char>(bytesPerLine >> 8);
    return bytes;
}

} // namespace test
} // namespace tarn
