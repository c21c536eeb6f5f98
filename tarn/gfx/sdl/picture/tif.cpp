#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/jpegwork.h"
#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsTiff(const std::string& b)
{
    return HasText(b, 0, std::string("II*\0", 4)) || HasText(b, 0, std::string("MM\0*", 4));
}

// The bytes of TIFF's integer types: BYTE, SHORT, LONG, LONG8 and their signed kinds; 0 for the others.
int TiffIntegerBytes(std::uint64_t type)
{
    switch (type)
    {
    case 1:
    case 6:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
        return 4;
    case 16:
    case 17:
        return 8;
    default:
        return 0;
    }
}

// The tags the bound reads from the first directory: the width and the length, the bits a sample (the
// first of its values), the samples a pixel, the rows a strip, and the width and the length of a tile.
const std::uint64_t kTiffTags[] = {256, 257, 258, 277, 278, 322, 323};
const std::size_t kTiffTagCount = std::size(kTiffTags);

// libtiff reads the first directory, whose offset follows the byte order and 42. Each tag above is one
// number, of any integer type (the bits a sample may have more). libtiff keeps the first of two entries
// of one tag; every entry is checked, and the largest value kept. All 0 without a directory.
std::array<std::uint64_t, kTiffTagCount> TiffValues(const std::string& b)
{
    std::array<std::uint64_t, kTiffTagCount> values{};
    const bool big = b[0] == 'M';
    auto number = [&](std::uint64_t at, int n) { return big ? Be(b, at, n) : Le(b, at, n); };
    if (!Has(b, 4, 4))
        return values;
    const std::uint64_t directory = number(4, 4);
    if (!Has(b, directory, 2))
        return values;
    const std::uint64_t count = number(directory, 2);
    for (std::uint64_t i = 0, entry = directory + 2; i < count && Has(b, entry, 12); ++i, entry += 12)
    {
        const std::uint64_t tag = number(entry, 2);
        const std::uint64_t* found = std::find(std::begin(kTiffTags), std::end(kTiffTags), tag);
        const std::uint64_t n = number(entry + 4, 4);
        if (found == std::end(kTiffTags) || n == 0 || (tag != 258 && n != 1))
            continue;
        // Values of more than 4 bytes stand at the offset the entry holds.
        const int size = TiffIntegerBytes(number(entry + 2, 2));
        const std::uint64_t at = n * std::uint64_t(size) > 4 ? number(entry + 8, 4) : entry + 8;
        if (size == 0 || !Has(b, at, size))
            continue;
        std::uint64_t& value = values[std::size_t(found - std::begin(kTiffTags))];
        value = std::max(value, std::min<std::uint64_t>(number(at, size), INT_MAX));
    }
    return values;
}

// Beside SDL_image's surface libtiff holds one strip (its rows, the whole picture by default) or one
// tile, decoded at the file's bits a sample and samples a pixel.
std::int64_t TiffBufferBytes(const std::array<std::uint64_t, kTiffTagCount>& values)
{
    const std::int64_t w = std::int64_t(values[0]);
    const std::int64_t h = std::int64_t(values[1]);
    if (w > kWidestPicture || h > kTallestPicture)
        return 0;
    const std::int64_t bits = std::clamp<std::int64_t>(std::int64_t(values[2]), 1, 64);
    const std::int64_t samples = std::clamp<std::int64_t>(std::int64_t(values[3]), 1, 1024);
    const bool tiled = values[5] > 0 && values[6] > 0;
    const std::int64_t across = tiled ? std::min<std::int64_t>(std::int64_t(values[5]), 1 << 20) : w;
    const std::int64_t rows = tiled           ? std::min<std::int64_t>(std::int64_t(values[6]), 1 << 20)
                              : values[4] > 0 ? std::min<std::int64_t>(std::int64_t(values[4]), h)
                                              : h;
    return rows * ((across * samples * bits + 7) / 8);
}

std::string TiffFits(const std::string& b)
{
    const std::array<std::uint64_t, kTiffTagCount> values = TiffValues(b);
    return SizeRefusal("TIFF", std::int64_t(values[0]), std::int64_t(values[1]), 4,
                       HeldBytes(b) + TiffBufferBytes(values));
}

