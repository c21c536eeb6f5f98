// Runs failing and passing assertion sites with the switch on, which has to be set before
// cassert.h is included. The fixture installs a handler that copies what it is given into a shared
// list, and the tests compare that list and the recorded log lines with what the site should have
// produced. Where the dialog matters the default handler runs too, with no display, so that its
// fallback line in the log tells whether the dialog was reached. The last test does without the
// fixture, because it checks the handler that the test binary itself installs.
#define TARN_ASSERTIONS 1
#include "tarn/debug/cassert.h"

#include "tarn/debug/casserthandler.h"
#include "tarn/debug/cassertrecord.h"
#include "tarn/debug/cassertvalue.h"
#include "tarn/utils/smartptr/csmartptr.h"
#include "tests/debug/report/debugtestsupport.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace tarn;

namespace
{

// Holds strings of its own, so it can be compared after the record and its value holders are gone.
struct CSeenValue
{
    std::string typeName, name, text;
    bool isConst;
};

// What the handler was given, copied while the record was alive.
struct CSeen
{
    std::string report, expression, file;
    int line;
    bool ignored;
    std::vector<CSeenValue> values;
};

// In the order of the handler calls. Tests read it by index, so it has to be empty before a site
// runs.
std::vector<CSeen> s_seen;
bool s_passOn = false; // hand the record on to the default handler too

// Copies first and passes on afterwards, so the entry exists whatever the default handler does
// with the record.
void RecordingHandler(CAssertRecord* record)
{
    CSeen seen{record->GetReportText(), record->GetExpression(), record->GetFile(),
               record->GetLine(),       record->IsIgnored(),     {}};
    for (const CAssertValue* v : record->GetValues())
        seen.values.push_back({v->GetTypeName(), v->GetName(), v->GetHolder()->ToString(), v->IsConst()});
    s_seen.push_back(seen);
    if (s_passOn)
        DefaultAssertHandler(record);
}

const char* const kNoDialog = "No display: the assertion dialog cannot be shown, continuing";

// The default handler's line; it follows the indentation of a pending value line.
bool HasNoDialogLine(const test::CLogRecorder& log)
{
    // The size check comes first because the subtraction is unsigned and would wrap around for a
    // line shorter than the text.
    for (const std::string& line : log.lines)
        if (line.size() >= std::strlen(kNoDialog) &&
            line.compare(line.size() - std::strlen(kNoDialog), std::string::npos, kNoDialog) == 0)
            return true;
    return false;
}

// The handler, the ignore list and the ignore-all flag outlive a test, so they are set on entry
// and put back on exit; a position left ignored would change the outcome of a later test.
struct AssertOn : ::testing::Test
{
    void SetUp() override
    {
        unsetenv("DISPLAY"); // the default handler must never open a window here
        s_seen.clear();
        s_passOn = false;
        GetAssertIgnoreList().clear();
        g_ignoreAllAsserts = false;
        // Kept for TearDown: the test at the end of the file needs the binary's own handler back
        // in place.
        myPrevious = test::SetAssertHandler(&RecordingHandler);
    }
    void TearDown() override
    {
        test::SetAssertHandler(myPrevious);
        GetAssertIgnoreList().clear();
        g_ignoreAllAsserts = false;
    }
    // The lines of the report from its first line on.
    static std::vector<std::string> Report(const test::CLogRecorder& log)
    {
        // Skips whatever was logged before the header. Without a header the result is empty, and a
        // comparison with the expected lines fails.
        for (std::size_t i = 0; i < log.lines.size(); ++i)
            if (log.lines[i].compare(0, 8, "[ERROR] ") == 0)
                return std::vector<std::string>(log.lines.begin() + static_cast<long>(i), log.lines.end());
        return {};
    }
    static std::string Header(int line)
    {
        return "[ERROR] Assertion failed in file: " + std::string(__FILE__) +
               " at line: " + std::to_string(line);
    }
    AssertHandler myPrevious = nullptr;
};

int FailAt(int value) // one assertion position for the ignore tests
{
    tarn_assert(value < 0).tarn_value(value);
    // Names the line of the site just above, so nothing may come between the two. Calls with
    // different values still fail at this one position.
    return __LINE__ - 1;
}

} // namespace

