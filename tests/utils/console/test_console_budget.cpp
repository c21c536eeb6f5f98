// Lines that nest without end: each top-level line has a budget of nested lines, after which a piece is
// its own text.
#include "tarn/utils/console/cconsole.h"
#include "tests/support/scratch.h"
#include "tests/utils/console/console_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

using tarn::CConsole;
using tarn::test::CallLog;
using tarn::test::CRecordingCommand;
using tarn::test::Join;

std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Counts its calls and answers "r".
class CCountingCommand : public tarn::ICommand
{
public:
    std::string Execute() override
    {
        ++calls;
        return "r";
    }
    int calls = 0;
};

TEST(ConsoleBudget, NestingWithinTheDepthRunsAsWritten)
{
    CallLog calls;
    CRecordingCommand f("f", "r", &calls);
    CConsole console;
    console.AddCommand("f", &f);
    EXPECT_EQ("r", console.ExecuteLine("f(f(f(1)))", false));
    EXPECT_EQ("f[n:1]|f[s:r]|f[s:r]", Join(calls));

    // Fifteen levels below the top-level line still run.
    calls.clear();
    const int levels = CConsole::kMaxNestingDepth;
    console.ExecuteLine(Repeat("f(", levels) + "1" + Repeat(")", levels), false);
    ASSERT_EQ(static_cast<size_t>(levels), calls.size());
    EXPECT_EQ("f[n:1]", calls.front());
}

TEST(ConsoleBudget, DeepParenthesesStopAtTheDepth)
{
    CallLog calls;
    CRecordingCommand f("f", "r", &calls);
    CConsole console;
    console.AddCommand("f", &f);
    const int levels = 2000;
    const std::string line = Repeat("f(", levels) + "1" + Repeat(")", levels);
    EXPECT_EQ("r", console.ExecuteLine(line, false));
    // The top-level call and one per allowed level; the piece below the last is passed as text.
    ASSERT_EQ(static_cast<size_t>(CConsole::kMaxNestingDepth + 1), calls.size());
    const std::string deepest = calls.front();
    const std::string expected = "f[s:" + Repeat("f(", levels - CConsole::kMaxNestingDepth - 1) + "1" +
                                 Repeat(")", levels - CConsole::kMaxNestingDepth - 1) + "]";
    EXPECT_EQ(expected.size(), deepest.size()) << "expected the deepest piece as its own text";
    EXPECT_EQ(expected, deepest);
    EXPECT_EQ("f[s:r]", calls.back());

    // The budget belongs to one top-level line: the next one is whole again.
    calls.clear();
    EXPECT_EQ("r", console.ExecuteLine("f(f(1))", false));
    EXPECT_EQ("f[n:1]|f[s:r]", Join(calls));
}

TEST(ConsoleBudget, NestedAssignmentsReturnFast)
{
    // Every level runs its inner text twice (arguments first, then the right side): 2^30 lines unchecked.
    CCountingCommand f;
    CConsole console;
    console.AddCommand("f", &f);
    const int levels = 30;
    const std::string line = Repeat("v=f(", levels) + "1" + Repeat(")", levels);
    const std::string result = console.ExecuteLine(line, false);
    EXPECT_GT(f.calls, 0);
    EXPECT_LE(f.calls, CConsole::kMaxNestedExecutions)
        << "expected at most the budget of lines, got " << f.calls << " calls";
    // The arguments spend the whole budget, so the right side is stored as its own text.
    EXPECT_EQ(line.substr(2), result);
    EXPECT_EQ(result, console.GetVariable("v"));
}

TEST(ConsoleBudget, PiecesPastTheCapAreTheirOwnText)
{
    CCountingCommand f;
    CConsole console;
    console.AddCommand("f", &f);
    const int pieces = CConsole::kMaxNestedExecutions + 3;
    const std::string result = console.ExecuteLine(Repeat("f;", pieces), false);
    EXPECT_EQ(CConsole::kMaxNestedExecutions, f.calls);
    EXPECT_EQ(Repeat("r\n", CConsole::kMaxNestedExecutions) + "f\nf\nf\n", result);
}

// Runs "bounce" in the other console.
class CBounceCommand : public tarn::ICommand
{
public:
    std::string Execute() override
    {
        ++calls;
        return other->ExecuteLine("bounce", false);
    }
    CConsole* other = nullptr;
    int calls = 0;
};

TEST(ConsoleBudget, TheBudgetSpansConsoles)
{
    CConsole a, b;
    CBounceCommand toB, toA;
    toB.other = &b;
    toA.other = &a;
    a.AddCommand("bounce", &toB);
    b.AddCommand("bounce", &toA);
    EXPECT_EQ("bounce", a.ExecuteLine("bounce", false));
    EXPECT_EQ(CConsole::kMaxNestingDepth + 1, toA.calls + toB.calls);
}

// Runs the script "inner.txt" in its console.
class CRunScriptCommand : public tarn::ICommand
{
public:
    std::string Execute() override { return console->ExecuteFile("inner.txt"); }
    CConsole* console = nullptr;
};

TEST(ConsoleBudget, ScriptLinesHaveABudgetOfTheirOwn)
{
    tarn::test::ScratchDir scratch;
    {
        std::ofstream out("inner.txt");
        out << "f(f(f(1)))\n" << Repeat("f;", 4) << "\n";
    }
    CallLog calls;
    CRecordingCommand f("f", "r", &calls);
    CRunScriptCommand run;
    CConsole console;
    run.console = &console;
    console.AddCommand("f", &f);
    console.AddCommand("run", &run);
    // The script runs at the deepest level a line allows, after most of the cap is spent.
    const std::string spend = Repeat("blank;", CConsole::kMaxNestedExecutions - 40);
    const int depth = CConsole::kMaxNestingDepth - 1;
    console.ExecuteLine(spend + Repeat("g(", depth) + "run" + Repeat(")", depth), false);
    EXPECT_EQ("f[n:1]|f[s:r]|f[s:r]|f|f|f|f", Join(calls));

    // And the caller's budget is as it was afterwards.
    calls.clear();
    console.ExecuteLine("f(f(1))", false);
    EXPECT_EQ("f[n:1]|f[s:r]", Join(calls));
}

} // namespace
