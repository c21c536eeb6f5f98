#include "tarn/gfx/sdl/picturecheck.h"

#include "tarn/gfx/sdl/picturebytes.h"
#include "tarn/gfx/sdl/picturesize.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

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

namespace
{

std::string GifRefusal(const std::string& bytes)
{
    const std::string endless = "GIF: SDL_image's reader reads on at the end of the file for ever ";
    if (bytes.size() < 13 || !IsGifContent(bytes))
        return "GIF cut in its header";
    std::size_t at = 13;
    if (!SkipColourTable(bytes, Byte(bytes, 10), at))
        return "GIF whose global colour table runs past the end of the file";
    // The blocks up to the first image; the reader passes over any other byte between them.
    for (;;)
    {
        if (at >= bytes.size())
            return "GIF without an image";
        const std::uint32_t introducer = Byte(bytes, at++);
        if (introducer == ';')
            return "GIF whose trailer comes before its first image";
        if (introducer == '!')
        {
            // The label, then its sub-blocks. SDL_image reads a graphic control extension's first
            // sub-block before it looks for the terminator: without one it reads on past the terminator.
            if (at >= bytes.size())
                return endless + "(an extension cut after its introducer)";
            const std::uint32_t label = Byte(bytes, at++);
            if (label == 0xf9 && at < bytes.size() && Byte(bytes, at) == 0)
                return endless + "(a graphic control extension without its block at byte " +
                       std::to_string(at) + ")";
            if (!SkipSubBlocks(bytes, at))
                return endless + "(an extension cut by the end of the file)";
            continue;
        }
        if (introducer == ',')
            break;
    }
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
    const std::string size = PictureSizeRefusal(w, h, 1);
    if (!size.empty())
        return "GIF: " + size;
    if (!SkipColourTable(bytes, flags, at) || at >= bytes.size())
        return "GIF cut before its image data";
    // The LZW code size, then the image data. The reader stops after this image.
    const std::uint32_t codeSize = Byte(bytes, at++);
    if (codeSize > kLargestLzwCodeSize)
        return "GIF of LZW code size " + std::to_string(codeSize) + ", past " +
               std::to_string(kLargestLzwCodeSize);
    if (!IsFinishableLzw(bytes, at, int(codeSize), w * RowsRead(h, (flags & 0x40) != 0)))
        return "GIF whose LZW data SDL_image's reader cannot finish (a code past its table, bits it did not "
               "load, or clear codes for ever)";
    return "";
}

std::string PcxRefusal(const std::string& bytes)
{
    if (bytes.size() < 128)
        return "PCX cut in its 128-byte header";
    // SDL_image reads the corners as signed and makes a surface of whatever size they span.
    auto corner = [&](std::size_t at)
    { return static_cast<int>(static_cast<std::int16_t>(std::uint32_t(Le(bytes, at, 2)))); };
    const long long w = static_cast<long long>(corner(8)) - corner(4) + 1;
    const long long h = static_cast<long long>(corner(10)) - corner(6) + 1;
    const std::uint32_t bits = Byte(bytes, 3);
    const std::uint32_t planes = Byte(bytes, 65);
    const std::uint32_t bytesPerLine = std::uint32_t(Le(bytes, 66, 2));
    if (w <= 0 || h <= 0)
        return "PCX of " + std::to_string(w) + " x " + std::to_string(h) +
               ": SDL_image's reader makes a surface of that size";
    const std::string size = PictureSizeRefusal(w, h, bits == 8 && planes == 3 ? 3 : 1);
    if (!size.empty())
        return "PCX: " + size;
    if ((bits != 1 && bits != 8) || planes < 1 || planes > 4)
        return "PCX of " + std::to_string(bits) + " bits in " + std::to_string(planes) +
               " planes, which SDL_image reads not";
    // Debian's reader takes each line of 8 bits a plane as the width's bytes from the bytes per line it
    // read; lines of 1 bit it reads as far as they go.
    const long long needed = bits == 8 ? w : 1;
    if (bytesPerLine < needed || bytesPerLine > 0x7fff)
        return "PCX of " + std::to_string(bytesPerLine) + " bytes per line, where its width of " +
               std::to_string(w) + " at " + std::to_string(bits) + " bits needs " + std::to_string(needed) +
               " to 32767";
    return "";
}

std::string PngRefusal(const std::string& bytes)
{
    // The chunks after the signature: length, type, data and CRC, up to the first IDAT's header.
    std::uint64_t at = 8;
    for (;;)
    {
        if (!Has(bytes, at, 8))
            return "PNG cut before its image data (at byte " + std::to_string(at) +
                   "): libpng reads the stale chunk again for ever";
        if (HasText(bytes, at + 4, "IDAT"))
            return "";
        const std::uint64_t length = Be(bytes, at, 4);
        if (!Has(bytes, at + 8, length + 4))
            return "PNG chunk at byte " + std::to_string(at) + " of " + std::to_string(length) +
                   " bytes runs past the end of the file before the image data";
        at += 12 + length;
    }
}

} // namespace

