// Routing of mouse and focus events through the desktop, the registers and the mouse information.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/inputdevice/icursorcontroller.h"
#include "tests/ui/uisupport.h"

#include <sstream>

namespace tarn
{
namespace test
{
namespace
{

class Routing : public WidgetTest
{
protected:
    // Runs a script of events: "m x y" move, "p x y" left press, "P x y" right press, "r x y" release,
    // "k key" key down with 'k', "u key" key up.
    void Run(const std::string& script)
    {
        std::istringstream in(script);
        char kind;
        // Reading a char skips the blanks between events, and the loop ends with the script.
        while (in >> kind)
        {
            int x = 0, y = 0;
            if (kind == 'k' || kind == 'u')
            {
                in >> x;
                if (kind == 'k')
                    KeyDown(x, 'k');
                else
                    KeyUp(x, 'k');
                // A key event has one number. Reading on for a second would hit the next event's
                // letter, fail the stream and end the script early.
                continue;
            }
            in >> x >> y;
            switch (kind)
            {
            case 'm':
                // Moves carry no held mouse button, even after a press earlier in the script.
                Move(x, y);
                break;
            case 'p':
                Press(x, y, kLeftButton);
                break;
            case 'P':
                Press(x, y, kRightButton);
                break;
            case 'r':
                Release(x, y, kLeftButton);
                break;
            // An unknown letter is passed over together with its two numbers.
            default:
                break;
            }
        }
    }
};

TEST_F(Routing, MouseEventsAndHovering)
{
    struct Case
    {
        const char* what;
        // The event types that the widget refuses. A refused event goes on to what lies below, at
        // last to the desktop itself.
        std::initializer_list<int> backBlocked;
        std::initializer_list<int> frontBlocked;
        const char* script;
        // Entries are name:type, with 1 move, 2 mouse-out, 3 mouse-over, 4 press and 5 release.
        // When the pointer changes widgets, the old one's 2 comes first, then the new one's 3,
        // then the event. A widget that refuses 2 or 3 just misses that entry, and the others
        // still come.
        const char* expected;
    } cases[] = {
        {"press over both goes to the front one, mouse-over first", {}, {}, "p 60 60", "front:3 front:4"},
        {"front refuses presses", {}, {kButtonDownEvent}, "p 60 60", "back:3 back:4"},
        {"both refuse presses: the desktop takes it",
         {kButtonDownEvent},
         {kButtonDownEvent},
         "m 60 60 p 60 60",
         "front:3 front:1 front:2"},
        {"moving from back to front",
         {},
         {},
         "m 10 10 m 60 60 m 61 61",
         "back:3 back:1 back:2 front:3 front:1 front:1"},
        {"hovered refuses mouse-out",
         {kMouseOutEvent},
         {},
         "m 10 10 m 60 60",
         "back:3 back:1 front:3 front:1"},
        {"new one refuses mouse-over",
         {},
         {kMouseOverEvent},
         "m 10 10 m 60 60",
         "back:3 back:1 back:2 front:1"},
        {"outside the desktop reaches nobody", {}, {}, "m 10 10 m 700 10 m 10 11", "back:3 back:1 back:1"},
        {"a release is routed like a press", {}, {}, "r 140 140", "front:3 front:5"},
        {"keys reach no widget without a receiver", {}, {}, "k 97 u 97", ""},
    };
    for (const Case& c : cases)
    {
        CDesktopWidget* desktop = Desktop();
        // The later child lies on top. 10,10 is in the back one only, 60,60 in both and 140,140 in
        // the front one only. The desktop is 640 wide, so 700,10 is outside: no mouse-out is sent,
        // and on return the back one gets a plain move, being hovered still.
        JournalWidget* back = new JournalWidget(desktop, CRect(0, 0, 100, 100), "back", c.backBlocked);
        JournalWidget* front = new JournalWidget(desktop, CRect(50, 50, 100, 100), "front", c.frontBlocked);
        (void)back;
        (void)front;
        Run(c.script);
        EXPECT_EQ(c.expected, Journal()) << c.what;
        // Also clears the hovered widget, so the next case again begins with a mouse-over.
        CDesktopWidget::Delete();
    }
}

TEST_F(Routing, FocusRequests)
{
    struct Case
    {
        const char* what;
        bool frontTakesFocus;
        bool childTakesFocus;
        bool backTakesFocus;
        // Applied to the back widget both when it is made and again after it has accepted the
        // focus.
        std::initializer_list<int> backBlocked;
        const char* script;
        // f8 is focus gained and f9 focus lost; k6 and k7 are key down and up, followed by the key
        // and its character. The press always precedes the focus change it causes, and the old
        // widget's f9 precedes the new one's f8.
        const char* expected;
        // The name of the widget that has the focus at the end, empty for none.
        const char* focus;
    } cases[] = {
        {"the front one takes it", true, false, true, {}, "p 60 60", "front:3 front:4 front:f8", "front"},
        {"the press comes before the focus",
         false,
         false,
         true,
         {},
         "p 10 10",
         "back:3 back:4 back:f8",
         "back"},
        {"a refusing widget lets its child take it",
         false,
         true,
         true,
         {},
         "p 10 10 p 125 125",
         "back:3 back:4 back:f8 back:2 child:3 child:4 back:f9 child:f8",
         "child"},
        {"the focus widget that refuses 9 gets no focus-lost",
         false,
         true,
         true,
         {kFocusLostEvent},
         "p 10 10 p 125 125",
         "back:3 back:4 back:f8 back:2 child:3 child:4 child:f8",
         "child"},
        {"pressing the focus widget again sends nothing",
         true,
         false,
         false,
         {},
         "p 60 60 p 61 61",
         "front:3 front:4 front:f8 front:4",
         "front"},
        {"a left press on nothing drops the focus",
         true,
         false,
         false,
         {},
         "p 60 60 p 300 300",
         "front:3 front:4 front:f8 front:2 front:f9",
         ""},
        {"a right press never changes it",
         true,
         false,
         true,
         {},
         "p 60 60 P 10 10",
         "front:3 front:4 front:f8 front:2 back:3 back:4",
         "front"},
        {"a press on refusing widgets drops it",
         true,
         false,
         false,
         {},
         "p 60 60 p 10 10",
         "front:3 front:4 front:f8 front:2 back:3 back:4 front:f9",
         ""},
        {"keys go to the focus widget, whatever it blocks",
         true,
         false,
         false,
         {},
         "p 60 60 k 97 u 97",
         "front:3 front:4 front:f8 front:k6/97/k front:k7/97/k",
         "front"},
    };
    for (const Case& c : cases)
    {
        CDesktopWidget* desktop = Desktop();
        JournalWidget* back = new JournalWidget(desktop, CRect(0, 0, 100, 100), "back", c.backBlocked);
        // The front widget refuses key events, so the case with keys shows that the focus widget
        // gets them regardless.
        JournalWidget* front =
            new JournalWidget(desktop, CRect(50, 50, 100, 100), "front", {kKeyDownEvent, kKeyUpEvent});
        // The child's rectangle is in desktop coordinates, not relative to the front widget at
        // 50,50: the press at 125,125 hits it.
        JournalWidget* child = new JournalWidget(front, CRect(120, 120, 20, 20), "child");
        if (c.frontTakesFocus)
            front->AcceptFocus();
        if (c.childTakesFocus)
            child->AcceptFocus();
        if (c.backTakesFocus)
        {
            back->AcceptFocus();
            // Blocking again after AcceptFocus lets the case's refusal have the last word over
            // what that call sets.
            for (int type : c.backBlocked)
                back->SetEventTypeBlocked(type, true);
        }
        Run(c.script);
        EXPECT_EQ(c.expected, Journal()) << c.what;
        CWidget* focus = ui::GetFocusWidget();
        EXPECT_EQ(c.focus, focus ? focus->GetName() : std::string()) << c.what;
        // The key receiver must follow the focus, down to none when the focus is dropped.
        EXPECT_TRUE(ui::IsKeyReceiver(focus)) << c.what;
        CDesktopWidget::Delete();
    }
}

TEST_F(Routing, AFocusRequestOnTheFocusWidgetIsHandled)
{
    CDesktopWidget* desktop = Desktop();
    JournalWidget* w = new JournalWidget(desktop, CRect(0, 0, 100, 100), "w");
    w->AcceptFocus();
    ui::SetFocusWidget(w);
    CFocusEvent request(kFocusGainedEvent, CPoint(5, 5));
    // The qualified call runs the base class's handling directly, without a press. The widget
    // under 5,5 has the focus already, so the request counts as handled but no second focus-gained
    // event is sent.
    desktop->CWidget::HandleEvent(request);
    EXPECT_TRUE(request.myHandled);
    EXPECT_EQ("", Journal());
}

// Leaves the drag list in its handler; journals like JournalWidget.
class LeavingWidget : public JournalWidget
{
public:
    using JournalWidget::JournalWidget;
    void OnEvent(CWidgetEvent& event) override
    {
        JournalWidget::OnEvent(event);
        // Changes the drag list while the desktop is walking through it.
        ui::RemoveFromDragList(this);
    }
};

TEST_F(Routing, TheDragListSeesEveryMouseEventFirst)
{
    CDesktopWidget* desktop = Desktop();
    LeavingWidget* leaving = new LeavingWidget(desktop, CRect(0, 0, 10, 10), "leaving");
    JournalWidget* staying = new JournalWidget(desktop, CRect(300, 300, 10, 10), "staying");
    ui::AddToDragList(leaving);
    ui::AddToDragList(staying);
    // Adding a widget twice must leave one entry: the move below reaches it once through the list,
    // and one removal at the end takes it out.
    ui::AddToDragList(staying);
    // The desktop was not listed; removing it must change nothing.
    ui::RemoveFromDragList(desktop);
    // The staying widget comes after the one that removes itself, so its entry shows that the walk
    // skips nobody. It gets the first move from the list, then the mouse-over and the second move
    // as the widget under the pointer.
    Move(305, 305);
    // The listed widget under the pointer gets the move twice.
    EXPECT_EQ("leaving:1 staying:1 staying:3 staying:1", Journal());
    EXPECT_FALSE(ui::IsInDragList(leaving));
    EXPECT_TRUE(ui::IsInDragList(staying));
    // Nothing lies at 500,400, so the press arrives through the list alone; the mouse-out follows
    // because the pointer has left the widget.
    Press(500, 400);
    EXPECT_EQ("staying:4 staying:2", Journal());
    ui::RemoveFromDragList(staying);
    EXPECT_FALSE(ui::IsInDragList(staying));
}

TEST_F(Routing, DestroyedWidgetsLeaveNoRegisterPointingAtThem)
{
    CDesktopWidget* desktop = Desktop();
    JournalWidget* w = new JournalWidget(desktop, CRect(0, 0, 100, 100), "w");
    JournalWidget* child = new JournalWidget(w, CRect(10, 10, 10, 10), "child");
    child->AcceptFocus();
    // One press makes the child both the focus widget and the hovered one.
    Press(15, 15);
    ui::AddToDragList(child);
    EXPECT_EQ(child, ui::GetFocusWidget());
    EXPECT_EQ(child, ui::GetHoveredWidget());
    // Deletes the child with its parent. The registers held the child and not w, so they have to
    // be cleared for descendants too, not just for the widget being deleted.
    delete w;
    EXPECT_EQ(nullptr, ui::GetFocusWidget());
    EXPECT_EQ(nullptr, ui::GetHoveredWidget());
    EXPECT_TRUE(ui::IsKeyReceiver(nullptr));
    EXPECT_FALSE(ui::IsInDragList(child));
    Calls().clear();
    // Repeats the input over the same place, where an entry left in a register would lead to a
    // deleted widget.
    Move(15, 15);
    Press(15, 15);
    KeyDown(97, 'a');
    EXPECT_EQ("", Journal());
}

class RecordingCursor : public ICursorController
{
public:
    // Writes to the shared journal, so the order of the cursor calls can be checked as one string.
    void ShowCursor() override { Calls().push_back("show"); }
    void HideCursor() override { Calls().push_back("hide"); }
    void SetCursor(int kind) override { Calls().push_back("cursor " + std::to_string(kind)); }
    void GrabInput(bool) override {}
};

TEST_F(Routing, MouseInformation)
{
    ui::CMouseInfo info;
    info.SetPosition(CPoint(10, 20));
    // The delta is the old position minus the new one: 10-13 = -3 and 20-15 = 5.
    info.SetPosition(CPoint(13, 15));
    EXPECT_EQ(13, info.GetPosition().x);
    EXPECT_EQ(-3, info.GetDelta().x);
    EXPECT_EQ(5, info.GetDelta().y);
    // The buttons are bits of a mask; pressing adds one and releasing takes out that one alone, so
    // the right button survives the left one's release.
    info.PressButtons(kLeftButton);
    info.PressButtons(kRightButton);
    EXPECT_EQ(kLeftButton | kRightButton, info.GetButtons());
    info.ReleaseButtons(kLeftButton);
    EXPECT_EQ(kRightButton, info.GetButtons());
    info.ReleaseButtons(kRightButton);
    EXPECT_EQ(0, info.GetButtons());

    // Without a controller the call is simply dropped.
    info.SetCursor(kTextCursor);
    EXPECT_EQ("", Journal()) << "no controller";
    RecordingCursor cursor;
    CInputDispatcher::GetSingletonPtr()->SetCursorController(&cursor);
    info.SetCursor(kTextCursor);
    info.HideCursor();
    info.ShowCursor();
    // The controller is a local of this test, so the dispatcher must let go of it before it goes
    // out of scope.
    CInputDispatcher::GetSingletonPtr()->SetCursorController(nullptr);
    EXPECT_EQ("cursor 3 hide show", Journal());
}

} // namespace
} // namespace test
} // namespace tarn
