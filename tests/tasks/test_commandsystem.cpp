// The command system: the root console with the basic commands, echo, namespace routing, load.
#include "tests/support/files.h"
#include "tests/tasks/programsupport.h"

#include "tarn/tasks/basiccommands.h"
#include "tarn/tasks/ckernel.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Each test runs lines in a console and compares up to three traces: the text the line returns,
// the log lines, and the calls that probe tasks leave in the shared Calls list. SetUp empties that
// list, registers the probe types and fetches the root console; TearDown resets the tasks. Run
// passes no echo, so a log entry comes from the command itself, not from the line being repeated.
// Tests clear Calls again where earlier events would be in the way.
class CommandSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Calls().clear();
        RegisterProbeTypes();
        console = CCommandSystem::GetSingletonPtr()->GetBasicConsole();
    }
    void TearDown() override { ResetTasks(); }
    std::string Run(const std::string& line) { return console->ExecuteLine(line, false); }

    // Borrowed from the command system and fetched again for every test; nothing here deletes it.
    CConsole* console = nullptr;
};

using tarn::test::WriteFile;

} // namespace

TEST_F(CommandSystemTest, TheRootConsoleHasTheBasicCommandsInAnyCase)
{
    EXPECT_EQ(console, CCommandSystem::GetSingletonPtr()->GetBasicConsole());
    // Lookup ignores case, so each command is tried in lower case and in a mixed or upper
    // spelling.
    for (const char* name : {"quit", "load", "taskload", "starttask", "pausetask", "resumetask", "stoptask",
                             "QUIT", "Load", "TaskLoad", "StartTask", "PAUSETASK", "ResumeTask", "stopTask"})
        EXPECT_NE(nullptr, console->FindCommand(name)) << name;
    // A new console has none of them.
    std::unique_ptr<CConsole> other(CCommandSystem::GetSingletonPtr()->NewConsole());
    EXPECT_EQ(nullptr, other->FindCommand("quit"));
}

TEST_F(CommandSystemTest, BasicCommandsWithoutAStringFirstGiveTheirErrorText)
{
    const std::string load = "Error: Load() You need to give a filename as a parameter.";
    const std::string taskload = "Error: TaskLoad() You need to give a task library name as a parameter.";
    const std::string start =
        "Error: StartTask( tasktype, taskname, priority ) requires atleast one parameter.";
    const std::string pause = "Error: PauseTask( taskname ) requires atleast one parameter.";
    const std::string resume = "Error: ResumeTask( taskname ) requires atleast one parameter.";
    const std::string stop = "Error: StopTask( taskname ) requires atleast one parameter.";
    // Only the first argument is looked at for the name: taskload(1, sdl) and starttask(7, probe)
    // fail although a usable string comes second. The error is the line's result and is not
    // logged.
    struct Case
    {
        const char* line;
        std::string expected;
    } cases[] = {
        {"load", load},         {"load()", load},         {"load(5)", load},
        {"taskload", taskload}, {"taskload()", taskload}, {"taskload(1, sdl)", taskload},
        {"starttask", start},   {"starttask()", start},   {"starttask(7, probe)", start},
        {"pausetask", pause},   {"pausetask()", pause},   {"pausetask(3)", pause},
        {"resumetask", resume}, {"resumetask()", resume}, {"resumetask(3)", resume},
        {"stoptask", stop},     {"stoptask()", stop},     {"stoptask(3)", stop},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        EXPECT_EQ(c.expected, Run(c.line)) << "line " << c.line;
        EXPECT_TRUE(log.lines.empty()) << "line " << c.line << " logged " << log.Text();
    }
    EXPECT_TRUE(Calls().empty()) << JoinCalls(Calls());
}

TEST_F(CommandSystemTest, QuitSaysByeByeWhateverItIsGiven)
{
    for (const char* line : {"quit", "Quit()", "QUIT(1, x)"})
        EXPECT_EQ("bye bye", Run(line)) << line;
}

