#include "tarn/utils/random/random.h"

#include "tarn/debug/cassert.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace tarn
{

namespace
{

// Park-Miller minimal standard: x' = 16807 x mod (2^31 - 1), in Schrage's form so nothing overflows.
const std::int32_t kModulus = 2147483647;
const std::int32_t kMultiplier = 16807;
const std::int32_t kQuotient = 127773; // kModulus / kMultiplier
const std::int32_t kRemainder = 2836;  // kModulus % kMultiplier
const double kScale = 4.656612875e-10; // just below 1 / kModulus, so every result stays below 1

// Constant-initialised, so usable from any static initialiser.
double s_seed = 0.0;
bool s_randSeeded = false;

} // namespace

void SetRandomSeed(double seed)
{
    if (!std::isfinite(seed))
    {
        seed = 0.0;
    }
    else
    {
        const double whole = std::trunc(seed);
        if (whole > 2147483647.0 || whole < -2147483648.0)
        {
            // Congruent seeds give the same sequence; adding 0.0 turns a -0.0 into 0.
            double reduced = std::fmod(whole, double(kModulus)) + 0.0;
            if (reduced < 0.0)
                reduced += kModulus;
            seed = reduced;
        }
    }
    s_seed = seed;
}

double CRandom::Next()
{
    const double seed = s_seed;
    tarn_assert(seed != 0).Message("seed");

    // The state is always within the 32-bit range here (SetRandomSeed reduces it), so this is exact
    // truncation.
    const std::int32_t x = static_cast<std::int32_t>(seed);
    const std::int32_t hi = x / kQuotient;
    const std::int32_t lo = x - hi * kQuotient;
    std::int32_t t = kMultiplier * lo - kRemainder * hi;
    if (t <= 0)
        t += kModulus;
    s_seed = t;
    return t * kScale;
}

int RandomInt(int min, int max)
{
    CRandom random;
    // The span in double: max - min may not fit an int.
    const double span = double(max) - double(min);
    return static_cast<int>(min + std::trunc(random.Next() * span + 0.5));
}

float RandomFloat(float min, float max)
{
    CRandom random;
    const float d = max - min;
    return static_cast<float>(random.Next() * d + min);
}

int RandomWeighted(int min, int max, const std::vector<int>& favoured, float factor)
{
    const std::int64_t n = std::int64_t(max) - min + 1;
    if (n <= 0)
        return 0;

    std::vector<float> weights(static_cast<size_t>(n), 1.0f / float(n));
    for (int v : favoured)
    {
        const std::int64_t i = std::int64_t(v) - min;
        if (i >= 0 && i < n)
            weights[static_cast<size_t>(i)] *= factor;
    }

    float sum = 0.0f;
    for (float w : weights)
        sum += w;
    const float norm = 1.0f / sum;
    for (float& w : weights)
        w *= norm;

    CRandom random;
    float r = static_cast<float>(random.Next());
    for (std::int64_t i = 0; i < n; ++i)
    {
        const float w = weights[static_cast<size_t>(i)];
        if (w >= r)
            return static_cast<int>(min + i);
        r -= w;
    }
    return 0;
}

int Random(int min, int max)
{
    if (!s_randSeeded)
    {
        s_randSeeded = true;
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    }
    // In 64 bits: max - min + 1 overflows an int for the widest ranges.
    const std::int64_t span = std::int64_t(max) - min + 1;
    if (span <= 0)
        return min;
    return static_cast<int>(min + std::rand() % span);
}

} // namespace tarn
