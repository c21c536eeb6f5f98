/*
 * Checks the logger from both ends: the calls its listeners receive and the bytes that reach its
 * log files. Text streamed into CLogger is cut into lines, and each line goes with a level to the
 * registered listeners, where Recorder captures it; file output is read back from disk. Negative
 * levels carry indent steps instead of ordinary lines. The logger and the memory of the last
 * truncated file outlive a single test, so the LoggerTest fixture resets both first. Many checks
 * are tables of cases run in order against one logger, and some cases build on the state earlier
 * ones left.
 */
#include "tarn/utils/logger/clogfilewriter.h"
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/logger/cloglistenerforfile.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace tarn;

namespace
{

// Text and level of one Print call. Levels 0 to 3 are debug, normal, warning and error; -2 is a
// step in and -1 a step out.
typedef std::pair<std::string, int> Line;
typedef std::vector<Line> Lines;

// Keeps what the logger delivers, steps included, so a test can compare the calls one by one. The
// logger holds only a pointer to it, so it must be removed before it goes out of scope.
struct Recorder : CLogListener
{
    explicit Recorder(std::vector<std::string>* journal = nullptr, const char* name = "")
        : journal(journal), name(name)
    {
    }
    void Print(const std::string& text, int level) override
    {
        got.emplace_back(text, level);
        // Several recorders can share one journal, which then shows the order of calls across
        // listeners; got only shows the order within one. The journal belongs to the test and may
        // be null.
        if (journal)
            journal->push_back(name + text);
    }
    Lines got;
    std::vector<std::string>* journal;
    std::string name;
};

using tarn::test::ReadFile;

using tarn::test::WriteFile;

// The file without its five header lines; the whole text when it has none.
std::string Body(const std::string& content)
{
    // A header is recognised by the normal mark followed at once by dashes. The first run of
    // dashes must start at offset 4, so a body line with dashes further on is not mistaken for
    // one.
    if (content.compare(0, 4, "( ) ") != 0 || content.find("-----") != 4)
        return content;
    std::string::size_type at = 0;
    // Each round moves to just after the next LF. With fewer than five line ends the position
    // becomes npos and the body is empty; with exactly five it equals the size, and substr also
    // gives an empty string.
    for (int i = 0; i < 5 && at != std::string::npos; ++i)
    {
        at = content.find('\n', at);
        if (at != std::string::npos)
            ++at;
    }
    return at == std::string::npos ? std::string() : content.substr(at);
}

int CountHeaders(const std::string& content)
{
    int count = 0;
    // The search resumes one character after the last hit, so a file that was appended to with a
    // second header would count 2.
    for (std::string::size_type at = content.find("New log created on "); at != std::string::npos;
         at = content.find("New log created on ", at + 1))
        ++count;
    return count;
}

std::string Strftime(std::time_t when, const char* format)
{
    // Uses local time, so the result can be compared with the clock texts the writer puts into the
    // header and the summary.
    std::tm parts = {};
    localtime_r(&when, &parts);
    char text[80] = "";
    std::strftime(text, sizeof(text), format, &parts);
    return text;
}

// Forgets that "log.txt" was the last file truncated, so the next logger writes a fresh header whatever
// ran before in this process.
void ForgetLastTruncation()
{
    // Opening a differently named file makes that one the last truncated. The writer is closed
    // again at the end of the function and nothing is written through it.
    CLogFileWriter other("other-file.txt", "x", false);
}

class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old logger has to go first: the next call of GetLogger then builds a new one, which
        // opens log.txt after the truncation memory has been reset.
        CLogger::Delete();
        ForgetLastTruncation();
    }
    // Runs before the scratch member is destroyed, so the logger has given up its file by the time
    // the directory goes away.
    void TearDown() override { CLogger::Delete(); }

    // Asks for the logger anew on each call instead of keeping a reference, because a test may
    // delete it halfway and go on with its successor.
    CLogger& Log() { return *GetLogger(); }

    // As a member it is constructed before SetUp runs, hence before the first log file of the test
    // is opened.
    tarn::test::ScratchDir scratch;
};

// ---- Line assembly, as the listeners see it ----

