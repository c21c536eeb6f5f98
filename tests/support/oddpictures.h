// Small well-formed pictures whose layout fields SDL_image's readers or SDL's conversion cannot take:
// each crashes, reads past its data or balloons the program when nothing checks it. The engine refuses
// each as a missing picture with its reason; `reason` is a piece of that line.
//
//     for (const OddPicture& p : OddPictures()) WriteFile(p.name, p.bytes);
#pragma once

#include "tests/support/wavfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

namespace odd
{

// A BMP of a 40-byte info header: w x h, the bit count and compression given, then the pixel bytes.
inline std::string Bmp(std::int64_t w, std::int64_t h, int bits, int compression, const std::string& pixels)
{
    const std::string info = LittleEndian(40, 4) + LittleEndian(std::uint32_t(w), 4) +
                             LittleEndian(std::uint32_t(h), 4) + LittleEndian(1, 2) + LittleEndian(bits, 2) +
                             LittleEndian(compression, 4) + std::string(20, '\0');
    return "BM" + LittleEndian(54 + pixels.size(), 4) + LittleEndian(0, 4) + LittleEndian(54, 4) + info +
           pixels;
}

inline std::string IffChunk(const std::string& kind, const std::string& data)
{
    return kind + BigEndian(data.size(), 4) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}

// An ILBM of 16 x h with the planes given, a colour map of `colours` entries and an uncompressed body.
inline std::string Ilbm(int h, int planes, int colours)
{
    const std::string bmhd = BigEndian(16, 2) + BigEndian(std::uint32_t(h), 2) + BigEndian(0, 4) +
                             static_cast<char>(planes) + std::string(3, '\0') + BigEndian(0, 2) +
                             std::string("\x01\x01", 2) + BigEndian(16, 2) + BigEndian(std::uint32_t(h), 2);
    const std::string chunks = IffChunk("BMHD", bmhd) +
                               (colours ? IffChunk("CMAP", std::string(3 * colours, '\x40')) : "") +
                               IffChunk("BODY", std::string(2 * planes * h, '\x55'));
    return "FORM" + BigEndian(4 + chunks.size(), 4) + "ILBM" + chunks;
}

// A PCX header of w x h, 8 bits in one plane, the bytes per line given, its lines stored (encoding 0).
inline std::string Pcx(int w, int h, int bytesPerLine, const std::string& data)
{
    std::string header(128, '\0');
    header[0] = 0x0a;
    header[1] = 5;
    header[2] = 0;
    header[3] = 8;
    header.replace(8, 4, LittleEndian(std::uint32_t(w - 1), 2) + LittleEndian(std::uint32_t(h - 1), 2));
    header[65] = 1;
    header.replace(66, 2, LittleEndian(std::uint32_t(bytesPerLine), 2));
    return header + data;
}

// An XPM of w x h, one character a pixel, colours 'a' and 'b', with the rows given.
inline std::string Xpm(int w, int h, const std::vector<std::string>& rows)
{
    std::string out = "/* XPM */\nstatic char* picture[] = {\n\"" + std::to_string(w) + " " +
                      std::to_string(h) + " 2 1\",\n\"a c #ff0000\",\n\"b c None\",\n";
    for (const std::string& row : rows)
        out += "\"" + row + "\",\n";
    return out + "};\n";
}

// An XCF of 3 x 2, RGB, without compression, of one layer whose level's one tile holds 3 x 2 pixels of
// 3 bytes; the layer's offset is `layerAt` unless 0.
inline std::string Xcf(std::uint32_t layerAt = 0)
{
    const std::string header = std::string("gimp xcf file\0", 14) + BigEndian(3, 4) + BigEndian(2, 4) +
                               BigEndian(0, 4) + BigEndian(17, 4) + BigEndian(1, 4) + std::string(1, '\0') +
                               BigEndian(0, 4) + BigEndian(0, 4);
    // The layer offsets (one, then 0) and the channel offsets (0).
    const std::uint32_t layer = std::uint32_t(header.size() + 12);
    // Layer: size, type, name "L", properties (visible, offsets 0, 0, the end), hierarchy and mask offsets.
    const std::string layerBytes = BigEndian(3, 4) + BigEndian(2, 4) + BigEndian(0, 4) + BigEndian(2, 4) +
                                   std::string("L\0", 2) + BigEndian(8, 4) + BigEndian(4, 4) +
                                   BigEndian(1, 4) + BigEndian(15, 4) + BigEndian(8, 4) + BigEndian(0, 4) +
                                   BigEndian(0, 4) + BigEndian(0, 4) + BigEndian(0, 4);
    const std::uint32_t hierarchy = layer + std::uint32_t(layerBytes.size()) + 8;
    const std::uint32_t level = hierarchy + 12 + 8;
    const std::uint32_t tile = level + 8 + 8;
    return header + BigEndian(layerAt ? layerAt : layer, 4) + BigEndian(0, 4) + BigEndian(0, 4) + layerBytes +
           BigEndian(hierarchy, 4) + BigEndian(0, 4) + BigEndian(3, 4) + BigEndian(2, 4) + BigEndian(3, 4) +
           BigEndian(level, 4) + BigEndian(0, 4) + BigEndian(3, 4) + BigEndian(2, 4) + BigEndian(tile, 4) +
           BigEndian(0, 4) + std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff\0\0\0\x80\x80\x80", 18);
}

} // namespace odd

struct OddPicture
{
    const char* what;
    const char* name;
    std::string bytes;
    const char* reason;
};

inline std::vector<OddPicture> OddPictures()
{
    return {
        // SDL keeps the depth in 8 bits: 1 byte a pixel and no palette, which SDL's conversion reads through.
        {"a 2 x 2 BMP of bit count 2049", "bits2049.bmp", odd::Bmp(2, 2, 2049, 0, std::string(16, '\x11')),
         "has no palette"},
        // The reader writes the colour map into the palette a 24-bit surface has not.
        {"a 16 x 2 ILBM of 24 planes with a colour map", "planes24.lbm", odd::Ilbm(2, 24, 12),
         "24 planes with a colour map"},
        // The reader takes 772 bytes a line from the 4 it read.
        {"a 772 x 31 PCX of 4 bytes per line", "short-lines.pcx",
         odd::Pcx(772, 31, 4, std::string(31, '\x22')), "4 bytes per line"},
        // The run-length reader stops at its end-of-bitmap code: 56 bytes fill 8192 x 16383.
        {"a 56-byte run-length BMP of 8192 x 16383", "balloon.bmp",
         odd::Bmp(8192, 16383, 8, 1, std::string("\0\x01", 2)), "past the bound of 536870912"},
        {"an XPM of 3 rows declaring 4", "missing-row.xpm", odd::Xpm(3, 4, {"aba", "bab", "aba"}),
         "declaring 4 rows holds 3"},
        {"an XCF whose layer lies past its end", "far-layer.xcf", odd::Xcf(100000),
         "past the end of the file"},
    };
}

} // namespace test
} // namespace tarn
