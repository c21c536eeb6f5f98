// The debug task: its start, the frame-rate text, the four commands and their argument rules, the input
// tools, the console window's close poll, and its stop (also from a line typed in its own console); with two
// debug tasks, the commands and the backquote binding go back to the first when the second stops.
#include "tarn/debug/cassertrecord.h"
#include "tarn/gfx/cdraghandlesprite.h"
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/font/ctextsprite.h"
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/cfakethread.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/tasks/ctaskkeyboard.h"
#include "tarn/tasks/task_debug/cconsolewindow.h"
#include "tarn/tasks/task_debug/cplaybackmouse.h"
#include "tarn/tasks/task_debug/crecordmouse.h"
#include "tarn/tasks/task_debug/ctaskdebug.h"
#include "tarn/tasks/task_debug/debugcommands.h"
#include "tarn/ui/ctextinputwidget.h"
#include "tarn/ui/cwindowwidget.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/cparameter.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tests/support/files.h"
#include "tests/support/keyevents.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"
#include "tests/ui/uisupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace tarn
{
namespace test
{
namespace
{

// Compared with the log character for character, so a change in the command's wording has to be
// made here as well. The tests add the "|" that the recorder puts after each line.
const char* const kBanAssertsError = "BanAsserts - command, need atleast on parameter. 1 = ban assert dialog "
                                     "box, 0 = allow assert dialog box.";
// Shares the piece "command, " with the other two messages, which a later test searches for to
// catch whichever of them appears.
const char* const kRecordInputError =
    "RecordInput -command, requires atleast one parameter, the file recording is saved to.";
// Differs from the recorder's message only in the command's name, so a mix-up of the two commands
// shows up in that word alone.
const char* const kPlaybackInputError =
    "PlaybackInput -command, requires atleast one parameter, the file recording is saved to.";

// Does no work. It is there for its place in the list of fake threads, where it holds up the walk
// for those after it.
class NeverStarted : public CFakeThread
{
public:
    void Update() override {}
};

// "record", "playback", or "" for none.
std::string ToolKind(IDebugInputHelper* tool)
{
    // Null is asked for first, because a dynamic_cast of null gives null as well and would end up
    // as "other".
    return !tool                                 ? ""
           : dynamic_cast<CRecordMouse*>(tool)   ? "record"
           : dynamic_cast<CPlaybackMouse*>(tool) ? "playback"
                                                 : "other";
}

// Gives each test a desktop, the data link and a scratch directory, since the tests write and read
// files by relative names.
class DebugTask : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_EQ(0, symlink((std::string(TARN_SOURCE_DIR) + "/data").c_str(), "data"));
        Desktop();
    }
    void TearDown() override
    {
        // The switch is global, so a test that bans asserts would otherwise leave them banned for
        // the tests after it.
        g_ignoreAllAsserts = false;
        WidgetTest::TearDown();
    }

    ScratchDir dir;
};

// Start builds the text, its backdrop and the drag handle, but no console window. That one is made
// by the first ToggleConsole, so GetConsoleWindow() can be null in a running task.
TEST_F(DebugTask, StartMakesTheConsoleAndTheDraggableFrameRateText)
{
    CTaskDebug task;
    ASSERT_TRUE(task.Start());
    ASSERT_NE(nullptr, task.GetConsole());
    for (const char* name : {"ToggleConsole", "BanAsserts", "RecordInput", "PlaybackInput"})
        EXPECT_NE(nullptr, task.GetConsole()->FindCommand(name)) << name;
    CTextSprite* fps = task.GetFpsSprite();
    ASSERT_NE(nullptr, fps);
    EXPECT_EQ(RectText(CRect(0, 0, 75, 20)), RectText(fps->GetRect()));
    // Text and backdrop have neighbouring z values, -6 and -5, over the same 75 x 20 rectangle, so
    // no other whole z fits between them.
    EXPECT_EQ(-6, fps->GetZ());
    EXPECT_EQ("", fps->GetText());
    ASSERT_NE(nullptr, fps->GetBackdrop());
    EXPECT_EQ(RectText(CRect(0, 0, 75, 20)), RectText(fps->GetBackdrop()->GetRect()));
    EXPECT_EQ(128, fps->GetBackdrop()->GetAlpha());
    EXPECT_EQ(-5, fps->GetBackdrop()->GetZ());
    // Looks for the very same sprite by address; a second sprite with equal text wouldn't count.
    const std::list<CSprite*>& shown = CScreenLayer::GetSingletonPtr()->GetVisibleSprites();
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), fps)) << "in the screen layer";
    ASSERT_NE(nullptr, task.GetFpsDragHandle());
    EXPECT_EQ(fps, task.GetFpsDragHandle()->GetTarget());
    EXPECT_EQ(nullptr, task.GetConsoleWindow()) << "no console window until ToggleConsole";
    task.Stop();
}