bool IsFinishableGif(const std::string& bytes)
{
    return GifRefusal(bytes).empty();
}

bool IsFinishablePng(const std::string& bytes)
{
    return PngRefusal(bytes).empty();
}

namespace
{

// Whether SDL_image's XPM reader finds a colour in the line after its key: pairs of a kind and a
// value, symbolic ones ('s') skipped, a value "#..." or a name of its six, matched as it matches them
// (case aside, the name must end the line or the value, as the next character of both is compared).
bool XpmLineHasColour(const std::string& line, std::size_t from)
{
    const char* const names[] = {"none", "black", "white", "red", "green", "blue"};
    auto space = [&](std::size_t at) { return at < line.size() && IsBlank(std::uint8_t(line[at])); };
    std::size_t p = from;
    for (;;)
    {
        while (space(p))
            ++p;
        if (p >= line.size())
            return false;
        const char kind = line[p];
        while (p < line.size() && !IsBlank(std::uint8_t(line[p])))
            ++p;
        while (space(p))
            ++p;
        const std::size_t value = p;
        while (p < line.size() && !IsBlank(std::uint8_t(line[p])))
            ++p;
        if (kind == 's')
            continue;
        if (value < line.size() && line[value] == '#')
            return true;
        for (const char* name : names)
        {
            std::size_t i = 0;
            while (name[i] && value + i < line.size() && i < p - value &&
                   std::toupper(std::uint8_t(name[i])) == std::toupper(std::uint8_t(line[value + i])))
                ++i;
            const char next = value + i < line.size() ? line[value + i] : '\0';
            if (name[i] == next)
                return true;
        }
    }
}

// XPM: SDL_image's reader takes each string from the byte after a '"' to the next '"', wherever they
// stand (comments and commas are not looked at): the values line, a line for each colour, then each
// row as the width times the characters a pixel, and the 3 bytes after it, read in one piece.
std::string XpmRefusal(const std::string& bytes)
{
    std::size_t at = 0;
    // The next string whose end is a '"'; false at the end of the file (the reader then fails).
    auto nextString = [&](std::string& text)
    {
        const std::size_t open = bytes.find('"', at);
        const std::size_t close = open == std::string::npos ? open : bytes.find('"', open + 1);
        if (close == std::string::npos)
            return false;
        text = bytes.substr(open + 1, close - open - 1);
        at = close + 1;
        return true;
    };
    std::string values;
    if (!nextString(values))
        return "";
    // sscanf's "%d %d %d %d": each number is held to an int, so a larger one wraps.
    long long v[4] = {0, 0, 0, 0};
    const char* p = values.c_str();
    for (long long& value : v)
    {
        char* end = nullptr;
        value = std::strtoll(p, &end, 10);
        if (end == p)
            return "";
        p = end;
    }
    const char* names[] = {"width", "height", "colour count", "characters a pixel"};
    for (int i = 0; i < 4; ++i)
    {
        if (v[i] > INT_MAX || v[i] < INT_MIN)
            return "XPM " + std::string(names[i]) + " of " + std::to_string(v[i]) +
                   ", past what SDL_image's reader holds in an int";
        if (v[i] <= 0)
            return "";
    }
    const long long w = v[0], h = v[1], colours = v[2], cpp = v[3];
    const std::string size = PictureSizeRefusal(w, h, colours <= 256 ? 1 : 4);
    if (!size.empty())
        return "XPM: " + size;
    // The reader parses a colour line from its characters a pixel plus one on.
    std::vector<bool> keys(256, false);
    for (long long i = 0; i < colours; ++i)
    {
        std::string line;
        if (!nextString(line))
            return "";
        if (static_cast<long long>(line.size()) <= cpp)
            return "XPM colour line " + std::to_string(i + 1) + " of " + std::to_string(line.size()) +
                   " characters, not more than the " + std::to_string(cpp) +
                   " characters a pixel: SDL_image's reader reads past its end";
        // The reader fails on a line without a colour, before any row.
        if (!XpmLineHasColour(line, std::size_t(cpp) + 1))
            return "";
        keys[std::uint8_t(line[0])] = true;
    }
    // A row missing or cut makes the reader take the pixels through null. With one character a
    // pixel and a palette, a character that is no colour does the same.
    const std::uint64_t rowBytes = std::uint64_t(w) * std::uint64_t(cpp) + 3;
    for (long long y = 0; y < h; ++y)
    {
        const std::size_t open = bytes.find('"', at);
        if (open == std::string::npos)
            return "XPM declaring " + std::to_string(h) + " rows holds " + std::to_string(y) +
                   ": SDL_image's reader takes the missing rows through null";
        if (!Has(bytes, open + 1, rowBytes))
            return "XPM row " + std::to_string(y + 1) + " is cut by the end of the file (" +
                   std::to_string(rowBytes - 3) +
                   " characters and 3 more read): SDL_image's reader "
                   "takes it through null";
        if (cpp == 1 && colours <= 256)
            for (std::uint64_t x = 0; x < std::uint64_t(w); ++x)
                if (!keys[Byte(bytes, open + 1 + x)])
                {
                    // The character as it stands, or its code where it would not show in a log line.
                    const std::uint32_t c = Byte(bytes, open + 1 + x);
                    const std::string shown = c > ' ' && c < 127 ? "'" + std::string(1, char(c)) + "'"
                                                                 : "character " + std::to_string(c);
                    return "XPM row " + std::to_string(y + 1) + " holds " + shown +
                           ", no colour's character: SDL_image's reader looks it up through null";
                }
        at = open + 1 + rowBytes;
    }
    return "";
}

// XCF: SDL_image's reader walks the file by its offsets without a check: every read must lie in the
// file (past its end the reader takes what its variables held), and what it reads must fit where it
// puts it. The walk is bounded: offsets that point back make the reader read the same data again.
class CXcfWalk
{
public:
    explicit CXcfWalk(const std::string& bytes) : myBytes(bytes) {}

