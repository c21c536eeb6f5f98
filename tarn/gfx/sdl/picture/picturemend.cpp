#include "tarn/gfx/sdl/picture/picturemend.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tarn/gfx/sdl/picture/readerfields.h"

#include <cstdint>

namespace tarn
{

namespace
{

// The icon reader's palette holds 256 entries of 4 bytes and takes as many as the info header's colour
// count from after the header; the pixels follow them. A count of 0 stands for 2^bits, but the reader
// takes 256 then whatever the bits (a picture of 1 or 4 bits is read from its pixels): the count is
// written out.
void DefineIconPalette(std::string& bytes)
{
    const std::uint64_t info = ChosenIconBitmap(bytes);
    if (!Has(bytes, info, 40) || Le(bytes, info, 4) != 40 || Le(bytes, info + 16, 4) != 0)
        return;
    const std::uint64_t bits = Le(bytes, info + 14, 2);
    const std::uint64_t used = Le(bytes, info + 32, 4);
    if ((bits != 1 && bits != 4 && bits != 8) || used >= (1u << bits) || (used == 0 && bits == 8))
        return;
    const std::uint64_t paletteEnd = info + 40 + 4 * used;
    if (!Has(bytes, 0, paletteEnd))
        return;
    bytes.replace(info + 32, 4, Le32Bytes(1u << bits));
    if (used > 0)
        bytes.insert(paletteEnd, 4 * ((1u << bits) - used), '\0');
}

// The LBM reader keeps a colour map of 256 colours on its stack and fills as much of it as the last
// CMAP says, and a HAM pixel takes its base colour from the map: a CMAP of black as long as the pixels
// take goes first, and the file's own maps over it.
void DefineHamColourMap(std::string& bytes)
{
    const LbmHeader lbm = ReadLbmHeader(bytes);
    if (!lbm.refusal.empty() || !lbm.body || lbm.pbm || lbm.planes == 24 || !lbm.ham)
        return;
    const std::uint64_t needed = 3 * (HamLargestColour(lbm.planes) + 1);
    if (needed <= lbm.cmap || needed > 3 * 256)
        return;
    bytes.insert(12, "CMAP" + Be32Bytes(std::uint32_t(needed)) + std::string(needed + needed % 2, '\0'));
}

// A PCX's run-length or stored bytes from `at` decoded as its reader decodes them, into `out`; false
// where the file ends first. A run's count and value carry over to the next call.
struct CPcxRuns
{
    const std::string& bytes;
    bool encoded;
    std::uint64_t at = 128;
    std::uint32_t count = 0, value = 0;

    bool Decode(std::string& out)
    {
        for (char& c : out)
        {
            if (!encoded || count == 0)
            {
                if (at >= bytes.size())
                    return false;
                value = Byte(bytes, at++);
                count = 1;
                if (encoded && value >= 0xc0)
                {
                    count = value - 0xc0;
                    if (at >= bytes.size())
                        return false;
                    value = Byte(bytes, at++);
                }
            }
            c = char(value);
            --count;
        }
        return true;
    }
};

// The PCX reader takes the planes of a 24-bit line (8 bits in 3 planes) each as many bytes as the width
// from the start of the one before, not as many as a line has: where the lines are longer (they are
// even, so every odd width) its green and blue slide. The lines are decoded as the reader decodes them
// and stored again, uncompressed, of exactly the width. A file the reader would find cut stays as it
// is, and so does one whose stored lines the load bound could not hold beside its surface.
void StorePcxLinesOfItsWidth(std::string& bytes)
{
    if (!Has(bytes, 0, 128) || Byte(bytes, 3) != 8 || Byte(bytes, 65) != 3)
        return;
    const auto corner = [&](std::uint64_t at)
    { return std::int64_t(std::int16_t(std::uint16_t(Le(bytes, at, 2)))); };
    const std::int64_t w = corner(8) - corner(4) + 1, h = corner(10) - corner(6) + 1;
    const std::int64_t line = std::int64_t(Le(bytes, 66, 2));
    if (w <= 0 || h <= 0 || line <= w || !PictureSizeRefusal(w, h, 3, 128 + 3 * w * h).empty())
        return;
    std::string out = bytes.substr(0, 128);
    out[2] = 0;
    out.replace(66, 2, Le32Bytes(std::uint32_t(w)).substr(0, 2));
    CPcxRuns runs{bytes, Byte(bytes, 2) != 0};
    std::string decoded(std::size_t(3 * line), '\0');
    for (std::int64_t y = 0; y < h; ++y)
    {
        if (!runs.Decode(decoded))
            return;
        for (std::int64_t plane = 0; plane < 3; ++plane)
            out.append(decoded, std::size_t(plane * line), std::size_t(w));
    }
    bytes.swap(out);
}

} // namespace

void DefineUnsetPictureValues(std::string& bytes)
{
    const PictureReader* reader = PictureReaderOf(bytes);
    if (reader == &kIcoReader || reader == &kCurReader)
        DefineIconPalette(bytes);
    else if (reader == &kLbmReader)
        DefineHamColourMap(bytes);
    else if (reader == &kXcfReader)
        DefineXcfUnsetFields(bytes);
    else if (reader == &kPcxReader)
        StorePcxLinesOfItsWidth(bytes);
}

std::string PictureWithUnsetValuesDefined(const std::string& bytes)
{
    std::string out = bytes;
    DefineUnsetPictureValues(out);
    return out;
}

} // namespace tarn