// The update that completes a second is counted in it: those at 0, 200, 400, 600, 800 and 1000
// make 6, and those at 1500, 1999 and 2000 make 3. Until the first second is over the text is
// empty, and between seconds the old one stays.
TEST_F(DebugTask, TheFrameRateTextCountsTheUpdatesOfEachSecond)
{
    CTaskDebug task;
    ASSERT_TRUE(task.Start());
    struct Step
    {
        types::ticks time;
        std::string text; // after the update at that time
    };
    const std::vector<Step> steps = {{0, ""},          {200, ""},        {400, ""},
                                     {600, ""},        {800, ""},        {1000, "Fps: 6"},
                                     {1500, "Fps: 6"}, {1999, "Fps: 6"}, {2000, "Fps: 3"}};
    for (const Step& s : steps)
    {
        // Sets the time itself and doesn't add to it, so the steps can be read as points in time.
        clock->Set(s.time);
        task.Update();
        EXPECT_EQ(s.text, task.GetFpsSprite()->GetText()) << "at " << s.time << " ms";
    }
    task.Stop();
}

// The number is cut towards zero and anything but 0 bans: 2.5 becomes 2 and bans, while 0.9 and
// -0.5 become 0 and allow.
TEST_F(DebugTask, BanAssertsSetsTheSwitchFromTheTruncatedNumber)
{
    CTaskDebug task;
    ASSERT_TRUE(task.Start());
    struct Case
    {
        std::string line;
        bool before;
        bool after;
        bool message;
    };
    // The three calls without a number differ. A string logs the error and also turns the switch
    // on, the bare name logs the error and leaves the switch, and empty brackets do neither. The
    // pairs from both starting values show that the switch is really left alone. The number of 301
    // digits has to ban too, although converting it straight to int would be undefined in C++.
    const std::vector<Case> cases = {
        {"BanAsserts(0)", true, false, false},
        {"BanAsserts(1)", false, true, false},
        {"BanAsserts(2.5)", false, true, false},
        {"BanAsserts(0.9)", true, false, false},
        {"BanAsserts(-0.5)", true, false, false},
        {"BanAsserts(1" + std::string(300, '0') + ")", false, true, false},
        {"BanAsserts(\"x\")", false, true, true},
        {"BanAsserts", false, false, true},
        {"BanAsserts", true, true, true},
        {"BanAsserts()", true, true, false},
        {"BanAsserts()", false, false, false},
    };
    // 1e300 as the console reads numbers (digits, signs and points only): far beyond the int range.
    for (const Case& c : cases)
    {
        // Set anew for each case, so no result depends on the line before it.
        g_ignoreAllAsserts = c.before;
        CLogRecorder log;
        // True means that the line was taken, not that its arguments were good; the cases with an
        // error answer true as well.
        EXPECT_TRUE(task.ExecuteCommand(c.line));
        EXPECT_EQ(c.after, g_ignoreAllAsserts) << c.line << " from " << c.before;
        EXPECT_EQ(c.message ? std::string(kBanAssertsError) + "|" : "", log.Text()) << c.line;
        if (c.message)
        {
            // Compares the whole list of levels, so it also proves that there was exactly one log
            // entry.
            EXPECT_EQ(std::vector<int>{3}, log.levels) << c.line << ": at error level";
        }
    }
    task.Stop();
}