    std::string Refusal()
    {
        Walk();
        return myWhy;
    }

private:
    static const std::uint64_t kLargestWork = 256u * 1024 * 1024;

    bool Fail(const std::string& why)
    {
        if (myWhy.empty())
            myWhy = "XCF: " + why;
        return false;
    }

    bool Read(std::uint64_t n, const char* what)
    {
        myWork += n + 1;
        if (myWork > kLargestWork)
            return Fail("SDL_image's reader would take more than " + std::to_string(kLargestWork) +
                        " steps (its offsets lead back over the same data)");
        if (!Has(myBytes, myAt, n))
            return Fail(std::string(what) + " at byte " + std::to_string(myAt) +
                        " runs past the end of the file");
        myAt += n;
        return true;
    }

    bool Be32(std::uint32_t& value, const char* what)
    {
        if (!Read(4, what))
            return false;
        value = std::uint32_t(Be(myBytes, myAt - 4, 4));
        return true;
    }

    // SDL's memory stream: an offset taken as an int, held to the file.
    void Seek(std::int64_t to)
    {
        myAt = std::uint64_t(std::clamp<std::int64_t>(to, 0, std::int64_t(myBytes.size())));
    }

    void SeekSet(std::uint32_t offset) { Seek(static_cast<std::int32_t>(offset)); }

    // A list of offsets up to a 0.
    bool Offsets(std::vector<std::uint32_t>& offsets, const char* what)
    {
        for (std::uint32_t offset = 0;;)
        {
            if (!Be32(offset, what))
                return false;
            if (offset == 0)
                return true;
            offsets.push_back(offset);
        }
    }

    // Properties up to the end property. The header's colour map and compression are kept.
    bool Properties(bool header)
    {
        for (;;)
        {
            std::uint32_t id = 0, length = 0;
            if (!Be32(id, "a property") || !Be32(length, "a property"))
                return false;
            if (id == 1)
            {
                std::uint32_t count = 0;
                if (!Be32(count, "a colour map") || !Read(std::uint64_t(count) * 3, "a colour map"))
                    return false;
                if (header)
                    myColours = count;
            }
            else if (id == 15)
            {
                if (!Read(8, "an offsets property"))
                    return false;
            }
            else if (id == 6 || id == 8)
            {
                if (!Read(4, "a property"))
                    return false;
            }
            else if (id == 16 || id == 17)
            {
                if (length == 0 && id == 17 && header)
                    return Fail("compression property of no bytes: SDL_image's reader takes a value it "
                                "did not read");
                // Read into the reader's property union of 24 bytes; the bytes past it are read as the
                // next property.
                const std::uint32_t read = std::min<std::uint32_t>(length, 24);
                if (!Read(read, "a property"))
                    return false;
                if (id == 17 && header)
                    myCompression = Byte(myBytes, myAt - read);
            }
            else
            {
                Seek(std::int64_t(myAt) + static_cast<std::int32_t>(length));
                myWork += 8;
            }
            if (id == 0)
                return true;
        }
    }