TEST_F(AssertOn, LogLinesOfTheThreeForms)
{
    struct Case
    {
        const char* form;
        std::function<int()> site;     // returns its line
        std::vector<std::string> tail; // the lines after the header, empty line and expression
    };
    int count = 3;
    unsigned int size = 2u;
    // The log text runs on where no line break was written. Without values "Handled" lands right
    // behind "Values: ". After a value the next line already starts with eight spaces, the width
    // of "Values: "; a second value or "Handled" continues it, while a message begins on a new
    // line and leaves the spaces as a line of their own.
    const Case cases[] = {
        {"values and message",
         [&]
         {
             tarn_assert(count < 2).tarn_value(count).tarn_value(size).Message("count out of range");
             return __LINE__ - 1;
         },
         {"Values: count = 3", "        size = 2", "        ", "count out of range", "Handled"}},
        {"no values, no message",
         [&]
         {
             tarn_assert(count < 2);
             return __LINE__ - 1;
         },
         {"Values: Handled"}},
        {"values, no message",
         [&]
         {
             tarn_assert(count < 2).tarn_value(count);
             return __LINE__ - 1;
         },
         {"Values: count = 3", "        Handled"}},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each form, since Report() starts at the first header it finds and
        // would return an earlier case's report.
        test::CLogRecorder log;
        const int line = c.site();
        // These four lines are common to the forms; with its tail of five, the first form has to
        // log exactly nine lines.
        std::vector<std::string> expected = {Header(line), "", "Expression: 'count < 2'", ""};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(expected, Report(log)) << c.form;
        for (int level : log.levels)
            EXPECT_EQ(1, level) << c.form << ": the report is logged at the normal level";
    }
}

TEST_F(AssertOn, HandlerGetsTheRecordButNotTheMessage)
{
    int count = 3;
    // Expected as "65" further down: an unsigned char is shown as a number, not as the letter with
    // that code.
    unsigned char channel = 65;
    tarn_assert(count < 2).tarn_value(count).tarn_value(channel).Message("secret words");
    const int line = __LINE__ - 1;

    ASSERT_EQ(1u, s_seen.size());
    const CSeen& seen = s_seen[0];
    // The report text ends after the expression. The values are not part of it and reach the
    // handler through GetValues().
    EXPECT_EQ(Header(line) + "\n\nExpression: 'count < 2'\n\n", seen.report);
    EXPECT_EQ("count < 2", seen.expression);
    EXPECT_EQ(__FILE__, seen.file);
    EXPECT_EQ(line, seen.line);
    struct Case
    {
        std::string typeName, name, text;
    };
    const Case expected[] = {{typeid(int).name(), "count", "3"},
                             {typeid(unsigned char).name(), "channel", "65"}};
    ASSERT_EQ(2u, seen.values.size());
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(expected[i].typeName, seen.values[i].typeName) << "value " << i;
        EXPECT_EQ(expected[i].name, seen.values[i].name) << "value " << i;
        EXPECT_EQ(expected[i].text, seen.values[i].text) << "value " << i;
        // Both variables are writable, yet tarn_value hands them over as read-only.
        EXPECT_TRUE(seen.values[i].isConst) << "value " << i;
    }
    EXPECT_EQ(std::string::npos, seen.report.find("secret")) << "the message is not part of the record";
}

// Reports and bug-report mails name a site's file from the source root, whether the compiler was given
// the source's absolute path or, through the compiler cache, one relative to the build folder.
TEST_F(AssertOn, TheRecordNamesTheFileFromTheSourceRoot)
{
    CSmartPtr<CSeenValue> none; // a type of this file only: no other instantiation of the site
    struct Case
    {
        const char* where;
        std::function<void()> site;
        // Spelled out and not taken from __FILE__, because the form of the name is what is tested.
        std::string file;
    };
    const Case cases[] = {
        {"the test's own source",
         []
         {
             int value = 1;
             tarn_assert(value == 0);
         },
         "tests/debug/assert_on/test_assert_on.cpp"},
        {"an engine header", [&] { EXPECT_TRUE(none == 1); }, "tarn/utils/smartptr/csmartptr.h"},
    };
    for (const Case& c : cases)
    {
        // Makes a size of 1 mean one failure in this case, not one since the start of the test.
        s_seen.clear();
        c.site();
        ASSERT_EQ(1u, s_seen.size()) << c.where;
        EXPECT_EQ(c.file, s_seen[0].file) << c.where << ": expected " << c.file << ", got " << s_seen[0].file;
        const std::string header = "[ERROR] Assertion failed in file: " + c.file + " at line: ";
        // rfind() with position 0 tests for a prefix. The line number behind it stays open, so
        // edits to the header do not break the test.
        EXPECT_EQ(0u, s_seen[0].report.rfind(header, 0))
            << c.where << ": expected the report to start with " << header << ", got " << s_seen[0].report;
    }
}