// The task has one place for an input tool, and a good command puts a new one there, whichever
// kind was in it. A command with a wrong argument leaves the tool alone: the last case still finds
// the recorder.
TEST_F(DebugTask, TheFileCommandsNeedAStringAndReplaceEachOthersTool)
{
    // The player needs a file to read, so it is written before the task runs any line.
    WriteFile("played.txt", "1\n");
    CTaskDebug task;
    ASSERT_TRUE(task.Start());
    struct Case
    {
        std::string line;
        std::string message; // "" when it acts
        const char* tool;    // after it: "record", "playback", or "" for none
    };
    // Unlike BanAsserts, empty brackets are an error here. A number is refused too and isn't
    // turned into a file name.
    const std::vector<Case> cases = {
        {"RecordInput", kRecordInputError, ""},
        {"RecordInput(5)", kRecordInputError, ""},
        {"RecordInput()", kRecordInputError, ""},
        {"PlaybackInput", kPlaybackInputError, ""},
        {"PlaybackInput(5)", kPlaybackInputError, ""},
        {"RecordInput(\"recorded.txt\")", "", "record"},
        {"PlaybackInput(\"played.txt\")", "", "playback"},
        {"RecordInput(\"recorded.txt\")", "", "record"},
        {"PlaybackInput(2)", kPlaybackInputError, "record"},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        EXPECT_TRUE(task.ExecuteCommand(c.line)) << c.line;
        EXPECT_EQ(c.message.empty() ? "" : c.message + "|", log.Text()) << c.line;
        EXPECT_EQ(c.tool, ToolKind(task.GetInputTool())) << c.line;
    }
    // The player that the second recorder replaced gave the engine clock back to real time.
    auto* player = dynamic_cast<CPlaybackMouse*>(task.GetInputTool());
    EXPECT_EQ(nullptr, player);
    // Sent through the dispatcher as a real mouse move would be, so the recorder is reached only
    // if it has registered itself there.
    CInputDispatcher::GetSingletonPtr()->MouseMove(7, 8, 0, 0);
    // The file is read while the recorder is still running, so an event has to be in it without
    // waiting for Stop. The line break in the searched text keeps "7 8" from matching "7 80".
    EXPECT_NE(std::string::npos, ReadFile("recorded.txt").find(" mm 7 8\n")) << "the recorder listens";
    task.Stop();
    EXPECT_EQ(nullptr, task.GetInputTool());
    // With the recorder gone this move must reach nobody. A recorder still registered would add it
    // to the file or be called after its deletion.
    CInputDispatcher::GetSingletonPtr()->MouseMove(9, 9, 0, 0);
    EXPECT_EQ(std::string::npos, ReadFile("recorded.txt").find(" mm 9 9\n")) << "Stop deleted the recorder";
}

// The command deletes an open window at once, while the window's own Close only marks it. The task
// looks at that mark in Update, so a window closed by its button lives until the next one.
TEST_F(DebugTask, ToggleConsoleOpensAndClosesAndTheCloseButtonClosesAtTheNextUpdate)
{
    CTaskDebug task;
    ASSERT_TRUE(task.Start());
    EXPECT_TRUE(task.ExecuteCommand("ToggleConsole"));
    ASSERT_NE(nullptr, task.GetConsoleWindow());
    ASSERT_NE(nullptr, task.GetConsoleWindow()->GetWindow()) << "open";
    // The object from GetConsoleWindow() stays when its window goes, which is why the next line
    // may still ask it for the window.
    EXPECT_TRUE(task.ExecuteCommand("ToggleConsole(1, 2)")) << "arguments are ignored";
    EXPECT_EQ(nullptr, task.GetConsoleWindow()->GetWindow()) << "closed";
    task.ExecuteCommand("ToggleConsole");
    task.GetConsoleWindow()->GetWindow()->Close();
    task.Update();
    EXPECT_EQ(nullptr, task.GetConsoleWindow()->GetWindow()) << "the update's poll closed it";
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty());
    // Leaves the console open on purpose, so that Stop has a window to clean up.
    task.ExecuteCommand("ToggleConsole");
    EXPECT_NE(nullptr, task.GetConsoleWindow()->GetWindow()) << "a new one";
    task.Stop();
    EXPECT_EQ(nullptr, task.GetConsoleWindow());
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty()) << "Stop closed the console";
}

