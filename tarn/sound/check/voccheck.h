// A VOC file's blocks as the engine reads them (a leaf of sounddecoder.h). From the header's data offset
// (refused where it lies inside the 26-byte header or past the file's end): blocks of samples (type 1,
// 8-bit, at the rate and channels of an extended block, type 8, just before it where there is one; type
// 9, 8- or 16-bit PCM, A-law or u-law) and continuations of them (type 2), silence (type 3, its length
// less one at its own rate), repeats (type 6 to type 7, the blocks between played once and then as often
// again as the count says; endless ones once), and text, markers and blocks of other types skipped, up
// to the terminator (type 0) or the end of the file. The samples of every block are one stream, whose
// frames may cross from one block to the next; a block the file's end cuts gives what it holds and ends
// the walk, and a part of a frame left at the end is dropped. Every block of samples has the file's
// rate, channels and samples, those of the first. SDL_mixer's own VOC reader is not given any file: it
// divides by zero, allocates 4 GiB or writes past its buffer on ordinary blocks. The blocks one at a time
// (ReadVocBlock) serve the play walk too (tarn/sound/decode/vocwalk.h).
//
//     CVocLayout layout;
//     if (ReadVocLayout(bytes, bytes.size(), layout, reason) == VocVerdict::Plays)   // layout.frames
//         for (std::uint64_t at = layout.first; ReadVocBlock(bytes, length, at, block); at = block.next)
//             ...   // block.type, block.samples, block.sampleBytes
#pragma once

#include <cstdint>
#include <string>

namespace tarn
{

// A file SDL_mixer's effect loader takes for a VOC, by its first four bytes ("Crea").
bool IsVocContent(const std::string& bytes);

enum class VocSamples
{
    Unsigned8,
    Signed16,
    ALaw,
    MuLaw,
};

// What a VOC plays: where its blocks start, the bytes the file has (more than it holds where only its
// first bytes are read), its format, and all the frames it plays, silence and repeats counted.
struct CVocLayout
{
    std::uint64_t first = 0;
    std::uint64_t length = 0;
    long long rate = 0;
    int channels = 0;
    VocSamples samples = VocSamples::Unsigned8;
    long long frames = 0;
};

// The bytes of one frame.
int FrameBytes(const CVocLayout& layout);

enum class VocVerdict
{
    Plays,
    Unreadable, // no VOC the decoder reads; the reason says what it lacks
    Refused,    // the reason is the line that says why
};

// Walks the blocks of a file of `length` bytes, of which `bytes` holds the first, and checks every one
// of them: the layout where it plays.
VocVerdict ReadVocLayout(const std::string& bytes, std::uint64_t length, CVocLayout& layout,
                         std::string& reason);

// The block types the reader tells apart; it skips the others.
enum VocBlockType : std::uint32_t
{
    kVocTerminator = 0,
    kVocSamples = 1,
    kVocContinuation = 2,
    kVocSilence = 3,
    kVocMarker = 4,
    kVocRepeat = 6,
    kVocRepeatEnd = 7,
    kVocExtended = 8,
    kVocNewSamples = 9,
};

// One block: where it and its fields start, the size it declares, and its samples (those the file
// holds, for the types that have samples), up to the next block.
struct CVocBlock
{
    std::uint32_t type = kVocTerminator;
    std::uint64_t at = 0;
    std::uint64_t size = 0;
    std::uint64_t fields = 0;
    std::uint64_t samples = 0;
    std::uint64_t sampleBytes = 0;
    std::uint64_t next = 0;
};

// The block at `at` of a file of `length` bytes, false where the blocks end: at the terminator, or where
// the file's end (or that of the bytes held) cuts a header, the fields or a block without samples. A
// block of samples the end cuts holds what is left of them, and the end comes next.
bool ReadVocBlock(const std::string& bytes, std::uint64_t length, std::uint64_t at, CVocBlock& block);

// The plays of a repeat's body after the first (0 for an endless repeat, which plays once).
std::uint32_t VocRepeats(const std::string& bytes, const CVocBlock& block);

// The frames of a silence block at the file's rate: its length less one is stored, at its own rate.
long long VocSilenceFrames(const std::string& bytes, const CVocBlock& block, long long rate);

} // namespace tarn
