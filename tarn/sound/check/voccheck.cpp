#include "tarn/sound/check/voccheck.h"

#include "tarn/utils/file/filebytes.h"

#include <climits>
#include <vector>

namespace tarn
{

namespace
{

const char kSignature[] = "Creative Voice File\x1a";
const std::uint64_t kHeaderBytes = 26;
const std::uint64_t kDataOffsetAt = 20;
// Repeats inside repeats, and the blocks a play walks, repeats counted: a file of the largest size
// walks fewer without repeats.
const std::size_t kMostRepeatDepth = 16;
const long long kMostBlocksWalked = 1LL << 26;
const long long kMostFrames = 1LL << 62;
const std::uint32_t kEndlessRepeat = 0xFFFF;

// The bytes of a block's fixed fields, after its type and size.
std::uint64_t FieldBytes(std::uint32_t type)
{
    switch (type)
    {
    case kVocSamples: // the rate's time constant, the packing
        return 2;
    case kVocSilence: // the length, the time constant
        return 3;
    case kVocMarker: // its number
    case kVocRepeat: // the count
        return 2;
    case kVocExtended: // a 16-bit time constant, the packing, the mode
        return 4;
    case kVocNewSamples: // the rate, bits, channels, the codec, 4 bytes kept for later
        return 12;
    default:
        return 0;
    }
}

bool HoldsSamples(std::uint32_t type)
{
    return type == kVocSamples || type == kVocContinuation || type == kVocNewSamples;
}

long long Sum(long long a, long long b)
{
    return a > kMostFrames - b ? kMostFrames : a + b;
}

long long Times(long long a, long long b)
{
    return b != 0 && a > kMostFrames / b ? kMostFrames : a * b;
}

struct CFormat
{
    long long rate = 0;
    int channels = 0;
    VocSamples samples = VocSamples::Unsigned8;
};

bool operator==(const CFormat& a, const CFormat& b)
{
    return a.rate == b.rate && a.channels == b.channels && a.samples == b.samples;
}

std::string Packed(std::uint32_t packing)
{
    return "A VOC of packed samples (packing " + std::to_string(packing) +
           "), which the decoder does not read";
}

// The rate and channels an extended block gives the block of samples after it.
struct CExtended
{
    bool given = false;
    CFormat format;
};

VocVerdict ReadExtended(const std::string& bytes, const CVocBlock& block, CExtended& extended,
                        std::string& reason)
{
    const long long constant = static_cast<long long>(Le(bytes, block.fields, 2));
    if (Byte(bytes, block.fields + 2) != 0)
    {
        reason = Packed(Byte(bytes, block.fields + 2));
        return VocVerdict::Refused;
    }
    extended.given = true;
    extended.format.channels = Byte(bytes, block.fields + 3) ? 2 : 1;
    extended.format.rate = 256000000 / (65536 - constant) / extended.format.channels;
    return VocVerdict::Plays;
}

// The format of a block of samples of type 1: 8-bit, at the extended block's rate and channels where one
// came before.
VocVerdict OldFormatOf(const std::string& bytes, const CVocBlock& block, const CExtended& extended,
                       CFormat& format, std::string& reason)
{
    const std::uint32_t packing = Byte(bytes, block.fields + 1);
    if (packing != 0)
    {
        reason = Packed(packing);
        return VocVerdict::Refused;
    }
    format.rate = 1000000 / (256 - static_cast<long long>(Byte(bytes, block.fields)));
    format.channels = 1;
    if (extended.given)
        format = extended.format;
    format.samples = VocSamples::Unsigned8;
    return VocVerdict::Plays;
}

// The samples a type 9 block's codec says; the bits beside it are not read.
bool SamplesOfCodec(std::uint32_t codec, VocSamples& samples)
{
    switch (codec)
    {
    case 0:
        samples = VocSamples::Unsigned8;
        return true;
    case 4:
        samples = VocSamples::Signed16;
        return true;
    case 6:
        samples = VocSamples::ALaw;
        return true;
    case 7:
        samples = VocSamples::MuLaw;
        return true;
    default:
        return false;
    }
}

// The format of a block of samples of type 1 or 9.
VocVerdict FormatOf(const std::string& bytes, const CVocBlock& block, const CExtended& extended,
                    CFormat& format, std::string& reason)
{
    if (block.type == kVocSamples)
        return OldFormatOf(bytes, block, extended, format, reason);
    format.rate = static_cast<long long>(Le(bytes, block.fields, 4));
    format.channels = static_cast<int>(Byte(bytes, block.fields + 5));
    const std::uint32_t codec = static_cast<std::uint32_t>(Le(bytes, block.fields + 6, 2));
    if (!SamplesOfCodec(codec, format.samples))
        reason = "a VOC of samples in codec " + std::to_string(codec);
    else if (format.rate == 0 || format.rate > INT_MAX)
        reason = "a VOC at " + std::to_string(format.rate) + " Hz";
    else if (format.channels == 0)
        reason = "a VOC of 0 channels";
    else
        return VocVerdict::Plays;
    return VocVerdict::Unreadable;
}

VocVerdict TooShort(const CVocBlock& block, std::string& reason)
{
    reason = "A VOC block at byte " + std::to_string(block.at) + " too short for its fields (type " +
             std::to_string(block.type) + ")";
    return VocVerdict::Refused;
}

// The header: the signature, and the data offset where the blocks start, past the header and not past
// the file's end.
VocVerdict ReadHeader(const std::string& bytes, CVocLayout& layout, std::string& reason)
{
    if (!Has(bytes, 0, kHeaderBytes) || bytes.compare(0, sizeof kSignature - 1, kSignature) != 0)
    {
        reason = "no VOC header";
        return VocVerdict::Unreadable;
    }
    layout.first = Le(bytes, kDataOffsetAt, 2);
    const std::string offset = "A VOC whose data offset " + std::to_string(layout.first);
    if (layout.first < kHeaderBytes)
        reason = offset + " lies inside its header";
    else if (layout.first > layout.length)
        reason = offset + " lies past its end (" + std::to_string(layout.length) + " bytes)";
    else
        return VocVerdict::Plays;
    return VocVerdict::Refused;
}

// The format of the first block of samples, which every other must have.
VocVerdict FirstFormat(const std::string& bytes, const CVocLayout& layout, CFormat& format,
                       std::string& reason)
{
    CExtended extended;
    CVocBlock block;
    for (std::uint64_t at = layout.first; ReadVocBlock(bytes, layout.length, at, block); at = block.next)
    {
        if (block.size < FieldBytes(block.type))
            return TooShort(block, reason);
        if (block.type == kVocContinuation)
        {
            reason = "A VOC continuation block at byte " + std::to_string(block.at) +
                     " without a block of samples before it";
            return VocVerdict::Refused;
        }
        if (block.type == kVocSamples || block.type == kVocNewSamples)
            return FormatOf(bytes, block, extended, format, reason);
        if (block.type == kVocExtended && ReadExtended(bytes, block, extended, reason) != VocVerdict::Plays)
            return VocVerdict::Refused;
    }
    reason = "a VOC without samples";
    return VocVerdict::Unreadable;
}

// A block's format against the file's: a block of samples must have it, an extended block must give
// samples the decoder reads.
VocVerdict CheckFormat(const std::string& bytes, const CVocBlock& block, const CFormat& file,
                       CExtended& extended, std::string& reason)
{
    if (block.type == kVocExtended)
        return ReadExtended(bytes, block, extended, reason);
    if (block.type != kVocSamples && block.type != kVocNewSamples)
        return VocVerdict::Plays;
    CFormat format = file;
    const VocVerdict verdict = FormatOf(bytes, block, extended, format, reason);
    if (block.type == kVocSamples)
        extended.given = false;
    if (verdict != VocVerdict::Plays || format == file)
        return verdict;
    reason =
        "A VOC whose block at byte " + std::to_string(block.at) + " changes the rate, channels or samples";
    return VocVerdict::Refused;
}

// What the blocks play, repeats counted: the bytes of the one stream of samples, the frames of silence,
// and the blocks a play walks.
struct CTally
{
    struct COpenRepeat
    {
        long long sampleBytes; // the tally before the body
        long long silence;
        long long blocks;
        std::uint32_t repeats;
    };