TEST_F(LoggerTest, LineAssembly)
{
    struct Case
    {
        const char* name;
        std::function<void(CLogger&)> run;
        Lines expected;
    };
    // Each case must finish its last line, since pending text would leak into the next case. The
    // level belongs to one line only: in "a\r\nb\n" written as an error, CR ends "a" at level 3,
    // LF then ends an empty line at level 1, and "b" follows at level 1. LF CR counts as one line
    // end only within a single write, as the case with CR in the next write shows.
    const std::vector<Case> cases = {
        {"plain line with endl", [](CLogger& l) { l << "hello" << std::endl; }, {{"hello\n", 1}}},
        {"text ending in LF", [](CLogger& l) { l << "hello\n"; }, {{"hello\n", 1}}},
        {"error level on first of two lines",
         [](CLogger& l) { l.Error() << "first\nsecond\n"; },
         {{"first\n", 3}, {"second\n", 1}}},
        {"fragments join, level from before the first fragment",
         [](CLogger& l)
         {
             l.Warning() << "start ";
             l << "and end" << std::endl;
         },
         {{"start and end\n", 2}}},
        {"LF CR is one line end", [](CLogger& l) { l << "a\n\rb\n"; }, {{"a\n", 1}, {"b\n", 1}}},
        {"CR LF ends a line and an empty one",
         [](CLogger& l) { l.Error() << "a\r\nb\n"; },
         {{"a\n", 3}, {"\n", 1}, {"b\n", 1}}},
        {"lone CR ends a line", [](CLogger& l) { l << "a\rb\n"; }, {{"a\n", 1}, {"b\n", 1}}},
        {"NUL inside a string ends the line",
         [](CLogger& l) { l << std::string("ab\0cd\n", 6); },
         {{"ab\n", 1}, {"cd\n", 1}}},
        {"empty line is delivered", [](CLogger& l) { l.Debug() << std::endl; }, {{"\n", 0}}},
        {"level resets after every line",
         [](CLogger& l) { l.Error() << "a" << std::endl
                                    << "b" << std::endl; },
         {{"a\n", 3}, {"b\n", 1}}},
        {"last selector wins", [](CLogger& l) { l.Error().Debug() << "x\n"; }, {{"x\n", 0}}},
        {"text after the last line end waits",
         [](CLogger& l)
         {
             l << "done\nwai";
             l << "ting" << std::endl;
         },
         {{"done\n", 1}, {"waiting\n", 1}}},
        {"LF at the very end, CR in the next write",
         [](CLogger& l)
         {
             l << "a\n";
             l << "\rb\n";
         },
         {{"a\n", 1}, {"\n", 1}, {"b\n", 1}}},
        {"Write directly", [](CLogger& l) { l.Write("w\n"); }, {{"w\n", 1}}},
    };
    for (const Case& c : cases)
    {
        Recorder rec;
        Log().AddListener(&rec);
        c.run(Log());
        // The recorder dies at the end of this round, while the logger lives on and would call it
        // for the next case.
        Log().RemoveListener(&rec);
        EXPECT_EQ(c.expected, rec.got) << c.name;
    }
}

TEST_F(LoggerTest, ValuesFormatLikeAFreshStream)
{
    enum GraphicsType
    {
        kSomeType = 0,
        kOtherType = 7
    };
    // The array holds more text after the first NUL; only "buf" may be logged, so the array must
    // be treated as a C string and not by its size.
    char buffer[16] = "buf\0hidden";
    const char* pointer = "ptr";
    int object = 0;
    std::ostringstream address;
    // The text of a pointer depends on the standard library, so the expected value is produced by
    // a stream instead of being written out.
    address << static_cast<const void*>(&object);

    struct Case
    {
        const char* name;
        std::function<void(CLogger&)> run;
        std::string expected;
    };
    // Each value is formatted as if by a new stream. With lasting manipulators, std::hex << 255 <<
    // std::setw(6) << 1 would give "ff" and a padded 1; here both are dropped and the line reads
    // "2551". An unsigned char prints as its number, unlike with a standard stream, where 200
    // would be a character.
    const std::vector<Case> cases = {
        {"literal", [](CLogger& l) { l << "abc"; }, "abc"},
        {"char buffer up to NUL", [&](CLogger& l) { l << buffer; }, "buf"},
        {"char pointer", [&](CLogger& l) { l << pointer; }, "ptr"},
        {"string", [](CLogger& l) { l << std::string("str"); }, "str"},
        {"int", [](CLogger& l) { l << -42; }, "-42"},
        {"unsigned", [](CLogger& l) { l << 4000000000u; }, "4000000000"},
        {"unsigned short", [](CLogger& l) { l << static_cast<unsigned short>(65535); }, "65535"},
        {"unsigned char is a number", [](CLogger& l) { l << static_cast<unsigned char>(200); }, "200"},
        {"enumeration", [](CLogger& l) { l << kOtherType; }, "7"},
        {"pointer", [&](CLogger& l) { l << &object; }, address.str()},
        {"float", [](CLogger& l) { l << 3.14159274f; }, "3.14159"},
        {"float without trailing zeros", [](CLogger& l) { l << 100.0f; }, "100"},
        {"large float", [](CLogger& l) { l << 1234567.0f; }, "1.23457e+06"},
        {"small float", [](CLogger& l) { l << 0.0000001f; }, "1e-07"},
        {"formatting manipulator has no lasting effect",
         [](CLogger& l) { l << std::hex << 255 << std::setw(6) << 1; }, "2551"},
        {"several values", [](CLogger& l) { l << "n=" << 3 << ' ' << 2.5f; }, "n=3 2.5"},
    };
    for (const Case& c : cases)
    {
        Recorder rec;
        Log().AddListener(&rec);
        c.run(Log());
        // The cases leave their text pending, so the line is ended here while the recorder is
        // still registered.
        Log() << std::endl;
        Log().RemoveListener(&rec);
        EXPECT_EQ(Lines({{c.expected + "\n", 1}}), rec.got) << c.name;
    }
}

