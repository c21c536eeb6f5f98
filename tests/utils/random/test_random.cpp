#include "tarn/utils/random/random.h"
#include "tests/support/expectasserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{

using tarn::CRandom;
using tarn::SetRandomSeed;
using tarn::test::FailedAssertions;
using tarn::test::IfAssertionsOn;

const double kScale = 4.656612875e-10;

// What Next() returns when the generator steps to state t.
double ValueOf(std::int64_t t)
{
    return double(t) * kScale;
}

// The state the generator stepped to, read back from Next()'s result.
std::int64_t StateOf(double value)
{
    return std::llround(value / kScale);
}

// Every case that seeds the shared generator leaves it unseeded again, as a fresh process finds it.
class ParkMiller : public ::testing::Test
{
protected:
    void TearDown() override { SetRandomSeed(0); }
};
class RandomDraws : public ParkMiller
{
};

TEST_F(ParkMiller, MinimalStandardSequenceFromSeedOne)
{
    SetRandomSeed(1);
    CRandom random;
    const std::int64_t expected[] = {16807, 282475249, 1622650073, 984943658, 1144108930, 470211272};
    for (std::int64_t t : expected)
    {
        const double got = random.Next();
        EXPECT_EQ(ValueOf(t), got) << "expected state " << t << ", got " << StateOf(got);
    }
}

TEST_F(ParkMiller, TenThousandthStateFromSeedOne)
{
    SetRandomSeed(1);
    CRandom random;
    double last = 0;
    for (int i = 0; i < 10000; ++i)
        last = random.Next();
    EXPECT_EQ(1043618065, StateOf(last));
}

TEST_F(ParkMiller, StateIsSharedByAllHandles)
{
    SetRandomSeed(1);
    CRandom a, b;
    EXPECT_EQ(ValueOf(16807), a.Next());
    EXPECT_EQ(ValueOf(282475249), b.Next());
    EXPECT_EQ(ValueOf(1622650073), CRandom().Next());
}

TEST_F(ParkMiller, UnseededStaysAtTheFixedPoint)
{
    CRandom random;
    const double top = ValueOf(2147483647);
    for (int i = 0; i < 5; ++i)
    {
        double got = 0;
        // Only the first draw starts from the state 0 that the assertion names.
        EXPECT_EQ(IfAssertionsOn(i == 0 ? std::vector<std::string>{"seed != 0"} : std::vector<std::string>()),
                  FailedAssertions([&] { got = random.Next(); }));
        EXPECT_EQ(top, got) << "draw " << i << ": expected state 2147483647, got " << StateOf(got);
        EXPECT_LT(got, 1.0);
    }
    for (int i = 0; i < 3; ++i)
    {
        const float got = tarn::RandomFloat(2.0f, 5.0f);
        EXPECT_LE(got, 5.0f);
        EXPECT_GT(got, 4.9999f);
    }
}

// The state right after SetRandomSeed(seed) and one step.
TEST_F(ParkMiller, SeedsAndTheirFirstStep)
{
    struct Case
    {
        double seed;
        std::int64_t expected;
        bool zeroState = false; // the seed reduces to the state 0, which the assertion names
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.0, 2147483647, true},
        {2147483647.0, 2147483647},
        {1.0, 16807},
        {1.9, 16807}, // a fraction is dropped
        {282475249.0, 1622650073},
        {2147483646.0, 2147466840}, // -1 mod the modulus
        // In range but negative: Schrage's step on a negative state gives 16807 x mod the modulus.
        {-5.0, 2147399612},
        {-2147483648.0, 2147466840},
        {2147483647.5, 2147483647},
        // Outside the 32-bit range: reduced modulo 2147483647, so the congruent seed's sequence.
        {2147483648.0, 16807},
        {4294967294.0, 2147483647, true}, // 2 * modulus -> 0
        {3.0 * 2147483647.0 + 5.0, 84035},
        {-2147483649.0, 2147450033}, // -2 mod the modulus
        {-2147483648.5, 2147466840}, // truncates into range
        // Not finite: the unseeded state.
        {std::nan(""), 2147483647, true},
        {inf, 2147483647, true},
        {-inf, 2147483647, true},
    };
    for (const Case& c : cases)
    {
        SetRandomSeed(c.seed);
        double next = 0;
        EXPECT_EQ(
            IfAssertionsOn(c.zeroState ? std::vector<std::string>{"seed != 0"} : std::vector<std::string>()),
            FailedAssertions([&] { next = CRandom().Next(); }))
            << "seed " << c.seed;
        const std::int64_t got = StateOf(next);
        EXPECT_EQ(c.expected, got) << "seed " << c.seed << ": expected state " << c.expected << ", got "
                                   << got;
    }
}

