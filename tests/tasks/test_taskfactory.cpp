// The task factory: task types, started tasks by name, the messages for unknown names, ownership.
#include "tests/tasks/programsupport.h"

#include "tests/support/files.h"
#include "tests/support/scratch.h"

#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ctaskregistrar.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarn;
using namespace tarn::test;

namespace
{

// A type registered by a static registration object, before main runs.
class StaticProbeTask : public ProbeTask
{
};
// The pointer is null, so its static type is all it can tell the registrar: which class to create
// for the name "staticprobe".
CTaskRegistrar s_registerStaticProbe("staticprobe", static_cast<StaticProbeTask*>(nullptr));

// Each test gets a new fixture object, but the call record and the factory and kernel singletons
// live on between tests in one process. So SetUp empties the record and registers the probe types
// again, and TearDown resets the tasks.
class TaskFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare the whole record, so one call left by an earlier test would fail them.
        Calls().clear();
        RegisterProbeTypes();
        // The test for stopped tasks calls ResetTasks in mid-test and goes on using this pointer,
        // so ResetTasks has to leave the factory object in place.
        factory = CTaskFactory::GetSingletonPtr();
    }
    void TearDown() override { ResetTasks(); }
    CTaskFactory* factory = nullptr;
};

} // namespace

TEST_F(TaskFactoryTest, UnknownNamesLogTheirErrorLines)
{
    // The expected message is built from this same string, so a message cut short at any length
    // fails the comparison.
    const std::string longName(5000, 'n');
    // Lives on the stack and is never started, so RemoveTask has to find that it holds no such
    // task and leave the object alone.
    SilentTask stranger;
    struct Case
    {
        const char* what;
        std::function<void()> call;
        // All lines the call logs, in order. Stopping an unknown task gives two: the trace line of
        // StopTask comes first, then the error.
        std::vector<std::string> expected;
    } cases[] = {
        {"start",
         [&] { EXPECT_FALSE(factory->StartTask("gfx", "gfx", 100, nullptr)); },
         {"[ERROR] Trying to start a task gfx that doesn't exist."}},
        {"pause",
         [&] { factory->PauseTask("Ghost"); },
         {"[ERROR] Trying to pause a task Ghost that doesn't exist."}},
        {"resume",
         [&] { factory->ResumeTask("Ghost"); },
         {"[ERROR] Trying to resume a task Ghost that doesn't exist."}},
        {"stop",
         [&] { factory->StopTask("Ghost"); },
         {"CTaskFactory::StopTask() called", "[ERROR] Trying to stop a task Ghost that doesn't exist."}},
        {"command",
         [&] { EXPECT_FALSE(factory->CommandToTask("Nobody", "Hello(1)")); },
         {"[ERROR] Sorry the namespace or task Nobody doesn't exist."}},
        {"remove",
         [&] { factory->RemoveTask(&stranger); },
         {"[ERROR] You tried to remove a task that doesn't exist."}},
        // Names typed in scripts can be far longer than the logger's formatting buffer.
        {"long name",
         [&] { factory->PauseTask(longName); },
         {"[ERROR] Trying to pause a task " + longName + " that doesn't exist."}},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case, so its lines hold just what this one call logs.
        LogRecorder log;
        c.call();
        EXPECT_EQ(c.expected, log.lines) << c.what;
    }
}

TEST_F(TaskFactoryTest, StartTaskGivesTheNameAndPriorityAndStartsWithTheArguments)
{
    CParameterList args;
    args.AddNumber(800);
    args.AddString("x");
    ASSERT_TRUE(factory->StartTask("probe", "Main", 5, &args));
    ASSERT_TRUE(factory->StartTask("probe", "Plain", 7, nullptr));

    CTask* main = factory->FindTask("Main");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ("Main", main->GetName());
    EXPECT_EQ(5, main->GetPriority());
    // ProbeTask records StartWithArgs but not Start, so Main leaves the one entry although two
    // tasks were started. at() throws if nothing was recorded, where [] would read past the end.
    EXPECT_EQ("Main.args(800,x)", Calls().at(0));
    // Without arguments the kernel calls Start, not StartWithArgs.
    EXPECT_EQ(1u, Calls().size());
    EXPECT_EQ(7, factory->FindTask("Plain")->GetPriority());
}

