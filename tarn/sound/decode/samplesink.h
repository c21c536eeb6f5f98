// The sink of a decode (sounddecoder.h): mixed frames in, the WAVE for the device out (wavewriter.h),
// resampled by libsoxr where the source's rate is not the device's.
//
//     CSampleSink sink(device, largest, expected, wave);
//     sink.Start(source.rate);        // again where a chained stream changes it
//     sink.Put(frames, count);        // frames of the device's channels
//     sink.End();                     // unless it failed or grew too large
#pragma once

#include "tarn/sound/decode/sounddevice.h"

#include <soxr.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace tarn
{

struct CSoxrDeleter
{
    void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};
typedef std::unique_ptr<std::remove_pointer<soxr_t>::type, CSoxrDeleter> SoxrPtr;

// Mixed frames in, device frames out: resampled where the rates differ (each run of one rate on its
// own, Start beginning the next), kept as samples while they fit in `largest` bytes. The samples of a
// length declared go straight into the WAVE, reserved at that size; others gather in pieces that End
// joins, so that the WAVE is never copied as it grows.
class CSampleSink
{
public:
    CSampleSink(const CSoundDevice& device, std::size_t largest, std::size_t expected, std::string& wave);

    bool Failed() const { return myFailed; }
    bool TooLarge() const { return myTooLarge; }
    bool Empty() const { return myWritten == 0; }

    // Frames at fromRate follow: what the last rate left in the resampler comes out first.
    void Start(int fromRate);
    // Frames of the device's channels.
    void Put(const float* frames, std::size_t count);
    void End();

private:
    // Null frames drain the resampler.
    void Resample(const float* frames, std::size_t count);
    void Drain();
    void Write(const float* frames, std::size_t count);

    static constexpr std::size_t kPiece = 1u << 20;

    const CSoundDevice myDevice;
    const int myBits;
    const std::size_t myLargest;
    std::string& myWave;
    SoxrPtr myResampler;
    std::vector<float> myOut; // a block of the resampler's output, sized once it is made
    std::vector<std::string> myPieces;
    std::size_t myWritten = 0;
    bool myFailed = false;
    bool myTooLarge = false;
};

} // namespace tarn