TEST_F(ParkMiller, HugeSeedContinuesTheFullPeriod)
{
    // Far beyond any integer type: still a state of the full period.
    const double huge[] = {1e300, -1e300, std::numeric_limits<double>::max()};
    for (double seed : huge)
    {
        SetRandomSeed(seed);
        const std::int64_t got = StateOf(CRandom().Next());
        EXPECT_TRUE(got >= 1 && got < 2147483647) << "seed " << seed << ": got state " << got;
    }

    // 2^40 = 2^9 mod the modulus: both seeds give one sequence.
    const double big = 1099511627776.0;
    std::vector<double> a, b;
    SetRandomSeed(big);
    for (int i = 0; i < 4; ++i)
        a.push_back(CRandom().Next());
    SetRandomSeed(512);
    for (int i = 0; i < 4; ++i)
        b.push_back(CRandom().Next());
    EXPECT_EQ(b, a);
}

TEST_F(RandomDraws, IntFromKnownStates)
{
    // Seeds whose next state is known: 1 -> 16807 (0.0000078), 16807 -> 282475249 (0.1315),
    // 282475249 -> 1622650073 (0.7556), 1622650073 -> 984943658 (0.4586), 2147483647 -> itself (~1).
    struct Case
    {
        double seed;
        int min, max;
        int expected;
    };
    const Case cases[] = {
        {1, 0, 1, 0},
        {16807, 0, 1, 0},
        {282475249, 0, 1, 1},
        {1622650073, 0, 1, 0},
        {2147483647, 0, 1, 1},
        {1, 0, 10, 0},
        {16807, 0, 10, 1},
        {282475249, 0, 10, 8},
        {1622650073, 0, 10, 5},
        {2147483647, 0, 10, 10},
        {282475249, 5, 5, 5},
        {282475249, -10, 10, 5},
        // The widest range: the span does not fit an int.
        {1, INT32_MIN, INT32_MAX, INT32_MIN + 2 * 16807},
        {2147483647, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases)
    {
        SetRandomSeed(c.seed);
        const int got = tarn::RandomInt(c.min, c.max);
        EXPECT_EQ(c.expected, got) << "seed " << c.seed << ", RandomInt(" << c.min << ", " << c.max
                                   << "): expected " << c.expected << ", got " << got;
    }
}

TEST_F(RandomDraws, IntCoversTheRangeWithHalfWeightEnds)
{
    SetRandomSeed(1);
    int counts[11] = {};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i)
    {
        const int v = tarn::RandomInt(0, 10);
        ASSERT_TRUE(v >= 0 && v <= 10) << "got " << v;
        ++counts[v];
    }
    // Inner values 1/10 each, the two ends 1/20.
    for (int v = 0; v <= 10; ++v)
    {
        const double expected = (v == 0 || v == 10) ? 0.05 : 0.1;
        EXPECT_NEAR(expected, double(counts[v]) / draws, 0.01) << "value " << v;
    }
}

TEST_F(RandomDraws, FloatFromKnownStates)
{
    struct Case
    {
        double seed;
        float min, max;
    };
    const Case cases[] = {{16807, -1.0f, 2.5f}, {282475249, 0.0f, 10.0f}, {1622650073, 3.0f, -3.0f}};
    for (const Case& c : cases)
    {
        SetRandomSeed(c.seed);
        const double next = CRandom().Next();
        SetRandomSeed(c.seed);
        const float got = tarn::RandomFloat(c.min, c.max);
        const float expected = static_cast<float>(next * (c.max - c.min) + c.min);
        EXPECT_EQ(expected, got) << "seed " << c.seed << ": expected " << expected << ", got " << got;
    }
}

