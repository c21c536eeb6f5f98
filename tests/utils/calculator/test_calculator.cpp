/*
 * Checks a calculator from the infix text to the number. CInfixToPostfix cuts the text into tokens
 * and reorders them, CPostfix runs the postfix text on a stack of values through IPostfixOperator
 * objects, and CCalculator goes from infix text straight to the result. Two things outlast a call:
 * the converter remembers the type of the previous token, which decides whether a sign belongs to
 * a number, and the evaluator keeps the values left on its stack. Table rows therefore get new
 * objects, except where carrying over is the point. Broken invariants are compared as lists of
 * assertion texts.
 */
#include "tarn/utils/calculator/ccalculator.h"
#include "tests/support/expectasserts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stack>
#include <string>
#include <vector>

using namespace tarn;
using tarn::test::FailedAssertions;
using tarn::test::IfAssertionsOn;

namespace
{

// A converter with the calculator's function names.
CInfixToPostfix CalculatorConverter()
{
    CInfixToPostfix converter;
    // Priority 2 lies above * and / (1) and + and - (0), so these names bind tightest.
    for (const char* name : {"sin", "cos", "tan", "sqrt", "^"})
        converter.AddOperator(name, 2);
    return converter;
}

// Takes the stack by value, so emptying it leaves the caller's alone; inserting at the front turns
// the pop order into bottom first.
std::vector<float> Contents(std::stack<float> stack)
{
    std::vector<float> values;
    for (; !stack.empty(); stack.pop())
        values.insert(values.begin(), stack.top());
    return values;
}

std::string Show(const std::vector<float>& values)
{
    std::string text = "{";
    for (float v : values)
        text += " " + std::to_string(v);
    return text + " }";
}

std::string TypeName(int type)
{
    switch (type)
    {
    case CInfixToPostfix::type_none:
        return "none";
    case CInfixToPostfix::type_operator:
        return "operator";
    case CInfixToPostfix::type_open_bracket:
        return "open bracket";
    case CInfixToPostfix::type_close_bracket:
        return "close bracket";
    case CInfixToPostfix::type_operand:
        return "operand";
    }
    return std::to_string(type);
}

// Counts its calls; adds 100 to the top.
struct CountingOperator : IPostfixOperator<float>
{
    int calls = 0;
    bool Execute(std::stack<float>& stack) override
    {
        ++calls;
        if (stack.empty())
            return true;
        const float v = stack.top();
        stack.pop();
        stack.push(v + 100);
        return false;
    }
};

} // namespace

TEST(Calculator, ExpressionsGiveTheirPostfixFormAndValue)
{
    struct Case
    {
        const char* infix;
        const char* postfix;
        double value;
        std::vector<std::string> asserts = {}; // the stated invariants the text breaks, per evaluation
    };
    // Equal priorities group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64. A sign at the start, after
    // an operator or after an opening bracket joins the operand behind it, whereas after an
    // operand it is an operator: "3 -2" gives 1. A minus that finds one value negates it, hence "1
    // -" gives -1. "t" puts no value on the stack: "t cos" gives 0, not cos(0) = 1.
    const Case cases[] = {
        {"", "", 0},
        {"1 + 2 * 3", "1 2 3 * +", 7},
        {"(1 + 2) * 3", "1 2 + 3 *", 9},
        {"8 - 2 - 1", "8 2 - 1 -", 5},
        {"2 ^ 3 ^ 2", "2 3 ^ 2 ^", 64},
        {"(100 - 40) / 2", "100 40 - 2 /", 30},
        {"2 - -3", "2 -3 -", 5},
        {"2 - - 3", "2 -3 -", 5},
        {"2 * -3", "2 -3 *", -6},
        {"1 - (-2)", "1 -2 -", 3},
        {"+3", "+3", 3},
        {"-(1)", "1 -", -1},
        {"3 -2", "3 2 -", 1},
        {"sin(0)", "0 sin", 0},
        {"sin 0", "0 sin", 0},
        {"sqrt(16) + 1", "16 sqrt 1 +", 5},
        {"cos(0) * 2", "0 cos 2 *", 2},
        {"t", "t", 0},
        {"cost", "t cos", 0},
        {"(1 + 2", "1 2 + (", 3},
        {"1 + 2)", "1 2 +", 3},
        {"1e5", "1e5", 0},
        {"1e-5", "1e 5 -", -5},
        {"--3", "--3", 0},
        {"- - 3", "--3", 0},
        {"4 / 0", "4 0 /", 0},
        {"2 3", "2 3", 3, {"myStack.size() == 1"}}, // two values left
        {" \t1 +\t2 ", "1 2 +", 3},
        {"1.5 * 2", "1.5 2 *", 3},
        {"2 +", "2 +", 2},
        {"*", "*", 0},
    };
    const CInfixToPostfix converter = CalculatorConverter();
    for (const Case& c : cases)
    {
        CInfixToPostfix conv = converter;
        std::string postfix;
        // Conversion has to break no invariant in these rows; "2 3" does so on evaluation. The
        // lambda hands its result out by reference, as FailedAssertions returns the assertion
        // texts.
        EXPECT_EQ(std::vector<std::string>(), FailedAssertions([&] { postfix = conv.Convert(c.infix); }))
            << "'" << c.infix << "'";
        EXPECT_EQ(postfix, c.postfix)
            << "'" << c.infix << "': expected postfix '" << c.postfix << "', got '" << postfix << "'";
        // A new calculator per row: the 2 left over by "2 3" would otherwise lie under the next
        // row's values.
        CCalculator<double> calcDouble;
        double d = 0;
        EXPECT_EQ(IfAssertionsOn(c.asserts), FailedAssertions([&] { d = calcDouble.Calculate(c.infix); }))
            << "'" << c.infix << "' (double)";
        EXPECT_DOUBLE_EQ(d, c.value) << "'" << c.infix << "' (double): expected " << c.value << ", got " << d;
        CCalculator<float> calcFloat;
        float f = 0;
        EXPECT_EQ(IfAssertionsOn(c.asserts), FailedAssertions([&] { f = calcFloat.Calculate(c.infix); }))
            << "'" << c.infix << "' (float)";
        EXPECT_FLOAT_EQ(f, static_cast<float>(c.value))
            << "'" << c.infix << "' (float): expected " << c.value << ", got " << f;
    }
}

