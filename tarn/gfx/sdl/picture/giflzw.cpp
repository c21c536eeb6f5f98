#include "tarn/gfx/sdl/picture/giflzw.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <array>

namespace tarn
{

namespace
{

// LZW codes grow to 12 bits, so the table has 4096 entries.
const std::uint32_t kLzwTableSize = 4096;

// One LZW code as SDL_image's reader takes it from the image's sub-blocks.
struct LzwCode
{
    int value = -1;         // -1: the data has ended
    bool last = false;      // the sub-blocks have ended: the reader's next read ends the image
    bool unknown = false;   // some of its bits lie where no byte of this file was loaded
    std::int64_t byte = -1; // the file's byte its first bit came from, -1 when none was loaded there
};

// SDL_image's bit reader: a buffer of 280 bytes that keeps the last two bytes of a sub-block and loads
// the next one whenever a code would reach the end of the bits it holds. A sub-block cut by the end of
// the file is loaded as far as it goes, and the reader then goes on over the bytes left in its buffer
// ("stale"). known marks the bytes this image has loaded; the rest hold what an earlier file left; from
// gives the file's byte each came from.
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
        const std::size_t first = std::size_t(myBit) / 8, last = std::size_t(myBit + width - 1) / 8;
        code.byte = myFrom[first];
        if (last + 2 < myBuffer.size() && myKnown[first] && myKnown[last] && myKnown[(first + last) / 2])
        {
            // The bits lie in at most three loaded bytes.
            const std::uint32_t bytes = std::uint32_t(myBuffer[first]) |
                                        std::uint32_t(myBuffer[first + 1]) << 8 |
                                        std::uint32_t(myBuffer[first + 2]) << 16;
            value = (bytes >> (myBit % 8)) & ((1u << width) - 1);
        }
        else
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

    std::size_t FileSize() const { return myBytes.size(); }

private:
    static std::array<std::int64_t, 280> Unloaded()
    {
        std::array<std::int64_t, 280> from;
        from.fill(-1);
        return from;
    }

    // The last two bytes of the sub-block before move to the buffer's start, with what is known of them.
    void KeepLastTwo()
    {
        if (myUsed < 2)
        {
            myKnown[0] = myKnown[1] = false;
            return;
        }
        for (std::size_t i = 0; i < 2; ++i)
        {
            myBuffer[i] = myBuffer[myUsed - 2 + i];
            myKnown[i] = myKnown[myUsed - 2 + i];
            myFrom[i] = myFrom[myUsed - 2 + i];
        }
    }

