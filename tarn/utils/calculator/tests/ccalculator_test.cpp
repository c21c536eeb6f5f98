// Self-test of the calculator: two are built and destroyed; the checks run an expression on each.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/calculator/ccalculator.h"

namespace
{

int CCalculatorTest()
{
    {
        tarn::CCalculator<float> calculator;
        tarn_test_near(7.0f, calculator.Calculate("1 + 2 * 3"), 1e-6);
    }
    {
        tarn::CCalculator<float> calculator;
        tarn_test_near(30.0f, calculator.Calculate("(100 - 40) / 2"), 1e-6);
    }
    return 0;
}

tarn::CTester s_registerCCalculatorTest(&CCalculatorTest, "CCalculatorTest", __FILE__);

} // namespace
