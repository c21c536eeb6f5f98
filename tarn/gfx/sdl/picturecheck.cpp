#include "tarn/gfx/sdl/picturecheck.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarn
{

namespace
{

// Image sizes a GIF or PCX may give: beyond them SDL_image's surface cannot be made, and it reads on
// anyway.
const std::uint32_t kLargestGifSide = 16383;
const std::uint32_t kLargestGifArea = 4096u * 4096u;

// LZW codes grow to 12 bits, so the table has 4096 entries.
const std::uint32_t kLzwTableSize = 4096;
// Pixels an image's LZW data may give beyond the image's own before its end code (clear codes at its
// start count one each).
const std::uint64_t kLzwSlack = 4096;

std::uint32_t Byte(const std::string& bytes, std::size_t at)
{
    return std::uint8_t(bytes[at]);
}

std::uint32_t Le16(const std::string& bytes, std::size_t at)
{
    return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}

bool StartsWith(const std::string& bytes, const char* text)
{
    return bytes.compare(0, std::char_traits<char>::length(text), text) == 0;
}

// Moves past a colour table when the flags give one; false when it runs past the end.
bool SkipColourTable(const std::string& bytes, std::uint32_t flags, std::size_t& at)
{
    if (flags & 0x80)
        at += std::size_t(3) << ((flags & 7) + 1);
    return at <= bytes.size();
}

// Moves past sub-blocks up to and with their empty terminator; false when one runs past the end.
bool SkipSubBlocks(const std::string& bytes, std::size_t& at)
{
    for (;;)
    {
        if (at >= bytes.size())
            return false;
        const std::size_t size = Byte(bytes, at++);
        if (size == 0)
            return true;
        if (size > bytes.size() - at)
            return false;
        at += size;
    }
}

// The codes of an image's LZW data as SDL_image's GIF reader takes them from its sub-blocks: it loads
// one sub-block whenever the next code would reach the end of the bits it holds, keeping the last two
// bytes before it. at: the first sub-block's size byte.
struct LzwBits
{
    // The next code of this width; -1 once the data has ended, or when the code would take bits past
    // the sub-block just loaded (SDL_image then reads the bytes of an earlier one).
    int Next(const std::string& bytes, int width)
    {
        if (bit + width >= end)
        {
            if (done)
                return -1;
            buffer[0] = buffer[used - 2];
            buffer[1] = buffer[used - 1];
            std::size_t size = at < bytes.size() ? Byte(bytes, at++) : 0;
            if (size > bytes.size() - at)
                size = 0;
            done = size == 0;
            bytes.copy(reinterpret_cast<char*>(buffer.data()) + 2, size, at);
            at += size;
            used = 2 + size;
            bit = bit - end + 16;
            end = int(used) * 8;
        }
        if (bit + width > end)
            return -1;
        const std::size_t first = std::size_t(bit) / 8;
        const std::uint32_t word = buffer[first] | buffer[first + 1] << 8 | buffer[first + 2] << 16;
        const int code = int((word >> (bit % 8)) & ((1u << width) - 1));
        bit += width;
        return code;
    }

    std::size_t at = 0;
    // The two bytes kept, one sub-block, and room for a three-byte read at its end.
    std::array<std::uint8_t, 2 + 255 + 2> buffer{};
    std::size_t used = 2;
    int bit = 0;
    int end = 0;
    bool done = false;
};

// The image's LZW data decodes as SDL_image's reader decodes it to its end code: the first code, and
// the first after a clear code, is a colour (the reader skips clear codes only at the start), no code
// lies above the table's next free entry (the reader's table would point back into itself), and the
// end code comes before the codes have given the image's pixels and kLzwSlack.
bool IsBoundedLzw(const std::string& bytes, std::size_t at, std::uint32_t codeSize, std::uint64_t pixels)
{
    const int clear = 1 << codeSize;
    const int endCode = clear + 1;
    const std::uint64_t most = pixels + kLzwSlack;
    LzwBits bits;
    bits.at = at;
    // The pixels each entry gives.
    std::array<std::uint16_t, kLzwTableSize> lengths;
    lengths.fill(1);
    int width = int(codeSize) + 1;
    int nextFree = clear + 2;
    int widthEnd = 2 * clear;
    std::uint64_t given = 0;
    bool atStart = true;
    int previous = -1; // none: the next code starts the table
    for (;;)
    {
        const int code = bits.Next(bytes, width);
        if (code < 0)
            return false;
        if (previous < 0)
        {
            // The reader gives this code as a pixel as it is; clear codes it skips only at the start.
            if (code >= clear && !(code == clear && atStart))
                return false;
            if (++given > most)
                return false;
            if (code != clear)
            {
                previous = code;
                atStart = false;
            }
            continue;
        }
        if (code == clear)
        {
            width = int(codeSize) + 1;
            nextFree = clear + 2;
            widthEnd = 2 * clear;
            previous = -1;
            continue;
        }
        if (code == endCode)
            return true;
        if (code > nextFree)
            return false;
        given += code < nextFree ? lengths[code] : lengths[previous] + 1u;
        if (given > most)
            return false;
        if (nextFree < int(kLzwTableSize))
        {
            lengths[nextFree] = std::uint16_t(lengths[previous] + 1);
            if (++nextFree >= widthEnd && widthEnd < int(kLzwTableSize))
            {
                widthEnd *= 2;
                ++width;
            }
        }
        previous = code;
    }
}

} // namespace

bool IsWholeGif(const std::string& bytes)
{
    if (bytes.size() < 13 || !(StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")))
        return false;
    std::size_t at = 13;
    if (!SkipColourTable(bytes, Byte(bytes, 10), at))
        return false;
    bool image = false;
    while (at < bytes.size())
    {
        const std::uint32_t introducer = Byte(bytes, at++);
        if (introducer == ';')
            return true;
        if (introducer == '!')
        {
            // The label, then its sub-blocks. SDL_image reads a graphic control extension's first
            // sub-block before it looks for the terminator: without one it reads on past the terminator.
            if (at + 1 < bytes.size() && Byte(bytes, at) == 0xf9 && Byte(bytes, at + 1) == 0)
                return false;
            if (++at > bytes.size() || !SkipSubBlocks(bytes, at))
                return false;
            continue;
        }
        if (introducer != ',' || bytes.size() - at < 9)
            return false;
        const std::uint32_t w = Le16(bytes, at + 4);
        const std::uint32_t h = Le16(bytes, at + 6);
        const std::uint32_t flags = Byte(bytes, at + 8);
        at += 9;
        if (w == 0 || h == 0 || w > kLargestGifSide || h > kLargestGifSide || w * h > kLargestGifArea)
            return false;
        if (!SkipColourTable(bytes, flags, at) || at >= bytes.size())
            return false;
        // The LZW code size, then the image data.
        const std::uint32_t codeSize = Byte(bytes, at++);
        const std::size_t data = at;
        if (codeSize < 2 || codeSize > 8 || !SkipSubBlocks(bytes, at) ||
            !IsBoundedLzw(bytes, data, codeSize, std::uint64_t(w) * h))
            return false;
        image = true;
    }
    // Whole blocks up to the end, without the trailer.
    return image;
}

bool IsSanePcx(const std::string& bytes)
{
    if (bytes.size() < 128)
        return false;
    // SDL_image reads the corners as signed and makes a surface of whatever size they span.
    auto corner = [&](std::size_t at)
    { return static_cast<int>(static_cast<std::int16_t>(Le16(bytes, at))); };
    const long long w = static_cast<long long>(corner(8)) - corner(4) + 1;
    const long long h = static_cast<long long>(corner(10)) - corner(6) + 1;
    const std::uint32_t bits = Byte(bytes, 3);
    const std::uint32_t planes = Byte(bytes, 65);
    const std::uint32_t bytesPerLine = Le16(bytes, 66);
    return w > 0 && h > 0 && w <= kLargestGifSide && h <= kLargestGifSide && w * h <= kLargestGifArea &&
           (bits == 1 || bits == 8) && planes >= 1 && planes <= 4 && bytesPerLine > 0 &&
           bytesPerLine <= 0x7fff;
}

bool IsLoadablePicture(const std::string& bytes)
{
    if (StartsWith(bytes, "/* XPM */"))
        return false;
    // The content SDL_image takes for a GIF.
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return IsWholeGif(bytes);
    // The content SDL_image takes for a PCX.
    if (bytes.size() >= 3 && Byte(bytes, 0) == 0x0a && Byte(bytes, 1) == 5 && Byte(bytes, 2) <= 1)
        return IsSanePcx(bytes);
    return true;
}

} // namespace tarn
