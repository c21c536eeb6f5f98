#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/jpegwork.h"
#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsJpeg(const std::string& b)
{
    return Has(b, 0, 2) && Be(b, 0, 2) == 0xffd8;
}

// The next marker from `at` as libjpeg's marker reader finds it: bytes up to a 0xFF are skipped, as are
// fill bytes and stuffed zeros (0xFF 0x00); RSTn and TEM stand alone. False at the end of the bytes.
bool NextJpegMarker(const std::string& b, std::uint64_t& at, std::uint32_t& marker)
{
    for (;;)
    {
        at = std::min<std::uint64_t>(
            b.find('\xff', std::string::size_type(std::min<std::uint64_t>(at, b.size()))), b.size());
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

// The blocks of component i of the frame header at `at` (of `count` components), in whole MCUs.
std::int64_t ComponentBlocksAt(const std::string& b, std::uint64_t at, std::uint64_t count, std::uint64_t i)
{
    const std::int64_t h = std::int64_t(Be(b, at + 3, 2));
    const std::int64_t w = std::int64_t(Be(b, at + 5, 2));
    std::int64_t hMax = 1, vMax = 1;
    for (std::uint64_t j = 0; j < count; ++j)
    {
        hMax = std::max<std::int64_t>(hMax, Byte(b, at + 9 + 3 * j) >> 4);
        vMax = std::max<std::int64_t>(vMax, Byte(b, at + 9 + 3 * j) & 15);
    }
    const std::int64_t sampling = Byte(b, at + 9 + 3 * i);
    return (w + 8 * hMax - 1) / (8 * hMax) * (sampling >> 4) * ((h + 8 * vMax - 1) / (8 * vMax)) *
           (sampling & 15);
}

// The blocks of the frame header's components at `at`, each filling whole MCUs.
std::int64_t FrameBlocks(const std::string& b, std::uint64_t at, std::uint64_t count)
{
    std::int64_t blocks = 0;
    for (std::uint64_t i = 0; i < count; ++i)
        blocks += ComponentBlocksAt(b, at, count, i);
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
// the width, 16 bits each. The frame's marker and where its length lies, or false without one.
bool FindJpegFrame(const std::string& b, std::uint64_t& at, std::uint32_t& marker)
{
    at = 2;
    for (; NextJpegMarker(b, at, marker); at = SegmentEnd(b, at))
    {
        // SOI, EOI or SOS before a frame: libjpeg fails.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda)
            return false;
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return Has(b, at, 7);
        if (!Has(b, at, 2))
            return false;
    }
    return false;
}

std::string JpegFits(const std::string& b)
{
    std::uint64_t at = 0;
    std::uint32_t marker = 0;
    if (!FindJpegFrame(b, at, marker))
        return "";
    return SizeRefusal("JPEG", Be(b, at + 5, 2), Be(b, at + 3, 2), 4,
                       HeldBytes(b) + Coefficients(b, at, marker));
}

// The work is counted in steps of about a nanosecond here (measured at 4096 x 4096: 8-9 ns a block a
// scan; a byte of coded data 12 ns sequential, 25 ns progressive, 140 ns arithmetic-coded, the picture's
// output with it).
const std::int64_t kBlockSteps = 9;

std::int64_t CodedByteSteps(std::uint32_t frame)
{
    if (frame >= 0xc8)
        return 140;
    return frame == 0xc2 ? 25 : 12;
}

// The blocks of the frame's component of that id in whole MCUs, -1 for an id the frame lacks.
std::int64_t ComponentBlocks(const std::string& b, std::uint64_t frame, std::uint32_t id)
{
    const std::uint64_t count = Byte(b, frame + 7);
    for (std::uint64_t i = 0; i < count; ++i)
        if (Byte(b, frame + 8 + 3 * i) == id)
            return ComponentBlocksAt(b, frame, count, i);
    return -1;
}

std::string JpegScansRefusal(const std::string& b)
{
    const CJpegWork work = JpegWork(b, kLargestJpegSteps, -1);
    if (work.Steps() <= kLargestJpegSteps)
        return "";
    return "JPEG whose " + std::to_string(work.scans) + " scans would take libjpeg more than " +
           std::to_string(kLargestJpegSteps) + " steps of about a nanosecond (" +
           std::to_string(work.blocks) + " blocks of " + std::to_string(kBlockSteps) + " steps and " +
           std::to_string(work.coded) + " bytes of coded data of " + std::to_string(work.byteSteps) +
           " by byte " + std::to_string(work.at) + ")";
}

} // namespace

std::int64_t CJpegWork::Steps() const
{
    return blocks * kBlockSteps + coded * byteSteps;
}

CJpegWork JpegWork(const std::string& b, std::int64_t most, std::int64_t scanLimit)
{
    CJpegWork work;
    std::uint64_t at = 0;
    std::uint32_t marker = 0;
    if (!FindJpegFrame(b, at, marker) || !Has(b, at + 8, 3 * std::uint64_t(Byte(b, at + 7))))
        return work;
    const std::uint64_t frame = at;
    work.byteSteps = CodedByteSteps(marker);
    bool scan = false;
    for (at = SegmentEnd(b, at);; at = SegmentEnd(b, at))
    {
        const std::uint64_t dataAt = at;
        const bool found = NextJpegMarker(b, at, marker);
        // The data up to the marker's two bytes.
        if (scan)
            work.coded +=
                std::int64_t((found ? at - 2 : b.size()) - std::min<std::uint64_t>(dataAt, b.size()));
        work.at = at;
        scan = false;
        if (work.Steps() > most || !found || marker == 0xd8 || marker == 0xd9 || !Has(b, at, 2) ||
            work.scans == scanLimit)
            return work;
        if (marker != 0xda)
            continue;
        const std::uint64_t count = Has(b, at, 3) ? Byte(b, at + 2) : 0;
        if (!Has(b, at + 3, 2 * count))
            return work;
        ++work.scans;
        scan = true;
        for (std::uint64_t i = 0; i < count; ++i)
        {
            const std::int64_t component = ComponentBlocks(b, frame, Byte(b, at + 3 + 2 * i));
            if (component < 0)
                return work;
            work.blocks += component;
        }
    }
}

const PictureReader kJpegReader = {"JPG", IsJpeg, JpegFits, JpegScansRefusal, nullptr, nullptr};

} // namespace tarn
