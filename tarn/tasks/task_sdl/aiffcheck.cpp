#include "tarn/tasks/task_sdl/aiffcheck.h"

#include "tarn/utils/file/filebytes.h"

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
    bool format = false;  // "COMM" ("VHDR" in an 8SVX)
    bool samples = false; // "SSND" ("BODY" in an 8SVX)
    std::uint32_t channels = 0;
    std::uint32_t frames = 0;
    std::uint32_t bits = 0;
    std::uint32_t rate = 0;
    std::uint64_t start = 0;
};

enum class Walk
{
    Found,   // both chunks were found
    Stopped, // a chunk of size 0 or a rate of 0 ends it with SDL's own error
    Runaway, // it reads past the end: stale values, no end
};

Walk WalkChunks(const std::string& bytes, std::uint64_t at, bool effect, bool svx, Format& f)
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
        if (id == "COMM" || (effect && id == "VHDR"))
        {
            if (id == "COMM")
            {
                if (!Has(bytes, body, 18))
                    return Walk::Runaway;
                f.channels = static_cast<std::uint32_t>(Be(bytes, body, 2));
                f.frames = static_cast<std::uint32_t>(Be(bytes, body + 2, 4));
                f.bits = static_cast<std::uint32_t>(Be(bytes, body + 6, 2));
                f.rate = SaneRate(bytes, body + 8);
                if (effect && f.rate == 0)
                    return Walk::Stopped;
            }
            else
            {
                if (!Has(bytes, body, 14))
                    return Walk::Runaway;
                f.rate = static_cast<std::uint32_t>(Be(bytes, body + 12, 2));
                f.channels = 1;
                f.bits = 8;
            }
        }
        else if (id == "SSND" || (effect && id == "BODY"))
        {
            if (id == "SSND")
            {
                // The offset must be there; the block size after it is stepped over when present.
                if (!Has(bytes, body, 4))
                    return Walk::Runaway;
                f.start = body + (Has(bytes, body, 8) ? 8 : 4) + Be(bytes, body, 4);
            }
            else
            {
                f.frames = static_cast<std::uint32_t>(size);
                f.start = body;
            }
        }
        // The kind says which two chunks end the walk; the effect reader takes the others' fields too.
        f.format = f.format || id == (svx ? "VHDR" : "COMM");
        f.samples = f.samples || id == (svx ? "BODY" : "SSND");
        at = body + size + (effect && size % 2 == 1 ? 1 : 0);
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

bool AiffLoaderFinishes(const std::string& bytes, int deviceRate, SoundLoader loader)
{
    const bool effect = loader == SoundLoader::Effect;
    // The effect reader takes a size that reads "AIFF" (the bytes "FFIA") for the kind, with the chunks
    // right after it. A header cut short is read on from stale values.
    const bool sizeIsKind = effect && HasText(bytes, 4, "FFIA");
    if (!sizeIsKind && !Has(bytes, 0, 12))
        return false;
    const bool svx = effect && !sizeIsKind && HasText(bytes, 8, "8SVX");
    // Any other kind is refused by the reader at once.
    if (!sizeIsKind && !HasText(bytes, 8, "AIFF") && !svx)
        return true;
    Format f;
    switch (WalkChunks(bytes, sizeIsKind ? 8 : 12, effect, svx, f))
    {
    case Walk::Runaway:
        return false;
    case Walk::Stopped:
        return true;
    case Walk::Found:
        break;
    }
    // Other sample sizes are refused by the reader.
    if (f.bits != 8 && f.bits != 16)
        return true;
    if (effect)
    {
        // The effect loader allocates the declared samples (in 32 bits, as it counts them) and reads
        // them whole from the start, or fails and keeps the allocation.
        const std::uint32_t length = f.channels * f.frames * (f.bits / 8);
        const std::uint64_t start = f.start < bytes.size() ? f.start : bytes.size();
        if (length == 0 || length > bytes.size() - start)
            return false;
    }
    // The reader keeps the low byte of the channels.
    return IsConvertibleFormat(f.channels & 0xFF, f.rate, deviceRate);
}

} // namespace tarn