// The values of the first entry of that tag in the first directory, as integers; none without one or
// where they run past the end of the file.
std::vector<std::uint64_t> TiffArray(const std::string& b, std::uint64_t wanted)
{
    std::vector<std::uint64_t> values;
    const bool big = b[0] == 'M';
    auto number = [&](std::uint64_t at, int n) { return big ? Be(b, at, n) : Le(b, at, n); };
    const std::uint64_t directory = Has(b, 4, 4) ? number(4, 4) : 0;
    if (!Has(b, directory, 2))
        return values;
    const std::uint64_t count = number(directory, 2);
    for (std::uint64_t i = 0, entry = directory + 2; i < count && Has(b, entry, 12); ++i, entry += 12)
    {
        if (number(entry, 2) != wanted)
            continue;
        const std::uint64_t n = number(entry + 4, 4);
        const int size = TiffIntegerBytes(number(entry + 2, 2));
        const std::uint64_t at = n * std::uint64_t(size) > 4 ? number(entry + 8, 4) : entry + 8;
        if (size == 0 || !Has(b, at, n * std::uint64_t(size)))
            return values;
        for (std::uint64_t k = 0; k < n; ++k)
            values.push_back(number(at + k * std::uint64_t(size), size));
        return values;
    }
    return values;
}

// Whether libtiff stops at the header of the JPEG stream of a segment (a strip or tile) of w x h: one
// wider or taller than the segment is refused, but for a last strip of the segment's width, which is
// cut to its rows.
bool TiffJpegStops(const std::string& stream, std::uint64_t w, std::uint64_t h, bool lastStrip)
{
    for (std::uint64_t at = 2; Has(stream, at, 4) && Byte(stream, at) == 0xff;
         at += 2 + Be(stream, at + 2, 2))
    {
        const std::uint32_t marker = Byte(stream, at + 1);
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
        {
            if (!Has(stream, at, 9))
                return true;
            const std::uint64_t jh = Be(stream, at + 5, 2), jw = Be(stream, at + 7, 2);
            return jw > w || (jh > h && !(jw == w && lastStrip));
        }
    }
    return false;
}

// libtiff hands each strip or tile of a JPEG-compressed TIFF (compression 7) to libjpeg as a JPEG stream
// of its own, of up to 100 scans (its limit), after it copies the strip's bytes: the work of all of them
// is bounded as a JPEG's is (jpegwork.h). A strip named again is decoded again; each distinct one is
// read once here, a step a byte.
std::string TiffJpegRefusal(const std::string& b)
{
    const std::vector<std::uint64_t> compression = TiffArray(b, 259);
    if (compression.empty() || compression[0] != 7)
        return "";
    const std::array<std::uint64_t, kTiffTagCount> values = TiffValues(b);
    const bool tiled = !TiffArray(b, 324).empty();
    const std::uint64_t rows = values[4] > 0 ? std::min(values[4], values[1]) : values[1];
    const std::uint64_t segmentW = tiled ? values[5] : values[0];
    const std::vector<std::uint64_t> offsets = TiffArray(b, tiled ? 324 : 273);
    const std::vector<std::uint64_t> counts = TiffArray(b, tiled ? 325 : 279);
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::int64_t> known;
    std::int64_t steps = 0;
    for (std::size_t i = 0; i < offsets.size() && i < counts.size(); ++i)
    {
        if (offsets[i] >= b.size())
            continue;
        const std::uint64_t count = std::min<std::uint64_t>(counts[i], b.size() - offsets[i]);
        const bool last = !tiled && rows > 0 && (i + 1) * rows >= values[1];
        const std::uint64_t segmentH = tiled ? values[6] : last && rows > 0 ? values[1] - i * rows : rows;
        const auto key = std::make_pair(offsets[i], count);
        auto found = known.find(key);
        if (found == known.end())
        {
            steps += std::int64_t(count);
            const std::string stream = b.substr(std::size_t(offsets[i]), std::size_t(count));
            found = known.emplace(key, JpegWork(stream, kLargestJpegSteps, 100).Steps()).first;
        }
        const std::string head =
            b.substr(std::size_t(offsets[i]), std::size_t(std::min<std::uint64_t>(count, 4096)));
        steps +=
            std::int64_t(count / 8) + (TiffJpegStops(head, segmentW, segmentH, last) ? 0 : found->second);
        if (steps > kLargestJpegSteps)
            return "TIFF whose JPEG " + std::string(tiled ? "tiles" : "strips") +
                   " would take libjpeg more than " + std::to_string(kLargestJpegSteps) +
                   " steps of about a nanosecond (by its " + std::string(tiled ? "tile " : "strip ") +
                   std::to_string(i + 1) + " of " + std::to_string(offsets.size()) + ")";
    }
    return "";
}

} // namespace

const PictureReader kTifReader = {"TIF", IsTiff, TiffFits, TiffJpegRefusal, nullptr, nullptr};

} // namespace tarn