TEST_F(LoggerTest, PrintfAndFormat)
{
    // Far beyond the formatting buffer, so the logger has to deal with an expansion that does not
    // fit. The two cases at 1023 and 1024 characters sit on either side of a 1024-byte limit once
    // the terminating NUL is counted.
    const std::string longText(3000, 'x');
    struct Case
    {
        const char* name;
        std::function<void(CLogger&)> run;
        Lines expected;
    };
    // Formatted text goes through the same line assembly as streamed text: it keeps a level
    // selected before it, and without a line end it waits. For 3.14159, %5.2f gives "3.14" padded
    // to width 5, hence the space after the bar.
    const std::vector<Case> cases = {
        {"Printf", [](CLogger& l) { l.Printf("%d-%s|%5.2f\n", 42, "ab", 3.14159); }, {{"42-ab| 3.14\n", 1}}},
        {"Printf keeps the selected level",
         [](CLogger& l) { l.Warning().Printf("w%u\n", 9u); },
         {{"w9\n", 2}}},
        {"Printf without line end waits",
         [](CLogger& l)
         {
             l.Printf("%s", "half");
             l << " whole" << std::endl;
         },
         {{"half whole\n", 1}}},
        {"Format returns the logger",
         [](CLogger& l) { l.Format("%03d", 7) << " more" << std::endl; },
         {{"007 more\n", 1}}},
        {"text longer than the buffer is logged whole",
         [&](CLogger& l) { l.Printf("<%s>\n", longText.c_str()); },
         {{"<" + longText + ">\n", 1}}},
        {"expansion of exactly 1023 characters",
         [](CLogger& l) { l.Format("%s", std::string(1023, 'y').c_str()) << std::endl; },
         {{std::string(1023, 'y') + "\n", 1}}},
        {"expansion of exactly 1024 characters",
         [](CLogger& l) { l.Format("%s", std::string(1024, 'z').c_str()) << std::endl; },
         {{std::string(1024, 'z') + "\n", 1}}},
    };
    for (const Case& c : cases)
    {
        Recorder rec;
        Log().AddListener(&rec);
        c.run(Log());
        Log().RemoveListener(&rec);
        EXPECT_EQ(c.expected, rec.got) << c.name;
    }

    // The long text reaches the file whole too.
    EXPECT_NE(ReadFile("log.txt").find("( ) <" + longText + ">\n"), std::string::npos);
}

TEST_F(LoggerTest, IndentStepsBypassThePendingLine)
{
    Recorder rec;
    Log().AddListener(&rec);
    // Starts a line at level 3 and leaves it open. The text and its level must both survive the
    // six steps that follow.
    Log().Error() << "pending";
    Log().Indent();
    EXPECT_EQ(Lines({{"", -2}}), rec.got) << "the step goes out at once, the partial line waits";
    {
        // The guard steps in when constructed and out when its scope ends; this one is built from
        // a pointer, the one below from a reference.
        CLogIndentGuard guard(GetLogger());
        EXPECT_EQ(Lines({{"", -2}, {"", -2}}), rec.got);
    }
    Log().Unindent();
    {
        CLogIndentGuard guard(Log());
    }
    Log() << std::endl;
    Log().RemoveListener(&rec);
    // In order: the explicit Indent, the first guard's two steps, the explicit Unindent, the
    // second guard's two steps, and last the pending line, still an error.
    EXPECT_EQ(Lines({{"", -2}, {"", -2}, {"", -1}, {"", -1}, {"", -2}, {"", -1}, {"pending\n", 3}}), rec.got);
}

