// Self-test of the two random sources: every draw lies in its range.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/random/random.h"

#include <ctime>

namespace
{

int RandomTest()
{
    bool drewMin = false;
    bool drewMax = false;
    bool inRange = true;
    for (int i = 0; i < 1000; ++i)
    {
        const int value = tarn::Random(0, 10);
        drewMin = drewMin || value == 0;
        drewMax = drewMax || value == 10;
        inRange = inRange && value >= 0 && value <= 10;
    }
    tarn_test_assert(inRange);
    // Each end has a chance of 1/11 per draw.
    tarn_test_assert(drewMin && drewMax);

    tarn::SetRandomSeed(static_cast<double>(std::time(nullptr)));
    bool drewMinInt = false;
    bool drewMaxInt = false;
    bool inRangeInt = true;
    for (int i = 0; i < 1000; ++i)
    {
        const int value = tarn::RandomInt(0, 10);
        drewMinInt = drewMinInt || value == 0;
        drewMaxInt = drewMaxInt || value == 10;
        inRangeInt = inRangeInt && value >= 0 && value <= 10;
    }
    tarn_test_assert(inRangeInt);
    // Each end has a chance of 1/20 per draw.
    tarn_test_assert(drewMinInt && drewMaxInt);
    return 0;
}

tarn::CTester s_registerRandomTest(&RandomTest, "RandomTest", __FILE__);

} // namespace