TEST(Calculator, FunctionsWorkInRadians)
{
    CCalculator<double> calc;
    EXPECT_NEAR(calc.Calculate("sin(0.5) * 2"), 2 * std::sin(0.5), 1e-12);
    EXPECT_NEAR(calc.Calculate("tan(1)"), std::tan(1.0), 1e-12);
    // The literal is about 3e-15 short of pi and the cosine is flat there, so the error stays far
    // below 1e-12.
    EXPECT_NEAR(calc.Calculate("cos(3.14159265358979)"), -1.0, 1e-12);
    EXPECT_NEAR(calc.Calculate("2 ^ 0.5"), std::sqrt(2.0), 1e-12);
}

TEST(Calculator, StackSurvivesBetweenEvaluations)
{
    struct Step
    {
        const char* infix;
        double value;
        std::vector<std::string> asserts = {};
    };
    // '2 3' leaves 2 below its result; the next operator without a left operand finds it.
    const std::vector<std::string> left = {"myStack.size() == 1"}; // more than one value left
    // The order matters, as one calculator runs the whole table. "2 3" returns 3 and leaves 2; "*
    // 5" multiplies that 2 and empties the stack. "4 5 6" returns 6 and leaves 4 and 5. The empty
    // text returns 0 without touching them, "-1" returns its own value from above them, and "+"
    // adds 4 + 5 = 9. The second "+" finds nothing and gives 0.
    const Step steps[] = {{"2 3", 3, left}, {"* 5", 10},      {"", 0},  {"t", 0}, {"4 5 6", 6, left},
                          {"", 0},          {"-1", -1, left}, {"+", 9}, {"+", 0}};
    CCalculator<double> calc;
    for (const Step& s : steps)
    {
        double v = 0;
        EXPECT_EQ(IfAssertionsOn(s.asserts), FailedAssertions([&] { v = calc.Calculate(s.infix); }))
            << "'" << s.infix << "'";
        EXPECT_DOUBLE_EQ(v, s.value) << "'" << s.infix << "': expected " << s.value << ", got " << v;
    }

    // The same on the evaluator alone: '2 3' leaves 2, which '5 +' then adds to.
    CPostfix<float> postfix;
    EXPECT_EQ(IfAssertionsOn({"myStack.size() == 1"}),
              FailedAssertions([&] { EXPECT_FLOAT_EQ(postfix.Evaluate("2 3"), 3); }));
    EXPECT_FLOAT_EQ(postfix.Evaluate("5 +"), 7) << "expected the 2 left below '2 3' to be the left operand";
    EXPECT_FLOAT_EQ(postfix.Evaluate("5 +"), 5) << "expected an empty stack after the 7 was taken";
}