TEST_F(RandomDraws, WeightedFromKnownStates)
{
    struct Case
    {
        double seed; // next state as in IntFromKnownStates
        int min, max;
        std::vector<int> favoured;
        float factor;
        int expected;
    };
    const Case cases[] = {
        // 2 favoured twice over: weights 1/4, 1/2, 1/4.
        {1, 1, 3, {2}, 2.0f, 1},
        {16807, 1, 3, {2}, 2.0f, 1},
        {1622650073, 1, 3, {2}, 2.0f, 2},
        {282475249, 1, 3, {2}, 2.0f, 3},
        // Favoured values outside the range are ignored: thirds.
        {1622650073, 1, 3, {0, 4, 99}, 5.0f, 2},
        {282475249, 1, 3, {0, 4, 99}, 5.0f, 3},
        {16807, 1, 3, {0, 4, 99}, 5.0f, 1},
        // Listed twice, multiplied twice: 1/6, 2/3, 1/6.
        {282475249, 1, 3, {2, 2}, 2.0f, 2},
        {5, 7, 7, {}, 1.0f, 7},
        // A draw just below 1 (1.0 as float): the last value, unless float rounding leaves the weights
        // short of it, when the walk runs out and gives 0.
        {2147483647, 100, 103, {}, 1.0f, 103},
        {2147483647, 100, 104, {}, 1.0f, 0},
        // max below min: nothing to choose from.
        {1, 3, 1, {}, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        SetRandomSeed(c.seed);
        const int got = tarn::RandomWeighted(c.min, c.max, c.favoured, c.factor);
        EXPECT_EQ(c.expected, got) << "seed " << c.seed << ", RandomWeighted(" << c.min << ", " << c.max
                                   << ", ..., " << c.factor << "): expected " << c.expected << ", got "
                                   << got;
    }
}

TEST_F(RandomDraws, WeightedProportions)
{
    SetRandomSeed(1);
    int counts[4] = {};
    const int draws = 40000;
    for (int i = 0; i < draws; ++i)
    {
        const int v = tarn::RandomWeighted(1, 3, {2}, 2.0f);
        ASSERT_TRUE(v >= 1 && v <= 3) << "got " << v;
        ++counts[v];
    }
    EXPECT_NEAR(0.25, double(counts[1]) / draws, 0.01);
    EXPECT_NEAR(0.5, double(counts[2]) / draws, 0.01);
    EXPECT_NEAR(0.25, double(counts[3]) / draws, 0.01);
}

TEST(RandomRand, StaysInRange)
{
    struct Case
    {
        int min, max;
    };
    const Case cases[] = {{1, 3}, {0, 10}, {-1, 1}, {5, 5}, {INT32_MIN, INT32_MAX}};
    for (const Case& c : cases)
    {
        for (int i = 0; i < 500; ++i)
        {
            const int got = tarn::Random(c.min, c.max);
            ASSERT_TRUE(got >= c.min && got <= c.max)
                << "Random(" << c.min << ", " << c.max << "): got " << got;
        }
    }
    bool seen[4] = {};
    for (int i = 0; i < 300; ++i)
        seen[tarn::Random(1, 3)] = true;
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);
    // max below min would divide by zero: min comes back.
    EXPECT_EQ(4, tarn::Random(4, 3));
}

// Whether the first Random call of this process reseeded the C library and later calls left it alone.
bool FirstCallReseedsAndLaterCallsDoNot()
{
    const int n = 8;
    std::srand(42);
    std::vector<int> fixed;
    for (int i = 0; i < n; ++i)
        fixed.push_back(std::rand() % 1000001);

    // The first call reseeds from the clock: the stream no longer follows srand(42).
    std::srand(42);
    std::vector<int> first;
    for (int i = 0; i < n; ++i)
        first.push_back(tarn::Random(0, 1000000));

    // Later calls leave the C library's state alone.
    std::srand(42);
    std::vector<int> later;
    for (int i = 0; i < n; ++i)
        later.push_back(tarn::Random(0, 1000000));
    return fixed != first && fixed == later;
}

// The first call must be the first of a process: "threadsafe" death tests run the check in a freshly
// started copy of the test program, whatever this process ran before.
TEST(RandomRand, SeedsOnceOnFirstCall)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(FirstCallReseedsAndLaterCallsDoNot() ? 0 : 1), ::testing::ExitedWithCode(0), "")
        << "expected the first call to reseed and later calls to keep the C library's state";
}

} // namespace
