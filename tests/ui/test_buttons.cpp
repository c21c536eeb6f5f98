// Buttons through the desktop: animations, clicks, double clicks, drags and the modified button's value.
#include "tarn/ui/cbuttonwidget.h"
#include "tarn/ui/cmodifiedbuttonwidget.h"
#include "tarn/utils/signalslot/cslot.h"
#include "tests/ui/uisupport.h"

namespace tarn
{
namespace test
{
namespace
{

using ui::CButtonWidget;
using ui::CModifiedButtonWidget;

// Journals the signals; moves the button on a drag when asked.
class Owner : public CSlotTarget
{
public:
    // The handlers write to the same journal as the button's sprite, so one expected string fixes
    // the order of signals and animations.
    void OnClick() { Calls().push_back("click"); }
    void OnDoubleClick() { Calls().push_back("double"); }
    void OnValue(int value) { Calls().push_back("value " + std::to_string(value)); }
    void OnDrag(int dx, int dy)
    {
        // Journaled before the move, so the drag stands ahead of whatever the move itself brings
        // about.
        Calls().push_back("drag " + std::to_string(dx) + "," + std::to_string(dy));
        if (follow)
            button->MoveBy(dx, dy);
    }

    CButtonWidget* button = nullptr;
    bool follow = false;
};

class Button : public WidgetTest
{
protected:
    // A 40 x 30 button at (10, 10) with a journaling sprite, its signals connected to the owner.
    CButtonWidget* MakeButton()
    {
        // The button is a child of the desktop, which is why the tests keep a bare pointer and
        // drop the desktop, not the button, at the end of a case.
        CButtonWidget* button = new CButtonWidget(Desktop(), CRect(10, 10, 40, 30), false, "b", "");
        button->SetSprite(CSmartPtr<CSprite>(new AnimationSprite));
        button->myOnClick.Connect(new CSlot(&owner, &Owner::OnClick));
        button->myOnDoubleClick.Connect(new CSlot(&owner, &Owner::OnDoubleClick));
        button->myOnDrag.Connect(new CSlot(&owner, &Owner::OnDrag));
        owner.button = button;
        // Drops whatever the setup journaled, so that a case's string starts with its own first
        // event.
        Calls().clear();
        return button;
    }