TEST(Calculator, LongRunsOfSignsAndBracketsEvaluate)
{
    // A run of signs in front of an operand folds into one token that reads as no number.
    const std::string run(1000000, '-');
    const std::string spacedRun = []
    {
        std::string s;
        for (int i = 0; i < 200000; ++i)
            s += "- ";
        return s;
    }();
    // Code that recursed once per bracket or sign could run out of call stack at these sizes.
    const std::string deep = std::string(100000, '(') + "7" + std::string(100000, ')');
    struct Case
    {
        std::string infix;
        double value;
        std::vector<std::string> asserts = {};
    };
    // After the 1 the first minus is the operator and the other 999,999 join the 3. That token
    // counts as 0, so the result is 1 - 0 = 1. The 20,000 pluses before "(2)" find a single value
    // and leave it at 2; the minuses alone find an empty stack and give 0.
    const Case cases[] = {
        {run + "3", 0},
        {"1 " + run + "3", 1},
        {"1 " + spacedRun + "3", 1},
        // Signs with nothing after them stay operators; the look-ahead found one after a sign.
        {std::string(20000, '-'), 0, {"bar != type_operator"}},
        {std::string(20000, '+') + "(2)", 2, {"bar != type_operator"}},
        {deep, 7},
        {"2 *" + deep, 14},
    };
    for (const Case& c : cases)
    {
        CCalculator<double> calc;
        double v = 0;
        EXPECT_EQ(IfAssertionsOn(c.asserts), FailedAssertions([&] { v = calc.Calculate(c.infix); }))
            << "a text of " << c.infix.size() << " characters starting '" << c.infix.substr(0, 12) << "'";
        EXPECT_DOUBLE_EQ(v, c.value) << "a text of " << c.infix.size() << " characters starting '"
                                     << c.infix.substr(0, 12) << "': expected " << c.value << ", got " << v;
    }
}

TEST(Calculator, GetNextTokenFindsTheEarliestTokenAndFoldsSigns)
{
    struct Case
    {
        const char* before; // read first, setting the previous token type (empty: just after a reset)
        const char* text;
        const char* token;
        int type;
        std::vector<std::string> asserts = {};
    };
    // An operand runs up to the next operator or bracket, trimmed at the ends but not inside: " 1
    // 2 + 3" gives "1 2". A function name is found even with letters behind it, so "cost" gives
    // "cos". Folding drops the space, "- 3" becoming "-3", and needs no digit: "-x" is one
    // operand. Before a bracket or another operator a sign stays alone.
    const Case cases[] = {
        {"", "cost", "cos", CInfixToPostfix::type_operator},
        {"", " 1 2 + 3", "1 2", CInfixToPostfix::type_operand},
        {"", "\t12\t", "12", CInfixToPostfix::type_operand},
        {"", "(x)", "(", CInfixToPostfix::type_open_bracket},
        {"", ") + 1", ")", CInfixToPostfix::type_close_bracket},
        {"", " \t ", "", CInfixToPostfix::type_none},
        {"", "*-", "*", CInfixToPostfix::type_operator},
        {"", "- 3", "-3", CInfixToPostfix::type_operand},
        {"", "+-+3 * 2", "+-+3", CInfixToPostfix::type_operand},
        {"", "-(1)", "-", CInfixToPostfix::type_operator},
        {"", "- -", "-", CInfixToPostfix::type_operator, {"bar != type_operator"}},
        {"", "-", "-", CInfixToPostfix::type_operator},
        {"", "- * 3", "-", CInfixToPostfix::type_operator, {"bar != type_operator"}},
        {"*", "-3", "-3", CInfixToPostfix::type_operand},
        {"(", "-x", "-x", CInfixToPostfix::type_operand},
        {"1", "-3", "-", CInfixToPostfix::type_operator},
        {")", "-3", "-", CInfixToPostfix::type_operator},
    };
    for (const Case& c : cases)
    {
        CInfixToPostfix converter = CalculatorConverter();
        // Converting an empty text forgets the previous token, so a row with an empty `before`
        // reads as at the beginning of a text.
        converter.Convert("");
        int type = -1;
        if (*c.before)
            converter.GetNextToken(c.before, type);
        // Clears the type left by the first read, which could otherwise pass for the result of the
        // second.
        type = -1;
        std::string token;
        EXPECT_EQ(IfAssertionsOn(c.asserts),
                  FailedAssertions([&] { token = converter.GetNextToken(c.text, type); }))
            << "after '" << c.before << "', '" << c.text << "'";
        EXPECT_EQ(token, c.token) << "after '" << c.before << "', '" << c.text << "': expected token '"
                                  << c.token << "', got '" << token << "'";
        EXPECT_EQ(type, c.type) << "after '" << c.before << "', '" << c.text << "': expected "
                                << TypeName(c.type) << ", got " << TypeName(type);
    }
}

