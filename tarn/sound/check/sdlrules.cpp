#include "tarn/sound/check/sdlrules.h"

#include "tarn/sound/check/soundkind.h"

#include <algorithm>

namespace tarn
{

namespace
{

// SDL's converter holds 10 filters: format and channel steps take up to 5, a rate step one per factor
// of 2 and one more.
const long long kConverterRateFactor = 16;

} // namespace

bool IsConvertibleFormat(long long channels, long long rate, int deviceRate)
{
    if (channels < 1 || channels > kMostSoundChannels || rate <= 0)
        return false;
    if (deviceRate <= 0)
        return true;
    return rate * kConverterRateFactor > deviceRate && deviceRate * kConverterRateFactor > rate;
}

bool IsExactlyConvertible(long long channels, long long rate, int deviceRate, int deviceChannels)
{
    const bool sameChannels = channels == deviceChannels || (channels == 1 && deviceChannels == 2) ||
                              (channels == 2 && deviceChannels == 1);
    if (!sameChannels || !IsConvertibleFormat(channels, rate, deviceRate))
        return false;
    const long long low = std::min<long long>(rate, deviceRate);
    const long long high = std::max<long long>(rate, deviceRate);
    return high % low == 0 && ((high / low) & (high / low - 1)) == 0;
}

} // namespace tarn
