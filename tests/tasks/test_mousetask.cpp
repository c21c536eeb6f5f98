// The mouse task's commands against a recording cursor controller.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/tasks/ctaskmouse.h"
#include "tarn/tasks/mousecommands.h"
#include "tarn/utils/console/cconsole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarn;

namespace
{

// Logs the cursor calls it receives as text. It registers itself when built and sets the
// dispatcher's controller to null when destroyed, so the dispatcher keeps no pointer to a dead
// object. Only one may live at a time: the end of either would unregister the other.
class RecordingController : public ICursorController
{
public:
    RecordingController() { CInputDispatcher::GetSingletonPtr()->SetCursorController(this); }
    ~RecordingController() override { CInputDispatcher::GetSingletonPtr()->SetCursorController(nullptr); }

    void ShowCursor() override { Add("show"); }
    void HideCursor() override { Add("hide"); }
    void SetCursor(int kind) override { Add("cursor" + std::to_string(kind)); }
    void GrabInput(bool grab) override { Add(grab ? "grab" : "release"); }

    // The calls since the last Take, joined.
    std::string Take()
    {
        std::string out;
        // The swap empties the log in the same step, so the next Take starts from nothing.
        out.swap(myCalls);
        return out;
    }

private:
    void Add(const std::string& call) { myCalls += (myCalls.empty() ? "" : " ") + call; }
    std::string myCalls;
};

} // namespace

// Checks both the text a command answers and the call that arrives at the controller. Rows that
// answer an error expect no call at all.
TEST(MouseCommands, ActThroughTheDispatcherAndAnswerTheirTexts)
{
    const std::string needsParameter =
        "[ERROR] Needs a parameter to define to what we change our cursor( like arrow, cross, text... )";
    const std::string unknownType = "[ERROR] Could not recognize your cursor type";
    const std::string needsNumber = "[ERROR] Input need to be of number";
    // "CursorChangeTo" without brackets and with empty ones give different errors. A string that
    // is no known name, wrong case included, is no error and gives cursor 0. For CaptureInput the
    // number is cut to a whole one: 0.5 becomes 0 and releases, while -1 and a value too big for
    // 32 bits grab.
    struct Case
    {
        const char* line;
        std::string result;
        const char* calls;
    } cases[] = {
        {"CursorHide", "", "hide"},
        {"CursorHide( 1, \"x\" )", "", "hide"},
        {"CursorShow", "", "show"},
        {"CursorShow()", "", "show"},
        {"CursorChangeTo( \"cursor_none\" )", "", "cursor0"},
        {"CursorChangeTo( \"cursor_arrow\" )", "", "cursor1"},
        {"CursorChangeTo( \"cursor_cross\" )", "", "cursor2"},
        {"CursorChangeTo( \"cursor_text\" )", "", "cursor3"},
        {"CursorChangeTo( \"cursor_hand\" )", "", "cursor4"},
        {"CursorChangeTo( \"cursor_busy\" )", "", "cursor5"},
        {"CursorChangeTo( \"cursor_resize_horizontal\" )", "", "cursor6"},
        {"CursorChangeTo( \"cursor_resize_vertical\" )", "", "cursor7"},
        {"CursorChangeTo( \"cursor_resize_diagonal1\" )", "", "cursor8"},
        {"CursorChangeTo( \"cursor_resize_diagonal2\" )", "", "cursor9"},
        {"CursorChangeTo( \"cursor_Hand\" )", "", "cursor0"},
        {"CursorChangeTo( \"hand\" )", "", "cursor0"},
        {"CursorChangeTo", needsParameter, ""},
        {"CursorChangeTo( 4 )", unknownType, ""},
        {"CursorChangeTo()", unknownType, ""},
        {"CaptureInput( 1 )", "", "grab"},
        {"CaptureInput( 0 )", "", "release"},
        {"CaptureInput( 0.5 )", "", "release"},
        {"CaptureInput( -1 )", "", "grab"},
        {"CaptureInput( 100000000000 )", "", "grab"},
        {"CaptureInput", needsNumber, ""},
        {"CaptureInput()", needsNumber, ""},
        {"CaptureInput( \"x\" )", needsNumber, ""},
    };
    RecordingController controller;
    CConsole console;
    CCursorHideCommand hide;
    CCursorShowCommand show;
    CCursorChangeToCommand changeTo;
    CCaptureInputCommand capture;
    console.AddCommand("CursorHide", &hide);
    console.AddCommand("CursorShow", &show);
    console.AddCommand("CursorChangeTo", &changeTo);
    console.AddCommand("CaptureInput", &capture);
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.result, console.ExecuteLine(c.line, false)) << c.line;
        // Taking the calls in every row also keeps them out of the next row's result.
        EXPECT_EQ(c.calls, controller.Take()) << c.line;
    }
}

TEST(MouseTask, WaitsWithItsCommandsAndIgnoresLinesAfterItsStop)
{
    // Must be registered before the first line is sent, or the calls would have nowhere to be
    // recorded.
    RecordingController controller;
    ASSERT_TRUE(CTaskFactory::GetSingletonPtr()->StartTask("mouse", "mouse", 100, nullptr));
    CTask* task = CTaskFactory::GetSingletonPtr()->FindTask("mouse");
    ASSERT_NE(nullptr, task);
    // StartTask answered true although Start answers false: a false start leaves the task waiting,
    // and it still takes lines, as the calls below show.
    EXPECT_FALSE(task->Start()) << "the mouse task waits";

    CConsole* root = CCommandSystem::GetSingletonPtr()->GetBasicConsole();
    EXPECT_EQ("", root->ExecuteLine("mouse::CursorChangeTo( \"cursor_hand\" )", false));
    // The same line gives an error text when run in a console directly; sent through the task, the
    // root console gets an empty string.
    EXPECT_EQ("", root->ExecuteLine("mouse::CursorChangeTo", false)) << "results stay in the task";
    root->ExecuteLine("mouse::CaptureInput( 1 )", false);
    root->ExecuteLine("mouse::CursorHide", false);
    // Three calls for four lines, since the one without a parameter fails before it reaches the
    // controller.
    EXPECT_EQ("cursor4 grab hide", controller.Take());

    CTaskFactory::GetSingletonPtr()->StopTask("mouse");
    // The pointer is used after the stop, so this relies on StopTask leaving the object alive. The
    // line is still answered with true, but no call reaches the controller.
    EXPECT_TRUE(task->ExecuteCommand("CursorShow"));
    root->ExecuteLine("mouse::CursorShow", false);
    EXPECT_EQ("", controller.Take());
}

TEST(MouseTask, CursorCallsWithoutAControllerDoNothing)
{
    // No controller is registered at this point: this test builds none, and those of the other
    // tests unregister themselves. True therefore means that the line was taken, not that a cursor
    // changed.
    CTaskMouse task;
    task.Start();
    EXPECT_TRUE(task.ExecuteCommand("CursorChangeTo( \"cursor_hand\" )"));
    EXPECT_TRUE(task.ExecuteCommand("CaptureInput( 1 )"));
}