TEST(Calculator, GetNextTokenOfAnEmptyTextChangesNothing)
{
    CInfixToPostfix converter;
    int type = -1;
    converter.GetNextToken("1", type); // the previous token is now an operand
    type = 99;
    EXPECT_EQ(converter.GetNextToken("", type), "");
    EXPECT_EQ(type, 99);
    type = -1;
    // Had the empty read reset the previous type, the sign would have joined the number and the
    // token would be "-3".
    EXPECT_EQ(converter.GetNextToken("-3", type), "-") << "the operand before must still count";
}

TEST(Calculator, PrioritiesAndRegistrationKeepTheFirst)
{
    CInfixToPostfix converter;
    EXPECT_EQ(converter.GetPriority("+"), 0);
    EXPECT_EQ(converter.GetPriority("-"), 0);
    EXPECT_EQ(converter.GetPriority("*"), 1);
    EXPECT_EQ(converter.GetPriority("/"), 1);
    EXPECT_EQ(IfAssertionsOn({"myOperators.find(str) != myOperators.end()"}),
              FailedAssertions([&] { EXPECT_EQ(converter.GetPriority("max"), 0); }));
    converter.AddOperator("+", 5);
    EXPECT_EQ(converter.GetPriority("+"), 0) << "a name already present keeps its priority";
    // Had "+" taken priority 5, this would read "1 2 + 3 *".
    EXPECT_EQ(converter.Convert("1 + 2 * 3"), "1 2 3 * +");
    converter.AddOperator("max", 3);
    // Shows that priority 3 took effect and that asking for "max" earlier left no entry with 0
    // behind, which would give "1 * 2 max".
    EXPECT_EQ(converter.Convert("1 * max 2"), "1 2 max *");

    // Declared before the evaluator, which gets a pointer to it, so that it is destroyed after the
    // evaluator.
    CountingOperator counting;
    CPostfix<float> postfix;
    EXPECT_EQ(IfAssertionsOn({"myOperands.find(name) == myOperands.end()"}),
              FailedAssertions([&] { postfix.AddOperator("+", &counting); }));
    // With the second operator this would be 2 + 100 = 102.
    EXPECT_FLOAT_EQ(postfix.Evaluate("1 2 +"), 3) << "a name already registered keeps its first operator";
    EXPECT_EQ(counting.calls, 0);
    postfix.AddOperator("up", &counting);
    EXPECT_FLOAT_EQ(postfix.Evaluate("1 up"), 101);
    EXPECT_EQ(counting.calls, 1);
}

TEST(Calculator, PostfixTokens)
{
    struct Case
    {
        const char* postfix;
        float value;
    };
    // Plus and minus accept a single value, multiply and divide do not: "2 *" gives 0. Dividing by
    // 0 or -0 gives 0 and no infinity. "1.5.2" still gives 1.5 and "4-" gives 4, but "1e5" gives
    // 0. An unknown name or a bracket is passed over, as in "1 ( 2 +".
    const Case cases[] = {
        {"", 0},         {"5 -", -5}, {"5 +", 5},      {"2 *", 0},      {"2 /", 0},
        {"7 2 /", 3.5f}, {"+3", 3},   {"1.5.2", 1.5f}, {"4-", 4},       {".", 0},
        {"--3", 0},      {"+-3", 0},  {"\t", 0},       {"1  2   +", 3}, {"1 2 + x", 3},
        {"1 ( 2 +", 3},  {"1e5", 0},  {"9 0 /", 0},    {"9 -0 /", 0},
    };
    for (const Case& c : cases)
    {
        CPostfix<float> postfix;
        const float v = postfix.Evaluate(c.postfix);
        EXPECT_FLOAT_EQ(v, c.value) << "'" << c.postfix << "': expected " << c.value << ", got " << v;
    }
}

