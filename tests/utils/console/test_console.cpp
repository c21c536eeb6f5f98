/*
 * Feeds text lines to the console and compares the returned text as well as the log of command
 * calls, because the order and number of calls are part of the behaviour. A line may be a comment,
 * a compound of ";" pieces, a namespace call, an assignment, a command call or plain text that
 * answers itself. Arguments and right sides are run as lines too, so one line can cause several
 * calls. Further tests cover ownership of variables, case rules, argument parsing and script
 * files.
 */
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/containers/anycontainer/cnamedvalue.h"
#include "tests/support/logrecorder.h"
#include "tests/support/notregular.h"
#include "tests/support/scratch.h"
#include "tests/utils/console/console_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using tarn::CConsole;
using tarn::test::CallLog;
using tarn::test::CRecordingCommand;
using tarn::test::Join;
using tarn::test::Show;

// Answers a namespace line with "ns:" and the line, and logs "[name|line]", as a routing console would.
class CRoutingConsole : public CConsole
{
public:
    explicit CRoutingConsole(CallLog* log) : myLog(log) {}
    // Overrides the hook that the console calls for a "name::line" text. Nothing is run here, so a
    // case can see exactly how the line was split.
    std::string ExecuteInNamespace(const std::string& name, const std::string& line) override
    {
        myLog->push_back("[" + name + "|" + line + "]");
        return "ns:" + line;
    }

private:
    CallLog* myLog;
};

// Holds a console with commands whose results differ in kind: plain text, a number, quoted text
// and nothing. These let the argument cases show how a result is typed. The log is shared by the
// console and the commands, so the calls of both appear in one sequence.
class ConsoleLines : public ::testing::Test
{
protected:
    ConsoleLines()
        : console(&calls), cmd("cmd", "r", &calls), starttask("starttask", "started", &calls),
          quit("quit", "bye bye", &calls), num("num", "42", &calls), quoted("quoted", "\"q\"", &calls),
          blank("blank", "", &calls)
    {
        console.AddCommand("cmd", &cmd);
        console.AddCommand("starttask", &starttask);
        console.AddCommand("quit", &quit);
        console.AddCommand("num", &num);
        console.AddCommand("quoted", &quoted);
        console.AddCommand("blank", &blank);
        // Gives the argument cases a variable to read: cmd(x) must receive the number 5, while
        // cmd("x") receives the text x.
        console.SetVariable("x", "5");
    }

    CallLog calls;
    CRoutingConsole console;
    CRecordingCommand cmd, starttask, quit, num, quoted, blank;
};

struct LineCase
{
    std::string line;
    std::string result;
    std::string calls; // "|" between calls; name[args] for a call with a list
};

// Runs a table on one console. The log is emptied before each line, but variables are not, so an
// assignment in one row is still in force for the rows after it. Cases that depend on fresh
// variables need a console of their own.
void CheckLines(CConsole& console, CallLog& calls, const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases)
    {
        calls.clear();
        const std::string got = console.ExecuteLine(c.line, false);
        EXPECT_EQ(c.result, got) << "line " << Show(c.line) << ": expected result " << Show(c.result)
                                 << ", got " << Show(got);
        EXPECT_EQ(c.calls, Join(calls)) << "line " << Show(c.line) << ": expected calls " << Show(c.calls)
                                        << ", got " << Show(Join(calls));
    }
}

TEST_F(ConsoleLines, BlankLinesAndComments)
{
    // The form is chosen from the whole line, comment included, and then applied to the text
    // before the comment. So "cmd(1) // a;b" runs as a compound and ends in a line break, and "cmd
    // // ns::x" is taken as a namespace line that has no "::" left before the comment, which runs
    // nothing.
    CheckLines(console, calls,
               {
                   {"", "", ""},
                   {" \t ", "", ""},
                   {"// starttask(gfx)", "", ""},
                   // A leading comment wins over the ";" and "::" forms.
                   {"//cmd; cmd", "", ""},
                   {"//ns::cmd", "", ""},
                   {"starttask(gfx) // comment", "started", "starttask[s:gfx]"},
                   // A comment after blanks: the text before it is blank.
                   {"  // cmd", "", ""},
                   // "//" between quotes is no comment.
                   {"cmd(\"a // b\")", "r", "cmd[s:a // b]"},
                   // A ";" or "::" in the comment still picks the form, which works on the text before it.
                   {"cmd(1) // a;b", "r\n", "cmd[n:1]"},
                   {"cmd // ns::x", "", ""},
               });
}