TEST_F(CommandSystemTest, StartTaskReadsTypeNamePriorityAndStartUpArguments)
{
    // The cases share one factory, so each uses a name of its own. Fractions are cut toward zero:
    // 2.9 gives 2 and -2.9 gives -2. What follows type, name and priority goes to the task, as 800
    // and six hundred do for P1. For P6 the string 1e9 is no priority, so that stays 100.
    struct Case
    {
        const char* line;
        const char* type;
        const char* name;
        int priority;
        const char* startEvent;
    } cases[] = {
        {"starttask(probe)", "probe", "probe", 100, "probe.args()"},
        {"starttask(probe, Named)", "probe", "Named", 100, "Named.args()"},
        // A number in second place is the priority.
        {"starttask(quitter, 5)", "quitter", "quitter", 5, "quitter.args()"},
        {"starttask(probe, P1, 7, 800, \"six hundred\")", "probe", "P1", 7, "P1.args(800,six hundred)"},
        {"starttask(probe, P2, 2.9)", "probe", "P2", 2, "P2.args()"},
        {"starttask(probe, P3, -2.9)", "probe", "P3", -2, "P3.args()"},
        // Out of the int range: clamped. An exponent makes a string, which is a start-up argument.
        {"starttask(probe, P4, 99999999999)", "probe", "P4", INT_MAX, "P4.args()"},
        {"starttask(probe, P5, -99999999999)", "probe", "P5", INT_MIN, "P5.args()"},
        {"starttask(probe, P6, 1e9)", "probe", "P6", 100, "P6.args(1e9)"},
    };
    for (const Case& c : cases)
    {
        Calls().clear();
        EXPECT_EQ(std::string(c.type) + " started", Run(c.line)) << c.line;
        CTask* task = CTaskFactory::GetSingletonPtr()->FindTask(c.name);
        ASSERT_NE(nullptr, task) << c.line;
        EXPECT_EQ(c.priority, task->GetPriority()) << c.line;
        EXPECT_EQ(c.startEvent, JoinCalls(Calls())) << c.line;
    }
}

TEST_F(CommandSystemTest, StartTaskOfAnUnknownTypeFailsAndAWaitingTaskStillCountsAsStarted)
{
    LogRecorder log;
    EXPECT_EQ("failed to start nosuch", Run("starttask(nosuch)"));
    EXPECT_EQ(std::vector<std::string>{"[ERROR] Trying to start a task nosuch that doesn't exist."},
              log.lines);
    // The result says only that the task exists and can be found, not that the kernel updates it.
    EXPECT_EQ("waiter started", Run("starttask(waiter)"));
    EXPECT_NE(nullptr, CTaskFactory::GetSingletonPtr()->FindTask("waiter"));
}

TEST_F(CommandSystemTest, PauseResumeAndStopReachTheNamedTask)
{
    Run("starttask(silent, Keep, 200)"); // keeps the running list from running empty
    Run("starttask(probe, P)");
    // Drops the start events, so that the list below holds only updates and the stop.
    Calls().clear();
    EXPECT_EQ("", Run("pausetask(P)"));
    CKernel::GetSingletonPtr()->RunOnce();
    EXPECT_EQ("", Run("resumetask(P)"));
    CKernel::GetSingletonPtr()->RunOnce();
    EXPECT_EQ("", Run("stoptask(P)"));
    CKernel::GetSingletonPtr()->RunOnce();
    // One pass per step. Paused, P is missing; resumed, its default priority of 100 puts it ahead
    // of Keep's 200; stopped, it gets one stop and no further update.
    EXPECT_EQ("Keep.update P.update Keep.update P.stop Keep.update", JoinCalls(Calls()));
}