    void Load()
    {
        KeepLastTwo();
        std::size_t count = 255; // the reader's count of a failed read
        if (myAt < myBytes.size())
        {
            const std::size_t size = Byte(myBytes, myAt++);
            const std::size_t present = std::min(size, myBytes.size() - myAt);
            myBytes.copy(reinterpret_cast<char*>(myBuffer.data()) + 2, present, myAt);
            std::fill(myKnown.begin() + 2, myKnown.begin() + 2 + std::ptrdiff_t(present), true);
            for (std::size_t i = 0; i < present; ++i)
                myFrom[2 + i] = std::int64_t(myAt + i);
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
    std::array<std::int64_t, 280> myFrom = Unloaded();
    std::size_t myUsed = 0;
    int myBit = 0;
    int myEnd = 0;
    bool myDone = false;
    bool myStale = false;
};

// Clear codes the reader may skip at the start from its old bytes before they are sure to repeat.
const int kStaleClears = 2 * 280 * 8;

// The reader's work on the LZW data, counted in the steps of giving one pixel: a clear code before the
// first pixel is read and passed over, a step, and read by this walk as long, a second; one after it
// empties the reader's table of 4096 entries,
// which takes about 64 steps (measured: about 7 ns a pixel, 5 ns a clear code before the first and
// 0.4 us one after it in the reader). The bound keeps a picture's decoding to about 2 s of processor
// time on this machine, with a margin.
const std::uint64_t kClearSteps = 64;
const std::uint64_t kLeadingClearSteps = 2;
const std::uint64_t kLargestLzwSteps = 256u * 1024 * 1024;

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

const char* const kCannotFinish = "GIF whose LZW data SDL_image's reader cannot finish: ";

// The next code: the end of the data ends the image, bits the reader did not load are refused.
LzwStep NextCode(CLzwBits& bits, int width, LzwCode& code, std::string& why)
{
    code = bits.Next(width);
    if (code.value < 0 || code.last)
        return LzwStep::Ended;
    if (!code.unknown)
        return LzwStep::Code;
    const std::int64_t at = code.byte >= 0 ? code.byte : std::int64_t(bits.FileSize());
    why = kCannotFinish + ("a code at byte " + std::to_string(at) + " takes bits it did not load");
    return LzwStep::Refused;
}

std::string PastTable(const LzwCode& code, int nextFree)
{
    return kCannotFinish +
           ("a code of " + std::to_string(code.value) + " at byte " + std::to_string(code.byte) +
            ", past its table's next free entry " + std::to_string(nextFree));
}

// A code that must be in the table (the first, and the first after a clear code) at its next free entry
// or past it is refused.
LzwStep WithinTable(LzwStep step, const LzwCode& code, int nextFree, std::string& why)
{
    if (step != LzwStep::Code || code.value < nextFree)
        return step;
    why = PastTable(code, nextFree);
    return LzwStep::Refused;
}

std::string StepsRefusal(std::uint64_t given, std::uint64_t clears, std::uint64_t leading,
                         const LzwCode& last)
{
    return "GIF: SDL_image's reader would take more than " + std::to_string(kLargestLzwSteps) +
           " steps on its LZW data (" + std::to_string(leading) + " clear codes of " +
           std::to_string(kLeadingClearSteps) + " steps before its first pixel, " + std::to_string(given) +
           " pixels and " + std::to_string(clears) + " clear codes after it of " +
           std::to_string(kClearSteps) + " steps each, by byte " + std::to_string(last.byte) + ")";
}

// The image's first code: a colour, after the clear codes the reader skips; `leading` counts them.
LzwStep FirstCode(CLzwBits& bits, const CLzwTable& table, LzwCode& code, std::uint64_t& leading,
                  std::string& why)
{
    for (int staleClears = 0;; ++leading)
    {
        if (leading * kLeadingClearSteps > kLargestLzwSteps)
        {
            why = StepsRefusal(0, 0, leading, code);
            return LzwStep::Refused;
        }
        const LzwStep step = NextCode(bits, table.Width(), code, why);
        if (step != LzwStep::Code || code.value != table.Clear())
            return WithinTable(step, code, table.NextFree(), why);
        if (bits.IsStale() && ++staleClears > kStaleClears)
        {
            why = kCannotFinish + ("clear codes for ever from its buffer after the end of the file at byte " +
                                   std::to_string(bits.FileSize()));
            return LzwStep::Refused;
        }
    }
}

} // namespace

std::string GifLzwRefusal(const std::string& bytes, std::size_t at, int codeSize, std::uint64_t pixels)
{
    CLzwTable table(codeSize);
    CLzwBits bits(bytes, at);
    LzwCode code;
    std::string why;
    std::uint64_t leading = 0;
    LzwStep step = FirstCode(bits, table, code, leading, why);
    int previous = code.value;
    std::uint64_t clears = 0;
    for (std::uint64_t given = 1; step == LzwStep::Code && given < pixels;)
    {
        if (leading * kLeadingClearSteps + given + clears * kClearSteps > kLargestLzwSteps)
            return StepsRefusal(given, clears, leading, code);
        if ((step = NextCode(bits, table.Width(), code, why)) != LzwStep::Code)
            break;
        if (code.value == table.Clear())
        {
            table.Reset();
            ++clears;
            step = WithinTable(NextCode(bits, table.Width(), code, why), code, table.NextFree(), why);
            previous = code.value;
            ++given;
            continue;
        }
        if (code.value == table.EndCode())
            return "";
        if (code.value > table.NextFree())
            return PastTable(code, table.NextFree());
        // A code not yet in the table repeats the previous entry and its first pixel.
        const bool fresh = code.value == table.NextFree();
        const int chain = fresh ? previous : code.value;
        // The reader gives up on a chain outside its table.
        if (chain >= int(kLzwTableSize))
            return "";
        given += table.Length(chain) + (fresh ? 1u : 0u);
        table.Add(previous);
        previous = code.value;
    }
    return step == LzwStep::Refused ? why : "";
}

} // namespace tarn
