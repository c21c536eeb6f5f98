// The play walk over a VOC's blocks (voccheck.h) for the VOC source (vocsource.h): the pieces of a file
// that ReadVocLayout passed, in the order they play, repeats played out. A piece is a run of the sample
// bytes of one block, a part of the one stream whose frames may cross from one run to the next, or
// silence. The walk keeps a reference to the bytes; the caller keeps them.
//
//     for (CVocWalk walk(bytes, layout); walk.Next(piece, stop);)
//         ...   // piece.bytes from piece.at, or piece.frames of silence
#pragma once

#include "tarn/sound/check/stopcheck.h"
#include "tarn/sound/check/voccheck.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarn
{

// Sample bytes from byte `at`, or frames of silence.
struct CVocPiece
{
    std::uint64_t at = 0;
    std::uint64_t bytes = 0;
    long long frames = 0;
    bool silent = false;
};

class CVocWalk
{
public:
    // Over the bytes (kept by the caller) of a file that ReadVocLayout gave the layout of.
    CVocWalk(const std::string& bytes, const CVocLayout& layout);

    // The next piece of at least one byte or frame; false at the end, or once the stop (where given)
    // answered true, which it asks as it walks long runs of blocks that play nothing.
    bool Next(CVocPiece& piece, CStopCheck* stop);

private:
    // At a repeat's end: back to its body while plays are still to come, else on after it.
    void EndRepeat();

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