TEST_F(ConsoleLines, CommandCallsAndTheirForms)
{
    // Both parentheses are needed for a call with a list, so "cmd(" falls back to the bare form.
    // "cmd()" passes an empty list, but "cmd( )" passes one argument: the blank runs to an empty
    // text, which is typed as the number 0.
    CheckLines(console, calls,
               {
                   {"cmd", "r", "cmd"},
                   {"cmd(", "r", "cmd"},
                   {"cmd()", "r", "cmd[]"},
                   {"cmd( )", "r", "cmd[n:0]"},
                   {"cmd (1)", "r", "cmd[n:1]"},
                   {"STARTTASK(gfx, 5)", "started", "starttask[s:gfx n:5]"},
                   {"StartTask", "started", "starttask"},
                   // Not a command: the line is its own (trimmed) result.
                   {"  word  ", "word", ""},
                   {"cmd)(1", "cmd)(1", ""},
               });
}

TEST_F(ConsoleLines, ArgumentsAreTypedByTheirExecutedText)
{
    // Each piece between commas is run as a line, and its result decides the type. Unquoted text
    // made of digits, signs and points counts as a number, read only as far as it makes sense: 1+2
    // gives 1, 1.2.3 gives 1.2 and a lone + gives 0. Any other character, as in "2)", makes it a
    // string. A fully quoted result loses its quotes and stays a string even for "1". An empty
    // piece between commas is dropped, while a command that answers nothing still counts as 0.
    CheckLines(console, calls,
               {
                   {"cmd(a,,b)", "r", "cmd[s:a s:b]"},
                   {"cmd(x)", "r", "cmd[n:5]"},
                   {"cmd(\"x\")", "r", "cmd[s:x]"},
                   {"cmd(\"1\")", "r", "cmd[s:1]"},
                   {"cmd(1+2, 1.2.3, -3, +, .)", "r", "cmd[n:1 n:1.2 n:-3 n:0 n:0]"},
                   {"cmd(\"\")", "r", "cmd[s:]"},
                   {"cmd(\")", "r", "cmd[s:]"},
                   {"cmd(\"a,b\", c)", "r", "cmd[s:a,b s:c]"},
                   {"cmd(\"a;b\")", "r", "cmd[s:a;b]"},
                   // An open quote hides the ";" and keeps its quote.
                   {"cmd(\"a;b)", "r", "cmd[s:\"a;b]"},
                   // Parentheses are not matched: the pieces are "num(1", "2)" and "3".
                   {"cmd(num(1,2),3)", "r", "num|cmd[n:42 s:2) n:3]"},
                   {"cmd(quoted)", "r", "quoted|cmd[s:q]"},
                   {"cmd(blank)", "r", "blank|cmd[n:0]"},
               });
}

TEST_F(ConsoleLines, ArgumentsRunBeforeTheCommandLookup)
{
    // Arguments have side effects even when the command is unknown: "missing(quit)" calls quit and
    // then returns its own text. In "x = cmd(num)" num is called twice, first for the whole line
    // and then for the right side, before cmd receives 42. "a = quit" has no parentheses, so quit
    // is called once.
    CheckLines(console, calls,
               {
                   {"missing(quit)", "missing(quit)", "quit"},
                   // The arguments run once for the whole line and again inside the right side.
                   {"x = cmd(num)", "r", "num|num|cmd[n:42]"},
                   {"a = quit", "bye bye", "quit"},
               });
}

