// Self-tests of the postfix evaluator alone, joined to the converter, and with the function and power
// operators added. The evaluator does not own the operators given to it: they live in the test.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/calculator/cinfixtopostfix.h"
#include "tarn/utils/calculator/cpostfix.h"
#include "tarn/utils/calculator/postfixoperators.h"

#include <string>

namespace
{

using tarn::CInfixToPostfix;
using tarn::CPostfix;

int CPostfixTest()
{
    {
        CPostfix<int> postfix;
        // The top, 2, is the divisor and 7 the dividend; integer division cuts 3.5 down to 3.
        tarn_test_equal(3, postfix.Evaluate("7 2 /"));
    }
    {
        CPostfix<float> postfix;
        tarn_test_near(3.5f, postfix.Evaluate("7 2 /"), 1e-6);
    }
    {
        CPostfix<float> postfix;
        // The stack goes from {1, 2, 3} to {1, 6} and then {7}.
        tarn_test_near(7.0f, postfix.Evaluate("1 2 3 * +"), 1e-6);
    }
    {
        CPostfix<int> postfix;
        // Pins the operand order: the top, 3, is subtracted from the 2 below it. Swapped operands
        // would give 1.
        tarn_test_equal(-1, postfix.Evaluate("2 3 -"));
    }
    return 0;
}

int CPostfixAndInfixToPostfix()
{
    // Destroyed in reverse order: the converter first.
    CPostfix<float> postfix;
    CInfixToPostfix converter;
    tarn_test_equal(std::string("1 2 3 * +"), converter.Convert("1 + 2 * 3"));
    // Converting the same text again gives the same tokens, because Convert resets the previous
    // token type and keeps its operator stack local.
    tarn_test_near(7.0f, postfix.Evaluate(converter.Convert("1 + 2 * 3")), 1e-6);
    return 0;
}

int CPostfixSinCosinTest()
{
    {
        // Declared before the evaluator, so they are destroyed after it and its stored pointers
        // stay valid throughout.
        tarn::CSinOperator<float> sine;
        tarn::CCosOperator<float> cosine;
        tarn::CTanOperator<float> tangent;
        CPostfix<float> postfix;
        postfix.AddOperator("sin", &sine);
        postfix.AddOperator("cos", &cosine);
        postfix.AddOperator("tan", &tangent);
        tarn_test_near(1.0f, postfix.Evaluate("0 cos"), 1e-6);
    }
    {
        CInfixToPostfix converter;
        CPostfix<float> postfix;
        tarn::CSinOperator<float> sine;
        tarn::CCosOperator<float> cosine;
        tarn::CTanOperator<float> tangent;
        postfix.AddOperator("sin", &sine);
        postfix.AddOperator("cos", &cosine);
        postfix.AddOperator("tan", &tangent);
        // Each name is registered on both sides: the converter needs its priority to place it
        // behind its argument, the evaluator needs the object to run.
        converter.AddOperator("sin", 2);
        converter.AddOperator("cos", 2);
        converter.AddOperator("tan", 2);
        // Converts to "0 sin 1 +": the "+" has the lower priority and moves "sin" to the output
        // first. Then sin(0) is 0, and 0 + 1 gives 1.
        tarn_test_near(1.0f, postfix.Evaluate(converter.Convert("sin(0) + 1")), 1e-6);
    }
    {
        tarn::CPowOperator<float> power;
        tarn::CSqrtOperator<float> squareRoot;
        CPostfix<float> postfix;
        postfix.AddOperator("^", &power);
        postfix.AddOperator("sqrt", &squareRoot);
        // The top is the exponent, so this is 2 to the power of 3; the other way round it would be
        // 9.
        tarn_test_near(8.0f, postfix.Evaluate("2 3 ^"), 1e-6);
        // The evaluator is used again here: the previous result was popped when it was returned,
        // so 16 lands on an empty stack.
        tarn_test_near(4.0f, postfix.Evaluate("16 sqrt"), 1e-6);
    }
    {
        CInfixToPostfix converter;
        CPostfix<float> postfix;
        tarn::CPowOperator<float> power;
        tarn::CSqrtOperator<float> squareRoot;
        postfix.AddOperator("^", &power);
        postfix.AddOperator("sqrt", &squareRoot);
        converter.AddOperator("^", 2);
        // Without this, "sqrt" would pass as an operand and come out first, as "sqrt 16"; the root
        // would then find an empty stack, and the result would be 16.
        converter.AddOperator("sqrt", 2);
        tarn_test_near(8.0f, postfix.Evaluate(converter.Convert("2 ^ 3")), 1e-6);
        tarn_test_near(4.0f, postfix.Evaluate(converter.Convert("sqrt(16)")), 1e-6);
    }
    return 0;
}

tarn::CTester s_registerCPostfixTest(&CPostfixTest, "CPostfixTest", __FILE__);
tarn::CTester s_registerCPostfixAndInfixToPostfix(&CPostfixAndInfixToPostfix, "CPostfixAndInfixToPostfix",
                                                  __FILE__);
tarn::CTester s_registerCPostfixSinCosinTest(&CPostfixSinCosinTest, "CPostfixSinCosinTest", __FILE__);

} // namespace
