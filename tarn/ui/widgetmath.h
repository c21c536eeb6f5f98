// Integer helpers of the widget geometry: sums and products are taken wide (64-bit or double) and
// brought back into the int range by saturation, so a rect at the int limit overflows nothing.
//     int x = SaturatedInt(std::int64_t(rect.x) + delta.x);
//     int w = SaturatedInt(rect.w * 1.5);       // truncated toward zero; NaN gives 0
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tarn
{
namespace ui
{

inline int SaturatedInt(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

inline int SaturatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace ui
} // namespace tarn
