// Self-test of the infix-to-postfix converter: three are built and destroyed one after another.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/calculator/cinfixtopostfix.h"

#include <string>

namespace
{

int CInfixToPostfixTest()
{
    {
        tarn::CInfixToPostfix converter;
        // "*" has priority 1 against 0 for "+", so "+" stays on the operator stack until the text
        // ends.
        tarn_test_equal(std::string("1 2 3 * +"), converter.Convert("1 + 2 * 3"));
    }
    {
        tarn::CInfixToPostfix converter;
        tarn_test_equal(std::string("1 2 + 3 *"), converter.Convert("(1 + 2) * 3"));
    }
    {
        tarn::CInfixToPostfix converter;
        // The first "-" follows the operand 2 and stays an operator; the second follows an
        // operator and folds into "-3".
        tarn_test_equal(std::string("2 -3 -"), converter.Convert("2 - -3"));
    }
    return 0;
}

tarn::CTester s_registerCInfixToPostfixTest(&CInfixToPostfixTest, "CInfixToPostfixTest", __FILE__);

} // namespace