TEST_F(ConsoleLines, CompoundAndNamespaceLines)
{
    // A compound line joins the results of its pieces with a line break after each. Nothing
    // between two ";" is skipped, but a blank piece counts and adds an empty line, as in "cmd; //
    // x; y". A namespace line uses the first two non-empty pieces around "::": "ns::a::b" passes
    // on just "a", and "::a" has one piece and does nothing. The name is not trimmed, hence " ns".
    CheckLines(console, calls,
               {
                   {"a = 1; a", "1\n1\n", ""},
                   {"cmd;;cmd", "r\nr\n", "cmd|cmd"},
                   {"cmd; blank; num", "r\n\n42\n", "cmd|blank|num"},
                   {"cmd; // x; y", "r\n\n", "cmd"},
                   {"\"a;b\"", "\"a;b\"", ""},
                   // A namespace call ended by ";" gives its answer and a line break.
                   {"Audio::PlayEffect( \"x.wav\" );", "ns:PlayEffect( \"x.wav\" )\n",
                    "[Audio|PlayEffect( \"x.wav\" )]"},
                   {"ns::a::b", "ns:a", "[ns|a]"},
                   {" ns::a", "ns:a", "[ ns|a]"},
                   {"::a", "", ""},
                   {"ns::", "", ""},
                   {"\"ns::a\"", "\"ns::a\"", ""},
               });
}

// Without an override the namespace name has no effect, and the rest of the line is run by the
// same console.
TEST(ConsoleNamespace, TheBaseRunsTheLineInItself)
{
    CallLog calls;
    CConsole console;
    CRecordingCommand cmd("cmd", "r", &calls);
    console.AddCommand("cmd", &cmd);
    EXPECT_EQ("r", console.ExecuteLine("elsewhere::cmd(1)", false));
    EXPECT_EQ("cmd[n:1]", Join(calls));
    EXPECT_EQ("r", console.ExecuteInNamespace("ignored", "cmd"));
}

// Lines run in order on one console; only the last result is compared, then the variables. A
// missing variable reads as empty text, so an expected "" does not tell an empty variable from one
// that was never made.
struct VariableCase
{
    std::vector<std::string> lines;
    std::string result; // of the last line
    std::map<std::string, std::string> variables;
};

TEST_F(ConsoleLines, AssignmentsAndReads)
{
    // The right side is run as a line before it is stored. "a = b = 7" therefore assigns b first
    // and hands its answer, 7, to a. An unknown word answers itself, so "a = b" stores the text b.
    // An "=" between quotes does not split: "b = 3" in quotes is stored whole, quotes included,
    // and b gets no value.
    const VariableCase cases[] = {
        {{"a = 5"}, "5", {{"a", "5"}}},
        {{"a = b = 7"}, "7", {{"a", "7"}, {"b", "7"}}},
        {{"a = 1", "A = 2", "a"}, "2", {{"A", "2"}}},
        {{"a=x"}, "5", {{"a", "5"}}},
        {{"a = b"}, "b", {{"a", "b"}}},
        {{"a = quit"}, "bye bye", {{"a", "bye bye"}}},
        {{"a = \"x y\""}, "\"x y\"", {{"a", "\"x y\""}}},
        {{"a = \"b = 3\""}, "\"b = 3\"", {{"a", "\"b = 3\""}, {"b", ""}}},
        {{"a ="}, "", {{"a", ""}}},
        {{"a = 1", "a = "}, "", {{"a", ""}}},
        {{"name = gfx", "starttask(name)"}, "started", {{"name", "gfx"}}},
        // A leading "=" is dropped: the text after it becomes the name.
        {{"= 5"}, "", {{"5", ""}}},
    };
    for (const VariableCase& c : cases)
    {
        CallLog calls;
        // Each case starts from a new console, since names such as "a" are used again and a value
        // left from an earlier case would hide a failed assignment.
        CConsole fresh;
        CRecordingCommand quitCommand("quit", "bye bye", &calls);
        CRecordingCommand startCommand("starttask", "started", &calls);
        fresh.AddCommand("quit", &quitCommand);
        fresh.AddCommand("starttask", &startCommand);
        fresh.SetVariable("x", "5");
        std::string got;
        for (const std::string& line : c.lines)
            got = fresh.ExecuteLine(line, false);
        EXPECT_EQ(c.result, got) << "last of " << c.lines.size() << " lines " << Show(c.lines.back())
                                 << ": expected " << Show(c.result) << ", got " << Show(got);
        for (const auto& v : c.variables)
        {
            const std::string value = fresh.GetVariable(v.first);
            EXPECT_EQ(v.second, value) << "after " << Show(c.lines.back()) << ": expected " << v.first
                                       << " = " << Show(v.second) << ", got " << Show(value);
        }
    }
}

