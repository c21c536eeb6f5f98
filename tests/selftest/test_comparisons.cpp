// The number comparisons that the self-tests' checks use.
#include "tarn/selftest/testassert.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace tarn::test;

namespace
{

const float kNanF = std::numeric_limits<float>::quiet_NaN();
const float kInfF = std::numeric_limits<float>::infinity();

TEST(FloatAlmostEqual, AbsoluteThenRelativeToTheLargerValue)
{
    struct Case
    {
        double a, b, absolute, relative;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {1.0, 1.0000001, 0.0, 1e-6, true, "relative error about 1e-7"},
        {0.0, 1e-9, 1e-8, 0.0, true, "absolute test alone"},
        {0.0, 0.0, 0.0, 0.0, true, "two zeros: equal without dividing 0 by 0"},
        {5.0, 5.0, 0.0, 0.0, true, "equal values, no tolerance"},
        {1.0, 1.1, 0.0, 0.01, false, "10 % apart"},
        {1.0, 1.02, 0.0, 0.0197, true, "divided by 1.02, the larger"},
        {1.02, 1.0, 0.0, 0.0197, true, "divided by 1.02 either way round"},
        {-1.0, -1.02, 0.0, 0.0197, true, "magnitudes, not values"},
        {1.0, 2.0, 0.5, 0.1, false, "outside both"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, FloatAlmostEqual(c.a, c.b, c.absolute, c.relative)) << "double: " << c.what;
        // The rows must also hold after rounding to float: 1.0000001 becomes about 1.00000012,
        // still well within 1e-6. The relative tolerance is passed uncast, unlike the absolute
        // one.
        EXPECT_EQ(c.expected, FloatAlmostEqual(static_cast<float>(c.a), static_cast<float>(c.b),
                                               static_cast<float>(c.absolute), c.relative))
            << "float: " << c.what;
    }
}

TEST(TestNumber, KindsAndValues)
{
    struct Case
    {
        CTestNumber n;
        int kind;
        double doubleValue;
        int intValue;
        const char* what;
    };
    // The second column is the kind: 0 for a double, 1 for a float, 2 for an integer. The int
    // value is the number plus 0.5, cut toward zero: 2.5 gives 3.0 and so 3, but -2.4 gives -1.9
    // and so -1, not -2. Values outside int's range are clamped, since converting them directly is
    // undefined in C++.
    const Case cases[] = {
        {CTestNumber(), 2, 0.0, 0, "default: the integer 0"},
        {CTestNumber(7), 2, 7.0, 7, "int"},
        {CTestNumber(2.4), 0, 2.4, 2, "double rounds by + 0.5"},
        {CTestNumber(2.5), 0, 2.5, 3, "double 2.5"},
        {CTestNumber(-2.4), 0, -2.4, -1, "+ 0.5 truncated toward zero"},
        {CTestNumber(1.5f), 1, 1.5, 2, "float"},
        {CTestNumber(1e20), 0, 1e20, std::numeric_limits<int>::max(), "saturates above"},
        {CTestNumber(-1e20), 0, -1e20, std::numeric_limits<int>::min(), "saturates below"},
        {CTestNumber(3e9f), 1, 3e9, std::numeric_limits<int>::max(), "float saturates"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.kind, c.n.kind) << c.what;
        EXPECT_DOUBLE_EQ(c.doubleValue, c.n.doubleValue) << c.what;
        EXPECT_FLOAT_EQ(static_cast<float>(c.doubleValue), c.n.floatValue) << c.what;
        EXPECT_EQ(c.intValue, c.n.intValue) << c.what;
    }
    // NaN stays out of the table because it compares unequal even to itself, so the check of
    // doubleValue there could not pass.
    const CTestNumber nan(std::nan(""));
    EXPECT_EQ(0, nan.intValue) << "NaN gives 0";
}

TEST(TestNumber, PromoteAndPairs)
{
    // An integer 0 keeps its kind, while the integer 3 and a float both become doubles.
    EXPECT_EQ(CTestNumber::kInteger, PromoteTestNumber(CTestNumber(0)).kind);
    EXPECT_EQ(CTestNumber::kDouble, PromoteTestNumber(CTestNumber(3)).kind);
    EXPECT_DOUBLE_EQ(3.0, PromoteTestNumber(CTestNumber(3)).doubleValue);
    EXPECT_EQ(CTestNumber::kDouble, PromoteTestNumber(CTestNumber(1.5f)).kind);
    EXPECT_TRUE(CTestNumberPair().flag);
    const CTestNumberPair pair = MakeTestNumberPair(CTestNumber(1), CTestNumber(2.0));
    EXPECT_TRUE(pair.flag);
    EXPECT_EQ(1, pair.first.intValue);
    EXPECT_EQ(CTestNumber::kDouble, pair.second.kind);
}

// The kinds of the pair choose the comparison: one integer is enough to compare the int values,
// otherwise one float is enough to compare as floats, and only two doubles compare as doubles. So
// 1.5f equals 2, because its int value is 2, and 2 differs from 3 even with an epsilon of 10.
TEST(TestNumbersEqual, IntegersExactlyThenFloatsThenDoubles)
{
    struct Case
    {
        CTestNumber a, b;
        double epsilon;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {CTestNumber(1.5f), CTestNumber(2), 0.0, true, "an integer: the int values 2 and 2"},
        {CTestNumber(2), CTestNumber(3), 10.0, false, "integers exactly, whatever the epsilon"},
        {CTestNumber(1.0f), CTestNumber(1.001), 0.01, true, "a float: on floats"},
        {CTestNumber(1.0f), CTestNumber(1.1), 0.01, false, "a float, too far"},
        {CTestNumber(1.0), CTestNumber(1.0000001), 1e-6, true, "doubles"},
        {CTestNumber(1.0), CTestNumber(1.001), 1e-6, false, "doubles, too far"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, TestNumbersEqual(MakeTestNumberPair(c.a, c.b), c.epsilon, c.epsilon)) << c.what;
}

TEST(FloatEqualUlps, InfinitiesNansSignsAndSteps)
{
    const float one = 1.0f;
    const float aboveOne = std::nextafter(one, 2.0f);
    // Stepping toward -2 makes the magnitude grow, so this mirrors aboveOne on the negative side.
    const float belowMinusOne = std::nextafter(-1.0f, -2.0f);
    struct Case
    {
        float a, b;
        int maxUlps;
        bool expected;
        const char* what;
    };
    // Several rows need more than a count of steps between bit patterns. The largest float is one
    // step below infinity, yet 1000 allowed steps must not make them equal, and a NaN has no
    // distance to itself but is still unequal. The two zeros differ in their sign bit and are
    // equal with no step allowed.
    const Case cases[] = {
        {0.0f, -0.0f, 0, true, "+0 equals -0"},
        {kNanF, kNanF, 1000, false, "a NaN, even the same one"},
        {kInfF, kInfF, 0, true, "an infinity equals itself"},
        {kInfF, std::numeric_limits<float>::max(), 1000, false, "and nothing else"},
        {one, aboveOne, 1, true, "one step"},
        {one, aboveOne, 0, false, "one step, none allowed"},
        {-1.0f, belowMinusOne, 1, true, "one step below zero"},
        {std::nextafter(one, 2.0f), std::nextafter(aboveOne, 2.0f), 1, true, "one step further up"},
        {one, -one, 1 << 30, false, "signs differ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FloatEqualUlps(c.a, c.b, c.maxUlps)) << c.what;
    EXPECT_TRUE(FloatIsInfinite(-kInfF));
    EXPECT_FALSE(FloatIsInfinite(kNanF));
    EXPECT_TRUE(FloatIsNan(kNanF));
    EXPECT_FALSE(FloatIsNan(kInfF));
    // The sign comes back as the bit in its place, not as 1 or true, and negative zero has it set.
    EXPECT_EQ(0x80000000u, FloatSign(-0.0f));
    EXPECT_EQ(0u, FloatSign(2.0f));
}

// An empty text means the values agree, so a caller can use the result both as verdict and as
// message. The expected value is the first argument; swapping the two would turn the message
// round.
TEST(CompareTexts, ExpectedThenGot)
{
    EXPECT_EQ("", CompareEqual(5, 5));
    EXPECT_EQ("expected 5, got 4", CompareEqual(5, 4));
    EXPECT_EQ("expected true, got false", CompareEqual(true, false));
    EXPECT_EQ("expected abc, got ab", CompareEqual(std::string("abc"), std::string("ab")));
    EXPECT_EQ("", CompareNear(CTestNumber(3.5f), CTestNumber(3.5f), 1e-6));
    EXPECT_EQ("expected 3.5, got 3", CompareNear(CTestNumber(3.5), CTestNumber(3.0), 1e-6));
}

} // namespace
