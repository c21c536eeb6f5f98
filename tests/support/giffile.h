// Test helper: GIF89a files made from colour indices or from hand-made LZW codes.
//
//     Gif(3, 1, 2, GifImage(3, 1, 2, PackCodes(2, {4, 0, 6, 5})))   // clear, 0, 00, end
//     Gif(64, 64, 8, GifImage(64, 64, 8, PackCodes(8, Compress(8, indices))))
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarn
{
namespace test
{

// LZW codes packed as a GIF reader takes them: least significant bit first, each code one bit wider
// than the code size, a bit wider once the reader's table reaches the next power of two (at most 12),
// and back to the start after a clear code.
inline std::string PackCodes(int codeSize, const std::vector<int>& codes)
{
    const int clear = 1 << codeSize;
    int width = codeSize + 1;
    int nextFree = clear + 2;
    bool first = true;
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes)
    {
        bits |= std::uint32_t(code) << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8)
            out += static_cast<char>(bits & 0xff);
        if (code == clear)
        {
            width = codeSize + 1;
            nextFree = clear + 2;
            first = true;
        }
        else if (code == clear + 1)
            continue;
        else if (first)
            first = false;
        else if (nextFree < 4096 && ++nextFree == 1 << width && width < 12)
            ++width;
    }
    if (count > 0)
        out += static_cast<char>(bits & 0xff);
    return out;
}

// The colour indices in LZW codes: a clear code first, a clear code whenever the table is full, the
// end code last.
inline std::vector<int> Compress(int codeSize, const std::vector<int>& indices)
{
    const int clear = 1 << codeSize;
    // The entries by the entry they extend and the index they add.
    std::map<std::pair<int, int>, int> table;
    int nextFree = clear + 2;
    std::vector<int> codes = {clear};
    int run = -1;
    for (int index : indices)
    {
        if (run < 0)
        {
            run = index;
            continue;
        }
        const auto found = table.find({run, index});
        if (found != table.end())
        {
            run = found->second;
            continue;
        }
        codes.push_back(run);
        if (nextFree < 4096)
            table[{run, index}] = nextFree++;
        else
        {
            codes.push_back(clear);
            table.clear();
            nextFree = clear + 2;
        }
        run = index;
    }
    if (run >= 0)
        codes.push_back(run);
    codes.push_back(clear + 1);
    return codes;
}

// A 16-bit number as GIF writes it, low byte first.
inline std::string GifNumber(int value)
{
    return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
}

// One image of w x h at the top left: its descriptor, the LZW code size and the data in sub-blocks of
// the given size.
inline std::string GifImage(int w, int h, int codeSize, const std::string& data, size_t blockSize = 255)
{
    std::string out = "," + GifNumber(0) + GifNumber(0) + GifNumber(w) + GifNumber(h);
    out += '\0';
    out += static_cast<char>(codeSize);
    for (size_t at = 0; at < data.size(); at += blockSize)
    {
        const std::string block = data.substr(at, blockSize);
        out += static_cast<char>(block.size());
        out += block;
    }
    return out + '\0';
}

struct GifRgb
{
    std::uint8_t r, g, b;
};

// The colour of index i in the global table that Gif writes.
inline GifRgb GifColour(int i)
{
    return {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)};
}

// A GIF89a file of w x h with a global table of 2 ^ codeSize colours (GifColour), the blocks (images
// and extensions), the trailer.
inline std::string Gif(int w, int h, int codeSize, const std::string& blocks)
{
    std::string out = "GIF89a";
    out += GifNumber(w) + GifNumber(h);
    out += static_cast<char>(0x80 | (codeSize - 1));
    out += std::string(2, '\0');
    for (int i = 0; i < 1 << codeSize; ++i)
        out += {static_cast<char>(GifColour(i).r), static_cast<char>(GifColour(i).g),
                static_cast<char>(GifColour(i).b)};
    return out + blocks + ";";
}

// A file of one image of w x h made of these codes.
inline std::string CodedGif(int w, int h, int codeSize, const std::vector<int>& codes, size_t blockSize = 255)
{
    return Gif(w, h, codeSize, GifImage(w, h, codeSize, PackCodes(codeSize, codes), blockSize));
}

} // namespace test
} // namespace tarn