TEST(ConsoleVariables, CreatedVariablesKeepTheNameAsWritten)
{
    CConsole console;
    // Lookup ignores case, yet the variable itself reports the spelling of the line that created
    // it.
    console.ExecuteLine("Speed = 3", false);
    ASSERT_NE(nullptr, console.FindVariable("SPEED"));
    EXPECT_EQ("Speed", console.FindVariable("speed")->GetName());
    EXPECT_FALSE(console.FindVariable("speed")->IsConst());
    EXPECT_EQ("", console.GetVariable("missing"));
}

TEST(ConsoleVariables, TypedAndConstantVariables)
{
    int rectsSize = 4;
    bool debugRects = false;
    int limit = 7;
    CallLog calls;
    CRecordingCommand num("num", "42", &calls);
    CRecordingCommand cmd("cmd", "r", &calls);

    struct Case
    {
        std::string line;
        std::string result;
        int rectsSize;
        bool debugRects;
        std::string calls;
    };
    // The answer to an assignment is the variable read back afterwards, not the text assigned.
    // That is why "7x" answers 7, a rejected "abc" answers the old 4, and the constant answers 7
    // after "limit = 3". 3000000000 is rejected because it is above the largest 32-bit int,
    // 2147483647. For the bool, "1" gives true, while "2" and "true" end as 0.
    const Case cases[] = {
        {"gfx_flip_rects_size", "4", 4, false, ""},
        {"gfx_flip_rects_size = 10", "10", 10, false, ""},
        {"GFX_FLIP_RECTS_SIZE = -12", "-12", -12, false, ""},
        {"gfx_flip_rects_size = 7x", "7", 7, false, ""},
        {"gfx_flip_rects_size = num", "42", 42, false, "num"},
        {"cmd(gfx_flip_rects_size)", "r", 4, false, "cmd[n:4]"},
        // Text that is no int, or one out of range, leaves the variable as it was.
        {"gfx_flip_rects_size = abc", "4", 4, false, ""},
        {"gfx_flip_rects_size = 3000000000", "4", 4, false, ""},
        {"gfx_flip_rects_size =", "4", 4, false, ""},
        {"gfx_flip_debug_rects = 1", "1", 4, true, ""},
        {"gfx_flip_debug_rects = 2", "0", 4, false, ""},
        {"gfx_flip_debug_rects = true", "0", 4, false, ""},
        {"limit = 3", "7", 4, false, ""},
        {"limit", "7", 4, false, ""},
    };
    for (const Case& c : cases)
    {
        // The console writes straight into these two variables through their addresses, so the
        // start values must be restored before each case.
        rectsSize = 4;
        debugRects = false;
        calls.clear();
        CConsole console;
        console.AddCommand("num", &num);
        console.AddCommand("cmd", &cmd);
        console.RegisterVar("gfx_flip_rects_size", &rectsSize);
        console.RegisterVar("gfx_flip_debug_rects", &debugRects);
        // The console takes over the named value made by new, but not the int it points to. The
        // last argument makes it constant.
        console.AddVariable("limit", new tarn::CNamedValue<int>("limit", &limit, true));
        const std::string got = console.ExecuteLine(c.line, false);
        EXPECT_EQ(c.result, got) << Show(c.line) << ": expected " << Show(c.result) << ", got " << Show(got);
        EXPECT_EQ(c.rectsSize, rectsSize)
            << Show(c.line) << ": expected the int " << c.rectsSize << ", got " << rectsSize;
        EXPECT_EQ(c.debugRects, debugRects)
            << Show(c.line) << ": expected the bool " << c.debugRects << ", got " << debugRects;
        EXPECT_EQ(c.calls, Join(calls))
            << Show(c.line) << ": expected calls " << Show(c.calls) << ", got " << Show(Join(calls));
    }
    // No case resets this int, so one look after the loop shows that none of them changed it.
    EXPECT_EQ(7, limit);
}