    bool String()
    {
        std::uint32_t length = 0;
        return Be32(length, "a name") && Read(length, "a name");
    }

    // One tile's bytes as the reader decodes them, its first channel's values kept for an indexed
    // image; the reader's buffer holds `length` bytes.
    bool Tile(std::uint32_t length, std::int64_t bpp, std::int64_t pixels, std::vector<std::uint8_t>& first)
    {
        const std::uint64_t loaded = std::min<std::uint64_t>(length, myBytes.size() - myAt);
        const std::uint64_t start = myAt;
        first.clear();
        if (myCompression == 0)
        {
            const std::int64_t used = bpp >= 1 && bpp <= 4 ? pixels * bpp : 0;
            if (std::uint64_t(used) > length)
                return Fail("tile of " + std::to_string(length) + " bytes where its pixels take " +
                            std::to_string(used) + ": SDL_image's reader reads past its buffer");
            if (!Read(std::uint64_t(used), "tile data"))
                return false;
            for (std::int64_t i = 0; i < used; i += bpp)
                first.push_back(std::uint8_t(Byte(myBytes, start + std::uint64_t(i))));
            Seek(std::int64_t(start + loaded));
            return true;
        }
        // Run-length: per channel, runs of one value and literal runs up to the tile's pixels.
        std::uint64_t t = 0;
        auto take = [&](std::uint64_t n) -> bool
        {
            myWork += n;
            if (myWork > kLargestWork)
                return Fail("SDL_image's reader would take more than " + std::to_string(kLargestWork) +
                            " steps (its offsets lead back over the same data)");
            if (t + n > loaded)
                return Fail("run-length tile at byte " + std::to_string(start) + " of " +
                            std::to_string(loaded) +
                            " bytes in the file ends before its pixels: "
                            "SDL_image's reader reads past it");
            t += n;
            return true;
        };
        for (std::int64_t channel = 0; channel < bpp; ++channel)
        {
            std::int64_t left = pixels;
            while (left > 0)
            {
                if (!take(1))
                    return false;
                std::int64_t n = Byte(myBytes, start + t - 1);
                const bool literal = n >= 128;
                n = literal ? 256 - n : n + 1;
                if (n == 128)
                {
                    if (!take(2))
                        return false;
                    n = std::int64_t(Be(myBytes, start + t - 2, 2));
                }
                // Debian's reader ends the tile at a run past its pixels.
                if (n > left)
                {
                    Seek(std::int64_t(start + loaded));
                    return true;
                }
                const std::uint64_t from = t;
                if (!take(literal ? std::uint64_t(n) : 1))
                    return false;
                if (channel == 0)
                    for (std::int64_t i = 0; i < n; ++i)
                        first.push_back(std::uint8_t(Byte(myBytes, start + from + (literal ? i : 0))));
                left -= n;
            }
        }
        Seek(std::int64_t(start + loaded));
        return true;
    }

