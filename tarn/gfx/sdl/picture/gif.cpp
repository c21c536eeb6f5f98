#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/giflzw.h"
#include "tarn/gfx/sdl/picture/picturebound.h"

#include <cstddef>
#include <cstdint>

namespace tarn
{

namespace
{

// SDL_image takes LZW code sizes up to 12.
const std::uint32_t kLargestLzwCodeSize = 12;

// Moves past a colour table when the flags give one; false when it runs past the end.
bool SkipColourTable(const std::string& bytes, std::uint32_t flags, std::size_t& at)
{
    if (flags & 0x80)
        at += std::size_t(3) << ((flags & 7) + 1);
    return at <= bytes.size();
}

// Sub-blocks up to and with their empty terminator; false when one runs past the end (SDL_image then
// reads on at the end of the file for ever).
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

// The rows SDL_image's reader fills: every row, but an interlaced image stops as soon as a pass would
// start below its bottom.
std::uint64_t RowsRead(std::uint32_t h, bool interlaced)
{
    if (!interlaced)
        return h;
    const std::uint32_t start[] = {0, 4, 2, 1};
    const std::uint32_t step[] = {8, 8, 4, 2};
    std::uint64_t rows = 0;
    for (int pass = 0; pass < 4 && start[pass] < h; ++pass)
        rows += (h - start[pass] + step[pass] - 1) / step[pass];
    return rows;
}

bool IsGifContent(const std::string& bytes)
{
    return HasText(bytes, 0, "GIF87a") || HasText(bytes, 0, "GIF89a");
}

// The blocks from `at` up to the first image's descriptor, which `at` is left at; the reader passes over
// any other byte between them. "" when the image is reached.
std::string GifBlocksRefusal(const std::string& bytes, std::size_t& at)
{
    const std::string endless = "GIF: SDL_image's reader reads on at the end of the file for ever ";
    for (;;)
    {
        if (at >= bytes.size())
            return "GIF without an image";
        const std::uint32_t introducer = Byte(bytes, at++);
        if (introducer == ';')
            return "GIF whose trailer comes before its first image";
        if (introducer == ',')
            return "";
        if (introducer != '!')
            continue;
        // The label, then its sub-blocks. SDL_image reads a graphic control extension's first sub-block
        // before it looks for the terminator: without one it reads on past the terminator.
        if (at >= bytes.size())
            return endless + "(an extension cut after its introducer)";
        const std::uint32_t label = Byte(bytes, at++);
        if (label == 0xf9 && at < bytes.size() && Byte(bytes, at) == 0)
            return endless + "(a graphic control extension without its block at byte " + std::to_string(at) +
                   ")";
        if (!SkipSubBlocks(bytes, at))
            return endless + "(an extension cut by the end of the file)";
    }
}

// The first image from its descriptor at `at`: its size, its colour table, and its LZW data up to its
// pixels. The reader stops after this image.
std::string GifImageRefusal(const std::string& bytes, std::size_t at)
{
    if (bytes.size() - at < 9)
        return "GIF cut in its first image's descriptor";
    const std::uint32_t w = std::uint32_t(Le(bytes, at + 4, 2));
    const std::uint32_t h = std::uint32_t(Le(bytes, at + 6, 2));
    const std::uint32_t flags = Byte(bytes, at + 8);
    at += 9;
    // The reader writes its first pixel through the pixels of a surface of no size.
    if (w == 0 || h == 0)
        return "GIF image of " + std::to_string(w) + " x " + std::to_string(h) +
               ": SDL_image's reader writes its first pixel to a surface of no size";
    const std::string size = SizeRefusal("GIF", w, h, 1, HeldBytes(bytes));
    if (!size.empty())
        return size;
    if (!SkipColourTable(bytes, flags, at) || at >= bytes.size())
        return "GIF cut before its image data";
    // The LZW code size, then the image data.
    const std::uint32_t codeSize = Byte(bytes, at++);
    if (codeSize > kLargestLzwCodeSize)
        return "GIF of LZW code size " + std::to_string(codeSize) + ", past " +
               std::to_string(kLargestLzwCodeSize);
    return GifLzwRefusal(bytes, at, int(codeSize), w * RowsRead(h, (flags & 0x40) != 0));
}

// A GIF is read as SDL_image reads it, up to its first image and through that image's pixels: the
// header, the colour tables and the blocks before the first image lie inside the file (the reader
// passes over stray bytes between blocks and loops for ever at the end of the file inside an extension,
// or after a graphic control extension without its block), the first image has a size, and its LZW
// data reaches its end, its end code or its pixels with no code above the table's next free entry, no
// bits taken from where the reader loaded nothing, and within a bound of the reader's work (giflzw.h).
// What follows the first image's pixels is never read.
std::string GifRefusal(const std::string& bytes)
{
    if (bytes.size() < 13 || !IsGifContent(bytes))
        return "GIF cut in its header";
    std::size_t at = 13;
    if (!SkipColourTable(bytes, Byte(bytes, 10), at))
        return "GIF whose global colour table runs past the end of the file";
    const std::string blocks = GifBlocksRefusal(bytes, at);
    return blocks.empty() ? GifImageRefusal(bytes, at) : blocks;
}

} // namespace

const PictureReader kGifReader = {"GIF", IsGifContent, nullptr, GifRefusal, nullptr, nullptr};

} // namespace tarn