TEST(ConsoleVariables, RegisterVarReplacesAVariableOfThatName)
{
    int size = 3;
    CConsole console;
    // A plain text variable takes the name first. If registering left it in place, the later
    // assignment would change that text and the int would stay 3.
    console.SetVariable("gfx_flip_rects_size", "old text");
    console.RegisterVar("gfx_flip_rects_size", &size);
    EXPECT_EQ("3", console.GetVariable("gfx_flip_rects_size"));
    console.ExecuteLine("gfx_flip_rects_size = 10", false);
    EXPECT_EQ(10, size);
    EXPECT_EQ("10", console.ExecuteLine("gfx_flip_rects_size", false));
}

// Counts its deletes.
class CCountedVariable : public tarn::INamedValue
{
public:
    // The counter belongs to the test and must outlive the object, since the destructor writes to
    // it.
    CCountedVariable(const std::string& text, int* deletes) : myText(text), myDeletes(deletes) {}
    ~CCountedVariable() override { ++*myDeletes; }
    void SetFromString(const std::string& text) override { myText = text; }
    std::string ToString() const override { return myText; }
    std::string GetName() const override { return "counted"; }
    std::string GetTypeName() const override { return "counted"; }
    bool IsConst() const override { return false; }

private:
    std::string myText;
    int* myDeletes;
};

TEST(ConsoleVariables, TheConsoleOwnsItsVariables)
{
    // Declared outside the block so that it can still be read after the console is gone. The count
    // goes 1 when "second" replaces "first", 2 when "w" is removed, and 4 when the console's end
    // takes "second" and "z".
    int deletes = 0;
    {
        CConsole console;
        console.AddVariable("v", new CCountedVariable("first", &deletes));
        console.AddVariable("V", new CCountedVariable("second", &deletes));
        EXPECT_EQ(1, deletes) << "replacing a variable deletes the old one";
        EXPECT_EQ("second", console.GetVariable("v"));

        tarn::INamedValue* same = console.FindVariable("v");
        // Replacing normally deletes the old variable. Here old and new are the same object, so
        // deleting it would leave the console with a dangling pointer, and the read below would
        // use freed memory.
        console.AddVariable("v", same);
        EXPECT_EQ(1, deletes) << "storing the same variable again must not delete it";
        EXPECT_EQ("second", console.GetVariable("v"));

        console.AddVariable("w", new CCountedVariable("w", &deletes));
        console.RemoveVariable("W");
        EXPECT_EQ(2, deletes);
        EXPECT_EQ(nullptr, console.FindVariable("w"));
        // Removing a name that is no longer there must neither fail nor delete anything a second
        // time.
        console.RemoveVariable("w");
        EXPECT_EQ(2, deletes);

        console.AddVariable("z", new CCountedVariable("z", &deletes));
    }
    EXPECT_EQ(4, deletes) << "the destructor deletes the variables left";
}

TEST(ConsoleCommands, NamesAndCaseSensitivity)
{
    CallLog calls;
    CRecordingCommand first("first", "1", &calls);
    CRecordingCommand second("second", "2", &calls);
    CConsole console;
    EXPECT_FALSE(console.IsCaseSensitive());

    console.AddCommand("quit", &first);
    EXPECT_EQ(&first, console.FindCommand("Quit"));
    // Without case sensitivity names are stored in upper case, so this replaces the "quit" entry
    // instead of adding one, and the map still holds a single "QUIT".
    console.AddCommand("QUIT", &second);
    EXPECT_EQ(&second, console.FindCommand("quit"));
    EXPECT_EQ(1u, console.GetCommands().size());
    EXPECT_EQ(1u, console.GetCommands().count("QUIT"));

    // Later stores and lookups only: the stored "QUIT" is found only by its exact form now.
    console.SetCaseSensitive(true);
    EXPECT_TRUE(console.IsCaseSensitive());
    EXPECT_EQ(nullptr, console.FindCommand("quit"));
    EXPECT_EQ(&second, console.FindCommand("QUIT"));
    console.AddCommand("Foo", &first);
    EXPECT_EQ(&first, console.FindCommand("Foo"));
    EXPECT_EQ(nullptr, console.FindCommand("FOO"));
    EXPECT_EQ("1", console.ExecuteLine("Foo", false));
    // With case sensitivity on, "foo" is not the command "Foo", so the line answers with its own
    // text.
    EXPECT_EQ("foo", console.ExecuteLine("foo", false));
    console.SetVariable("v", "1");
    // The switch covers variables as well: "v" was stored as written, and "V" finds nothing.
    EXPECT_EQ("", console.GetVariable("V"));

    // Removing leaves the command object alone.
    console.RemoveCommand("Foo");
    EXPECT_EQ(nullptr, console.FindCommand("Foo"));
    console.RemoveCommand("Foo");
    // Commands are not owned by the console, unlike variables, so the object can still be called
    // after its name is removed.
    EXPECT_EQ("1", first.Execute());
}