TEST_F(LoggerTest, ListenerList)
{
    std::vector<std::string> journal;
    // The names tell the two apart in the shared journal. Both are locals, so the table has to end
    // with neither of them registered, since the logger is deleted only in TearDown.
    Recorder a(&journal, "a:"), b(&journal, "b:");
    struct Case
    {
        const char* name;
        std::function<void(CLogger&)> change;
        std::vector<std::string> expected;
    };
    // The cases form a sequence and cannot be reordered, as each starts from the list the previous
    // one left. Adding a again makes it a, b, a; the first removal of a leaves b, a; the second
    // leaves b; a third changes nothing.
    const std::vector<Case> cases = {
        {"null is ignored", [](CLogger& l) { l.AddListener(nullptr); }, {}},
        {"order of registration",
         [&](CLogger& l)
         {
             l.AddListener(&a);
             l.AddListener(&b);
         },
         {"a:x\n", "b:x\n"}},
        {"added twice, called twice", [&](CLogger& l) { l.AddListener(&a); }, {"a:x\n", "b:x\n", "a:x\n"}},
        {"remove takes the first entry", [&](CLogger& l) { l.RemoveListener(&a); }, {"b:x\n", "a:x\n"}},
        {"remove the last one of a", [&](CLogger& l) { l.RemoveListener(&a); }, {"b:x\n"}},
        {"removing an absent listener is ignored", [&](CLogger& l) { l.RemoveListener(&a); }, {"b:x\n"}},
        {"removed listeners hear nothing", [&](CLogger& l) { l.RemoveListener(&b); }, {}},
    };
    for (const Case& c : cases)
    {
        // Only the journal is emptied here. The registrations stay, because the next case depends
        // on them.
        journal.clear();
        c.change(Log());
        Log() << "x" << std::endl;
        EXPECT_EQ(c.expected, journal) << c.name;
    }
}

TEST_F(LoggerTest, ListenersMayRemoveListenersInsidePrint)
{
    // A listener that removes itself, or another one, from inside its own Print: the walk goes on with
    // the listeners still registered (ASan reports a walk through a freed list node otherwise).
    struct Remover : CLogListener
    {
        std::vector<std::string>* journal = nullptr;
        std::string name;
        // Listeners to take off the list during the next Print of a real line. May include this
        // one.
        std::vector<CLogListener*> toRemove;
        void Print(const std::string& text, int level) override
        {
            if (level < 0)
                return;
            // Written before the removals, so a listener that removes itself still shows the line
            // it was called for.
            journal->push_back(name + text);
            for (CLogListener* listener : toRemove)
                GetLogger()->RemoveListener(listener);
            // The removal happens on the first line only; the second line then shows which
            // listeners are left.
            toRemove.clear();
        }
    };
    std::vector<std::string> journal;
    Remover a, b, c;
    a.journal = b.journal = c.journal = &journal;
    a.name = "a:";
    b.name = "b:";
    c.name = "c:";
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> expected; // first line, second line
    };
    // Each expectation runs through both lines. When a removes b, b already misses the first line:
    // a, c, then a, c. When b removes a and itself, the first line still reaches a, b and c, as a
    // was called earlier and the walk goes on to c; the second reaches c alone.
    const std::vector<Case> cases = {
        {"a removes itself", [&] { a.toRemove = {&a}; }, {"a:x\n", "b:x\n", "c:x\n", "b:x\n", "c:x\n"}},
        {"a removes the next one", [&] { a.toRemove = {&b}; }, {"a:x\n", "c:x\n", "a:x\n", "c:x\n"}},
        {"b removes the one before and itself",
         [&] {
             b.toRemove = {&a, &b};
         },
         {"a:x\n", "b:x\n", "c:x\n", "c:x\n"}},
        {"c removes every listener",
         [&] {
             c.toRemove = {&a, &b, &c};
         },
         {"a:x\n", "b:x\n", "c:x\n"}},
    };
    for (const Case& k : cases)
    {
        journal.clear();
        // The casts give the braced list a single element type, which the loop needs to deduce it
        // from Remover objects.
        for (CLogListener* l :
             {static_cast<CLogListener*>(&a), static_cast<CLogListener*>(&b), static_cast<CLogListener*>(&c)})
            Log().AddListener(l);
        // The removal is set up after registration and before the first line, so it happens in the
        // middle of that line's walk.
        k.arrange();
        Log() << "x" << std::endl;
        Log() << "x" << std::endl;
        EXPECT_EQ(k.expected, journal) << k.name;
        // Some of these are gone already, depending on the case. Removing an absent listener does
        // nothing, so the same cleanup fits each case and the next one starts with none of the
        // three.
        for (CLogListener* l :
             {static_cast<CLogListener*>(&a), static_cast<CLogListener*>(&b), static_cast<CLogListener*>(&c)})
            Log().RemoveListener(l);
        Log().Indent(); // a walk after the cleanup sees none of them
        EXPECT_EQ(k.expected.size(), journal.size()) << k.name;
    }
}

