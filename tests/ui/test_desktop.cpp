// The desktop: its clamp, the focus it drops, and the key repeat.
#include "tests/ui/uisupport.h"

#include <vector>

namespace tarn
{
namespace test
{
namespace
{

// The class name hides the fixture's Desktop() inside these tests, which is why they write
// WidgetTest::Desktop() for the widget.
class Desktop : public WidgetTest
{
protected:
    // A focused key receiver at (0, 0, 50, 50), refusing key events (they reach it anyway).
    JournalWidget* Receiver()
    {
        JournalWidget* receiver =
            new JournalWidget(WidgetTest::Desktop(), CRect(0, 0, 50, 50), "in", {kKeyDownEvent, kKeyUpEvent});
        receiver->AcceptFocus();
        // Sets the focus without a press and without journaling a focus event, so a test's first
        // entry is its own key.
        ui::SetFocusWidget(receiver);
        return receiver;
    }

    // Updates the desktop every `step` ms up to `end`; the clock times of the updates that repeated
    // something, one entry per repeat.
    std::vector<int> RunUpdates(int step, int end)
    {
        std::vector<int> times;
        // Stops before an update would pass the end, so the clock never goes beyond it. A later
        // call carries on from the time reached here.
        while (clock->Now() + step <= static_cast<types::ticks>(end))
        {
            clock->Advance(step);
            // Counts the growth of the journal and leaves the entries in it for the caller. Two
            // keys that repeat in one update give the same time twice.
            const size_t before = Calls().size();
            CDesktopWidget::GetSingletonPtr()->Update();
            for (size_t i = before; i < Calls().size(); ++i)
                times.push_back(static_cast<int>(clock->Now()));
        }
        return times;
    }
};

TEST_F(Desktop, ChildrenAreKeptInside)
{
    struct Case
    {
        CRect requested;
        // The desktop is 640 x 480. A child that fits is pushed back to the edge: x becomes
        // 640-400 = 240. One that is too large is centred: (640-700)/2 = -60 and (480-500)/2 =
        // -20.
        CRect placed;
    } cases[] = {
        {CRect(500, 400, 400, 200), CRect(240, 280, 400, 200)},
        {CRect(-20, 10, 400, 200), CRect(0, 10, 400, 200)},
        {CRect(0, 0, 700, 100), CRect(-60, 0, 700, 100)},
        {CRect(10, -5, 700, 500), CRect(-60, -20, 700, 500)},
    };
    for (const Case& c : cases)
    {
        CWidget* child = new CWidget(WidgetTest::Desktop(), c.requested, false, "child", "");
        EXPECT_EQ(RectText(c.placed), RectText(child->GetRect())) << RectText(c.requested);
        // Far to the left and down: a child that fits ends at the left and bottom edges, one that
        // is too wide stays centred at -60. For the height of 500, 480-500 = -20 is also the
        // centred place, so one formula serves all four.
        child->MoveBy(-1000, 1000);
        EXPECT_EQ(RectText(c.placed.w <= 640 ? CRect(0, 480 - c.placed.h, c.placed.w, c.placed.h)
                                             : CRect(-60, 480 - c.placed.h, c.placed.w, c.placed.h)),
                  RectText(child->GetRect()))
            << RectText(c.requested);
        CDesktopWidget::Delete();
    }
    CDesktopWidget* desktop = WidgetTest::Desktop();
    // With the clamp off, both the overhanging start and the move stand as asked: 500-1000 = -500.
    desktop->SetClampChildren(false);
    CWidget* free = new CWidget(desktop, CRect(500, 400, 400, 200), false, "free", "");
    free->MoveBy(-1000, 0);
    EXPECT_EQ(RectText(CRect(-500, 400, 400, 200)), RectText(free->GetRect()));
}

TEST_F(Desktop, ALeftPressOnEmptyAreaTakesTheFocusAway)
{
    JournalWidget* receiver = Receiver();
    Press(300, 300, kRightButton);
    EXPECT_EQ(receiver, ui::GetFocusWidget()) << "a right press changes nothing";
    Press(300, 300, kMiddleButton);
    EXPECT_EQ(receiver, ui::GetFocusWidget()) << "nor a middle one";
    // The key still arrives, and as the only entry it shows that the two presses sent the receiver
    // nothing.
    KeyDown(97, 'a');
    EXPECT_EQ("in:k6/97/a", Journal());
    Press(300, 300, kLeftButton);
    EXPECT_EQ("in:f9", Journal());
    EXPECT_EQ(nullptr, ui::GetFocusWidget());
    EXPECT_TRUE(ui::IsKeyReceiver(nullptr));
    KeyDown(98, 'b');
    EXPECT_EQ("", Journal());
}

TEST_F(Desktop, HeldKeysRepeat)
{
    struct Case
    {
        int step;
        // Repeats happen only in an update and at least 30 ms apart, so the gap is 30 ms rounded
        // up to whole steps: 30, 50 and 100. Time lost to a coarse step is not made up.
        std::vector<int> repeats;
    } cases[] = {
        {10, {660, 690, 720, 750, 780, 810, 840, 870, 900, 930, 960, 990}},
        {25, {700, 750, 800, 850, 900, 950, 1000}},
        {100, {700, 800, 900, 1000}},
    };
    for (const Case& c : cases)
    {
        // From zero, the times of the repeats are also the milliseconds since the press.
        clock->Set(0);
        Receiver();
        KeyDown(97, 'a');
        EXPECT_EQ("in:k6/97/a", Journal());
        EXPECT_EQ(c.repeats, RunUpdates(c.step, 1000)) << "every " << c.step << " ms";
        for (const std::string& call : Calls())
            EXPECT_EQ("in:k6/97/a", call);
        // The loop above only reads the journal, so the repeats must be cleared before the release
        // is checked.
        Calls().clear();
        KeyUp(97, 'a');
        EXPECT_EQ("in:k7/97/a", Journal());
        EXPECT_TRUE(RunUpdates(c.step, 2000).empty()) << "released";
        CDesktopWidget::Delete();
    }
}

TEST_F(Desktop, RepeatOrderRestartsAndStrayKeys)
{
    Receiver();
    KeyDown(98, 'b');
    KeyDown(97, 'a');
    KeyDown(500, 'z');
    KeyUp(99);
    KeyUp(600);
    EXPECT_EQ("in:k6/98/b in:k6/97/a in:k6/500/z in:k7/99/0 in:k7/600/0", Journal())
        << "keys outside the table still reach the receiver";
    RunUpdates(10, 660);
    EXPECT_EQ("in:k6/97/a in:k6/98/b", Journal()) << "ascending key order; 500 never repeats";
    // A second press restarts the key's delay, with the new character.
    KeyDown(97, 'A');
    // Removes the entry of the press itself, so that any 97 found below is a repeat.
    Calls().clear();
    // Only 340 ms after the second press at 660: 97 must be silent while 98, still held, goes on.
    RunUpdates(10, 1000);
    std::string journal = Journal();
    EXPECT_EQ(std::string::npos, journal.find("97")) << journal;
    // 660 ms after the second press, the time at which a held key first repeated above.
    RunUpdates(10, 1320);
    journal = Journal();
    EXPECT_NE(std::string::npos, journal.find("in:k6/97/A")) << journal;
    KeyUp(97);
    KeyUp(98);
    EXPECT_EQ("in:k7/97/0 in:k7/98/0", Journal());
    RunUpdates(10, 2000);
    EXPECT_EQ("", Journal());
}

} // namespace
} // namespace test
} // namespace tarn