    Owner owner;
};

TEST_F(Button, ClicksAndAnimations)
{
    struct Case
    {
        const char* what;
        bool dragEnabled;
        void (*act)(Button&);
        const char* expected;
    } cases[] = {
        {"click", true,
         [](Button& t)
         {
             // The press finds the button not yet hovered, so mouse_over comes ahead of
             // mouse_button_down. The click comes with the release, after its animation.
             t.Press(20, 20);
             t.Release(20, 20);
         },
         "sprite:mouse_over sprite:mouse_button_down sprite:mouse_button_up click"},
        {"leave and come back", false,
         [](Button& t)
         {
             // Leaving with the mouse button held cancels the press: coming back plays mouse_over,
             // but the release then gives neither mouse_button_up nor a click.
             t.Press(20, 20);
             t.Move(100, 100, kLeftButton);
             t.Move(20, 20, kLeftButton);
             t.Release(20, 20);
         },
         "sprite:mouse_over sprite:mouse_button_down sprite:mouse_out sprite:mouse_over"},
        {"right press", true,
         [](Button& t)
         {
             // Dragging is enabled here, yet a right press starts no drag, no press animation and
             // no click; hovering is all that it causes.
             t.Press(20, 20, kRightButton);
             t.Move(30, 30, kRightButton);
             t.Release(30, 30, kRightButton);
         },
         "sprite:mouse_over"},
        {"drag off", false,
         [](Button& t)
         {
             // With dragging off, a move inside the button between press and release is ignored
             // and the click still comes.
             t.Press(20, 20);
             t.Move(30, 30, kLeftButton);
             t.Release(30, 30);
         },
         "sprite:mouse_over sprite:mouse_button_down sprite:mouse_button_up click"},
    };
    for (const Case& c : cases)
    {
        CButtonWidget* button = MakeButton();
        button->SetDragEnabled(c.dragEnabled);
        c.act(*this);
        EXPECT_EQ(c.expected, Journal()) << c.what;
        EXPECT_FALSE(ui::IsInDragList(button)) << c.what;
        EXPECT_EQ(kMoveCentreResizeMode, button->GetResizeMode());
        // The next MakeButton starts on a fresh desktop, without this case's button or the
        // hovering it left behind.
        CDesktopWidget::Delete();
    }
}

TEST_F(Button, DoubleClicks)
{
    struct Case
    {
        const char* what;
        // Milliseconds from the first press to the second. 200 is a double click and 300 is not,
        // so the wait ends before 300 ms have passed.
        int secondPressAt;
        bool rightPressBetween;
        const char* expected;
        const char* third;
    } cases[] = {
        {"200 ms", 200, false, "double", ""},
        {"300 ms", 300, false, "", ""},
        {"400 ms", 400, false, "", ""},
        {"a right press ends the wait", 100, true, "", "double"},
    };
    for (const Case& c : cases)
    {
        clock->Set(1000);
        CButtonWidget* button = MakeButton();
        button->SetDragEnabled(false);
        // With no press buttons a press plays no mouse_button_down, so the journal below holds the
        // double-click signal or nothing. No release is sent either: presses alone make a double
        // click.
        button->SetPressButtons(0);
        Press(20, 20);
        if (c.rightPressBetween)
            Press(20, 20, kRightButton);
        clock->Advance(c.secondPressAt);
        Calls().clear();
        Press(20, 20);
        EXPECT_EQ(c.expected, Journal()) << c.what;
        // A second press ends the wait: a third one starts a new one.
        Press(20, 20);
        // Journal() empties the record as it reads, so this is the third press alone, at the same
        // clock time as the second. After a late second press it is silent, because that press
        // used up the old wait without starting one. After the right press the second press had
        // started a new wait, so the third completes it.
        EXPECT_EQ(c.third, Journal()) << c.what;
        CDesktopWidget::Delete();
    }
    // Press, release, press, release within 300 ms: click, double click, click.
    MakeButton()->SetDragEnabled(false);
    Press(20, 20);
    Release(20, 20);
    clock->Advance(100);
    Press(20, 20);
    Release(20, 20);
    // The double click fires on the second press, the clicks on both releases. The release in
    // between does not end the wait, and mouse_over plays once because the pointer stays.
    EXPECT_EQ("sprite:mouse_over sprite:mouse_button_down sprite:mouse_button_up click "
              "sprite:mouse_button_down double sprite:mouse_button_up click",
              Journal());
}

TEST_F(Button, DragsAreAnnouncedNotPerformed)
{
    struct Case
    {
        bool follow;
        const char* expected;
        CRect rect;
    } cases[] = {
        // The pointer leaves the button that stays: the routing gives it a mouse-out, no second move.
        {false, "drag 25,38 sprite:mouse_out", CRect(10, 10, 40, 30)},
        {true, "drag 25,38 drag 0,0", CRect(35, 48, 40, 30)},
    };
    for (const Case& c : cases)
    {
        CButtonWidget* button = MakeButton();
        owner.follow = c.follow;
        button->SetPressButtons(0);
        // The press takes hold of the button 5,2 inside its corner. The move to 40,50 is therefore
        // a drag of 40-15, 50-12 = 25,38. If the owner moves the button to 35,48, the pointer is
        // again 5,2 inside it, and the second delivery of the same move reports 0,0.
        Press(15, 12);
        EXPECT_TRUE(ui::IsInDragList(button));
        Calls().clear();
        Move(40, 50, kLeftButton);
        std::string journal = Journal();
        EXPECT_EQ(c.expected, journal);
        EXPECT_EQ(RectText(c.rect), RectText(button->GetRect()));
        if (!c.follow)
        {
            // The button has stayed, so the drag is measured from the press at 15,12 and not from
            // the last pointer position: 20-15, 20-12 = 5,8.
            Move(20, 20, kLeftButton);
            EXPECT_EQ("drag 5,8 sprite:mouse_over drag 5,8", Journal())
                << "twice: listed and under the pointer";
        }
        // For the button that stayed, y 50 lies below its bottom edge at 40. The release still has
        // to reach it through the drag list, or it would remain listed.
        Release(40, 50);
        EXPECT_FALSE(ui::IsInDragList(button));
        Move(60, 60);
        EXPECT_EQ(std::string::npos, Journal().find("drag"));
        CDesktopWidget::Delete();
    }
}

// Deletes the button from a slot, as a dialog's close button deletes its dialog.
class Deleter : public CSlotTarget
{
public:
    void Delete()
    {
        Calls().push_back("delete");
        // The button is still inside its own event handling here, and the signal being emitted is
        // a member of it and goes with it. Nothing on the way back may touch either.
        delete button;
        button = nullptr;
    }
    // Takes the two distances that the drag signal passes and drops them, so that all three
    // signals end in the same deletion.
    void DeleteOnDrag(int, int) { Delete(); }