TEST(ConsoleCommands, GetCommandNameAndIsCompoundLine)
{
    CConsole console;
    struct NameCase
    {
        std::string line;
        std::string name;
    };
    // The name is the text before the first "(", blanks kept. Quotes are not looked at here, so
    // the "(" inside "a(" still ends the name.
    const NameCase names[] = {
        {"cmd(1)", "cmd"}, {" cmd (1)", " cmd "}, {"cmd", "cmd"}, {"\"a(\"b", "\"a"}, {"", ""},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(c.name, console.GetCommandName(c.line)) << Show(c.line) << ": expected " << Show(c.name)
                                                          << ", got " << Show(console.GetCommandName(c.line));

    struct CompoundCase
    {
        std::string line;
        bool compound;
    };
    // True also covers blank lines and lines with a comment, not just ";" and "::". Such marks
    // between quotes do not count, but the ";" after a closing quote does, and a single ":" or "/"
    // is ordinary text.
    const CompoundCase compounds[] = {
        {"a;b", true},      {"a::b", true}, {"a // b", true}, {"", true},        {" \t", true},
        {"\"a;b\"", false}, {"a:b", false}, {"a / b", false}, {"cmd(1)", false}, {"\"a\";", true},
    };
    for (const CompoundCase& c : compounds)
        EXPECT_EQ(c.compound, console.IsCompoundLine(c.line))
            << Show(c.line) << ": expected " << c.compound << ", got " << !c.compound;
}

TEST(ConsoleCommands, TheArgumentFormCallsTheBareFormByDefault)
{
    // Overrides only the form without a list. The call with (1, 2) goes through the base class's
    // list form, which drops the arguments and calls this one.
    class CBare : public tarn::ICommand
    {
    public:
        std::string Execute() override { return "bare"; }
    };
    CBare bare;
    CConsole console;
    console.AddCommand("bare", &bare);
    EXPECT_EQ("bare", console.ExecuteLine("bare(1, 2)", false));
    EXPECT_EQ("bare", console.ExecuteLine("bare", false));
}

TEST(ConsoleParameters, ParseParametersTable)
{
    CallLog calls;
    CRecordingCommand num("num", "42", &calls);
    CConsole console;
    console.AddCommand("num", &num);
    struct Case
    {
        std::string line;
        bool isNull;
        std::string args;
    };
    // No list and an empty list differ: without both parentheses the result is null, while "cmd()"
    // and "cmd(,,)" give a list of no arguments. The order of the parentheses is not checked, so
    // "cmd)(1" yields 1. Numbers are written anew, which turns 007 into 7. The quoted " num "
    // keeps its blanks and does not run the command, unlike the bare num, which becomes 42.
    const Case cases[] = {
        {"cmd", true, ""},
        {"cmd(", true, ""},
        {"cmd)", true, ""},
        {"cmd()", false, ""},
        {"cmd(,,)", false, ""},
        {"cmd( )", false, "n:0"},
        {"cmd)(1", false, "n:1"},
        {"load(autoexec.txt)", false, "s:autoexec.txt"},
        {"load(\"autoexec.txt\")", false, "s:autoexec.txt"},
        {"starttask(gfx, 5)", false, "s:gfx n:5"},
        {"a(b(1,2),3)", false, "s:b(1 s:2) n:3"},
        {"f(num, \" num \")", false, "n:42 s: num "},
        {"f(0.5, 100, 007)", false, "n:0.5 n:100 n:7"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<tarn::CParameterList> args = console.ParseParameters(c.line);
        if (c.isNull)
        {
            EXPECT_EQ(nullptr, args.get()) << Show(c.line) << ": expected no list, got one";
            continue;
        }
        // Must be fatal, because the list is dereferenced next.
        ASSERT_NE(nullptr, args.get()) << Show(c.line) << ": expected a list, got none";
        const std::string got = tarn::test::DescribeArgs(*args);
        EXPECT_EQ(c.args, got) << Show(c.line) << ": expected " << Show(c.args) << ", got " << Show(got);
    }
}

TEST(ConsoleScripts, ExecuteFileRunsEveryLine)
{
    tarn::test::ScratchDir scratch;
    struct Case
    {
        std::string content;
        std::string calls;
        std::string a;
    };
    // Blank lines are skipped over and a last line without a line end still runs. Compound lines
    // and comments work as they do for single lines: "a = x; cmd(a) // both" sets a, then passes
    // it on.
    const Case cases[] = {
        {"a = 1\ncmd(a)\n", "cmd[n:1]", "1"},
        // Windows line ends: the "\r" is not part of the line.
        {"a = 1\r\ncmd(a)\r\n// note\r\ncmd\r\n", "cmd[n:1]|cmd", "1"},
        {"cmd(2)\n\n  \ncmd(3)", "cmd[n:2]|cmd[n:3]", ""},
        {"a = x; cmd(a) // both\n", "cmd[s:x]", "x"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        {
            // The inner block closes the stream, so the content is on disk before the console
            // reads it. Binary mode keeps "\r\n" as written.
            std::ofstream out("script.txt", std::ios::binary);
            out << c.content;
        }
        CallLog calls;
        CRecordingCommand cmd("cmd", "r", &calls);
        CConsole console;
        console.AddCommand("cmd", &cmd);
        // The file call answers with empty text even when its lines have results, so what ran is
        // visible only through the call log and the variable.
        EXPECT_EQ("", console.ExecuteFile("script.txt"));
        EXPECT_EQ(c.calls, Join(calls))
            << Show(c.content) << ": expected calls " << Show(c.calls) << ", got " << Show(Join(calls));
        EXPECT_EQ(c.a, console.GetVariable("a")) << Show(c.content) << ": expected a = " << Show(c.a)
                                                 << ", got " << Show(console.GetVariable("a"));
    }
}

TEST(ConsoleScripts, AMissingFileRunsNothing)
{
    tarn::test::ScratchDir scratch;
    CConsole console;
    EXPECT_EQ("", console.ExecuteFile("missing.txt"));
    EXPECT_TRUE(console.GetCommands().empty());
}

TEST(ConsoleScripts, WhatIsNotARegularFileOrTooLargeRunsNothingAndIsLogged)
{
    tarn::test::ScratchDir scratch;
    std::vector<tarn::test::NotRegularPath> paths = tarn::test::NotRegularPaths("script");
    // Without any such path the loop would check only the two text files and still pass.
    ASSERT_FALSE(paths.empty());
    {
        std::ofstream out("large.txt", std::ios::binary);
        out << "cmd\n";
    }
    // Extends the file to one byte above the limit without writing that much. It still starts with
    // a "cmd" line, so reading even its beginning would show up as a call.
    ASSERT_EQ(0, truncate("large.txt", static_cast<off_t>(CConsole::kLargestScript) + 1));
    struct Case
    {
        std::string path;
        std::string log;
    };
    // A missing file is expected to stay out of the log, unlike one that is there but refused.
    std::vector<Case> cases = {{"large.txt", "File too large: large.txt|"}, {"missing.txt", ""}};
    for (const tarn::test::NotRegularPath& p : paths)
        cases.push_back({p.path, "Not a regular file: " + p.path + "|"});
    for (const Case& c : cases)
    {
        // Made anew for each case so that the text compared below holds the messages of this one
        // path only.
        tarn::test::CLogRecorder log;
        CallLog calls;
        CRecordingCommand cmd("cmd", "r", &calls);
        CConsole console;
        console.AddCommand("cmd", &cmd);
        EXPECT_EQ("", console.ExecuteFile(c.path));
        EXPECT_EQ("", Join(calls)) << c.path << ": expected no calls, got " << Join(calls);
        EXPECT_EQ(c.log, log.Text()) << c.path << ": expected " << c.log << ", got " << log.Text();
    }
}

} // namespace