TEST(Calculator, OperatorsTakeTheirOperandsFromTheTop)
{
    CPlusOperator<float> plus;
    CMinusOperator<float> minus;
    CMultiplyOperator<float> multiply;
    CDivideOperator<float> divide;
    CPowOperator<float> pow;
    CSinOperator<float> sine;
    CSqrtOperator<float> sqrt;
    struct Case
    {
        const char* name;
        IPostfixOperator<float>* op;
        std::vector<float> before; // bottom first
        std::vector<float> after;
        // The expected return of Execute. True does not mean an untouched stack: a lone 4 is gone
        // after "*".
        bool tooFew;
    };
    // The right operand is on top and the left one below it: {1, 4} under minus gives 1 - 4 = -3.
    // Values further down, like the 9, stay.
    const Case cases[] = {
        {"+", &plus, {}, {}, true},
        {"+", &plus, {4}, {4}, false},
        {"+", &plus, {9, 1, 4}, {9, 5}, false},
        {"-", &minus, {}, {}, true},
        {"-", &minus, {4}, {-4}, false},
        {"-", &minus, {1, 4}, {-3}, false},
        {"*", &multiply, {}, {}, true},
        {"*", &multiply, {4}, {}, true},
        {"*", &multiply, {9, 2, 3}, {9, 6}, false},
        {"/", &divide, {4}, {}, true},
        {"/", &divide, {6, 3}, {2}, false},
        {"/", &divide, {6, 0}, {0}, false},
        {"^", &pow, {3}, {}, true},
        {"^", &pow, {2, 3}, {8}, false},
        {"sin", &sine, {}, {}, true},
        {"sin", &sine, {5, 0}, {5, 0}, false},
        {"sqrt", &sqrt, {16}, {4}, false},
    };
    for (const Case& c : cases)
    {
        std::stack<float> stack;
        for (float v : c.before)
            stack.push(v);
        const bool tooFew = c.op->Execute(stack);
        const std::vector<float> after = Contents(stack);
        EXPECT_EQ(after, c.after) << "'" << c.name << "' on " << Show(c.before) << ": expected "
                                  << Show(c.after) << ", got " << Show(after);
        EXPECT_EQ(tooFew, c.tooFew) << "'" << c.name << "' on " << Show(c.before) << ": expected too few "
                                    << c.tooFew << ", got " << tooFew;
    }
}

TEST(Calculator, IntegerPostfixNeverOverflows)
{
    CPowOperator<int> pow;
    CSqrtOperator<int> sqrt;
    CTanOperator<int> tan;
    struct Case
    {
        const char* postfix;
        int value;
    };
    // Results beyond the range stop at its ends: 65536 * 65536 is 2^32 and gives INT_MAX, as does
    // INT_MIN / -1. A number text beyond the range reads as 0 instead, like "3000000000".
    // Fractions are cut towards zero: -7 / 2 is -3, 2 ^ -1 is 0 and tan(2), about -2.19, is -2.
    const Case cases[] = {
        {"7 2 /", 3},
        {"-7 2 /", -3},
        {"7 -2 /", -3},
        {"5 0 /", 0},
        {"1.9", 1},
        {".", 0},
        {"--3", 0},
        {"3000000000", 0},
        {"-3000000000", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483647 1 +", INT_MAX},
        {"-2147483648 -1 +", INT_MIN},
        {"-2147483648 1 -", INT_MIN},
        {"2147483647 -2 -", INT_MAX},
        {"-2147483648 -", INT_MAX},
        {"65536 65536 *", INT_MAX},
        {"-65536 65536 *", INT_MIN},
        {"-65536 -65536 *", INT_MAX},
        {"-2147483648 -1 /", INT_MAX},
        {"-2147483648 1 /", INT_MIN},
        {"2 40 ^", INT_MAX},
        {"-2 41 ^", INT_MIN},
        {"2 -1 ^", 0},
        {"3 4 ^", 81},
        {"-1 sqrt", 0},
        {"17 sqrt", 4},
        {"2 tan", -2},
    };
    for (const Case& c : cases)
    {
        CPostfix<int> postfix;
        // The operators live outside the loop, so the pointers stay valid for each row's
        // evaluator.
        postfix.AddOperator("^", &pow);
        postfix.AddOperator("sqrt", &sqrt);
        postfix.AddOperator("tan", &tan);
        const int v = postfix.Evaluate(c.postfix);
        EXPECT_EQ(v, c.value) << "'" << c.postfix << "': expected " << c.value << ", got " << v;
    }
}
