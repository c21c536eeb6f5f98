/*
 * Holds the failure texts and the number comparisons behind the test checks. Fail stores the texts
 * in two static strings, which stay until the next Fail or ClearFailure. CompareNear goes through
 * CTestNumber, which carries one value as double, float and int, so that TestNumbersEqual can
 * choose the form by kind. FloatEqualUlps works on bit patterns instead.
 */
#include "tarn/selftest/testassert.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tarn
{
namespace test
{

namespace
{

// Function-local, so a test run from a static initialiser finds them built.
std::string& FailedAssert()
{
    static std::string text;
    return text;
}

std::string& FailedAssertExtra()
{
    static std::string text;
    return text;
}

std::uint32_t FloatBits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// value + 0.5 truncated toward zero, within the int range; NaN gives 0.
int RoundedInt(double value)
{
    // 2.5 gives 3, -2.5 gives -2, and -2.7 gives -2 as well.
    const double rounded = value + 0.5;
    if (std::isnan(rounded))
        return 0;
    // The range is tested before the cast, since converting a double outside the int range is
    // undefined.
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

template <class T> bool AlmostEqual(T a, T b, T absoluteEpsilon, double relativeEpsilon)
{
    // Settles equal infinities, whose difference is NaN, and two zeros, which would divide 0 by 0
    // below.
    if (a == b)
        return true;
    if (std::fabs(a - b) < absoluteEpsilon)
        return true;
    // Dividing by the larger magnitude makes the order of the arguments irrelevant: 100 and 101
    // give 1/101, about 0.0099, either way. A NaN, or an infinity against a finite number, makes
    // this NaN, and the comparison below is then false.
    const T relative = std::fabs(a) >= std::fabs(b) ? std::fabs((a - b) / a) : std::fabs((a - b) / b);
    return relative <= relativeEpsilon;
}

} // namespace

void ClearFailure()
{
    FailedAssert().clear();
    FailedAssertExtra().clear();
}

int Fail(const std::string& assertion, const std::string& extra)
{
    FailedAssert() = assertion;
    FailedAssertExtra() = extra;
    return 1;
}

std::string GetFailedAssertText()
{
    return FailedAssert();
}

std::string GetFailedAssertExtraText()
{
    return FailedAssertExtra();
}

bool FloatAlmostEqual(float a, float b, float absoluteEpsilon, double relativeEpsilon)
{
    return AlmostEqual<float>(a, b, absoluteEpsilon, relativeEpsilon);
}

bool FloatAlmostEqual(double a, double b, double absoluteEpsilon, double relativeEpsilon)
{
    return AlmostEqual<double>(a, b, absoluteEpsilon, relativeEpsilon);
}

CTestNumber::CTestNumber() : kind(kInteger), doubleValue(0), floatValue(0), intValue(0) {}

CTestNumber::CTestNumber(double d)
    : kind(kDouble), doubleValue(d), floatValue(static_cast<float>(d)), intValue(RoundedInt(d))
{
}

CTestNumber::CTestNumber(float f) : kind(kFloat), doubleValue(f), floatValue(f), intValue(RoundedInt(f)) {}

CTestNumber::CTestNumber(int n)
    : kind(kInteger), doubleValue(n), floatValue(static_cast<float>(n)), intValue(n)
{
}

CTestNumber PromoteTestNumber(const CTestNumber& n)
{
    // The integer kind survives only for 0, which TestNumbersEqual then compares by int values; an
    // integer 3 becomes 3.0 and can be compared within the epsilons.
    if (n.kind == CTestNumber::kInteger && n.intValue == 0)
        return CTestNumber();
    return CTestNumber(n.doubleValue);
}

CTestNumberPair MakeTestNumberPair(const CTestNumber& first, const CTestNumber& second)
{
    CTestNumberPair pair;
    pair.first = first;
    pair.second = second;
    pair.flag = true;
    return pair;
}

bool TestNumbersEqual(const CTestNumberPair& pair, double absoluteEpsilon, double relativeEpsilon)
{
    const CTestNumber& a = pair.first;
    const CTestNumber& b = pair.second;
    // One integer is enough to leave the epsilons out: integer 3 equals 3.4, whose int value is 3,
    // but not 3.5, whose int value is 4.
    if (a.kind == CTestNumber::kInteger || b.kind == CTestNumber::kInteger)
        return a.intValue == b.intValue;
    // A double is narrowed to meet a float, so 0.1 equals 0.1f here although their double values
    // differ.
    if (a.kind == CTestNumber::kFloat || b.kind == CTestNumber::kFloat)
        return FloatAlmostEqual(a.floatValue, b.floatValue, static_cast<float>(absoluteEpsilon),
                                relativeEpsilon);
    return FloatAlmostEqual(a.doubleValue, b.doubleValue, absoluteEpsilon, relativeEpsilon);
}

std::string CompareNear(const CTestNumber& expected, const CTestNumber& actual, double epsilon)
{
    // With epsilon 0.01 the doubles 1000 and 1009 pass on the relative bound, 9/1009 being about
    // 0.0089.
    if (TestNumbersEqual(MakeTestNumberPair(expected, actual), epsilon, epsilon))
        return std::string();
    const auto text = [](const CTestNumber& n)
    { return n.kind == CTestNumber::kInteger ? TestText(n.intValue) : TestText(n.doubleValue); };
    return "expected " + text(expected) + ", got " + text(actual);
}

bool FloatIsInfinite(float f)
{
    // The mask drops the sign, so both infinities match: exponent bits all set, fraction zero.
    return (FloatBits(f) & 0x7FFFFFFFu) == 0x7F800000u;
}

bool FloatIsNan(float f)
{
    const std::uint32_t bits = FloatBits(f);
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

std::uint32_t FloatSign(float f)
{
    return FloatBits(f) & 0x80000000u;
}

bool FloatEqualUlps(float a, float b, int maxUlps)
{
    if (FloatIsInfinite(a) || FloatIsInfinite(b))
        return a == b;
    if (FloatIsNan(a) || FloatIsNan(b))
        return false;
    // Across zero only +0 and -0 are equal; the smallest positive and negative floats differ
    // however large maxUlps is.
    if (FloatSign(a) != FloatSign(b))
        return a == b;
    // A negative pattern p becomes 0x80000000 - p in 32-bit arithmetic, that is -(p without its sign):
    // the patterns then order as the values do.
    const auto ordered = [](float f)
    {
        // -1.0f has the pattern 0xBF800000 and becomes -0x3F800000; its neighbour 0xBF800001
        // becomes -0x3F800001, a distance of 1.
        const std::int64_t bits = static_cast<std::int32_t>(FloatBits(f));
        return bits < 0 ? static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min()) - bits : bits;
    };
    std::int64_t difference = ordered(a) - ordered(b);
    if (difference < 0)
        difference = -difference;
    return difference <= maxUlps;
}

} // namespace test
} // namespace tarn
