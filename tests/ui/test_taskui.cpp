// The ui task through the input dispatcher's calls: sizes, mouse events, key events, the keyboard
// listener role, and stopping it from inside its own event handling.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/inputdevice/ckeyboard.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/csystemconsole.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/ui/ctaskui.h"
#include "tarn/ui/ctextinputwidget.h"
#include "tarn/ui/cwindowwidget.h"
#include "tarn/utils/signalslot/cslot.h"
#include "tests/ui/uisupport.h"

namespace tarn
{
namespace test
{
namespace
{

using ui::CTaskUI;
using ui::CTextInputWidget;

// A key binding that journals "bound <key>".
class JournalKey : public CKeyboardListener
{
public:
    bool Fire(int key) override
    {
        Calls().push_back("bound " + std::to_string(key));
        return false;
    }
};

// Runs "stoptask(ui)" in the basic console when Return is pressed.
class Stopper : public CSlotTarget
{
public:
    // This runs as a slot inside the input widget's own event handling, so the desktop that the
    // command takes down is still in use further up the call stack. The journal entry is written
    // first, so it stands whatever the command does.
    void Stop()
    {
        Calls().push_back("stop");
        CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine("stoptask(ui)", false);
    }
};

class TaskUI : public WidgetTest
{
protected:
    // The dispatcher gets its size after the base fixture is ready and before a test starts the
    // task; the first test expects a 640 by 480 desktop right after Start().
    void SetUp() override
    {
        WidgetTest::SetUp();
        Dispatcher()->Resize(640, 480);
    }

    static CInputDispatcher* Dispatcher() { return CInputDispatcher::GetSingletonPtr(); }

    // The input spans x 10 to 210 and y 10 to 26, so the tests' click at (20, 15) hits it and the
    // one at (400, 400) misses.
    CTextInputWidget* Input()
    {
        return new CTextInputWidget(CDesktopWidget::GetSingletonPtr(), CRect(10, 10, 200, 16), false, "input",
                                    "", "");
    }

    // A click through the dispatcher.
    static void Click(int x, int y)
    {
        // The button calls take no position, so the move has to come first to put the press at (x,
        // y).
        Dispatcher()->MouseMove(x, y, 0, 0);
        Dispatcher()->MouseButtonDown(kLeftButton);
        Dispatcher()->MouseButtonUp(kLeftButton);
    }

