#include "tarn/sound/check/aiffcheck.h"

#include "tarn/utils/file/filebytes.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

// The rate of an 80-bit extended float, as SDL_mixer reads it.
std::uint32_t SaneRate(const std::string& bytes, std::uint64_t at)
{
    const std::uint32_t top = Byte(bytes, at);
    const std::uint32_t exponent = Byte(bytes, at + 1);
    if (top & 0x80)
        return 0;
    if (top <= 0x3F)
        return 1;
    if (top > 0x40 || exponent > 0x1C)
        return 0x4000000;
    const std::uint32_t mantissa = Byte(bytes, at + 2) << 23 | Byte(bytes, at + 3) << 15 |
                                   Byte(bytes, at + 4) << 7 | Byte(bytes, at + 5) >> 1;
    return mantissa >> (29 - exponent);
}

// What a walk found, as the reader holds it when the walk ends.
struct Format
{
    bool format = false;  // "COMM"
    bool samples = false; // "SSND"
    std::uint32_t channels = 0;
    std::uint32_t frames = 0; // COMM's count, which the reader plays
    std::uint32_t bits = 0;
    std::uint32_t rate = 0;
    std::uint64_t soundBytes = 0; // SSND's samples, as far as they lie in the bytes
};

enum class Walk
{
    Found,   // both chunks were found
    Stopped, // a chunk of size 0 ends it with SDL's own error
    Runaway, // it reads past the end: stale values, no end
};

// The reader's walk: the chunks back to back, with no pad byte.
Walk WalkChunks(const std::string& bytes, std::uint64_t at, Format& f)
{
    const std::uint64_t end = bytes.size();
    while (!f.format || !f.samples)
    {
        if (!Has(bytes, at, 8))
            return Walk::Runaway;
        const std::string id = bytes.substr(static_cast<std::size_t>(at), 4);
        const std::uint64_t size = Be(bytes, at + 4, 4);
        const std::uint64_t body = at + 8;
        if (size == 0)
            return Walk::Stopped;
        if (id == "COMM")
        {
            if (!Has(bytes, body, 18))
                return Walk::Runaway;
            f.channels = static_cast<std::uint32_t>(Be(bytes, body, 2));
            f.frames = static_cast<std::uint32_t>(Be(bytes, body + 2, 4));
            f.bits = static_cast<std::uint32_t>(Be(bytes, body + 6, 2));
            f.rate = SaneRate(bytes, body + 8);
            f.format = true;
        }
        else if (id == "SSND")
        {
            // The offset must be there.
            if (!Has(bytes, body, 4))
                return Walk::Runaway;
            f.samples = true;
            // The samples start past the offset and the block size.
            const std::uint64_t held = std::min(size, end - body);
            const std::uint64_t skipped = 8 + Be(bytes, body, 4);
            f.soundBytes = held > skipped ? held - skipped : 0;
        }
        at = body + size;
        if (at > end)
            at = end;
    }
    return Walk::Found;
}

} // namespace

bool IsAiffContent(const std::string& bytes)
{
    return HasText(bytes, 0, "FORM");
}

bool AiffLoaderFinishes(const std::string& bytes, int deviceRate)
{
    // A header cut short is read on from stale values.
    if (!Has(bytes, 0, 12))
        return false;
    // Any other kind is refused by the reader at once.
    if (!HasText(bytes, 8, "AIFF"))
        return true;
    Format f;
    switch (WalkChunks(bytes, 12, f))
    {
    case Walk::Runaway:
        return false;
    case Walk::Stopped:
        return true;
    case Walk::Found:
        break;
    }
    // Other sample sizes the reader refuses, which the decoder reads.
    if (f.bits != 8 && f.bits != 16)
        return false;
    // The reader keeps the low byte of the channels, and plays COMM's frames: none where it gives 0,
    // silence without end where it gives more than SSND holds.
    const std::uint64_t frameBytes = (f.channels & 0xFF) * (f.bits / 8);
    return IsConvertibleFormat(f.channels & 0xFF, f.rate, deviceRate) &&
           f.frames == f.soundBytes / frameBytes;
}

} // namespace tarn
