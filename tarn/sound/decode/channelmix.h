// The channel mix (below the decode loop, sounddecoder.h): where each channel of a source belongs, and
// the weights that mix its channels into the device's.
//
//     CChannelMix mix(device.channels);
//     mix.Set(source.channels, positions);   // again where a chained stream changes them
//     mix.Mix(frames, count, into);
#pragma once

#include <vector>

namespace tarn
{

// The weights that mix `from` channels into the device's `to` (1, 2, 4 or 6), row by output channel:
// the same channels are passed as they are, mono goes to the front pair, and more channels are mixed
// down with the usual weights (centre and surrounds at -3 dB, the low-frequency channel at -6 dB),
// scaled so that no output can pass full scale. The positions are WAVE's order (front left, front right,
// centre, low frequency, back left, back right, side left, side right; 7 channels: back centre before
// the sides) unless `positions` names each channel (libsndfile's SF_CHANNEL_MAP_* values).
std::vector<std::vector<float>> ChannelWeights(int from, int to, const std::vector<int>& positions);

// The positions of WAVE's channel order, and of Vorbis's, by channel count.
std::vector<int> DefaultPositions(int channels, bool vorbis);

// Frames of a source's channels mixed into the device's with ChannelWeights.
class CChannelMix
{
public:
    explicit CChannelMix(int to) : myTo(to) {}
    // The source's frames have `from` channels at these positions from now on.
    void Set(int from, const std::vector<int>& positions);
    // count frames into count frames of the device's channels at `into`.
    void Mix(const float* frames, long count, float* into) const;

private:
    int myTo;
    int myFrom = 0;
    std::vector<float> myWeights; // row by output channel
};

} // namespace tarn
