#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/readerbytes.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsPcx(const std::string& b)
{
    return Has(b, 0, 3) && Byte(b, 0) == 0x0a && Byte(b, 1) == 5 && Byte(b, 2) <= 1;
}

// The fields of the 128-byte header SDL_image's reader takes. It reads the corners as signed and makes a
// surface of whatever size they span.
struct PcxHeader
{
    std::int64_t w = 0, h = 0;
    std::uint32_t bits = 0, planes = 0;
    std::int64_t bytesPerLine = 0;
    bool encoded = false;
};

PcxHeader ReadPcxHeader(const std::string& bytes)
{
    const auto corner = [&](std::uint64_t at)
    { return std::int64_t(std::int16_t(std::uint16_t(Le(bytes, at, 2)))); };
    PcxHeader pcx;
    pcx.w = corner(8) - corner(4) + 1;
    pcx.h = corner(10) - corner(6) + 1;
    pcx.bits = Byte(bytes, 3);
    pcx.planes = Byte(bytes, 65);
    pcx.bytesPerLine = std::int64_t(Le(bytes, 66, 2));
    pcx.encoded = Byte(bytes, 2) != 0;
    return pcx;
}

std::string PcxRefusal(const std::string& bytes)
{
    if (bytes.size() < 128)
        return "PCX cut in its 128-byte header";
    const PcxHeader pcx = ReadPcxHeader(bytes);
    if (pcx.w <= 0 || pcx.h <= 0)
        return "PCX of " + std::to_string(pcx.w) + " x " + std::to_string(pcx.h) +
               ": SDL_image's reader makes a surface of that size";
    const std::string size =
        SizeRefusal("PCX", pcx.w, pcx.h, pcx.bits == 8 && pcx.planes == 3 ? 3 : 1, HeldBytes(bytes));
    if (!size.empty())
        return size;
    if ((pcx.bits != 1 && pcx.bits != 8) || pcx.planes < 1 || pcx.planes > 4)
        return "PCX of " + std::to_string(pcx.bits) + " bits in " + std::to_string(pcx.planes) +
               " planes, which SDL_image reads not";
    // Debian's reader takes each line of 8 bits a plane as the width's bytes from the bytes per line it
    // read; lines of 1 bit it reads as far as they go.
    const std::int64_t needed = pcx.bits == 8 ? pcx.w : 1;
    if (pcx.bytesPerLine < needed || pcx.bytesPerLine > 0x7fff)
        return "PCX of " + std::to_string(pcx.bytesPerLine) + " bytes per line, where its width of " +
               std::to_string(pcx.w) + " at " + std::to_string(pcx.bits) + " bits needs " +
               std::to_string(needed) + " to 32767";
    return "";
}

// A PCX's run-length or stored bytes from `at` decoded as its reader decodes them, into `out`; false
// where the file ends first. A run carries over to the next call. The reader counts a run down from its
// count, so a run of count 0 gives its value, then 2^32 - 1 more: it lasts to the end of any picture.
// Runs are given whole, as stored bytes are, so the work is the picture's bytes, not one turn a byte.
struct CPcxRuns
{
    const std::string& bytes;
    bool encoded;
    std::uint64_t at = 128;
    std::uint64_t left = 0; // of the run
    char value = 0;

    bool Decode(std::string& out)
    {
        std::size_t i = 0;
        while (i < out.size())
        {
            const std::size_t wanted = out.size() - i;
            if (!encoded)
            {
                const std::size_t n = std::size_t(std::min<std::uint64_t>(wanted, bytes.size() - at));
                if (n == 0)
                    return false;
                out.replace(i, n, bytes, std::size_t(at), n);
                at += n;
                i += n;
                continue;
            }
            if (left == 0)
            {
                if (at >= bytes.size())
                    return false;
                std::uint32_t first = Byte(bytes, at++);
                left = 1;
                if (first >= 0xc0)
                {
                    left = first == 0xc0 ? 1ull << 32 : first - 0xc0;
                    if (at >= bytes.size())
                        return false;
                    first = Byte(bytes, at++);
                }
                value = char(first);
            }
            const std::size_t n = std::size_t(std::min<std::uint64_t>(wanted, left));
            out.replace(i, n, n, value);
            left -= n;
            i += n;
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
    const PcxHeader pcx = ReadPcxHeader(bytes);
    const std::int64_t w = pcx.w, h = pcx.h, line = pcx.bytesPerLine;
    if (w <= 0 || h <= 0 || line <= w || !PictureSizeRefusal(w, h, 3, 128 + 3 * w * h).empty())
        return;
    std::string out = bytes.substr(0, 128);
    out[2] = 0;
    out.replace(66, 2, Le32Bytes(std::uint32_t(w)).substr(0, 2));
    CPcxRuns runs{bytes, pcx.encoded};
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

const PictureReader kPcxReader = {"PCX", IsPcx, nullptr, PcxRefusal, StorePcxLinesOfItsWidth, nullptr};

} // namespace tarn