TEST_F(TaskFactoryTest, NamesAreCaseSensitive)
{
    ASSERT_TRUE(factory->StartTask("probe", "Audio", 100, nullptr));
    EXPECT_NE(nullptr, factory->FindTask("Audio"));
    EXPECT_EQ(nullptr, factory->FindTask("audio"));
    LogRecorder log;
    // The lines above test the name of a started task, this one the name of a type: "probe" is
    // registered, "Probe" is not, and the message repeats the name as it was typed.
    EXPECT_FALSE(factory->StartTask("Probe", "x", 100, nullptr));
    EXPECT_EQ(std::vector<std::string>{"[ERROR] Trying to start a task Probe that doesn't exist."},
              log.lines);
}

TEST_F(TaskFactoryTest, ATakenNameKeepsTheFirstTaskAndTheFactoryOwnsBoth)
{
    ASSERT_TRUE(factory->StartTask("probe", "Twin", 1, nullptr));
    CTask* first = factory->FindTask("Twin");
    // A taken name is no failure: StartTask returns true and the second task runs, but FindTask
    // goes on returning the first.
    ASSERT_TRUE(factory->StartTask("probe", "Twin", 2, nullptr));
    EXPECT_EQ(first, factory->FindTask("Twin"));

    // Both were started and both run.
    CKernel::GetSingletonPtr()->RunOnce();
    EXPECT_EQ("Twin.update Twin.update", JoinCalls(Calls()));

    // The unreachable one is the factory's too: purging killed tasks deletes both.
    Calls().clear();
    // Killing and deleting are two steps, and the purge has to come second. The expected record
    // shows both tasks stopped before either is deleted.
    CKernel::GetSingletonPtr()->KillAllTasks();
    factory->PurgeKilledTasks();
    EXPECT_EQ("Twin.stop Twin.stop Twin.deleted Twin.deleted", JoinCalls(Calls()));
    EXPECT_EQ(nullptr, factory->FindTask("Twin"));
}

namespace
{

// Set back to 0 before each case, so the task started ahead of the script is #1 and one the script
// starts is #2.
int s_serials = 0;

// Says which task a line reached: "#1" for the first of this type, "#2" for the next.
class SerialProbeTask : public ProbeTask
{
public:
    SerialProbeTask() : mySerial(++s_serials) {}
    bool ExecuteCommand(const std::string& line) override
    {
        // Recorded before the line is passed on, so the serial stands right before the call it
        // belongs to, as in "#2 Audio.Hello(1)".
        Calls().push_back("#" + std::to_string(mySerial));
        return ProbeTask::ExecuteCommand(line);
    }

private:
    int mySerial;
};

} // namespace

// No kernel pass runs between the lines of a script, so the name must be free as soon as stoptask
// returns, not only after a later purge.
TEST_F(TaskFactoryTest, AStoppedTaskIsReachedByNameNoMoreAndANewTaskTakesItsName)
{
    const std::string gone = "[ERROR] Sorry the namespace or task Audio doesn't exist.";
    // Each script starts with one Audio, serial #1, already running. In the first case the script
    // stops #1 and starts #2, so Hello(1) has to reach #2.
    struct Case
    {
        const char* script;
        std::string calls;
        std::vector<std::string> errors;
    } cases[] = {
        {"stoptask(Audio)\nstarttask(serial, Audio)\nAudio::Hello(1)\n",
         "Audio.stop Audio.args() #2 Audio.Hello(1)",
         {}},
        {"stoptask(Audio)\nAudio::Hello(1)\n", "Audio.stop", {gone}},
        {"stoptask(Audio)\nstarttask(serial, Audio)\nstoptask(Audio)\nAudio::Hello(1)\n",
         "Audio.stop Audio.args() Audio.stop",
         {gone}},
        {"stoptask(Audio)\nstoptask(Audio)\n",
         "Audio.stop",
         {"[ERROR] Trying to stop a task Audio that doesn't exist."}},
        // A live task keeps its name.
        {"starttask(serial, Audio)\nAudio::Hello(1)\n", "Audio.args() #1 Audio.Hello(1)", {}},
    };
    ScratchDir dir;
    for (const Case& c : cases)
    {
        // Without the reset the Audio left by the case before would still hold the name, and the
        // task started below could not be reached by it.
        ResetTasks();
        RegisterProbeTypes();
        factory->Register<SerialProbeTask>("serial", nullptr);
        s_serials = 0;
        WriteFile("script.txt", c.script);
        CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine("starttask(serial, Audio)", false);
        // Drops the start of the first Audio, so the expected calls begin with what the script
        // does.
        Calls().clear();
        LogRecorder log;
        CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine("load(script.txt)", false);
        EXPECT_EQ(c.calls, JoinCalls(Calls())) << c.script;
        std::vector<std::string> errors;
        // Keeps the lines that begin with [ERROR]; others, such as the trace line StopTask logs,
        // do not count here.
        for (const std::string& line : log.lines)
            if (line.rfind("[ERROR]", 0) == 0)
                errors.push_back(line);
        EXPECT_EQ(c.errors, errors) << c.script;
    }
}

