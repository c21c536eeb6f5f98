#include "tarn/sound/check/voccheck.h"

#include "tarn/utils/file/filebytes.h"

#include <algorithm>
#include <climits>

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

enum BlockType : std::uint32_t
{
    kTerminator = 0,
    kSamples = 1,
    kContinuation = 2,
    kSilence = 3,
    kRepeat = 6,
    kRepeatEnd = 7,
    kExtended = 8,
    kNewSamples = 9,
};

// The bytes of a block's fixed fields, after its type and size.
std::uint64_t FieldBytes(std::uint32_t type)
{
    switch (type)
    {
    case kSamples: // the rate's time constant, the packing
        return 2;
    case kSilence: // the length, the time constant
        return 3;
    case 4:       // marker: its number
    case kRepeat: // the count
        return 2;
    case kExtended: // a 16-bit time constant, the packing, the mode
        return 4;
    case kNewSamples: // the rate, bits, channels, the codec, 4 bytes kept for later
        return 12;
    default:
        return 0;
    }
}

bool HoldsSamples(std::uint32_t type)
{
    return type == kSamples || type == kContinuation || type == kNewSamples;
}

struct CBlock
{
    std::uint32_t type = kTerminator;
    std::uint64_t at = 0;
    std::uint64_t size = 0;   // as declared
    std::uint64_t fields = 0; // where the fields start
    std::uint64_t samples = 0;
    std::uint64_t sampleBytes = 0; // what the file holds of them
    std::uint64_t next = 0;
};

