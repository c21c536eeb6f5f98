// The real program in a scratch folder: its log, its exit status and its output files.
#include "tests/e2e/programrun.h"

#include <gtest/gtest.h>

#include <regex>

using namespace tarn::test;

namespace
{

const size_t HeaderLines = 5;

// The log after its header.
std::vector<std::string> Body(const ProgramResult& result)
{
    if (result.log.size() < HeaderLines)
        return {};
    return std::vector<std::string>(result.log.begin() + HeaderLines, result.log.end());
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

} // namespace

TEST(Program, EveryRunWritesTheLogHeaderAndAnEmptyOrMissingScriptEndsAtOnce)
{
    struct Case
    {
        const char* what;
        const char* script;
    } cases[] = {{"missing script", nullptr}, {"empty script", ""}, {"blank lines", "\n\n\r\n"}};
    const std::string dashes(62, '-');
    for (const Case& c : cases)
    {
        ProgramRun run;
        const ProgramResult result = run.Run(c.script);
        EXPECT_EQ(0, result.status) << c.what;
        ASSERT_EQ(HeaderLines, result.log.size()) << c.what << ":\n" << Joined(result.log);
        EXPECT_EQ("( ) " + dashes, result.log[0]) << c.what;
        EXPECT_TRUE(std::regex_match(
            result.log[1],
            std::regex(R"(\( \) New log created on [A-Z][a-z]{2},[A-Z][a-z]{2} \d\d,\d\d:\d\d [AP]M)")))
            << c.what << ": got " << result.log[1];
        EXPECT_EQ("( ) Using Tarn version 0.23", result.log[2]) << c.what;
        EXPECT_EQ(0u, result.log[3].find("( ) Build in ")) << c.what << ": got " << result.log[3];
        EXPECT_NE(std::string::npos, result.log[3].find(" at ")) << c.what << ": got " << result.log[3];
        EXPECT_EQ("( ) " + dashes, result.log[4]) << c.what;
        // Empty output files are removed at exit.
        EXPECT_FALSE(run.Exists("stdout.txt")) << c.what;
        EXPECT_FALSE(run.Exists("stderr.txt")) << c.what;
    }
}

TEST(Program, UnknownTasksAndNamespacesGiveTheirErrorLines)
{
    ProgramRun run;
    // The SDL task types exist only once their library is loaded.
    const ProgramResult result = run.Run("starttask(window)\n"
                                         "starttask(gfx, 5)\n"
                                         "taskload(sdl)\n"
                                         "taskload(sdl_mixer)\n"
                                         "pausetask(Ghost)\n"
                                         "resumetask(Ghost)\n"
                                         "stoptask(Ghost)\n"
                                         "Audio::PlayEffect(\"hit.wav\")\n"
                                         "quit\n");
    EXPECT_EQ(0, result.status);
    const std::vector<std::string> expected = {
        "( ) [ERROR] Trying to start a task window that doesn't exist.",
        "( ) [ERROR] Trying to start a task gfx that doesn't exist.",
        "( ) [ERROR] Trying to pause a task Ghost that doesn't exist.",
        "( ) [ERROR] Trying to resume a task Ghost that doesn't exist.",
        "( ) CTaskFactory::StopTask() called",
        "( ) [ERROR] Trying to stop a task Ghost that doesn't exist.",
        "( ) [ERROR] Sorry the namespace or task Audio doesn't exist.",
    };
    EXPECT_EQ(Joined(expected), Joined(Body(result)));
    EXPECT_FALSE(run.Exists("stdout.txt"));
    EXPECT_FALSE(run.Exists("stderr.txt"));
}

TEST(Program, CommentsCompoundLinesVariablesAndLoadWorkWithEitherLineEnd)
{
    const std::vector<std::string> script = {
        "// pausetask(Commented)",
        "pausetask(One); pausetask(Two)",
        "pausetask(Three) // pausetask(Four)",
        "who = Five",
        "pausetask(who)",
        "load(other.txt)",
        "  pausetask( \"Last one\" )  ",
    };
    const std::vector<std::string> expected = {
        "( ) [ERROR] Trying to pause a task One that doesn't exist.",
        "( ) [ERROR] Trying to pause a task Two that doesn't exist.",
        "( ) [ERROR] Trying to pause a task Three that doesn't exist.",
        "( ) [ERROR] Trying to pause a task Five that doesn't exist.",
        "( ) CTaskFactory::StopTask() called",
        "( ) [ERROR] Trying to stop a task Five that doesn't exist.",
        "( ) [ERROR] Trying to pause a task Last one that doesn't exist.",
    };
    struct Case
    {
        const char* what;
        const char* lineEnd;
    } cases[] = {{"LF", "\n"}, {"CRLF", "\r\n"}};
    for (const Case& c : cases)
    {
        ProgramRun run;
        // The loaded script reads the caller's variable: both run in the root console.
        run.WriteFile("other.txt", std::string("stoptask(who)") + c.lineEnd);
        std::string text;
        for (const std::string& line : script)
            text += line + c.lineEnd;
        const ProgramResult result = run.Run(text.c_str());
        EXPECT_EQ(0, result.status) << c.what;
        EXPECT_EQ(Joined(expected), Joined(Body(result))) << c.what;
    }
}

TEST(Program, AScriptThatLoadsItselfStopsWithAnErrorLine)
{
    ProgramRun run;
    const ProgramResult result = run.Run("load(autoexec.txt)\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("( ) [ERROR] Load() scripts nested too deep, not loading autoexec.txt\n", Joined(Body(result)));
}

TEST(Program, LongNamesAreLoggedWhole)
{
    ProgramRun run;
    const std::string name(3000, 'x');
    const ProgramResult result = run.Run(("starttask(" + name + ")\n").c_str());
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("( ) [ERROR] Trying to start a task " + name + " that doesn't exist.\n", Joined(Body(result)));
}