TEST_F(TaskFactoryTest, PauseAndResumeMoveTheTaskBetweenTheKernelsLists)
{
    // Keeps the running list from running empty.
    ASSERT_TRUE(factory->StartTask("silent", "Keep", 200, nullptr));
    ASSERT_TRUE(factory->StartTask("probe", "P", 100, nullptr));
    factory->PauseTask("P");
    CKernel::GetSingletonPtr()->RunOnce();
    // P was paused before its first update, so only Keep has run.
    EXPECT_EQ("Keep.update", JoinCalls(Calls()));
    factory->ResumeTask("P");
    CKernel::GetSingletonPtr()->RunOnce();
    // The record is not cleared between the passes, so the first Keep.update is from the pass
    // above. In the second pass P (100) runs before Keep (200): the lower priority number goes
    // first.
    EXPECT_EQ("Keep.update P.update Keep.update", JoinCalls(Calls()));
}

TEST_F(TaskFactoryTest, ATaskWithoutConsoleTakesNoLineAndLogsNothing)
{
    ASSERT_TRUE(factory->StartTask("silent", "S", 100, nullptr));
    LogRecorder log;
    // The same false as for an unknown name, but without the error line: the task exists and just
    // does not take the command.
    EXPECT_FALSE(factory->CommandToTask("S", "Hello"));
    EXPECT_TRUE(log.lines.empty()) << log.Text();
}

TEST_F(TaskFactoryTest, TheFirstCreatorOfATypeStays)
{
    // Registers a second class under a name already in use. The call must change nothing, so the
    // task started next is still a ProbeTask.
    factory->Register<SilentTask>("probe", nullptr);
    ASSERT_TRUE(factory->StartTask("probe", "P", 100, nullptr));
    EXPECT_NE(nullptr, dynamic_cast<ProbeTask*>(factory->FindTask("P")));
}

TEST_F(TaskFactoryTest, AStaticRegistrationMakesTheTypeStartable)
{
    // The fixture's TearDown calls ResetTasks after each test, so when tests share a process the
    // static registration has to outlast it: the registrar's constructor runs only once.
    ASSERT_TRUE(factory->StartTask("staticprobe", "SP", 100, nullptr));
    EXPECT_NE(nullptr, dynamic_cast<StaticProbeTask*>(factory->FindTask("SP")));
}

TEST_F(TaskFactoryTest, RemoveTaskForgetsTheNameWithoutDeleting)
{
    ASSERT_TRUE(factory->StartTask("probe", "P", 100, nullptr));
    CTask* task = factory->FindTask("P");
    factory->RemoveTask(task);
    EXPECT_EQ(nullptr, factory->FindTask("P"));
    // The kernel still holds the task after the factory has forgotten it. The update shows that it
    // was neither stopped nor deleted.
    CKernel::GetSingletonPtr()->RunOnce();
    EXPECT_EQ("P.update", JoinCalls(Calls()));
}

TEST_F(TaskFactoryTest, TaskLibrariesOfAnyNameLoadSilently)
{
    LogRecorder log;
    // Unknown names and the empty name are among them: none may log a line.
    for (const char* library : {"sdl", "sdl_mixer", "SDL", "nosuch", ""})
        LoadTaskLibrary(library);
    EXPECT_TRUE(log.lines.empty()) << log.Text();
}
