#include "tarn/gfx/sdl/picturecheck.h"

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
            // The label, then its sub-blocks.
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
        if (codeSize < 2 || codeSize > 8 || !SkipSubBlocks(bytes, at))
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