// ---- The log file ----

TEST_F(LoggerTest, FirstLoggerWritesTheHeader)
{
    // Old content shows that a new logger truncates: if it appended, the line count below would be
    // 6.
    WriteFile("log.txt", "stale content\n");
    // The header shows the time only to the minute, and a minute may pass while the logger is
    // being created. Taking the time on both sides allows for either text.
    const std::time_t before = std::time(nullptr);
    GetLogger();
    const std::time_t after = std::time(nullptr);

    std::vector<std::string> lines;
    std::istringstream in(ReadFile("log.txt"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(5u, lines.size()) << ReadFile("log.txt");

    const std::string dashes(62, '-');
    EXPECT_EQ("( ) " + dashes, lines[0]);
    const std::string early = "( ) New log created on " + Strftime(before, "%a,%b %d,%I:%M %p");
    const std::string late = "( ) New log created on " + Strftime(after, "%a,%b %d,%I:%M %p");
    EXPECT_TRUE(lines[1] == early || lines[1] == late) << "expected " << early << ", got " << lines[1];
    EXPECT_EQ("( ) Using Tarn version 0.23", lines[2]);
    // The build stamp varies, so only its shape is checked. The day may start with a space, as
    // __DATE__ pads days below 10.
    EXPECT_TRUE(std::regex_match(
        lines[3], std::regex(R"(\( \) Build in .+ at [A-Z][a-z]{2} [ 123]\d \d{4} \d\d:\d\d:\d\d)")))
        << "got " << lines[3];
    EXPECT_EQ("( ) " + dashes, lines[4]);
    EXPECT_TRUE(std::regex_match(
        lines[1], std::regex(R"(\( \) New log created on [A-Z][a-z]{2},[A-Z][a-z]{2} \d\d,\d\d:\d\d [AP]M)")))
        << "got " << lines[1];
}

TEST_F(LoggerTest, FileLinesByteForByte)
{
    struct Case
    {
        const char* name;
        std::function<void(CLogger&)> run;
        std::string expected;
    };
    // A line's indentation follows its mark and one space, so one step gives three spaces after
    // the mark and two steps give five. The depth that counts is the one when the line is
    // completed: "ab", Indent, "cd" comes out indented as a whole. Depth may fall below 0 and
    // climb back, but writing a line at negative depth sets it to 0, so the next Indent gives one
    // full step.
    const std::vector<Case> cases = {
        {"marks of the four line levels",
         [](CLogger& l)
         {
             l << "normal" << std::endl;
             l.Debug() << "debug" << std::endl;
             l.Warning() << "warning" << std::endl;
             l.Error() << "error" << std::endl;
         },
         "( ) normal\n(d) debug\n(!) warning\n<!> error\n"},
        {"two spaces per step",
         [](CLogger& l)
         {
             l.Indent();
             l.Warning() << "w" << std::endl;
             l.Indent();
             l.Error() << "e" << std::endl;
             l.Unindent().Unindent();
             l << "back" << std::endl;
         },
         "(!)   w\n<!>     e\n( ) back\n"},
        {"guard scope",
         [](CLogger& l)
         {
             {
                 CLogIndentGuard guard(l);
                 l << "in" << std::endl;
             }
             l << "out" << std::endl;
         },
         "( )   in\n( ) out\n"},
        {"empty line keeps its mark", [](CLogger& l) { l << "a\r\n"; }, "( ) a\n( ) \n"},
        {"error level on the first line only", [](CLogger& l) { l.Error() << "a\nb\n"; }, "<!> a\n( ) b\n"},
        {"indent while a line is pending",
         [](CLogger& l)
         {
             l << "ab";
             l.Indent();
             l << "cd" << std::endl;
             l.Unindent();
         },
         "( )   abcd\n"},
        {"unindent at depth 0 goes to -1, indent back to 0",
         [](CLogger& l)
         {
             l.Unindent();
             l.Indent();
             l << "flat" << std::endl;
         },
         "( ) flat\n"},
        {"a line at negative depth resets it to 0",
         [](CLogger& l)
         {
             l.Unindent().Unindent();
             l << "flat" << std::endl;
             l.Indent();
             l << "one" << std::endl;
         },
         "( ) flat\n( )   one\n"},
        {"minimum level 2 keeps warnings and errors, indentation still counts",
         [](CLogger& l)
         {
             l.SetLogLevel(2);
             l.Debug() << "d" << std::endl;
             l << "n" << std::endl;
             l.Indent();
             l.Warning() << "w" << std::endl;
             l.Error() << "e" << std::endl;
         },
         "(!)   w\n<!>   e\n"},
        {"minimum level 0 keeps everything",
         [](CLogger& l)
         {
             l.SetLogLevel(0);
             l.Debug() << "d" << std::endl;
         },
         "(d) d\n"},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        const std::string file = "case" + std::to_string(++number) + ".txt";
        // A new file per case also starts at depth 0. Two of the cases end one step deep and would
        // otherwise shift the lines of the next.
        Log().SetLogFile(file);
        // Debug lines are dropped at the default minimum of 1, so the filter is opened here; a
        // case that needs another minimum sets it in its own run.
        Log().SetLogLevel(0);
        c.run(Log());
        // The file is read while the logger is still using it, so a line must be readable from
        // disk as soon as it has been logged.
        const std::string content = ReadFile(file);
        EXPECT_EQ(1, CountHeaders(content)) << c.name;
        EXPECT_EQ(c.expected, Body(content)) << c.name;
    }
}

TEST(LogFileWriter, MarksAndIndentOfDirectWrites)
{
    tarn::test::ScratchDir scratch;
    struct Case
    {
        int level;
        std::string expected;
    };
    // Levels outside -2 to 3 are written without a mark. A step in that carries text takes effect
    // before the text is written, hence the two extra spaces at -2; a step out from depth 0 leaves
    // the line flush.
    const std::vector<Case> cases = {
        {0, "(d) t\n"},    {1, "( ) t\n"},  {2, "(!) t\n"}, {3, "<!> t\n"},
        {-2, "(+)   t\n"}, {-1, "(-) t\n"}, {7, "t\n"},     {-5, "t\n"},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        const std::string file = "marks" + std::to_string(++number) + ".txt";
        {
            CLogFileWriter writer(file, kTarnVersionText, false);
            writer.Write("t\n", c.level);
        }
        EXPECT_EQ(c.expected, Body(ReadFile(file))) << "level " << c.level;
    }

    // A non-empty unindent line takes the step back before it is written.
    CLogFileWriter writer("steps.txt", "Other 1.0", false);
    // Empty texts at -2 only move the depth, from 0 to 1 to 2. The "u" line then lowers it to 1
    // and is written there, and "x" keeps that depth, so both lines get two spaces of indentation.
    writer.Write("", -2);
    writer.Write("", -2);
    writer.Write("u\n", -1);
    writer.Write("x\n", 1);
    const std::string content = ReadFile("steps.txt");
    EXPECT_NE(content.find("( ) Using Other 1.0\n"), std::string::npos) << content;
    EXPECT_EQ("(-)   u\n( )   x\n", Body(content));
}

TEST(LogFileWriter, TruncatesOnlyWhenNotTheLastTruncatedFile)
{
    tarn::test::ScratchDir scratch;
    // An earlier test may have left one of the names used here as the last truncated, and the
    // first step would then append to the old content.
    ForgetLastTruncation();
    WriteFile("a.txt", "old a\n");
    WriteFile("b.txt", "old b\n");
    struct Step
    {
        const char* file;
        const char* text;
        int headersInA;
        std::string bodyOfA;
    };
    const std::vector<Step> steps = {
        {"a.txt", "1\n", 1, "( ) 1\n"},
        {"a.txt", "2\n", 1, "( ) 1\n( ) 2\n"},
        {"b.txt", "b\n", 1, "( ) 1\n( ) 2\n"},
        {"a.txt", "3\n", 1, "( ) 3\n"},
    };
    for (const Step& s : steps)
    {
        {
            CLogFileWriter writer(s.file, kTarnVersionText, false);
            writer.Write(s.text, 1);
        }
        // Also read after the b.txt step, where it must be unchanged.
        const std::string a = ReadFile("a.txt");
        EXPECT_EQ(s.headersInA, CountHeaders(a)) << "after the writer for " << s.file << " wrote " << s.text;
        EXPECT_EQ(s.bodyOfA, Body(a)) << "after the writer for " << s.file << " wrote " << s.text;
    }
    EXPECT_EQ("( ) b\n", Body(ReadFile("b.txt")));
    EXPECT_EQ(1, CountHeaders(ReadFile("b.txt")));
}

TEST_F(LoggerTest, RecreatedLoggerAppendsAndKeepsThePendingText)
{
    Log() << "first" << std::endl;
    Log().Error() << "pend";
    // The unfinished text is kept outside the logger object and reaches its successor, but the
    // selected error level does not: "pend" and "ing" end up as one normal line. As log.txt is
    // still the last truncated file, the new logger appends without a second header.
    CLogger::Delete();
    Log() << "ing" << std::endl;
    const std::string content = ReadFile("log.txt");
    EXPECT_EQ(1, CountHeaders(content)) << content;
    EXPECT_EQ("( ) first\n( ) pending\n", Body(content)) << "the level does not survive the logger";
}

TEST_F(LoggerTest, SetLogFileMovesTheDefaultListener)
{
    Log() << "to log" << std::endl;
    Log().SetLogFile("other.txt");
    Log() << "to other" << std::endl;
    EXPECT_EQ("( ) to log\n", Body(ReadFile("log.txt")));
    const std::string other = ReadFile("other.txt");
    EXPECT_EQ(1, CountHeaders(other));
    EXPECT_NE(other.find("( ) Using Tarn version 0.23\n"), std::string::npos);
    EXPECT_EQ("( ) to other\n", Body(other));
}

TEST(LogListenerForFile, MinimumLevelFilter)
{
    tarn::test::ScratchDir scratch;
    struct Case
    {
        int minimum;
        int level;
        bool written;
    };
    // The minimum applies to real lines and is inclusive. Steps pass even at minimum 5, since
    // losing one would put the depth out of balance for later lines.
    const std::vector<Case> cases = {
        {1, 0, false}, {1, 1, true},  {1, 3, true},  {2, 1, false}, {2, 2, true},
        {3, 2, false}, {5, -2, true}, {5, -1, true}, {0, 0, true},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        const std::string file = "filter" + std::to_string(++number) + ".txt";
        CLogListenerForFile listener(file, kTarnVersionText, false);
        listener.SetMinimumLevel(c.minimum);
        listener.Print("line\n", c.level);
        // Looks for the text alone because the mark and indentation differ by level. The header is
        // cut off first so that nothing in it can match.
        const bool written = Body(ReadFile(file)).find("line") != std::string::npos;
        EXPECT_EQ(c.written, written) << "minimum " << c.minimum << ", level " << c.level;
    }

    // Without a file, lines are dropped and not held back: only "kept" appears once SetFile has
    // been called. Setting the minimum before there is a file is allowed too.
    CLogListenerForFile empty;
    empty.Print("dropped\n", 3);
    empty.SetMinimumLevel(0);
    empty.Print("dropped\n", 0);
    empty.SetFile("late.txt", kTarnVersionText, false);
    empty.Print("kept\n", 1);
    EXPECT_EQ("( ) kept\n", Body(ReadFile("late.txt")));
}

// Replaces every clock reading "hh:mm:ss " in the text and checks it lies in [from, to].
std::string MaskClock(const std::string& text, const std::string& from, const std::string& to)
{
    // The trailing space and bracket limit the match to summary entries, so other times in the
    // text stay as they are.
    const std::regex clock(R"((\d\d):(\d\d):(\d\d) \[)");
    std::string result;
    std::string::const_iterator rest = text.begin();
    for (std::sregex_iterator i(text.begin(), text.end(), clock), end; i != end; ++i)
    {
        const std::string seen = (*i)[0].str().substr(0, 8);
        // The texts have fixed width and leading zeros, so comparing them as strings orders them
        // by time. If from is greater than to, midnight has passed: from 23:59:59 to 00:00:01, a
        // reading is accepted if it is at or after from, or at or before to.
        const bool inside = from <= to ? (from <= seen && seen <= to) : (seen >= from || seen <= to);
        EXPECT_TRUE(inside) << "expected a time from " << from << " to " << to << ", got " << seen;
        // Copies the stretch between the previous match and this one unchanged; the rest after the
        // last match is added behind the loop.
        result.append(rest, text.begin() + i->position());
        result += "hh:mm:ss [";
        rest = text.begin() + i->position() + i->length();
    }
    result.append(rest, text.end());
    return result;
}

TEST(LogFileWriter, SummaryOfWarningsAndErrors)
{
    tarn::test::ScratchDir scratch;
    const std::string dashes(24, '-');
    const std::string head = "\n" + dashes + "Tarn version 0.23" + dashes + "\n\n";
    struct Case
    {
        const char* name;
        Lines writes;
        std::string body;
        std::string summary;
    };
    // Only levels 2 and 3 are collected, in the order written, each followed by an empty line. The
    // closing totals name errors first whatever that order was, and they appear even if nothing
    // was collected.
    const std::vector<Case> cases = {
        {"one warning and one error",
         {{"w1\n", 2}, {"e1\n", 3}, {"n\n", 1}, {"d\n", 0}, {"", -2}, {"", -1}},
         "(!) w1\n<!> e1\n( ) n\n(d) d\n",
         head + "hh:mm:ss [WARNING] w1\n\nhh:mm:ss [ERROR] e1\n\n\nTarn version 0.23 - 1 error(s), 1 "
                "warning(s)\n"},
        {"nothing collected",
         {{"n\n", 1}},
         "( ) n\n",
         head + "\nTarn version 0.23 - 0 error(s), 0 warning(s)\n"},
        {"two errors",
         {{"e1\n", 3}, {"e2\n", 3}},
         "<!> e1\n<!> e2\n",
         head + "hh:mm:ss [ERROR] e1\n\nhh:mm:ss [ERROR] e2\n\n\nTarn version 0.23 - 2 error(s), 0 "
                "warning(s)\n"},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        const std::string file = "summary" + std::to_string(++number) + ".txt";
        // Taken before the writer exists, and its counterpart after the writer is gone, so each
        // clock reading in the summary must lie between the two.
        const std::string from = Strftime(std::time(nullptr), "%H:%M:%S");
        {
            // The summary is written when the writer is destroyed, so this scope has to close
            // before the file is read.
            CLogFileWriter writer(file, kTarnVersionText, true);
            for (const Line& w : c.writes)
                writer.Write(w.first, w.second);
        }
        const std::string to = Strftime(std::time(nullptr), "%H:%M:%S");
        EXPECT_EQ(c.body + c.summary, MaskClock(Body(ReadFile(file)), from, to)) << c.name;
    }

    // Without the flag nothing is added.
    {
        CLogFileWriter writer("plain.txt", kTarnVersionText, false);
        writer.Write("e\n", 3);
    }
    EXPECT_EQ("<!> e\n", Body(ReadFile("plain.txt")));
}

TEST(LogListenerForFile, ReplacedWriterWritesItsSummary)
{
    tarn::test::ScratchDir scratch;
    CLogListenerForFile listener("first.txt", kTarnVersionText, true);
    listener.Print("bad\n", 3);
    listener.Print("meh\n", 0);
    // Replacing the file ends the first writer, which adds its summary at that moment; the
    // listener itself is still alive when first.txt is read.
    listener.SetFile("second.txt", kTarnVersionText, false);
    const std::string first = ReadFile("first.txt");
    const std::string tail = "Tarn version 0.23 - 1 error(s), 0 warning(s)\n";
    // Guards the subtraction below, which is unsigned and would wrap round for a shorter file.
    ASSERT_GE(first.size(), tail.size());
    EXPECT_EQ(tail, first.substr(first.size() - tail.size())) << first;
    EXPECT_EQ(std::string::npos, first.find("meh")) << "below the minimum level of 1";
}

} // namespace
