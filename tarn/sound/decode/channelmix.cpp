/*
 * Works out how strongly each channel of a source sounds in each channel of the device, and mixes
 * frames by those weights. ChannelWeights gives every input a position, from the caller or from
 * DefaultPositions, lets PlaceChannel fill that input's column, and scales the finished table once
 * at the end. CChannelMix keeps the table flattened, so Set must run before Mix and again whenever
 * the source's channels change.
 */
#include "tarn/sound/decode/channelmix.h"

#include "tarn/sound/check/soundkind.h"

#include <sndfile.h>

#include <algorithm>
#include <cstddef>

namespace tarn
{

namespace
{

const float kMinus3dB = 0.70710678f;
const float kMinus6dB = 0.5f;

// How much of a channel at this position goes to the left and to the right of a stereo pair.
void StereoGains(int position, float& left, float& right)
{
    switch (position)
    {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
        left = 1, right = 0;
        return;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
        left = 0, right = 1;
        return;
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        left = kMinus3dB, right = 0;
        return;
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        left = 0, right = kMinus3dB;
        return;
    case SF_CHANNEL_MAP_REAR_CENTER:
    case SF_CHANNEL_MAP_TOP_REAR_CENTER:
    case SF_CHANNEL_MAP_LFE:
        left = kMinus6dB, right = kMinus6dB;
        return;
    default: // mono, centres, and channels of no known place
        // 0.707 on both sides keeps the power of a centre sound, as 0.5 + 0.5 = 1.
        left = kMinus3dB, right = kMinus3dB;
        return;
    }
}

// The positions of SDL's device channels.
std::vector<int> DevicePositions(int channels)
{
    switch (channels)
    {
    case 1:
        return {SF_CHANNEL_MAP_MONO};
    case 4:
        return {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_REAR_LEFT,
                SF_CHANNEL_MAP_REAR_RIGHT};
    case 6:
        return {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_CENTER,
                SF_CHANNEL_MAP_LFE,        SF_CHANNEL_MAP_REAR_LEFT,   SF_CHANNEL_MAP_REAR_RIGHT};
    default:
        return {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT};
    }
}

} // namespace

std::vector<int> DefaultPositions(int channels, bool vorbis)
{
    enum
    {
        FL = SF_CHANNEL_MAP_FRONT_LEFT,
        FR = SF_CHANNEL_MAP_FRONT_RIGHT,
        FC = SF_CHANNEL_MAP_FRONT_CENTER,
        LFE = SF_CHANNEL_MAP_LFE,
        BL = SF_CHANNEL_MAP_REAR_LEFT,
        BR = SF_CHANNEL_MAP_REAR_RIGHT,
        BC = SF_CHANNEL_MAP_REAR_CENTER,
        SL = SF_CHANNEL_MAP_SIDE_LEFT,
        SR = SF_CHANNEL_MAP_SIDE_RIGHT,
    };
    static const std::vector<int> kWave[] = {
        {SF_CHANNEL_MAP_MONO},
        {FL, FR},
        {FL, FR, FC},
        {FL, FR, BL, BR},
        {FL, FR, FC, BL, BR},
        {FL, FR, FC, LFE, BL, BR},
        {FL, FR, FC, LFE, BC, SL, SR},
        {FL, FR, FC, LFE, BL, BR, SL, SR},
    };
    // Unlike WAVE's order, the centre comes second from three channels on (not in the four-channel
    // row), and the low-frequency channel last.
    static const std::vector<int> kVorbis[] = {
        {SF_CHANNEL_MAP_MONO},
        {FL, FR},
        {FL, FC, FR},
        {FL, FR, BL, BR},
        {FL, FC, FR, BL, BR},
        {FL, FC, FR, BL, BR, LFE},
        {FL, FC, FR, SL, SR, BC, LFE},
        {FL, FC, FR, SL, SR, BL, BR, LFE},
    };
    // The tables have eight rows, so kMostSoundChannels must not exceed 8. Beyond the range each
    // channel gets an invalid position, which StereoGains spreads over both sides; a negative
    // count gives an empty list.
    if (channels < 1 || channels > kMostSoundChannels)
        return std::vector<int>(std::max(channels, 0), SF_CHANNEL_MAP_INVALID);
    return vorbis ? kVorbis[channels - 1] : kWave[channels - 1];
}

namespace
{

typedef std::vector<std::vector<float>> Weights;

// Where input channel c (of `from`, at this position) goes among the device's outputs.
void PlaceChannel(int c, int from, int position, const std::vector<int>& outputs, Weights& weights)
{
    float left = 1;
    float right = 1;
    // Mono skips the gains and keeps 1 on both sides; its position would otherwise lower it to
    // 0.707.
    if (from > 1)
        StereoGains(position, left, right);
    if (outputs.size() == 1)
    {
        // One output takes the mean of both sides: front left gives (1 + 0) / 2 = 0.5, a centre
        // 0.707.
        weights[0][c] = from == 1 ? 1.0f : (left + right) / 2;
        return;
    }
    // A position the device has too is passed on whole. Others fold into the front pair: side left
    // on a six-channel device, which has rear left instead, goes to front left at 0.707.
    const auto same = std::find(outputs.begin(), outputs.end(), position);
    if (from > 1 && same != outputs.end())
    {
        weights[same - outputs.begin()][c] = 1;
        return;
    }
    // Outputs 0 and 1 are the front pair in every layout of more than one channel.
    weights[0][c] = left;
    weights[1][c] = right;
}

// The weights scaled so that no output passes full scale: by the largest sum of a row, where above 1.
void KeepBelowFullScale(Weights& weights)
{
    // Starting at 1 means quiet mixes are never raised. Six WAVE channels into stereo sum to 1 +
    // 0.707 + 0.5 + 0.707 = 2.914 on each side, so front left ends at about 0.343. One divisor for
    // all rows keeps the balance between outputs.
    float loudest = 1;
    for (const std::vector<float>& row : weights)
    {
        float sum = 0;
        for (float weight : row)
            sum += weight;
        loudest = std::max(loudest, sum);
    }
    for (std::vector<float>& row : weights)
        for (float& weight : row)
            weight /= loudest;
}

} // namespace

std::vector<std::vector<float>> ChannelWeights(int from, int to, const std::vector<int>& positions)
{
    Weights weights(static_cast<std::size_t>(to), std::vector<float>(from, 0.0f));
    if (from == to)
    {
        for (int c = 0; c < to; ++c)
            weights[c][c] = 1;
        return weights;
    }
    const std::vector<int> outputs = DevicePositions(to);
    // A list whose length differs from the channel count, such as an empty one, is ignored for
    // WAVE's order.
    const std::vector<int> inputs =
        static_cast<int>(positions.size()) == from ? positions : DefaultPositions(from, false);
    for (int c = 0; c < from; ++c)
        PlaceChannel(c, from, inputs[c], outputs, weights);
    KeepBelowFullScale(weights);
    return weights;
}

void CChannelMix::Set(int from, const std::vector<int>& positions)
{
    myFrom = from;
    // Cleared first, since the rows are appended. The weight of input c in output o lies at o *
    // from + c: from six channels, input 3 of output 1 is at 9.
    myWeights.clear();
    for (const std::vector<float>& row : ChannelWeights(from, myTo, positions))
        myWeights.insert(myWeights.end(), row.begin(), row.end());
}

// Samples are interleaved, and `into` needs room for count * myTo floats. It must not overlap the
// input, because each output of a frame reads all its inputs again.
void CChannelMix::Mix(const float* frames, long count, float* into) const
{
    const float* frame = frames;
    for (long f = 0; f < count; ++f, frame += myFrom)
        for (int out = 0; out < myTo; ++out)
        {
            const float* weight = &myWeights[static_cast<std::size_t>(out * myFrom)];
            float sum = 0;
            for (int c = 0; c < myFrom; ++c)
                sum += weight[c] * frame[c];
            *into++ = sum;
        }
}

} // namespace tarn