// The block at `at`, false where the blocks end: at the terminator, or where the file's end cuts a
// header, the fields or a block without samples. A block of samples the end cuts holds what is left of
// them, and the end comes next.
bool ReadBlock(const std::string& bytes, std::uint64_t length, std::uint64_t at, CBlock& block)
{
    if (at > length || length - at < 4 || !Has(bytes, at, 4) || Byte(bytes, at) == kTerminator)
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

std::uint32_t RepeatsOf(const std::string& bytes, const CBlock& block)
{
    const std::uint32_t count = static_cast<std::uint32_t>(Le(bytes, block.fields, 2));
    return count == kEndlessRepeat ? 0 : count;
}

// Silence is as long as its length at its own rate; the block holds the length less one.
long long SilenceFrames(const std::string& bytes, const CBlock& block, long long rate)
{
    const long long length = static_cast<long long>(Le(bytes, block.fields, 2)) + 1;
    const long long constant = Byte(bytes, block.fields + 2);
    if (1000000 / (256 - constant) == rate)
        return length;
    return length * rate * (256 - constant) / 1000000;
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

VocVerdict ReadExtended(const std::string& bytes, const CBlock& block, CExtended& extended,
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

// The format of a block of samples of type 1 (at the extended block's rate and channels where one came
// before) or 9.
VocVerdict FormatOf(const std::string& bytes, const CBlock& block, const CExtended& extended, CFormat& format,
                    std::string& reason)
{
    if (block.type == kSamples)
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
    format.rate = static_cast<long long>(Le(bytes, block.fields, 4));
    format.channels = static_cast<int>(Byte(bytes, block.fields + 5));
    const std::uint32_t codec = static_cast<std::uint32_t>(Le(bytes, block.fields + 6, 2));
    // The codec says what the samples are; the bits beside it are not read.
    switch (codec)
    {
    case 0:
        format.samples = VocSamples::Unsigned8;
        break;
    case 4:
        format.samples = VocSamples::Signed16;
        break;
    case 6:
        format.samples = VocSamples::ALaw;
        break;
    case 7:
        format.samples = VocSamples::MuLaw;
        break;
    default:
        reason = "a VOC of samples in codec " + std::to_string(codec);
        return VocVerdict::Unreadable;
    }
    if (format.rate == 0 || format.rate > INT_MAX)
        reason = "a VOC at " + std::to_string(format.rate) + " Hz";
    else if (format.channels == 0)
        reason = "a VOC of 0 channels";
    else
        return VocVerdict::Plays;
    return VocVerdict::Unreadable;
}

VocVerdict TooShort(const CBlock& block, std::string& reason)
{
    reason = "A VOC block at byte " + std::to_string(block.at) + " too short for its fields (type " +
             std::to_string(block.type) + ")";
    return VocVerdict::Refused;
}

// The format of the first block of samples, which every other must have.
VocVerdict FirstFormat(const std::string& bytes, const CVocLayout& layout, CFormat& format,
                       std::string& reason)
{
    CExtended extended;
    CBlock block;
    for (std::uint64_t at = layout.first; ReadBlock(bytes, layout.length, at, block); at = block.next)
    {
        if (block.size < FieldBytes(block.type))
            return TooShort(block, reason);
        if (block.type == kContinuation)
        {
            reason = "A VOC continuation block at byte " + std::to_string(block.at) +
                     " without a block of samples before it";
            return VocVerdict::Refused;
        }
        if (block.type == kSamples || block.type == kNewSamples)
            return FormatOf(bytes, block, extended, format, reason);
        if (block.type == kExtended && ReadExtended(bytes, block, extended, reason) != VocVerdict::Plays)
            return VocVerdict::Refused;
    }
    reason = "a VOC without samples";
    return VocVerdict::Unreadable;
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
    if (!Has(bytes, 0, kHeaderBytes) || bytes.compare(0, sizeof kSignature - 1, kSignature) != 0)
    {
        reason = "no VOC header";
        return VocVerdict::Unreadable;
    }
    // The blocks start at the data offset, past the header and not past the file's end.
    layout.first = Le(bytes, kDataOffsetAt, 2);
    layout.length = length;
    const std::string offset = "A VOC whose data offset " + std::to_string(layout.first);
    if (layout.first < kHeaderBytes || layout.first > length)
    {
        reason = offset + (layout.first < kHeaderBytes
                               ? " lies inside its header"
                               : " lies past its end (" + std::to_string(length) + " bytes)");
        return VocVerdict::Refused;
    }
    CFormat file;
    const VocVerdict first = FirstFormat(bytes, layout, file, reason);
    if (first != VocVerdict::Plays)
        return first;
    layout.rate = file.rate;
    layout.channels = file.channels;
    layout.samples = file.samples;
    const int frameBytes = FrameBytes(layout);

    // The bytes of the one stream of samples, the frames of silence and the blocks walked, repeats
    // counted.
    struct COpenRepeat
    {
        long long sampleBytes; // before the body
        long long silence;
        long long blocks;
        std::uint32_t repeats;
    };
    std::vector<COpenRepeat> repeats;
    long long sampleBytes = 0;
    long long silence = 0;
    long long blocks = 0;
    CExtended extended;
    CBlock block;
    for (std::uint64_t at = layout.first; ReadBlock(bytes, length, at, block); at = block.next)
    {
        blocks = Sum(blocks, 1);
        if (block.size < FieldBytes(block.type))
            return TooShort(block, reason);
        CFormat format = file;
        VocVerdict verdict = VocVerdict::Plays;
        switch (block.type)
        {
        case kSamples:
        case kNewSamples:
            verdict = FormatOf(bytes, block, extended, format, reason);
            if (block.type == kSamples)
                extended.given = false;
            if (verdict == VocVerdict::Plays && !(format == file))
            {
                reason = "A VOC whose block at byte " + std::to_string(block.at) +
                         " changes the rate, channels or samples";
                verdict = VocVerdict::Refused;
            }
            sampleBytes = Sum(sampleBytes, static_cast<long long>(block.sampleBytes));
            break;
        case kContinuation:
            sampleBytes = Sum(sampleBytes, static_cast<long long>(block.sampleBytes));
            break;
        case kSilence:
            silence = Sum(silence, SilenceFrames(bytes, block, file.rate));
            break;
        case kExtended:
            verdict = ReadExtended(bytes, block, extended, reason);
            break;
        case kRepeat:
            if (repeats.size() == kMostRepeatDepth)
            {
                reason = "A VOC of repeats nested more than " + std::to_string(kMostRepeatDepth) + " deep";
                return VocVerdict::Refused;
            }
            repeats.push_back({sampleBytes, silence, blocks, RepeatsOf(bytes, block)});
            break;
        case kRepeatEnd:
            // A body that plays nothing plays once, however often it is to be repeated.
            if (!repeats.empty())
            {
                const COpenRepeat open = repeats.back();
                repeats.pop_back();
                if (sampleBytes > open.sampleBytes || silence > open.silence)
                {
                    const long long plays = 1LL + open.repeats;
                    sampleBytes = Sum(open.sampleBytes, Times(sampleBytes - open.sampleBytes, plays));
                    silence = Sum(open.silence, Times(silence - open.silence, plays));
                    blocks = Sum(open.blocks, Times(blocks - open.blocks, plays));
                }
            }
            break;
        default: // text, markers and blocks of other kinds
            break;
        }
        if (verdict != VocVerdict::Plays)
            return verdict;
    }
    if (blocks > kMostBlocksWalked)
    {
        reason = "A VOC whose repeats walk more than " + std::to_string(kMostBlocksWalked) + " blocks";
        return VocVerdict::Refused;
    }
    // A part of a frame left at the stream's end plays nothing.
    layout.frames = Sum(sampleBytes / frameBytes, silence);
    return VocVerdict::Plays;
}

CVocWalk::CVocWalk(const std::string& bytes, const CVocLayout& layout)
    : myBytes(bytes), myLayout(layout), myAt(layout.first)
{
}

bool CVocWalk::Next(CVocPiece& piece, CStopCheck* stop)
{
    std::uint32_t walked = 0;
    for (CBlock block; ReadBlock(myBytes, myLayout.length, myAt, block);)
    {
        if (stop && (++walked & 0xFFF) == 0 && stop->Stopped())
            return false;
        myAt = block.next;
        piece = CVocPiece();
        switch (block.type)
        {
        case kSamples:
        case kContinuation:
        case kNewSamples:
            piece.at = block.samples;
            piece.bytes = block.sampleBytes;
            break;
        case kSilence:
            piece.silent = true;
            piece.frames = SilenceFrames(myBytes, block, myLayout.rate);
            break;
        case kRepeat:
            myRepeats.push_back({block.next, RepeatsOf(myBytes, block), myGiven});
            break;
        case kRepeatEnd:
            // A body that played nothing plays once, as ReadVocLayout counts it.
            if (!myRepeats.empty())
            {
                CRepeat& repeat = myRepeats.back();
                if (repeat.left > 0 && myGiven > repeat.givenAt)
                {
                    --repeat.left;
                    myAt = repeat.body;
                }
                else
                    myRepeats.pop_back();
            }
            break;
        default:
            break;
        }
        if (piece.bytes > 0 || piece.frames > 0)
        {
            myGiven += static_cast<long long>(piece.bytes) + piece.frames;
            return true;
        }
    }
    return false;
}

} // namespace tarn
