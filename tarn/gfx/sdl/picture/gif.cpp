#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace tarn
{

namespace
{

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

// The reader's code table as far as the walk needs it: the code width, the next free entry, and the
// pixels of each entry's chain.
class CLzwTable
{
public:
    explicit CLzwTable(int codeSize) : myCodeSize(codeSize), myClear(1 << codeSize) { Reset(); }

    void Reset()
    {
        myWidth = myCodeSize + 1;
        myNextFree = myClear + 2;
        myWidthEnd = 2 * myClear;
    }

    int Clear() const { return myClear; }
    int EndCode() const { return myClear + 1; }
    int Width() const { return myWidth; }
    int NextFree() const { return myNextFree; }

    // The pixels a chain from this code gives: a colour one; the clear and end codes and entries not yet
    // made chain to colour 0.
    std::uint32_t Length(int code) const
    {
        if (code < myClear)
            return 1;
        return code > EndCode() && code < myNextFree ? myLengths[code] : 2;
    }

    // The entry the reader adds after a code: the previous code's chain and one pixel more.
    void Add(int previous)
    {
        if (myNextFree >= int(kLzwTableSize))
            return;
        myLengths[myNextFree] = std::uint16_t(Length(previous) + 1);
        if (++myNextFree >= myWidthEnd && myWidthEnd < int(kLzwTableSize))
        {
            myWidthEnd *= 2;
            ++myWidth;
        }
    }

private:
    const int myCodeSize;
    const int myClear;
    // The pixels of each entry's chain, for the entries below myNextFree past the end code.
    std::array<std::uint16_t, kLzwTableSize> myLengths{};
    int myWidth = 0;
    int myNextFree = 0;
    int myWidthEnd = 0;
};

// Where the walk stands after a code: the image ends there (finished), the code is refused, or it goes on.
enum class LzwStep
{
    Ended,
    Refused,
    Code,
};

// The next code: the end of the data ends the image, bits the reader did not load are refused.
LzwStep NextCode(CLzwBits& bits, int width, int& value)
{
    const LzwCode code = bits.Next(width);
    if (code.value < 0 || code.last)
        return LzwStep::Ended;
    if (code.unknown)
        return LzwStep::Refused;
    value = code.value;
    return LzwStep::Code;
}

// The image's first code: a colour, after the clear codes the reader skips.
LzwStep FirstCode(CLzwBits& bits, const CLzwTable& table, int& value)
{
    for (int staleClears = 0;;)
    {
        const LzwStep step = NextCode(bits, table.Width(), value);
        if (step != LzwStep::Code)
            return step;
        if (value != table.Clear())
            return value >= table.NextFree() ? LzwStep::Refused : LzwStep::Code;
        if (bits.IsStale() && ++staleClears > kStaleClears)
            return LzwStep::Refused;
    }
}

// Whether SDL_image's reader finishes the image's LZW data within its pixels, as it decodes them: it
// skips clear codes at the start, gives one pixel for the first code after them and after each clear
// code, the entry's pixels for each code after that, and stops at the end code, at the end of its
// data, or once it has given the image's pixels. Refused: a code above the table's next free entry
// (read as a first code, or later, the table could come to point back into itself), bits read where
// no byte was loaded, and clear codes for ever from the old bytes after the end of the file.
bool IsFinishableLzw(const std::string& bytes, std::size_t at, int codeSize, std::uint64_t pixels)
{
    CLzwTable table(codeSize);
    CLzwBits bits(bytes, at);
    int previous = 0;
    LzwStep step = FirstCode(bits, table, previous);
    for (std::uint64_t given = 1; step == LzwStep::Code && given < pixels;)
    {
        int code = 0;
        if ((step = NextCode(bits, table.Width(), code)) != LzwStep::Code)
            break;
        if (code == table.Clear())
        {
            table.Reset();
            if ((step = NextCode(bits, table.Width(), previous)) == LzwStep::Code &&
                previous >= table.NextFree())
                step = LzwStep::Refused;
            ++given;
            continue;
        }
        if (code == table.EndCode())
            return true;
        if (code > table.NextFree())
            return false;
        // A code not yet in the table repeats the previous entry and its first pixel.
        const bool fresh = code == table.NextFree();
        const int chain = fresh ? previous : code;
        // The reader gives up on a chain outside its table.
        if (chain >= int(kLzwTableSize))
            return true;
        given += table.Length(chain) + (fresh ? 1u : 0u);
        table.Add(previous);
        previous = code;
    }
    return step != LzwStep::Refused;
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
    if (!IsFinishableLzw(bytes, at, int(codeSize), w * RowsRead(h, (flags & 0x40) != 0)))
        return "GIF whose LZW data SDL_image's reader cannot finish (a code past its table, bits it did not "
               "load, or clear codes for ever)";
    return "";
}

// A GIF is read as SDL_image reads it, up to its first image and through that image's pixels: the
// header, the colour tables and the blocks before the first image lie inside the file (the reader
// passes over stray bytes between blocks and loops for ever at the end of the file inside an extension,
// or after a graphic control extension without its block), the first image has a size, and its LZW
// data reaches its end, its end code or its pixels with no code above the table's next free entry and
// no bits taken from where the reader loaded nothing. What follows the first image's pixels is never
// read.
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

const PictureReader kGifReader = {"GIF", IsGifContent, nullptr, GifRefusal};

} // namespace tarn
