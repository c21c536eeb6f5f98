// The real program in a scratch folder: its log, its exit status and its output files.
#include "tests/e2e/programrun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>

#include <sys/stat.h>

using namespace tarn::test;

namespace
{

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
        // Nothing but start-up lines, and the header patterns know the header.
        EXPECT_EQ("", LogBody(result)) << c.what;
        ASSERT_GE(StartupLineCount(result.log), LogHeaderPatterns().size()) << c.what << ":\n"
                                                                            << Joined(result.log);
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
    EXPECT_EQ(Joined(expected), LogBody(result));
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
        EXPECT_EQ(Joined(expected), LogBody(result)) << c.what;
    }
}

TEST(Program, AScriptThatLoadsItselfStopsWithAnErrorLine)
{
    ProgramRun run;
    const ProgramResult result = run.Run("load(autoexec.txt)\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("( ) [ERROR] Load() scripts nested too deep, not loading autoexec.txt\n", LogBody(result));
}

TEST(Program, SelfLoadsOnOneLineAreBoundedInTotal)
{
    // A top-level line causes at most 256 loads; each further load is refused with the depth error line.
    // Every granted load runs the line again, which tries k loads: k + 256 k tries, 256 granted.
    struct Case
    {
        int loadsPerLine;
        size_t refused;
    } cases[] = {{2, 2 + 2 * 256 - 256}, {4, 4 + 4 * 256 - 256}};
    for (const Case& c : cases)
    {
        std::string line;
        for (int i = 0; i < c.loadsPerLine; ++i)
            line += std::string(i ? ";" : "") + "load(autoexec.txt)";
        ProgramRun run;
        const ProgramResult result = run.Run((line + "\n").c_str());
        EXPECT_EQ(0, result.status) << c.loadsPerLine << " loads";
        const std::vector<std::string> body = BodyLines(result);
        EXPECT_EQ(c.refused, body.size())
            << c.loadsPerLine << " loads: expected " << c.refused << " lines, got " << body.size();
        for (const std::string& l : body)
            ASSERT_EQ("( ) [ERROR] Load() scripts nested too deep, not loading autoexec.txt", l);
    }
}

TEST(Program, OnlyRegularFilesRunAsScripts)
{
    // A FIFO would block the start-up, a device would never end: each runs nothing and is named in the
    // log; a missing file runs nothing silently.
    ProgramRun run;
    ASSERT_EQ(0, mkfifo(run.File("pipe").c_str(), 0600));
    mkdir(run.File("folder").c_str(), 0755);
    const ProgramResult result = run.Run("load(pipe)\n"
                                         "load(\"/dev/zero\")\n"
                                         "load(\"/dev/urandom\")\n"
                                         "load(folder)\n"
                                         "load(missing.txt)\n"
                                         "pausetask(After)\n"
                                         "quit\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("<!> Not a regular file: pipe\n"
              "<!> Not a regular file: /dev/zero\n"
              "<!> Not a regular file: /dev/urandom\n"
              "<!> Not a regular file: folder\n"
              "( ) [ERROR] Trying to pause a task After that doesn't exist.\n",
              LogBody(result));
}

TEST(Program, ScriptsWithAByteOrderMarkOrAVeryLongLineRun)
{
    struct Case
    {
        const char* what;
        std::string script;
        std::string expected;
    };
    const std::string ghostError = "( ) [ERROR] Trying to pause a task Ghost that doesn't exist.\n";
    const std::vector<Case> cases = {
        {"byte-order mark", "\xEF\xBB\xBFpausetask(Ghost)\r\nquit\r\n", ghostError},
        // Splitting is linear: a million empty arguments are cut in well under the timeout.
        {"a million commas", "pausetask(Ghost" + std::string(1000000, ',') + ")\nquit\n", ghostError},
        // Two million are cut at 1 MiB with the closing parenthesis: no arguments, no error line.
        {"two million commas", "pausetask(Ghost" + std::string(2000000, ',') + ")\nquit\n", ""},
        // A line is cut after 1 MiB: the closing parenthesis is lost, so the command gets no arguments.
        {"line over 1 MiB", "pausetask(" + std::string(1 << 20, ' ') + "Ghost)\npausetask(Next)\nquit\n",
         "( ) [ERROR] Trying to pause a task Next that doesn't exist.\n"},
    };
    for (const Case& c : cases)
    {
        ProgramRun run;
        const ProgramResult result = run.Run(c.script.c_str());
        EXPECT_EQ(0, result.status) << c.what;
        EXPECT_EQ(c.expected, LogBody(result)) << c.what;
    }
}

TEST(Program, RunsInAWorkingFolderWithALongPath)
{
    std::string folder;
    for (int i = 0; i < 6; ++i)
        folder += std::string(i ? "/" : "") + std::string(200, 'd');
    ProgramRun run(folder);
    ASSERT_GT(run.Folder().size(), 1200u);
    run.WriteFile("other.txt", "pausetask(Loaded)\n");
    const ProgramResult result = run.Run("load(other.txt)\nquit\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("( ) [ERROR] Trying to pause a task Loaded that doesn't exist.\n", LogBody(result));
}

TEST(Program, LongNamesAreLoggedWhole)
{
    ProgramRun run;
    const std::string name(3000, 'x');
    const ProgramResult result = run.Run(("starttask(" + name + ")\n").c_str());
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("( ) [ERROR] Trying to start a task " + name + " that doesn't exist.\n", LogBody(result));
}

TEST(Program, SIGTERMAndSIGINTQuitWithZeroWhateverTasksRun)
{
    // Without an event task nothing reads SDL's events, so a signal must not become one.
    const std::string video = "taskload(sdl)\n"
                              "starttask(window, window, 1000, 64, 48, 32)\n"
                              "starttask(gfx)\n";
    const std::string audio = "taskload(sdl_mixer)\n"
                              "starttask(audio, Audio)\n";
    struct Case
    {
        const char* what;
        std::string script;
        int signal;
        bool draws; // the signal waits for the first frame, else for the script's end
    } cases[] = {
        {"window, gfx and audio", video + audio, SIGTERM, true},
        {"window, gfx and audio", video + audio, SIGINT, true},
        {"the event task stopped", video + "starttask(event)\n" + audio + "stoptask(event)\n", SIGTERM, true},
        {"the event task running", video + "starttask(event)\n" + audio, SIGINT, true},
        {"audio alone", audio, SIGTERM, false},
    };
    for (const Case& c : cases)
    {
        ProgramRun run;
        run.Launch((c.script + "pausetask(Last)\n").c_str());
        ASSERT_TRUE(run.WaitForLogLine("task Last that doesn't exist")) << c.what;
        // The screen layer's first frame logs this: the tasks are at work in the main loop.
        if (c.draws)
        {
            ASSERT_TRUE(run.WaitForLogLine("drawing all")) << c.what;
        }
        const ProgramResult result = run.Stop(c.signal);
        EXPECT_EQ(0, result.status) << c.what << ", signal " << c.signal;
        // The whole log is there, whatever the frames added after the script.
        EXPECT_NE(std::string::npos,
                  LogBody(result).find("( ) [ERROR] Trying to pause a task Last that doesn't exist.\n"))
            << c.what << ":\n"
            << LogBody(result);
    }
}

// The run's timeout counts the program's processor time: a script that never quits is ended once the
// program has used it (status 124), not by a backstop of the clock, however busy the machine.
TEST(Program, ARunThatNeverQuitsEndsAtItsLimitOfProcessorTime)
{
    const unsigned seconds = 6;
    ProgramRun run;
    run.SetTimeout(seconds);
    const ProgramResult result = run.Run("taskload(sdl_mixer)\nstarttask(audio, Audio)\n");
    EXPECT_EQ(124, result.status);
    // The kernel's accounting is sampled: a little under the limit still is the limit.
    EXPECT_GE(result.cpuSeconds, 0.9 * seconds)
        << "expected the processor limit to end it, got the backstop after " << result.cpuSeconds << " s";
}
