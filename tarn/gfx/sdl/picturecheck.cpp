#include "tarn/gfx/sdl/picturecheck.h"

#include <cstddef>
#include <cstdint>

namespace tarn
{

namespace
{

// Image sizes a GIF may give: beyond them SDL_image's surface cannot be made, and it reads on anyway.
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

bool IsLoadablePicture(const std::string& bytes)
{
    if (StartsWith(bytes, "/* XPM */"))
        return false;
    // The content SDL_image takes for a GIF.
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return IsWholeGif(bytes);
    return true;
}

} // namespace tarn