    bool Layer(std::uint32_t offset)
    {
        SeekSet(offset);
        if (!Read(12, "a layer") || !String() || !Properties(false))
            return false;
        std::uint32_t hierarchyAt = 0, mask = 0;
        if (!Be32(hierarchyAt, "a layer") || !Be32(mask, "a layer"))
            return false;
        SeekSet(hierarchyAt);
        if (!Read(8, "a hierarchy"))
            return false;
        std::uint32_t bpp32 = 0;
        if (!Be32(bpp32, "a hierarchy"))
            return false;
        const std::int64_t bpp = static_cast<std::int32_t>(bpp32);
        std::vector<std::uint32_t> levels;
        if (!Offsets(levels, "a level offset"))
            return false;
        for (std::uint32_t levelAt : levels)
        {
            SeekSet(levelAt);
            std::uint32_t w = 0, h = 0;
            std::vector<std::uint32_t> tiles;
            if (!Be32(w, "a level") || !Be32(h, "a level") || !Offsets(tiles, "a tile offset"))
                return false;
            // Debian's reader draws no level larger than the picture, and no pixels of other than 1 to 4
            // bytes.
            if (w > myW || h > myH || bpp < 1 || bpp > 4)
                return true;
            std::uint32_t tx = 0, ty = 0;
            std::vector<std::uint8_t> first;
            for (std::size_t j = 0; j < tiles.size(); ++j)
            {
                SeekSet(tiles[j]);
                const std::uint32_t ox = tx + 64 > w ? w % 64 : 64;
                const std::uint32_t oy = ty + 64 > h ? h % 64 : 64;
                const std::uint32_t length = j + 1 < tiles.size() ? tiles[j + 1] - tiles[j] : ox * oy * 6;
                if (j + 1 < tiles.size() && length > myBytes.size())
                    return Fail("tile of " + std::to_string(length) +
                                " bytes (from its offsets) in a file of " + std::to_string(myBytes.size()));
                if (!Tile(length, bpp, std::int64_t(ox) * oy, first))
                    return false;
                myWork += std::uint64_t(ox) * oy;
                if (myImageType == 2 && (bpp == 1 || bpp == 2))
                    for (std::uint8_t index : first)
                        if (index >= myColours)
                            return Fail("pixel of colour " + std::to_string(index) +
                                        " in an indexed picture of " + std::to_string(myColours) +
                                        " colours: SDL_image's reader reads past its colour map");
                if ((bpp == 1 || bpp == 2) && myImageType > 2)
                    return true;
                tx += 64;
                if (tx >= w)
                {
                    tx = 0;
                    ty += 64;
                }
                if (ty >= h)
                    break;
            }
        }
        return true;
    }

    void Walk()
    {
        std::uint32_t type = 0;
        if (!Read(14, "the signature") || !Be32(myW, "the canvas") || !Be32(myH, "the canvas") ||
            !Be32(type, "the image type") || !Properties(true))
            return;
        myImageType = static_cast<std::int32_t>(type);
        // Other compressions: the reader stops there.
        if (myCompression > 1)
            return;
        std::vector<std::uint32_t> layers;
        if (!Offsets(layers, "a layer offset"))
            return;
        const std::uint64_t channelsAt = myAt;
        for (std::size_t i = layers.size(); i > 0; --i)
            if (!Layer(layers[i - 1]))
                return;
        myAt = channelsAt;
        std::vector<std::uint32_t> channels;
        for (std::uint32_t offset = 0;;)
        {
            if (!Be32(offset, "a channel offset"))
                return;
            if (offset == 0)
                break;
            const std::uint64_t back = myAt;
            SeekSet(offset);
            if (!Read(8, "a channel") || !String() || !Properties(false) || !Read(4, "a channel"))
                return;
            myAt = back;
        }
    }

    const std::string& myBytes;
    std::uint64_t myAt = 0;
    std::uint64_t myWork = 0;
    std::string myWhy;
    std::uint32_t myW = 0, myH = 0;
    std::int64_t myImageType = 0;
    std::uint32_t myCompression = 0;
    std::uint32_t myColours = 0;
};

// Debian's LBM reader refuses a colour map past 256 colours and ILBM planes other than 1 to 8 and 24,
// and makes an 8-bit PBM whatever its planes. An ILBM of 24 planes with a colour map (no HAM) still
// writes the map into the palette its 24-bit surface has not, and a HAM one of 24 planes takes colours
// from far past its map.
std::string LbmRefusal(const std::string& bytes)
{
    const LbmHeader lbm = ReadLbmHeader(bytes);
    if (!lbm.refusal.empty())
        return lbm.refusal;
    if (!lbm.body || lbm.pbm)
        return "";
    if (lbm.planes == 24 && lbm.cmap / 3 > 0 && !lbm.ham)
        return "ILBM of 24 planes with a colour map: SDL_image's reader writes the map into the palette a "
               "24-bit surface has not";
    if (lbm.ham)
    {
        // A HAM pixel whose top two bits are 0 takes its colour from the map of 256, with the shifts of
        // this machine (a count past 31 bits wraps).
        const std::uint32_t shift = (lbm.planes - 2) & 31;
        const std::uint64_t held = std::uint64_t(1) << std::min<std::uint32_t>(lbm.planes, 32);
        const std::uint64_t largest = std::min<std::uint64_t>(std::uint64_t(1) << shift, held) - 1;
        if (largest > 255)
            return "HAM ILBM of " + std::to_string(lbm.planes) + " planes: SDL_image's reader takes colour " +
                   std::to_string(largest) + " from its map of 256";
    }
    return "";
}

} // namespace