TEST_F(AssertOn, APassingSiteDoesNothing)
{
    test::CLogRecorder log;
    int conditionRuns = 0;
    // The increment shows how often the condition runs: a second evaluation would leave 2.
    tarn_assert(++conditionRuns > 0).tarn_value(conditionRuns);
    EXPECT_EQ(1, conditionRuns);
    EXPECT_TRUE(s_seen.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AssertOn, WatchedTemporaryIsHeldByCopy)
{
    std::string first = "tempo";
    // Neither expression is a variable the record could point at. The 1000 characters also show
    // that a long text arrives uncut.
    tarn_assert(first.empty()).tarn_value(first + "rary").tarn_value(std::string(1000, 'y'));
    ASSERT_EQ(1u, s_seen.size());
    ASSERT_EQ(2u, s_seen[0].values.size());
    // The name is the source text of the expression, quotes included.
    EXPECT_EQ("first + \"rary\"", s_seen[0].values[0].name);
    EXPECT_EQ("temporary", s_seen[0].values[0].text);
    EXPECT_EQ(std::string(1000, 'y'), s_seen[0].values[1].text);
}

TEST_F(AssertOn, IgnoredPositionStillLogsButOpensNoDialog)
{
    // The recording handler alone never gets as far as the dialog, so the record must go on to the
    // default one.
    s_passOn = true;
    {
        test::CLogRecorder log;
        const int line = FailAt(1);
        EXPECT_TRUE(HasNoDialogLine(log)) << "a position not ignored reaches the dialog";
        // A second record with the same file and line is enough to ignore the site. Its report and
        // expression differ from the real ones, so the position alone decides.
        CAssertRecord at;
        at.SetHeader("", "", __FILE__, line);
        at.Ignore();
    }
    struct Case
    {
        const char* what;
        bool ignoreAll;
        bool expectDialog;
    };
    // The order matters: setting and then clearing ignore-all must not lift the ignore of this one
    // position.
    const Case cases[] = {
        {"same position again", false, false},
        {"same position, ignore all set", true, false},
        {"same position, ignore all cleared", false, false},
    };
    for (const Case& c : cases)
    {
        g_ignoreAllAsserts = c.ignoreAll;
        test::CLogRecorder log;
        // Another value than before, but the same line and so the same position.
        const int line = FailAt(2);
        std::vector<std::string> report = Report(log);
        ASSERT_FALSE(report.empty()) << c.what;
        EXPECT_EQ(Header(line), report.front()) << c.what;
        EXPECT_EQ("        Handled", report.back()) << c.what;
        EXPECT_EQ(c.expectDialog, HasNoDialogLine(log)) << c.what;
    }
    // Another line of the same file is not ignored; ignore-all hides it until it is cleared.
    struct OtherCase
    {
        bool ignoreAll;
        bool expectDialog;
    };
    // The third entry repeats the first, to show that clearing the flag brings the dialog back.
    const OtherCase others[] = {{false, true}, {true, false}, {false, true}};
    for (const OtherCase& c : others)
    {
        g_ignoreAllAsserts = c.ignoreAll; // what "BanAsserts 1" / "BanAsserts 0" write
        test::CLogRecorder log;
        int value = 3;
        tarn_assert(value < 0).tarn_value(value);
        EXPECT_EQ(c.expectDialog, HasNoDialogLine(log)) << "ignore all " << c.ignoreAll;
        ASSERT_FALSE(log.lines.empty());
        // The dialog line uses up the indentation left by the value, so "Handled" then starts its
        // line; with no dialog line the eight spaces stay in front of it.
        EXPECT_EQ(c.expectDialog ? "Handled" : "        Handled", log.lines.back())
            << "ignore all " << c.ignoreAll;
    }
}

TEST_F(AssertOn, AFailureInsideAWatchedExpressionJoinsTheOpenReport)
{
    auto inner = []
    {
        int depth = 9;
        tarn_assert(depth < 5).tarn_value(depth);
        // Reached although the assertion above fails: a failed site carries on, and 7 becomes the
        // outer value.
        return 7;
    };
    test::CLogRecorder log;
    int outer = 1;
    // inner() runs while the outer report is collecting values. Its own failure adds "depth"
    // before the result of inner() can be added, which gives the order outer, depth, inner().
    tarn_assert(outer > 5).tarn_value(outer).tarn_value(inner());
    ASSERT_EQ(1u, s_seen.size()) << "one report for the statement";
    ASSERT_EQ(3u, s_seen[0].values.size());
    EXPECT_EQ("outer", s_seen[0].values[0].name);
    EXPECT_EQ("depth", s_seen[0].values[1].name);
    EXPECT_EQ("inner()", s_seen[0].values[2].name);
    EXPECT_EQ("7", s_seen[0].values[2].text);
    EXPECT_EQ("depth < 5", s_seen[0].expression) << "the inner failure's header replaces the outer one";
    int handled = 0;
    // Adds 1 for each line that contains the word. Two would mean that the inner failure closed a
    // report of its own.
    for (const std::string& line : log.lines)
        handled += line.find("Handled") != std::string::npos;
    EXPECT_EQ(1, handled);
}

namespace
{
// Fails once while handling a failure. The nested site calls this handler again, but by then two
// entries are recorded and the condition is false; without it the calls would never end.
void AssertingHandler(CAssertRecord* record)
{
    RecordingHandler(record);
    if (s_seen.size() == 1)
    {
        int inHandler = 1;
        tarn_assert(inHandler == 0).tarn_value(inHandler);
    }
}
} // namespace

TEST_F(AssertOn, AFailureInsideTheHandlerIsAReportOfItsOwn)
{
    // The return value is dropped on purpose: myPrevious still holds the handler that TearDown has
    // to restore.
    test::SetAssertHandler(&AssertingHandler);
    int value = 2;
    tarn_assert(value == 0).tarn_value(value);
    ASSERT_EQ(2u, s_seen.size());
    EXPECT_EQ("value == 0", s_seen[0].expression);
    EXPECT_EQ("inHandler == 0", s_seen[1].expression);
    // Just the nested site's value: unlike a failure inside a watched expression, this one shares
    // nothing with the open report.
    ASSERT_EQ(1u, s_seen[1].values.size());
    EXPECT_EQ("inHandler", s_seen[1].values[0].name);
}

TEST_F(AssertOn, DefaultHandlerWithoutADisplayLogsAndContinues)
{
    // A null handler selects the default one.
    test::SetAssertHandler(nullptr);
    EXPECT_EQ(&DefaultAssertHandler, GetAssertHandler());
    test::CLogRecorder log;
    int value = 2;
    tarn_assert(value == 0).tarn_value(value);
    std::vector<std::string> report = Report(log);
    // Must stop the test here, as the index size() - 2 would wrap around for a shorter report.
    ASSERT_GE(report.size(), 2u);
    // The handler's line follows the indentation that the last value left pending.
    EXPECT_EQ(std::string("        ") + kNoDialog, report[report.size() - 2]);
    // The same line's level: 2, where the report itself is logged at 1.
    EXPECT_EQ(2, log.levels[log.levels.size() - 2]);
    EXPECT_EQ("Handled", report.back());
}

// The test binaries' own handler (tests/support/assertfailure.cpp): a failed site fails the running test
// once, at the site, naming the expression.
TEST(TestBinaryAssertHandler, AFailedAssertionFailsTheRunningTest)
{
    ::testing::TestPartResultArray results;
    int value = 2;
    int line = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The failure is caught only while the interceptor lives. The checks below stand outside
        // its block, so that their own failures reach the real test result.
        tarn_assert(value == 0).tarn_value(value).Message("never zero");
        line = __LINE__ - 1;
        // A passing site behind the failing one; it must not add a second result.
        tarn_assert(value == 2);
    }
    ASSERT_EQ(1, results.size()) << "expected one failure, got " << results.size();
    const ::testing::TestPartResult& failure = results.GetTestPartResult(0);
    // Nonfatal, so the running test continues after the failed site.
    EXPECT_TRUE(failure.nonfatally_failed());
    EXPECT_STREQ(__FILE__, failure.file_name());
    EXPECT_EQ(line, failure.line_number());
    EXPECT_NE(std::string::npos, std::string(failure.message()).find("value == 0")) << failure.message();
}