TEST_F(CommandSystemTest, ALineAddressedToATaskReachesItsConsole)
{
    Run("starttask(probe, Audio)");
    Run("starttask(silent, Mute)");
    // Both failures return the same text, and the log tells them apart: audio matches no task, as
    // task names keep their case, while Mute exists but does not take the line, which logs
    // nothing.
    struct Case
    {
        const char* line;
        std::string result;
        std::string event;
        std::vector<std::string> log;
    } cases[] = {
        // The task's own result stays inside the task.
        {"Audio::Hello(\"a.wav\", 2)", "", "Audio.Hello(a.wav,2)", {}},
        {"Audio::Hello", "", "Audio.Hello", {}},
        {"audio::Hello",
         "No namespace named space\n",
         "",
         {"[ERROR] Sorry the namespace or task audio doesn't exist."}},
        {"Mute::Hello", "No namespace named space\n", "", {}},
    };
    for (const Case& c : cases)
    {
        Calls().clear();
        LogRecorder log;
        EXPECT_EQ(c.result, Run(c.line)) << c.line;
        EXPECT_EQ(c.event, JoinCalls(Calls())) << c.line;
        EXPECT_EQ(c.log, log.lines) << c.line;
    }
}

TEST_F(CommandSystemTest, EchoWritesTheOuterLineAndANonEmptyResult)
{
    // In the last case the joined result holds 1 and 2, each with its line end, so it logs as 1, 2
    // and an empty line.
    struct Case
    {
        const char* line;
        std::vector<std::string> log;
    } cases[] = {
        {"quit", {"quit", "bye bye"}},
        // An empty result adds no line of its own.
        {"taskload(nosuch)", {"taskload(nosuch)"}},
        {"pausetask(Ghost)",
         {"pausetask(Ghost)", "[ERROR] Trying to pause a task Ghost that doesn't exist."}},
        {"load()", {"load()", "Error: Load() You need to give a filename as a parameter."}},
        // The pieces run without echo; the joined result ends in its own line ends.
        {"x = 1; y = 2", {"x = 1; y = 2", "1", "2", ""}},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        // Calls the console directly, because Run turns echo off.
        console->ExecuteLine(c.line, true);
        EXPECT_EQ(c.log, log.lines) << c.line;
    }
}

TEST_F(CommandSystemTest, LoadRunsTheScriptInTheRootConsoleWhicheverConsoleAsked)
{
    ScratchDir dir;
    // One line ends in CR LF and the other in LF alone, and w takes its 42 from v, so the lines
    // must run in order.
    WriteFile("vars.txt", "v = 42\r\nw = v\n");
    std::unique_ptr<CConsole> other(CCommandSystem::GetSingletonPtr()->NewConsole());
    // The root console's own command is lent to a second console, so the load is asked for there
    // while the variables land in the root.
    other->AddCommand("load", console->FindCommand("load"));

    EXPECT_EQ("", other->ExecuteLine("load(vars.txt)", false));
    EXPECT_EQ("42", console->GetVariable("v"));
    EXPECT_EQ("42", console->GetVariable("w"));
    EXPECT_EQ("", other->GetVariable("v"));
    // A missing script runs nothing and says nothing.
    LogRecorder log;
    EXPECT_EQ("", Run("load(missing.txt)"));
    EXPECT_TRUE(log.lines.empty()) << log.Text();
}

TEST_F(CommandSystemTest, ScriptsLoadingThemselvesStopAtTheNestingLimit)
{
    ScratchDir dir;
    WriteFile("self.txt", "n = deeper\nload(self.txt)\n");
    WriteFile("a.txt", "load(b.txt)\n");
    WriteFile("b.txt", "load(a.txt)\n");
    struct Case
    {
        const char* line;
        const char* file;
    } cases[] = {{"load(self.txt)", "self.txt"}, {"load(a.txt)", "a.txt"}};
    for (const Case& c : cases)
    {
        LogRecorder log;
        EXPECT_EQ("", Run(c.line)) << c.line;
        // Exactly one error for the whole chain: only the innermost load is refused, and the ones
        // around it end without a message. Loading a.txt and b.txt by turns puts a.txt at depths
        // 1, 3, 5 and so on, so the refusal falls on an odd depth; were it even, b.txt would be
        // named.
        const std::vector<std::string> expected = {
            std::string("[ERROR] Load() scripts nested too deep, not loading ") + c.file};
        EXPECT_EQ(expected, log.lines) << c.line;
    }
    // After the limit the console works as before.
    EXPECT_EQ("bye bye", Run("quit"));
}
