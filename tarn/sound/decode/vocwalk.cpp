/*
 * Keeps a cursor into the blocks and moves it on until one block yields bytes or silence, so
 * blocks that play nothing never reach the caller. Open repeats lie on a stack, and a repeat's end
 * acts on the innermost one by setting the cursor back.
 */
#include "tarn/sound/decode/vocwalk.h"

namespace tarn
{

CVocWalk::CVocWalk(const std::string& bytes, const CVocLayout& layout)
    : myBytes(bytes), myLayout(layout), myAt(layout.first)
{
}

bool CVocWalk::Next(CVocPiece& piece, CStopCheck* stop)
{
    std::uint32_t walked = 0;
    for (CVocBlock block; ReadVocBlock(myBytes, myLayout.length, myAt, block);)
    {
        // The count starts at zero in each call, so the stop is asked at every 4096th block read
        // without a piece.
        if (stop && (++walked & 0xFFF) == 0 && stop->Stopped())
            return false;
        myAt = block.next;
        piece = CVocPiece();
        switch (block.type)
        {
        case kVocSamples:
        case kVocContinuation:
        case kVocNewSamples:
            piece.at = block.samples;
            piece.bytes = block.sampleBytes;
            break;
        case kVocSilence:
            piece.silent = true;
            piece.frames = VocSilenceFrames(myBytes, block, myLayout.rate);
            break;
        case kVocRepeat:
            // With 2 repeats the body plays three times: the pass that begins here and two jumps
            // back.
            myRepeats.push_back({block.next, VocRepeats(myBytes, block), myGiven});
            break;
        case kVocRepeatEnd:
            EndRepeat();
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

void CVocWalk::EndRepeat()
{
    if (myRepeats.empty())
        return;
    // A body that played nothing plays once, as ReadVocLayout counts it.
    CRepeat& repeat = myRepeats.back();
    if (repeat.left > 0 && myGiven > repeat.givenAt)
    {
        --repeat.left;
        myAt = repeat.body;
    }
    else
        myRepeats.pop_back();
}

} // namespace tarn