// A stopped task still answers true for every line. It has no console any more to run them, so not
// even the argument errors are logged.
TEST_F(DebugTask, AfterStopLinesAreAcceptedAndDoNothing)
{
    CTaskDebug task;
    ASSERT_TRUE(task.Start());
    // Kept only to look for its address in the layer's list after Stop; the sprite is deleted by
    // then and must not be used through it.
    CTextSprite* fps = task.GetFpsSprite();
    task.Stop();
    EXPECT_EQ(nullptr, task.GetFpsSprite()) << "the frame-rate text went with its drag handle";
    EXPECT_EQ(nullptr, task.GetFpsDragHandle());
    const std::list<CSprite*>& shown = CScreenLayer::GetSingletonPtr()->GetVisibleSprites();
    EXPECT_EQ(shown.end(), std::find(shown.begin(), shown.end(), fps));
    EXPECT_EQ(nullptr, task.GetConsole());
    CLogRecorder log;
    for (const char* line :
         {"ToggleConsole", "BanAsserts(1)", "RecordInput(\"r.txt\")", "PlaybackInput(\"r.txt\")"})
    {
        EXPECT_TRUE(task.ExecuteCommand(line)) << line;
    }
    EXPECT_EQ(nullptr, task.GetConsoleWindow());
    EXPECT_EQ(nullptr, task.GetInputTool());
    EXPECT_FALSE(g_ignoreAllAsserts);
    EXPECT_EQ("", log.Text());
}

// Both tasks share one set of command objects, and each of these holds a pointer to the task it
// acts on. The task started last gets them, so the stop of the first may clear only pointers that
// name the first.
TEST_F(DebugTask, OneDebugTasksStopLeavesAnothersCommandsAlone)
{
    CTaskDebug* first = new CTaskDebug;
    CTaskDebug* second = new CTaskDebug;
    ASSERT_TRUE(first->Start());
    ASSERT_TRUE(second->Start()); // the shared commands now reach the second
    std::vector<CDebugTaskCommand*> commands;
    // The objects are fetched while the second task has a console; they are looked at again after
    // both tasks have given theirs up.
    for (const char* name : {"ToggleConsole", "RecordInput", "PlaybackInput"})
        commands.push_back(dynamic_cast<CDebugTaskCommand*>(second->GetConsole()->FindCommand(name)));
    first->Stop();
    for (CDebugTaskCommand* c : commands)
    {
        // Null here would mean that the command wasn't found or is of another type, and the next
        // line would then use a null pointer.
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(second, c->GetTask()) << "the first's stop left the second's pointers";
    }
    second->ExecuteCommand("ToggleConsole");
    ASSERT_NE(nullptr, second->GetConsoleWindow());
    second->Stop();
    // The first was stopped before the second, so there is no running task for the commands to go
    // back to.
    for (CDebugTaskCommand* c : commands)
        EXPECT_EQ(nullptr, c->GetTask()) << "the second's stop cleared them";
    // Deletes the task the commands pointed to last. Running them afterwards shows that no pointer
    // to it was left behind.
    delete second;
    CParameterList args;
    args.AddString("r.txt");
    for (CDebugTaskCommand* c : commands)
    {
        // Given a good argument, so the empty answer comes from the missing task and not from the
        // argument check.
        EXPECT_EQ("", c->Execute(&args)) << "a command of no task does nothing";
    }
    delete first;
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty());
}

