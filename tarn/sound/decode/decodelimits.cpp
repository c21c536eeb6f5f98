#include "tarn/sound/decode/decodelimits.h"

#include "tarn/sound/check/soundkind.h"

namespace tarn
{

namespace
{

// A rate may lie this far from the device's, either way, and no higher than real files go.
const int kLargestRateFactor = 256;
const int kHighestRate = 384000;

} // namespace

bool Playable(long long rate, int channels, const CSoundDevice& device, std::string& reason)
{
    if (channels < 1 || channels > kMostSoundChannels)
    {
        reason = "A sound of " + std::to_string(channels) + " channels, 1 to " +
                 std::to_string(kMostSoundChannels) + " are played";
        return false;
    }
    if (rate > kHighestRate && rate <= static_cast<long long>(device.rate) * kLargestRateFactor)
    {
        reason = "A rate of " + std::to_string(rate) + " Hz, above the highest of " +
                 std::to_string(kHighestRate) + " Hz";
        return false;
    }
    if (rate <= 0 || rate * kLargestRateFactor < device.rate ||
        rate > static_cast<long long>(device.rate) * kLargestRateFactor)
    {
        reason = "A rate of " + std::to_string(rate) + " Hz, too far from the device's " +
                 std::to_string(device.rate) + " Hz";
        return false;
    }
    return true;
}

std::string TooLargeReason(std::size_t largest)
{
    return "Decoded sound larger than " + std::to_string(largest >> 20) + " MiB";
}

std::string TooLongReason(std::size_t samples)
{
    return "A sound of more than " + std::to_string(samples) + " samples to decode";
}

std::size_t BytesPerSample(const CSoundDevice& device)
{
    return (device.format & 0xFF) == 8 ? 1 : 2;
}

// Whether the length the source's header declares fits in `largest` bytes of samples at the device's
// format (`expected` of them), and within the samples a decode reads; else false with the reason.
bool DeclaredFits(const CSoundSource& source, const CSoundDevice& device, std::size_t largest,
                  double& expected, std::string& reason)
{
    const std::size_t mostSourceSamples = largest * kSourceSamplesPerByte;
    expected = source.declaredSeconds * device.rate * device.channels * BytesPerSample(device);
    if (expected > static_cast<double>(largest))
    {
        reason = TooLargeReason(largest);
        return false;
    }
    if (source.declaredSamples > static_cast<long long>(mostSourceSamples))
    {
        reason = TooLongReason(mostSourceSamples);
        return false;
    }
    return true;
}

} // namespace tarn
