#include "tarn/sound/check/voccheck.h"

#include "tarn/utils/file/filebytes.h"

#include <cstdint>

namespace tarn
{

namespace
{

const std::uint64_t kFirstBlock = 26;

// Where a block's packing byte lies, from the block's start, for the blocks that have one.
int PackingAt(std::uint32_t type)
{
    switch (type)
    {
    case 1: // sound data: the rate's time constant, then the packing
        return 5;
    case 8: // extended: a 16-bit time constant, then the packing
        return 6;
    default:
        return 0;
    }
}

} // namespace

bool IsVocContent(const std::string& bytes)
{
    return HasText(bytes, 0, "Crea");
}

bool VocSamplesReadable(const std::string& bytes, std::string& reason)
{
    for (std::uint64_t at = kFirstBlock; Has(bytes, at, 4);)
    {
        const std::uint32_t type = Byte(bytes, at);
        if (type == 0)
            break;
        const int packing = PackingAt(type);
        if (packing && Has(bytes, at, packing + 1) && Byte(bytes, at + packing) != 0)
        {
            reason = "A VOC of packed samples (packing " + std::to_string(Byte(bytes, at + packing)) +
                     "), which the decoder does not read";
            return false;
        }
        // libsndfile reads the first block of samples alone: what lies after it is its own to read or
        // refuse, and may be samples past a size that falls short.
        if (type == 1 || type == 9)
            break;
        at += 4 + Le(bytes, at + 1, 3);
    }
    return true;
}

} // namespace tarn
