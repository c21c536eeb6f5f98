// The application object: the start-up script, the main loop until no running task is left, shutdown.
#include "tests/tasks/programsupport.h"

#include "tarn/tasks/capplication.h"
#include "tarn/tasks/ckernel.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tarn;
using namespace tarn::test;

namespace
{

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Calls().clear();
        RegisterProbeTypes();
    }
    void TearDown() override { ResetTasks(); }
    // Runs the program's life with this start-up script (none when null); the main loop's result.
    int RunProgram(const char* script)
    {
        if (script)
        {
            std::ofstream out("autoexec.txt", std::ios::binary);
            out << script;
        }
        CApplication application(0, nullptr);
        return application.Run();
    }

    ScratchDir dir;
};

} // namespace

TEST_F(ApplicationTest, TheMainLoopRunsUntilNoRunningTaskIsLeft)
{
    struct Case
    {
        const char* what;
        const char* script;
        std::string events;
    } cases[] = {
        {"no script", nullptr, ""},
        {"empty script", "", ""},
        // A waiting task keeps nothing alive, gets no update and no Stop.
        {"waiting task only", "starttask(waiter, W)\n", ""},
        // A running task keeps the loop alive until quit; quit ends it after that pass.
        {"running task until quit", "starttask(quitter, Q)\nstarttask(waiter, W)\n",
         "Q.update Q.update Q.update Q.quit=bye bye Q.stop"},
        // Quit in the script: one pass in priority order, then one Stop each in list order.
        {"quit in the script",
         "starttask(probe, A)\r\nstarttask(probe, B, 50)\r\nstarttask(waiter, W)\r\nquit\r\n",
         "B.update A.update B.stop A.stop"},
    };
    for (const Case& c : cases)
    {
        Calls().clear();
        std::remove("autoexec.txt");
        EXPECT_EQ(0, RunProgram(c.script)) << c.what;
        // Start events are not of interest here.
        std::string events;
        for (const std::string& e : Calls())
            if (e.find(".args") == std::string::npos)
                events += (events.empty() ? "" : " ") + e;
        EXPECT_EQ(c.events, events) << c.what;
    }
}

TEST_F(ApplicationTest, ShutdownDeletesTheKernelAndTheCommandSystemButNoTask)
{
    const std::string quitFirst = "x = 5\nstarttask(probe, P)\nstarttask(waiter, W)\nquit\n";
    EXPECT_EQ(0, RunProgram(quitFirst.c_str()));
    EXPECT_EQ("P.args() W.args() P.update P.stop", JoinCalls(Calls()));
    // The tasks are still the factory's: P, stopped at the quit, is reached by name no more, W (never
    // stopped) still is; the kernel is a fresh one that knows none of them (the old one listed W as
    // waiting), and so is the root console.
    EXPECT_EQ(nullptr, CTaskFactory::GetSingletonPtr()->FindTask("P"));
    EXPECT_NE(nullptr, CTaskFactory::GetSingletonPtr()->FindTask("W"));
    EXPECT_EQ(nullptr, CKernel::GetSingletonPtr()->FindTask("W"));
    EXPECT_EQ("", CCommandSystem::GetSingletonPtr()->GetBasicConsole()->GetVariable("x"));
}

TEST_F(ApplicationTest, ScriptResultsAreDroppedNotLogged)
{
    LogRecorder log;
    EXPECT_EQ(0, RunProgram("x = 5\nquit\nload()\n"));
    // The logger was deleted at shutdown: the recorder saw everything before it.
    EXPECT_TRUE(log.lines.empty()) << log.Text();
    log.Detach();
}

TEST_F(ApplicationTest, SDLMainRunsTheProgramAndReturnsZero)
{
    std::ofstream("autoexec.txt") << "starttask(probe, P)\nquit\n";
    EXPECT_EQ(0, SDL_main(0, nullptr));
    EXPECT_EQ("P.args() P.update P.stop", JoinCalls(Calls()));
}