    CButtonWidget* button = nullptr;
};

TEST_F(Button, ASlotMayDeleteItsButton)
{
    struct Case
    {
        const char* what;
        // Points to the member, not to a signal of one button, since each case makes its own
        // button.
        CSignal CButtonWidget::*signal;
        void (*act)(Button&);
    } cases[] = {
        {"click", &CButtonWidget::myOnClick,
         [](Button& t)
         {
             t.Press(20, 20);
             t.Release(20, 20);
         }},
        {"double click", &CButtonWidget::myOnDoubleClick,
         [](Button& t)
         {
             t.Press(20, 20);
             t.Release(20, 20);
             t.Press(20, 20);
         }},
        {"drag", &CButtonWidget::myOnDrag,
         [](Button& t)
         {
             t.Press(20, 20);
             t.Move(30, 30, kLeftButton);
         }},
    };
    for (const Case& c : cases)
    {
        Deleter deleter;
        // Under the pointer and in the drag-capture list: the desktop reaches it twice.
        CButtonWidget* button = new CButtonWidget(Desktop(), CRect(10, 10, 40, 30), false, "b", "");
        // This button gets no journaling sprite, so the journal can hold only the deleter's
        // entries.
        deleter.button = button;
        // Refers into the button, so it must not be used once act has run.
        CSignal& signal = button->*c.signal;
        if (c.signal == &CButtonWidget::myOnDrag)
            signal.Connect(new CSlot(&deleter, &Deleter::DeleteOnDrag));
        else
            signal.Connect(new CSlot(&deleter, &Deleter::Delete));
        c.act(*this);
        // A single entry shows that the desktop did not deliver the event to the deleted button a
        // second time.
        EXPECT_EQ("delete", Journal()) << c.what;
        EXPECT_EQ(nullptr, deleter.button) << c.what;
        EXPECT_EQ(nullptr, Desktop()->FindByName("b")) << c.what;
        // The desktop goes on routing.
        Release(20, 20);
        // Passes over the place where the button stood; a hovered or drag entry left behind would
        // be followed here.
        Move(25, 25);
        CDesktopWidget::Delete();
    }
}

TEST_F(Button, TheModifiedButtonCarriesItsValue)
{
    CModifiedButtonWidget* button =
        new CModifiedButtonWidget(Desktop(), CRect(10, 10, 40, 30), false, "m", "", 7);
    button->myOnClick.Connect(new CSlot(&owner, &Owner::OnValue));
    button->myOnDoubleClick.Connect(new CSlot(&owner, &Owner::OnValue));
    Press(20, 20);
    Release(20, 20);
    // The clock has not moved since the first press, so this one is a double click and sends the
    // value again.
    Press(20, 20);
    EXPECT_EQ("value 7 value 7", Journal());
    // Without arguments the button has no parent and no sprite, but the same resize mode as one
    // made with a rectangle.
    CModifiedButtonWidget plain;
    EXPECT_EQ(kMoveCentreResizeMode, plain.GetResizeMode());
    EXPECT_FALSE(plain.GetSprite().IsValid());
}

} // namespace
} // namespace test
} // namespace tarn