    static void Key(int key, char c)
    {
        Dispatcher()->KeyDown(key, c);
        Dispatcher()->KeyUp(key, c);
    }
};

TEST_F(TaskUI, StartSizesTheDesktopAndResizesFollow)
{
    CTaskUI task;
    EXPECT_TRUE(task.Start());
    // Both bases of the task have a GetPriority(), so the casts pick one. Setting 50 on the CTask
    // side must leave the keyboard side at 5, which decides the bindings that come before the
    // task.
    static_cast<CTask&>(task).SetPriority(50);
    CDesktopWidget* desktop = CDesktopWidget::GetSingletonPtr();
    EXPECT_EQ(RectText(CRect(0, 0, 640, 480)), RectText(desktop->GetRect()));
    ui::CWindowWidget* window = new ui::CWindowWidget(desktop, CRect(10, 10, 300, 200), false, "w", "");
    // Maximized before the resize, so the window has to grow with the desktop instead of keeping
    // its 300 by 200.
    window->ToggleMaximize();
    Dispatcher()->Resize(800, 600);
    EXPECT_EQ(RectText(CRect(0, 0, 800, 600)), RectText(desktop->GetRect()));
    EXPECT_EQ(RectText(CRect(0, 0, 800, 600)), RectText(window->GetRect()));
    // The keyboard listener's priority is its own.
    EXPECT_EQ(5, static_cast<CKeyboardListener&>(task).GetPriority());
    EXPECT_EQ(50, static_cast<CTask&>(task).GetPriority());
    task.Stop();
}

TEST_F(TaskUI, MouseEventsCarryThePositionAndButtons)
{
    CTaskUI task;
    task.Start();
    JournalWidget* w = new JournalWidget(CDesktopWidget::GetSingletonPtr(), CRect(0, 0, 100, 100), "w");
    (void)w;
    struct Probe : public JournalWidget
    {
        using JournalWidget::JournalWidget;
        // Writes type@x,y/buttons. The cast relies on the test sending nothing but mouse input.
        void OnEvent(CWidgetEvent& event) override
        {
            CMouseEvent& m = static_cast<CMouseEvent&>(event);
            Calls().push_back(std::to_string(event.GetType()) + "@" + std::to_string(m.GetPoint().x) + "," +
                              std::to_string(m.GetPoint().y) + "/" + std::to_string(m.GetButtons()));
        }
    };
    // Created after "w" at the same corner, so it lies in front and takes the events; the expected
    // journal has no entry from "w".
    new Probe(CDesktopWidget::GetSingletonPtr(), CRect(0, 0, 50, 50), "probe");
    Dispatcher()->MouseButtonDown(kLeftButton);
    Dispatcher()->MouseButtonUp(kLeftButton);
    Dispatcher()->MouseMove(5, 6, 5, 6);
    Dispatcher()->MouseButtonDown(kLeftButton);
    Dispatcher()->MouseMove(7, 8, 2, 2);
    Dispatcher()->MouseButtonDown(kRightButton);
    Dispatcher()->MouseButtonUp(kLeftButton);
    Dispatcher()->MouseMove(9, 9, 2, 1);
    // The first press yields two events, 3 and then 4. Presses (4) and releases (5) carry the
    // button that changed: the right press gives 4 although the left is still down. Moves (1)
    // carry the buttons held: 0 at (5,6), 1 at (7,8), and 4 at (9,9) once the left is up.
    EXPECT_EQ("3@0,0/1 4@0,0/1 5@0,0/1 1@5,6/0 4@5,6/1 1@7,8/1 4@7,8/4 5@7,8/1 1@9,9/4", Journal());
    task.Stop();
}

TEST_F(TaskUI, KeyEventsCarryTheDispatchersCharacter)
{
    CTaskUI task;
    task.Start();
    JournalWidget* receiver = new JournalWidget(CDesktopWidget::GetSingletonPtr(), CRect(0, 0, 50, 50), "r");
    // A CWidget blocks the focus events by default, so the receiver has to accept them before it
    // is given the focus.
    receiver->AcceptFocus();
    ui::SetFocusWidget(receiver);
    Key(304, 0);
    Key(97, 'a');
    EXPECT_EQ("r:k6/304/0 r:k7/304/0 r:k6/97/a r:k7/97/a", Journal());
    EXPECT_TRUE(task.EatsEvent());
    ui::SetFocusWidget(nullptr);
    EXPECT_FALSE(task.EatsEvent());
    task.Stop();
}

TEST_F(TaskUI, KeysReachTheFocusedInputAndBindingsOnlyWithoutFocus)
{
    CTaskUI task;
    task.Start();
    // The task listens at 5, and lower numbers are served first. While the input has the focus,
    // the task eats key 97 before the binding at 10 sees it, but the binding at 4 still fires for
    // key 98.
    GetKeyboard()->AddKeyListener(97, CSmartPtr<CKeyboardListener>(new JournalKey), 10);
    GetKeyboard()->AddKeyListener(98, CSmartPtr<CKeyboardListener>(new JournalKey), 4);
    CTextInputWidget* input = Input();
    Click(20, 15);
    struct Case
    {
        int key;
        char c;
        // The input is not cleared between rows, so each text includes the earlier keys and the
        // row order matters. Key 304 brings no character and adds nothing.
        const char* text;
        const char* journal;
    } cases[] = {
        {97, 'a', "a", ""},
        {98, 'b', "ab", "bound 98"},
        {27, 27, "ab\x1b", ""},
        {304, 0, "ab\x1b", ""},
    };
    for (const Case& c : cases)
    {
        Key(c.key, c.c);
        GetKeyboard()->Update();
        EXPECT_EQ(c.text, input->GetText()) << c.key;
        // Journal() empties the journal as it reads it, so "bound 98" does not return in the later
        // rows.
        EXPECT_EQ(c.journal, Journal()) << c.key;
    }
    // With the focus gone, the bindings fire and nothing is typed.
    Click(400, 400);
    Key(97, 'a');
    GetKeyboard()->Update();
    EXPECT_EQ("ab\x1b", input->GetText());
    EXPECT_EQ("bound 97", Journal());
    task.Stop();
}

TEST_F(TaskUI, StoppingTheTaskFromAReturnSlotDeletesTheDesktopAfterwards)
{
    struct Case
    {
        const char* what;
        bool held;
    } cases[] = {{"from the key-down", false}, {"from a repeat of a held Return", true}};
    for (const Case& c : cases)
    {
        // The held case moves the clock on, so each case starts again from 0.
        clock->Set(0);
        ASSERT_TRUE(CTaskFactory::GetSingletonPtr()->StartTask("ui", "ui", 50, nullptr));
        Stopper stopper;
        CTextInputWidget* input = Input();
        input->myOnReturn.Connect(new CSlot(&stopper, &Stopper::Stop));
        Click(20, 15);
        if (c.held)
        {
            // Return goes down without a focus, so the input misses the key-down and the slot
            // stays quiet. Once the input has the focus and the clock has advanced, Update() sends
            // it a repeat of the held key, which runs the slot.
            ui::SetFocusWidget(nullptr);
            Dispatcher()->KeyDown(kReturnKey, 13);
            ui::SetFocusWidget(input);
            clock->Advance(700);
            CDesktopWidget::GetSingletonPtr()->Update();
        }
        else
        {
            Dispatcher()->KeyDown(kReturnKey, 13);
        }
        EXPECT_EQ("stop", Journal()) << c.what;
        // The input died with the desktop, so neither the focus nor the key receiver may still
        // point to it when the key-up below arrives.
        EXPECT_EQ(nullptr, ui::GetFocusWidget()) << c.what;
        EXPECT_TRUE(ui::IsKeyReceiver(nullptr)) << c.what;
        Dispatcher()->KeyUp(kReturnKey, 13);
        // The task is killed; a later event builds a new, empty desktop.
        EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty()) << c.what;
        // Removes the desktop that GetSingletonPtr() has just rebuilt; the purges then drop the
        // killed task, so the next case can start "ui" afresh.
        CDesktopWidget::Delete();
        CKernel::GetSingletonPtr()->PurgeKilledTasks();
        CTaskFactory::GetSingletonPtr()->PurgeKilledTasks();
    }
}

TEST_F(TaskUI, APurgedTaskIsNeverCalledByTheKeyboard)
{
    GetKeyboard()->AddKeyListener(97, CSmartPtr<CKeyboardListener>(new JournalKey), 10);
    ASSERT_TRUE(CTaskFactory::GetSingletonPtr()->StartTask("ui", "ui", 50, nullptr));
    // Stopping and purging ends the task's life. The keyboard must have let go of it by then, or
    // the key below would reach a dead listener; the binding at 10 fires because nothing before it
    // eats the key.
    CTaskFactory::GetSingletonPtr()->StopTask("ui");
    CKernel::GetSingletonPtr()->PurgeKilledTasks();
    CTaskFactory::GetSingletonPtr()->PurgeKilledTasks();
    Key(97, 'a');
    GetKeyboard()->Update();
    EXPECT_EQ("bound 97", Journal());
    // A task that never started never joined the keyboard.
    {
        CTaskUI unstarted;
    }
    Key(97, 'a');
    GetKeyboard()->Update();
    EXPECT_EQ("bound 97", Journal());
}

} // namespace
} // namespace test
} // namespace tarn