    long long sampleBytes = 0;
    long long silence = 0;
    long long blocks = 0;
    std::vector<COpenRepeat> repeats;

    // False where the repeat would nest too deep.
    bool OpenRepeat(std::uint32_t count)
    {
        if (repeats.size() == kMostRepeatDepth)
            return false;
        repeats.push_back({sampleBytes, silence, blocks, count});
        return true;
    }

    // The body again as often as its count says; a body that plays nothing plays once, however often it
    // is to be repeated.
    void CloseRepeat()
    {
        if (repeats.empty())
            return;
        const COpenRepeat open = repeats.back();
        repeats.pop_back();
        if (sampleBytes == open.sampleBytes && silence == open.silence)
            return;
        const long long plays = 1LL + open.repeats;
        sampleBytes = Sum(open.sampleBytes, Times(sampleBytes - open.sampleBytes, plays));
        silence = Sum(open.silence, Times(silence - open.silence, plays));
        blocks = Sum(open.blocks, Times(blocks - open.blocks, plays));
    }
};

// Every block from the first: checked, and what it plays counted.
VocVerdict CountBlocks(const std::string& bytes, const CVocLayout& layout, const CFormat& file, CTally& tally,
                       std::string& reason)
{
    CExtended extended;
    CVocBlock block;
    for (std::uint64_t at = layout.first; ReadVocBlock(bytes, layout.length, at, block); at = block.next)
    {
        tally.blocks = Sum(tally.blocks, 1);
        if (block.size < FieldBytes(block.type))
            return TooShort(block, reason);
        const VocVerdict verdict = CheckFormat(bytes, block, file, extended, reason);
        if (verdict != VocVerdict::Plays)
            return verdict;
        if (HoldsSamples(block.type))
            tally.sampleBytes = Sum(tally.sampleBytes, static_cast<long long>(block.sampleBytes));
        else if (block.type == kVocSilence)
            tally.silence = Sum(tally.silence, VocSilenceFrames(bytes, block, file.rate));
        else if (block.type == kVocRepeatEnd)
            tally.CloseRepeat();
        else if (block.type == kVocRepeat && !tally.OpenRepeat(VocRepeats(bytes, block)))
        {
            reason = "A VOC of repeats nested more than " + std::to_string(kMostRepeatDepth) + " deep";
            return VocVerdict::Refused;
        }
    }
    if (tally.blocks <= kMostBlocksWalked)
        return VocVerdict::Plays;
    reason = "A VOC whose repeats walk more than " + std::to_string(kMostBlocksWalked) + " blocks";
    return VocVerdict::Refused;
}

} // namespace

bool IsVocContent(const std::string& bytes)
{
    return HasText(bytes, 0, "Crea");
}

int FrameBytes(const CVocLayout& layout)
{
    return layout.channels * (layout.samples == VocSamples::Signed16 ? 2 : 1);
}

VocVerdict ReadVocLayout(const std::string& bytes, std::uint64_t length, CVocLayout& layout,
                         std::string& reason)
{
    layout = CVocLayout();
    layout.length = length;
    VocVerdict verdict = ReadHeader(bytes, layout, reason);
    CFormat file;
    if (verdict == VocVerdict::Plays)
        verdict = FirstFormat(bytes, layout, file, reason);
    if (verdict != VocVerdict::Plays)
        return verdict;
    layout.rate = file.rate;
    layout.channels = file.channels;
    layout.samples = file.samples;
    CTally tally;
    verdict = CountBlocks(bytes, layout, file, tally, reason);
    if (verdict != VocVerdict::Plays)
        return verdict;
    // A part of a frame left at the stream's end plays nothing.
    layout.frames = Sum(tally.sampleBytes / FrameBytes(layout), tally.silence);
    return VocVerdict::Plays;
}

bool ReadVocBlock(const std::string& bytes, std::uint64_t length, std::uint64_t at, CVocBlock& block)
{
    if (at > length || length - at < 4 || !Has(bytes, at, 4) || Byte(bytes, at) == kVocTerminator)
        return false;
    block.type = Byte(bytes, at);
    block.at = at;
    block.size = Le(bytes, at + 1, 3);
    block.fields = at + 4;
    const std::uint64_t fields = FieldBytes(block.type);
    if (length - block.fields < fields || !Has(bytes, block.fields, fields))
        return false;
    block.samples = block.fields + fields;
    const bool cut = block.size > length - block.fields;
    if (cut && !HoldsSamples(block.type))
        return false;
    block.next = cut ? length : block.fields + block.size;
    block.sampleBytes =
        HoldsSamples(block.type) && block.next > block.samples ? block.next - block.samples : 0;
    return true;
}

std::uint32_t VocRepeats(const std::string& bytes, const CVocBlock& block)
{
    const std::uint32_t count = static_cast<std::uint32_t>(Le(bytes, block.fields, 2));
    return count == kEndlessRepeat ? 0 : count;
}

long long VocSilenceFrames(const std::string& bytes, const CVocBlock& block, long long rate)
{
    const long long length = static_cast<long long>(Le(bytes, block.fields, 2)) + 1;
    const long long constant = Byte(bytes, block.fields + 2);
    if (1000000 / (256 - constant) == rate)
        return length;
    return length * rate * (256 - constant) / 1000000;
}

} // namespace tarn