// "tool=record console=open asserts=banned": what the task's commands changed.
std::string DebugState(CTaskDebug* task)
{
    // Says "none" where ToolKind gives "", so the state text has no empty field.
    const std::string kind = task->GetInputTool() ? ToolKind(task->GetInputTool()) : "none";
    // Two things can be null: the console object before the first toggle, and its window whenever
    // the console is closed. The order of the && keeps the second question from being asked of a
    // null object.
    const bool open = task->GetConsoleWindow() && task->GetConsoleWindow()->GetWindow();
    // The assert switch is global, so this part is the same for every task it is asked of.
    return "tool=" + kind + " console=" + (open ? "open" : "closed") +
           " asserts=" + (g_ignoreAllAsserts ? "banned" : "allowed");
}

// The reverse of the test before: here the task that took over the commands stops first, and they
// have to return to the one still running. Both the typed lines and the key binding go by the name
// "debug", so both must reach the first task again.
TEST_F(DebugTask, AfterASecondDebugTaskStopsTheFirstKeepsItsCommandsAndTheBackquote)
{
    WriteFile("played.txt", "1\n");
    CTaskFactory* factory = CTaskFactory::GetSingletonPtr();
    CConsole* root = CCommandSystem::GetSingletonPtr()->GetBasicConsole();
    CTaskKeyboard keyboard;
    ASSERT_TRUE(keyboard.Start());
    keyboard.ExecuteCommand("bind( \"backquote\", \"debug::ToggleConsole\", 4 )");
    ASSERT_TRUE(factory->StartTask("debug", "debug", 60, nullptr));
    ASSERT_TRUE(factory->StartTask("debug", "debug2", 60, nullptr));
    auto* first = dynamic_cast<CTaskDebug*>(factory->FindTask("debug"));
    auto* second = dynamic_cast<CTaskDebug*>(factory->FindTask("debug2"));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // Taken from the first task's console while both run. They are the shared objects, used again
    // at the end when both tasks are gone.
    std::vector<ICommand*> commands;
    for (const char* name : {"ToggleConsole", "BanAsserts", "RecordInput", "PlaybackInput"})
        commands.push_back(first->GetConsole()->FindCommand(name));
    // Stops the task but doesn't delete it, so second may still be asked for its state below. The
    // deletion comes with PurgeKilledTasks.
    factory->StopTask("debug2");
    ASSERT_EQ(nullptr, second->GetConsole()) << "the second stopped";

    struct Case
    {
        std::string line; // in the root console, or "`" for a press of the backquote key
        std::string state;
    };
    // The states build up from case to case, since all of them act on the same task. The two
    // presses of the key close and reopen the console that the typed line opened.
    const std::vector<Case> cases = {
        {"debug::RecordInput( \"recorded.txt\" )", "tool=record console=closed asserts=allowed"},
        {"debug::PlaybackInput( \"played.txt\" )", "tool=playback console=closed asserts=allowed"},
        {"debug::BanAsserts( 1 )", "tool=playback console=closed asserts=banned"},
        {"debug::ToggleConsole", "tool=playback console=open asserts=banned"},
        {"`", "tool=playback console=closed asserts=banned"},
        {"`", "tool=playback console=open asserts=banned"},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        if (c.line == "`")
        {
            // Presses and releases key 96, the backquote. The keyboard task acts on it in its
            // Update, so without the next line the binding wouldn't run.
            FeedKeys("d96 u96");
            keyboard.Update();
        }
        else
            root->ExecuteLine(c.line, false);
        const std::string state = DebugState(first);
        EXPECT_EQ(c.state, state) << c.line << ": expected " << c.state << ", got " << state;
        // A piece of all three argument errors. It would turn up if a command had run without its
        // argument.
        EXPECT_EQ(std::string::npos, log.Text().find("command, ")) << c.line << ": " << log.Text();
    }
    // Only the global switch differs from a fresh task; with no tool and no console, nothing was
    // done through the second.
    EXPECT_EQ("tool=none console=closed asserts=banned", DebugState(second)) << "nothing reached the second";

    // Stopping and killing come before the purge, which deletes the tasks. From there on first and
    // second point to deleted objects and aren't used again.
    factory->StopTask("debug");
    CKernel::GetSingletonPtr()->KillAllTasks();
    CTaskFactory::GetSingletonPtr()->PurgeKilledTasks();
    keyboard.Stop();
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty()) << "the first's stop closed it";
    // Both tasks are deleted: the shared commands reach neither.
    CParameterList args;
    args.AddString("r.txt");
    for (ICommand* command : commands)
    {
        ASSERT_NE(nullptr, command);
        // Run both without and with an argument, as these are two different functions and either
        // could still follow an old task pointer.
        command->Execute();
        command->Execute(&args);
    }
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty());
    // access gives 0 for a file that exists, so any other value means that no recorder got as far
    // as making its file.
    EXPECT_NE(0, access("r.txt", F_OK)) << "no recorder was made";
}