LbmHeader ReadLbmHeader(const std::string& bytes)
{
    LbmHeader lbm;
    if (!Has(bytes, 0, 12))
        return lbm;
    lbm.pbm = HasText(bytes, 8, "PBM ");
    std::uint64_t at = 12;
    std::set<std::uint64_t> seen;
    for (;;)
    {
        if (!seen.insert(at).second)
        {
            lbm.refusal = "LBM whose chunk sizes lead back to the chunk at byte " + std::to_string(at) +
                          ": SDL_image's reader walks them for ever";
            return lbm;
        }
        if (!Has(bytes, at, 8))
            return lbm;
        const bool body = HasText(bytes, at, "BODY");
        const bool bmhd = HasText(bytes, at, "BMHD");
        const bool cmap = HasText(bytes, at, "CMAP");
        const bool camg = HasText(bytes, at, "CAMG");
        std::uint32_t size = std::uint32_t(Be(bytes, at + 4, 4));
        at += 8;
        std::uint32_t loaded = 0;
        if (bmhd)
        {
            if (!Has(bytes, at, 20))
                return lbm;
            lbm.bmhd = true;
            lbm.w = std::uint32_t(Be(bytes, at, 2));
            lbm.h = std::uint32_t(Be(bytes, at + 2, 2));
            lbm.planes = Byte(bytes, at + 8);
            lbm.mask = Byte(bytes, at + 9);
            at += 20;
            loaded = 20;
        }
        if (cmap)
        {
            if (size == 0 || !Has(bytes, at, size))
                return lbm;
            lbm.cmap = size;
            at += size;
            loaded = size;
        }
        if (camg)
        {
            if (!Has(bytes, at, 4))
                return lbm;
            const std::uint64_t modes = Be(bytes, at, 4);
            lbm.ham = (modes & 0x800) != 0;
            lbm.ehb = (modes & 0x80) != 0;
            at += 4;
            loaded = size;
        }
        if (body)
        {
            lbm.body = true;
            return lbm;
        }
        if (size & 1)
            ++size;
        size -= loaded;
        at = std::uint64_t(std::clamp<std::int64_t>(std::int64_t(at) + static_cast<std::int32_t>(size), 0,
                                                    std::int64_t(bytes.size())));
    }
}

std::string PictureContentRefusal(const std::string& bytes)
{
    if (IsXpmContent(bytes))
        return XpmRefusal(bytes);
    if (IsXcfContent(bytes))
        return CXcfWalk(bytes).Refusal();
    // The content SDL_image takes for a GIF.
    if (IsGifContent(bytes))
        return GifRefusal(bytes);
    // The content SDL_image takes for a PCX.
    if (IsPcxContent(bytes))
        return PcxRefusal(bytes);
    // The content SDL_image takes for a PNG.
    if (IsPngContent(bytes))
        return PngRefusal(bytes);
    if (HasText(bytes, 0, "FORM") && (HasText(bytes, 8, "ILBM") || HasText(bytes, 8, "PBM ")))
        return LbmRefusal(bytes);
    return "";
}

std::string LoadedSurfaceRefusal(const SDL_Surface* surface)
{
    const SDL_PixelFormat* format = surface->format;
    const int bits = format->BitsPerPixel;
    const int bytes = format->BytesPerPixel;
    auto what = [&]
    {
        return "SDL_image's surface of " + std::to_string(surface->w) + " x " + std::to_string(surface->h) +
               ", " + std::to_string(bits) + " bits and " + std::to_string(bytes) + " bytes a pixel";
    };
    if (surface->w <= 0 || surface->h <= 0 || !surface->pixels)
        return what() + ", has no pixels";
    if (bytes < 1 || bytes > 4 || bytes != (bits + 7) / 8)
        return what() + ": SDL cannot convert that layout";
    if (bits <= 8 && !format->palette)
        return what() + ", has no palette";
    if (surface->pitch < surface->w * bytes)
        return what() + ", has rows of " + std::to_string(surface->pitch) + " bytes";
    const std::string size = PictureSizeRefusal(surface->w, surface->h, surface->pitch / surface->w);
    if (!size.empty())
        return what() + ": " + size;
    return "";
}

} // namespace tarn
