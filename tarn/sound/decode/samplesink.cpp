/*
 * Frames at the source's rate become WAVE samples at the device's: Put hands them straight to
 * Write where the rates agree, else through libsoxr in Resample, and Write converts them into the
 * WAVE or into pieces. Start has to give the rate before the first Put and again at each change;
 * End drains the resampler, joins the pieces and finishes the WAVE. A failure or an overflow of
 * the limit stays set once raised, and Put then drops what it is given.
 */
#include "tarn/sound/decode/samplesink.h"

#include "tarn/sound/decode/decodelimits.h"
#include "tarn/sound/decode/wavewriter.h"

#include <algorithm>

namespace tarn
{

CSampleSink::CSampleSink(const CSoundDevice& device, std::size_t largest, std::size_t expected,
                         std::string& wave)
    : myDevice(device), myBits((device.format & 0xFF) == 8 ? 8 : 16), myLargest(largest), myWave(wave)
{
    myWave = WaveHeader(device, myBits);
    // Write fills the WAVE directly while this capacity lasts; nothing past `largest` is ever
    // written, so no more is reserved.
    if (expected > 0)
        myWave.reserve(kWaveHeader + std::min(expected, largest));
}

void CSampleSink::Start(int fromRate)
{
    // The old rate's tail has to come out before its resampler goes. Where the new rate is the
    // device's, none is made, and Put passes frames through.
    Drain();
    if (fromRate == myDevice.rate || myFailed)
        return;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    myResampler.reset(soxr_create(fromRate, myDevice.rate, static_cast<unsigned>(myDevice.channels), &error,
                                  &io, &quality, &runtime));
    myFailed = error != nullptr || !myResampler;
    myOut.resize(kBlock * myDevice.channels);
}

void CSampleSink::Put(const float* frames, std::size_t count)
{
    if (myFailed || myTooLarge)
        return;
    if (!myResampler)
    {
        Write(frames, count);
        return;
    }
    Resample(frames, count);
}

void CSampleSink::End()
{
    Drain();
    if (myFailed)
        return;
    if (!myPieces.empty())
    {
        // Reserved at the full size so that the appends below do not move the WAVE; each piece is
        // freed as soon as it is copied.
        myWave.reserve(kWaveHeader + myWritten);
        for (std::string& piece : myPieces)
        {
            myWave += piece;
            std::string().swap(piece);
        }
    }
    FinishWave(myWave);
}

// The resampler is asked for a block at a time until it has made all it can of what it was given: asked
// for more at once, it grows its buffers to hold it, a copy at each step (the output is the same).
void CSampleSink::Resample(const float* frames, std::size_t count)
{
    const std::size_t room = kBlock;
    while (!myTooLarge)
    {
        std::size_t used = 0;
        std::size_t made = 0;
        if (soxr_process(myResampler.get(), frames, count, &used, myOut.data(), room, &made))
        {
            myFailed = true;
            return;
        }
        Write(myOut.data(), made);
        if (!frames && made == 0)
            return;
        if (frames)
        {
            frames += used * myDevice.channels;
            count -= used;
            // A block left short with all input taken means nothing more can come yet, while a
            // full one may have left output behind, so it is asked again. A call that neither
            // takes nor makes anything would otherwise loop for ever.
            if ((count == 0 && made < room) || (used == 0 && made == 0))
                return;
        }
    }
}

void CSampleSink::Drain()
{
    if (myResampler && !myFailed && !myTooLarge)
        Resample(nullptr, 0);
    myResampler.reset();
}

void CSampleSink::Write(const float* frames, std::size_t count)
{
    const std::size_t samples = count * myDevice.channels;
    const std::size_t bytes = samples * (myBits / 8);
    // myWritten never passes myLargest, so the subtraction cannot wrap. A block that does not fit
    // is dropped whole: with 1000 allowed and 900 written, 200 bytes are refused.
    if (bytes > myLargest - myWritten)
    {
        myTooLarge = true;
        return;
    }
    // Into the WAVE while it has room reserved, else into the last piece.
    std::string* into = &myWave;
    if (myPieces.empty() && myWave.size() + bytes > myWave.capacity())
        myPieces.emplace_back();
    // Once there is a piece, all later samples go to pieces, which keeps them in order.
    if (!myPieces.empty())
    {
        if (myPieces.back().size() + bytes > kPiece && !myPieces.back().empty())
            myPieces.emplace_back();
        if (myPieces.back().empty())
            myPieces.back().reserve(std::max(kPiece, bytes));
        into = &myPieces.back();
    }
    const std::size_t at = into->size();
    into->resize(at + bytes);
    PutSamples(frames, samples, myBits, &(*into)[at]);
    myWritten += bytes;
}

} // namespace tarn
