// The checks inside the built-in self-tests, and the number comparisons they use.
//
//     int StringTest()
//     {
//         const std::vector<std::string> pieces = Split("12", "10212102");   // runs in every build
//         tarn_test_equal(2u, pieces.size());
//         tarn_test_assert(pieces[0] == "102");
//         tarn_test_near(3.5, postfix.Evaluate("7 2 /"), 1e-6);               // only a check needs this run
//         return 0;
//     }
//
// With TARN_TEST_ASSERTIONS defined to 1 a check evaluates its expressions once and, when it fails,
// fills the two failure texts (the check's expression, then "expected X, got Y") and returns 1 from the
// test. Without it (the program) a check sits in a discarded branch, as tarn_assert does: nothing in it
// runs, so a test does its operations outside the checks and puts inside one only what the check alone
// needs. The switch changes the macros only; everything declared here exists in every build.
#pragma once

#ifndef TARN_TEST_ASSERTIONS
#define TARN_TEST_ASSERTIONS 0
#endif

#include <cstdint>
#include <sstream>
#include <string>

namespace tarn
{
namespace test
{

// The failure texts: the failed check and the text after it. Empty at start.
void ClearFailure();
// Fills both texts and returns 1, a failed test's result.
int Fail(const std::string& assertion, const std::string& extra);
std::string GetFailedAssertText();
std::string GetFailedAssertExtraText();

template <class T> std::string TestText(const T& value)
{
    std::ostringstream text;
    text.precision(9);
    text << value;
    return text.str();
}

inline std::string TestText(bool value)
{
    return value ? "true" : "false";
}

template <class A, class B> std::string ExpectedGot(const A& expected, const B& actual)
{
    return "expected " + TestText(expected) + ", got " + TestText(actual);
}

// "" when the two are equal, else "expected X, got Y".
template <class A, class B> std::string CompareEqual(const A& expected, const B& actual)
{
    return expected == actual ? std::string() : ExpectedGot(expected, actual);
}

// True when |a - b| < absoluteEpsilon, or when the error relative to the value of larger magnitude is at
// most relativeEpsilon; two equal values are always equal.
bool FloatAlmostEqual(float a, float b, float absoluteEpsilon, double relativeEpsilon);
bool FloatAlmostEqual(double a, double b, double absoluteEpsilon, double relativeEpsilon);

// A number tagged with the type it came from. The int value of a float or double is value + 0.5
// truncated toward zero, saturated at the int range (NaN gives 0).
struct CTestNumber
{
    enum
    {
        kDouble = 0,
        kFloat = 1,
        kInteger = 2
    };

    CTestNumber();
    CTestNumber(double d);
    CTestNumber(float f);
    CTestNumber(int n);

    int kind;
    double doubleValue;
    float floatValue;
    int intValue;
};

// An integer 0 stays the integer 0; every other number becomes a double of its double value.
CTestNumber PromoteTestNumber(const CTestNumber& n);

struct CTestNumberPair
{
    CTestNumber first;
    CTestNumber second;
    bool flag = true;
};

CTestNumberPair MakeTestNumberPair(const CTestNumber& first, const CTestNumber& second);

// Either an integer: the int values exactly; else either a float: FloatAlmostEqual on the floats; else
// FloatAlmostEqual on the doubles.
bool TestNumbersEqual(const CTestNumberPair& pair, double absoluteEpsilon, double relativeEpsilon);

// "" when TestNumbersEqual of the two (epsilon as both the absolute and the relative bound), else
// "expected X, got Y".
std::string CompareNear(const CTestNumber& expected, const CTestNumber& actual, double epsilon);

// Equality within maxUlps units in the last place of the IEEE 754 single-precision patterns: an
// infinity equals only itself, a NaN nothing, +0 equals -0.
bool FloatEqualUlps(float a, float b, int maxUlps);
bool FloatIsInfinite(float f);
bool FloatIsNan(float f);
// The sign bit: the bits AND 0x80000000.
std::uint32_t FloatSign(float f);

} // namespace test
} // namespace tarn

// The general form: failure is "" when the check holds, else the extra text; text names the check.
#define tarn_test_check(text, failure)                                                                       \
    if constexpr (!TARN_TEST_ASSERTIONS)                                                                     \
    {                                                                                                        \
    }                                                                                                        \
    else if (const std::string tarnTestFailure = (failure); tarnTestFailure.empty())                         \
    {                                                                                                        \
    }                                                                                                        \
    else                                                                                                     \
        return ::tarn::test::Fail(text, tarnTestFailure)

// The condition holds.
#define tarn_test_assert(cond)                                                                               \
    tarn_test_check(#cond, ::tarn::test::CompareEqual(true, static_cast<bool>(cond)))
// actual == expected.
#define tarn_test_equal(expected, actual)                                                                    \
    tarn_test_check(#actual " == " #expected, ::tarn::test::CompareEqual((expected), (actual)))
// The two numbers agree within epsilon (absolute, or relative to the larger one).
#define tarn_test_near(expected, actual, epsilon)                                                            \
    tarn_test_check(#actual " ~= " #expected, ::tarn::test::CompareNear((expected), (actual), (epsilon)))
