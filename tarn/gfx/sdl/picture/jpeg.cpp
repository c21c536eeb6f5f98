#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

// The next marker from `at` as libjpeg's marker reader finds it: bytes up to a 0xFF are skipped, as are
// fill bytes and stuffed zeros (0xFF 0x00); RSTn and TEM stand alone. False at the end of the bytes.
bool NextJpegMarker(const std::string& b, std::uint64_t& at, std::uint32_t& marker)
{
    for (;;)
    {
        while (Has(b, at, 1) && Byte(b, at) != 0xff)
            ++at;
        while (Has(b, at, 1) && Byte(b, at) == 0xff)
            ++at;
        if (!Has(b, at, 1))
            return false;
        marker = Byte(b, at++);
        if (marker != 0x00 && marker != 0x01 && (marker < 0xd0 || marker > 0xd7))
            return true;
    }
}

// After a marker, its segment: a 16-bit length that counts itself (one below 2 skips nothing after it).
std::uint64_t SegmentEnd(const std::string& b, std::uint64_t at)
{
    return at + std::max<std::uint64_t>(Be(b, at, 2), 2);
}

// The components of the first scan after the frame header at `at`, 0 without one.
std::uint64_t FirstScanComponents(const std::string& b, std::uint64_t at)
{
    std::uint32_t marker = 0;
    for (at = SegmentEnd(b, at); NextJpegMarker(b, at, marker); at = SegmentEnd(b, at))
    {
        if (marker == 0xda)
            return Has(b, at, 3) ? Byte(b, at + 2) : 0;
        if (marker == 0xd8 || marker == 0xd9 || !Has(b, at, 2))
            return 0;
    }
    return 0;
}

// The blocks of the frame header's components at `at`, each filling whole MCUs.
std::int64_t FrameBlocks(const std::string& b, std::uint64_t at, std::uint64_t count)
{
    const std::int64_t h = std::int64_t(Be(b, at + 3, 2));
    const std::int64_t w = std::int64_t(Be(b, at + 5, 2));
    std::int64_t hMax = 1, vMax = 1;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        hMax = std::max<std::int64_t>(hMax, Byte(b, at + 9 + 3 * i) >> 4);
        vMax = std::max<std::int64_t>(vMax, Byte(b, at + 9 + 3 * i) & 15);
    }
    std::int64_t blocks = 0;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const std::int64_t sampling = Byte(b, at + 9 + 3 * i);
        blocks += (w + 8 * hMax - 1) / (8 * hMax) * (sampling >> 4) * ((h + 8 * vMax - 1) / (8 * vMax)) *
                  (sampling & 15);
    }
    return blocks;
}

// libjpeg keeps every block's coefficients, 2 bytes each, for the whole picture while it reads a
// progressive frame (SOF2, 6, 10, 14) or one whose first scan holds fewer components than the frame.
// `at`: the frame header's length.
std::int64_t Coefficients(const std::string& b, std::uint64_t at, std::uint32_t marker)
{
    if (!Has(b, at, 8))
        return 0;
    const std::uint64_t count = Byte(b, at + 7);
    if (!Has(b, at + 8, 3 * count))
        return 0;
    if ((marker & 3) != 2)
    {
        const std::uint64_t scanned = FirstScanComponents(b, at);
        if (scanned == 0 || scanned >= count)
            return 0;
    }
    return FrameBlocks(b, at, count) * 64 * 2;
}

// libjpeg reads markers after the SOI up to the frame header (SOFn) as its marker reader does; every
// marker but RSTn and TEM carries a segment. The frame header holds the precision, then the height and
// the width, 16 bits each.
std::string JpegFits(const std::string& b)
{
    std::uint64_t at = 2;
    std::uint32_t marker = 0;
    for (; NextJpegMarker(b, at, marker); at = SegmentEnd(b, at))
    {
        // SOI, EOI or SOS before a frame: libjpeg fails.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda)
            return "";
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
            return !Has(b, at, 7) ? ""
                                  : SizeRefusal("JPEG", Be(b, at + 5, 2), Be(b, at + 3, 2), 4,
                                                HeldBytes(b) + Coefficients(b, at, marker));
        if (!Has(b, at, 2))
            return "";
    }
    return "";
}

} // namespace

const PictureReader kJpegReader = {
    "JPG", [](const std::string& b) { return Has(b, 0, 2) && Be(b, 0, 2) == 0xffd8; }, JpegFits, nullptr};

} // namespace tarn