// The typed line stops the very task whose console is running it. The task has to let go of the
// console at once, but the window must last until the Return is finished, because its input widget
// is still on the call stack.
TEST_F(DebugTask, AStopTypedIntoTheConsoleDeletesItWithinAFewPasses)
{
    // Made before the task starts. As it holds up the walk, the console left behind can't count on
    // a fake thread to delete it.
    NeverStarted* paused = new NeverStarted; // the fake-thread walk halts at it
    ASSERT_TRUE(CTaskFactory::GetSingletonPtr()->StartTask("debug", "debug", 60, nullptr));
    CTaskDebug* task = dynamic_cast<CTaskDebug*>(CTaskFactory::GetSingletonPtr()->FindTask("debug"));
    ASSERT_NE(nullptr, task);
    task->ExecuteCommand("ToggleConsole");
    // Taken before the stop, since the task answers null for it afterwards.
    CConsoleWindow* console = task->GetConsoleWindow();
    ASSERT_NE(nullptr, console);
    ui::SetFocusWidget(console->GetInput());
    Type("stoptask(debug)", 13);
    EXPECT_EQ(nullptr, task->GetConsoleWindow()) << "the task let go of it";
    EXPECT_FALSE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty()) << "kept through the line";
    // Three is an upper limit for the test, not an exact count: the window may go in any of these
    // passes.
    for (int pass = 0; pass < 3; ++pass)
        CKernel::GetSingletonPtr()->RunOnce();
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty()) << "gone after the passes";
    // The stopped task object is still there, so it can be given a line. It must not open a new
    // console that nobody would close.
    EXPECT_TRUE(task->ExecuteCommand("ToggleConsole"));
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty())
        << "the stopped task's lines do nothing";
    CKernel::GetSingletonPtr()->KillAllTasks();
    CTaskFactory::GetSingletonPtr()->PurgeKilledTasks();
    // Kills the paused thread and walks the list once more, so that it doesn't hold up the walks
    // of later tests.
    paused->Kill();
    CFakeThread::UpdateAll(0);
}

// The same command that deletes the window when run from outside only closes it when typed into
// that window, as the line is still running there. The task's next Update finds the mark and
// deletes it.
TEST_F(DebugTask, ATypedToggleOnlyClosesTheWindowAndTheNextUpdateDeletesIt)
{
    ASSERT_TRUE(CTaskFactory::GetSingletonPtr()->StartTask("debug", "debug", 60, nullptr));
    CTaskDebug* task = dynamic_cast<CTaskDebug*>(CTaskFactory::GetSingletonPtr()->FindTask("debug"));
    ASSERT_NE(nullptr, task);
    task->ExecuteCommand("ToggleConsole");
    ui::SetFocusWidget(task->GetConsoleWindow()->GetInput());
    Type("debug::ToggleConsole", 13);
    // An ASSERT, because the next line calls the window. It also shows that the window is still
    // there after the Return.
    ASSERT_NE(nullptr, task->GetConsoleWindow()->GetWindow());
    EXPECT_TRUE(task->GetConsoleWindow()->GetWindow()->IsClosed());
    task->Update();
    EXPECT_EQ(nullptr, task->GetConsoleWindow()->GetWindow());
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty());
    // The task belongs to the factory and not to this test, so it has to be killed and purged here
    // or it would still exist in the next one.
    CKernel::GetSingletonPtr()->KillAllTasks();
    CTaskFactory::GetSingletonPtr()->PurgeKilledTasks();
}

} // namespace
} // namespace test
} // namespace tarn
