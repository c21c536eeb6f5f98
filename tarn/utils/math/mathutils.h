// Float helpers the vector, matrix and physics formulas are written with: Abs, Min, Max, Clamp, Square,
// Sqrt. Pure functions on values; none of them fails.
#pragma once

#include <cmath>

namespace tarn
{

// The larger of the two; the first when they are equal.
inline float Max(const float& a, const float& b)
{
    return a < b ? b : a;
}

// The smaller of the two; the second when they are equal.
inline float Min(const float& a, const float& b)
{
    return a < b ? a : b;
}

inline float Abs(float f)
{
    return Max(f, -f);
}

inline float Clamp(float f, float low, float high)
{
    return Max(low, Min(f, high));
}

inline float Square(float f)
{
    return f * f;
}

// Computed in double precision, returned as float.
inline float Sqrt(float f)
{
    return static_cast<float>(std::sqrt(static_cast<double>(f)));
}

} // namespace tarn
