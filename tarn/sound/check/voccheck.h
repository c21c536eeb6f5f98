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
// divides by zero, allocates 4 GiB or writes past its buffer on ordinary blocks.
//
//     CVocLayout layout;
//     if (ReadVocLayout(bytes, bytes.size(), layout, reason) == VocVerdict::Plays)
//         for (CVocWalk walk(bytes, layout); walk.Next(piece, nullptr);) ...   // sample bytes or silence
#pragma once

#include "tarn/sound/check/stopcheck.h"

#include <cstdint>
#include <string>
#include <vector>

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

// Sample bytes from byte `at`, a run of the one stream whose frames may cross from one run to the next,
// or frames of silence.
struct CVocPiece
{
    std::uint64_t at = 0;
    std::uint64_t bytes = 0;
    long long frames = 0;
    bool silent = false;
};

// The pieces of a VOC that ReadVocLayout passed, in the order they play.
class CVocWalk
{
public:
    CVocWalk(const std::string& bytes, const CVocLayout& layout);

    // The next piece of at least one byte or frame; false at the end, or once the stop (where given)
    // answered true, which it asks as it walks long runs of blocks that play nothing.
    bool Next(CVocPiece& piece, CStopCheck* stop);

private:
    struct CRepeat
    {
        std::uint64_t body; // the block after the repeat's start
        std::uint32_t left; // plays still to come
        long long givenAt;  // what had been given when the body began
    };

    const std::string& myBytes;
    CVocLayout myLayout;
    std::uint64_t myAt;
    long long myGiven = 0; // the bytes and frames of silence given
    std::vector<CRepeat> myRepeats;
};

} // namespace tarn
