#include "tarn/gfx/sdl/picturecheck.h"

#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/picturebytes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace tarn
{

namespace
{

// The factory converts each picture to the 32-bit display format: a picture whose surface could not be
// made at that depth is refused before SDL_image makes it.
const int kDisplayBytesPerPixel = 4;

// LZW codes grow to 12 bits, so the table has 4096 entries; SDL_image takes code sizes up to 12.
const std::uint32_t kLzwTableSize = 4096;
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

// One LZW code as SDL_image's reader takes it from the image's sub-blocks.
struct LzwCode
{
    int value = -1;       // -1: the data has ended
    bool last = false;    // the sub-blocks have ended: the reader's next read ends the image
    bool unknown = false; // some of its bits lie where no byte of this file was loaded
};

// SDL_image's bit reader: a buffer of 280 bytes that keeps the last two bytes of a sub-block and loads
// the next one whenever a code would reach the end of the bits it holds. A sub-block cut by the end of
// the file is loaded as far as it goes, and the reader then goes on over the bytes left in its buffer
// ("stale"). known marks the bytes this image has loaded; the rest hold what an earlier file left.
class CLzwBits
{
public:
    explicit CLzwBits(const std::string& bytes, std::size_t at) : myBytes(bytes), myAt(at) {}

    LzwCode Next(int width)
    {
        LzwCode code;
        if (myBit + width >= myEnd)
        {
            if (myDone)
                return code;
            Load();
            code.last = myDone;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i)
        {
            const std::size_t at = std::size_t(myBit + i) / 8;
            if (at >= myBuffer.size() || !myKnown[at])
            {
                code.unknown = true;
                break;
            }
            value |= ((myBuffer[at] >> ((myBit + i) % 8)) & 1u) << i;
        }
        myBit += width;
        code.value = int(value);
        return code;
    }

    // Whether the end of the file has been reached: codes now come from the buffer's old bytes.
    bool IsStale() const { return myStale; }

private:
    void Load()
    {
        const bool keptKnown0 = myUsed >= 2 && myKnown[myUsed - 2];
        const bool keptKnown1 = myUsed >= 2 && myKnown[myUsed - 1];
        if (myUsed >= 2)
        {
            myBuffer[0] = myBuffer[myUsed - 2];
            myBuffer[1] = myBuffer[myUsed - 1];
        }
        myKnown[0] = keptKnown0;
        myKnown[1] = keptKnown1;
        std::size_t count = 255; // the reader's count of a failed read
        if (myAt < myBytes.size())
        {
            const std::size_t size = Byte(myBytes, myAt++);
            const std::size_t present = std::min(size, myBytes.size() - myAt);
            myBytes.copy(reinterpret_cast<char*>(myBuffer.data()) + 2, present, myAt);
            std::fill(myKnown.begin() + 2, myKnown.begin() + 2 + std::ptrdiff_t(present), true);
            myAt += present;
            if (present == size)
                count = size;
            else
                myStale = true;
        }
        else
            myStale = true;
        myDone = count == 0;
        myUsed = 2 + count;
        myBit = myBit - myEnd + 16;
        myEnd = int(myUsed) * 8;
    }

    const std::string& myBytes;
    std::size_t myAt;
    std::array<std::uint8_t, 280> myBuffer{};
    std::array<bool, 280> myKnown{};
    std::size_t myUsed = 0;
    int myBit = 0;
    int myEnd = 0;
    bool myDone = false;
    bool myStale = false;
};

// Clear codes the reader may skip at the start from its old bytes before they are sure to repeat.
const int kStaleClears = 2 * 280 * 8;

// Whether SDL_image's reader finishes the image's LZW data within its pixels, as it decodes them: it
// skips clear codes at the start, gives one pixel for the first code after them and after each clear
// code, the entry's pixels for each code after that, and stops at the end code, at the end of its
// data, or once it has given the image's pixels. Refused: a code above the table's next free entry
// (read as a first code, or later, the table could come to point back into itself), bits read where
// no byte was loaded, and clear codes for ever from the old bytes after the end of the file.
bool IsFinishableLzw(const std::string& bytes, std::size_t at, int codeSize, std::uint64_t pixels)
{
    const int clear = 1 << codeSize;
    const int endCode = clear + 1;
    // The pixels of each entry's chain, for the entries below nextFree past the end code.
    std::array<std::uint16_t, kLzwTableSize> lengths;
    int width = 0;
    int nextFree = 0;
    int widthEnd = 0;
    // The pixels a chain from this code gives: a colour one; the clear and end codes and entries not yet
    // made chain to colour 0.
    auto length = [&](int code) -> std::uint32_t
    {
        if (code < clear)
            return 1;
        return code > endCode && code < nextFree ? lengths[code] : 2;
    };
    auto reset = [&]
    {
        width = codeSize + 1;
        nextFree = clear + 2;
        widthEnd = 2 * clear;
    };
    reset();
    CLzwBits bits(bytes, at);
    // The first code: a colour, after the clear codes.
    LzwCode code;
    for (int staleClears = 0;;)
    {
        code = bits.Next(width);
        if (code.value < 0 || code.last)
            return true;
        if (code.unknown)
            return false;
        if (code.value != clear)
            break;
        if (bits.IsStale() && ++staleClears > kStaleClears)
            return false;
    }
    if (code.value >= nextFree)
        return false;
    int previous = code.value;
    std::uint64_t given = 1;
    while (given < pixels)
    {
        code = bits.Next(width);
        if (code.value < 0 || code.last)
            return true;
        if (code.unknown)
            return false;
        if (code.value == clear)
        {
            reset();
            code = bits.Next(width);
            if (code.value < 0 || code.last)
                return true;
            if (code.unknown || code.value >= nextFree)
                return false;
            previous = code.value;
            ++given;
            continue;
        }
        if (code.value == endCode)
            return true;
        if (code.value > nextFree)
            return false;
        // A code not yet in the table repeats the previous entry and its first pixel.
        const int chain = code.value == nextFree ? previous : code.value;
        // The reader gives up on a chain outside its table.
        if (chain >= int(kLzwTableSize))
            return true;
        given += length(chain) + (code.value == nextFree ? 1u : 0u);
        if (nextFree < int(kLzwTableSize))
        {
            lengths[nextFree] = std::uint16_t(length(previous) + 1);
            if (++nextFree >= widthEnd && widthEnd < int(kLzwTableSize))
            {
                widthEnd *= 2;
                ++width;
            }
        }
        previous = code.value;
    }
    return true;
}

} // namespace

bool IsFinishableGif(const std::string& bytes)
{
    if (bytes.size() < 13 || !IsGifContent(bytes))
        return false;
    std::size_t at = 13;
    if (!SkipColourTable(bytes, Byte(bytes, 10), at))
        return false;
    // The blocks up to the first image; the reader passes over any other byte between them.
    for (;;)
    {
        if (at >= bytes.size())
            return false;
        const std::uint32_t introducer = Byte(bytes, at++);
        if (introducer == ';')
            return false;
        if (introducer == '!')
        {
            // The label, then its sub-blocks. SDL_image reads a graphic control extension's first
            // sub-block before it looks for the terminator: without one it reads on past the terminator.
            if (at >= bytes.size())
                return false;
            const std::uint32_t label = Byte(bytes, at++);
            if (label == 0xf9 && at < bytes.size() && Byte(bytes, at) == 0)
                return false;
            if (!SkipSubBlocks(bytes, at))
                return false;
            continue;
        }
        if (introducer == ',')
            break;
    }
    if (bytes.size() - at < 9)
        return false;
    const std::uint32_t w = std::uint32_t(Le(bytes, at + 4, 2));
    const std::uint32_t h = std::uint32_t(Le(bytes, at + 6, 2));
    const std::uint32_t flags = Byte(bytes, at + 8);
    at += 9;
    // The reader writes its first pixel through the pixels of a surface of no size.
    if (w == 0 || h == 0 || !Gfx::IsSurfaceSizePossible(int(w), int(h), kDisplayBytesPerPixel))
        return false;
    if (!SkipColourTable(bytes, flags, at) || at >= bytes.size())
        return false;
    // The LZW code size, then the image data. The reader stops after this image.
    const std::uint32_t codeSize = Byte(bytes, at++);
    return codeSize <= kLargestLzwCodeSize &&
           IsFinishableLzw(bytes, at, int(codeSize), w * RowsRead(h, (flags & 0x40) != 0));
}

bool IsSanePcx(const std::string& bytes)
{
    if (bytes.size() < 128)
        return false;
    // SDL_image reads the corners as signed and makes a surface of whatever size they span.
    auto corner = [&](std::size_t at)
    { return static_cast<int>(static_cast<std::int16_t>(std::uint32_t(Le(bytes, at, 2)))); };
    const long long w = static_cast<long long>(corner(8)) - corner(4) + 1;
    const long long h = static_cast<long long>(corner(10)) - corner(6) + 1;
    const std::uint32_t bits = Byte(bytes, 3);
    const std::uint32_t planes = Byte(bytes, 65);
    const std::uint32_t bytesPerLine = std::uint32_t(Le(bytes, 66, 2));
    return w > 0 && h > 0 && Gfx::IsSurfaceSizePossible(int(w), int(h), kDisplayBytesPerPixel) &&
           (bits == 1 || bits == 8) && planes >= 1 && planes <= 4 && bytesPerLine > 0 &&
           bytesPerLine <= 0x7fff;
}

bool IsFinishablePng(const std::string& bytes)
{
    // The chunks after the signature: length, type, data and CRC, up to the first IDAT's header.
    std::uint64_t at = 8;
    for (;;)
    {
        if (!Has(bytes, at, 8))
            return false;
        if (HasText(bytes, at + 4, "IDAT"))
            return true;
        const std::uint64_t length = Be(bytes, at, 4);
        if (!Has(bytes, at + 8, length + 4))
            return false;
        at += 12 + length;
    }
}

bool IsLoadablePicture(const std::string& bytes)
{
    // XCF: the reader goes on past the end of a cut file with what it did not read as sizes and offsets,
    // and loops for ever, crashes or asks for gigabytes.
    if (IsXpmContent(bytes) || IsXcfContent(bytes))
        return false;
    // The content SDL_image takes for a GIF.
    if (IsGifContent(bytes))
        return IsFinishableGif(bytes);
    // The content SDL_image takes for a PCX.
    if (IsPcxContent(bytes))
        return IsSanePcx(bytes);
    // The content SDL_image takes for a PNG.
    if (IsPngContent(bytes))
        return IsFinishablePng(bytes);
    return true;
}

} // namespace tarn
