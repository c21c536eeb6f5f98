// Self-test of the widget base, its routing and the desktop: trees, placing, moving and resizing,
// depth order, layout expressions and where mouse and focus events go. Every test widget loads its
// sprite from an empty file name; the SDL factory's failure line is switched off meanwhile. The last
// sub-tests work on the real desktop, beside whatever the program has on it.
#include "tarn/gfx/gfx.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/ui/cdesktopwidget.h"
#include "tarn/ui/cwidget.h"
#include "tarn/ui/imouseinfo.h"
#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetregisters.h"
#include "tarn/utils/math/crect.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace
{

using tarn::CPoint;
using tarn::CRect;
using tarn::ui::CDesktopWidget;
using tarn::ui::CMouseEvent;
using tarn::ui::CWidget;
using tarn::ui::CWidgetEvent;
using tarn::ui::kButtonDownEvent;
using tarn::ui::kButtonUpEvent;
using tarn::ui::kFocusGainedEvent;
using tarn::ui::kFocusLostEvent;
using tarn::ui::kLeftButton;
using tarn::ui::kMouseMoveEvent;
using tarn::ui::kMouseOutEvent;
using tarn::ui::kMouseOverEvent;

// Raised by each CTestWidget constructor and lowered by its destructor. Sub-tests save the value
// on entry and compare against it later, so a widget left alive or not deleted along with its
// parent shows up as a difference.
int s_liveTestWidgets = 0;

// Probe widget that notes the types of the events reaching it. The overrides don't call the base
// class, so the events have no effect beyond the record.
class CTestWidget : public CWidget
{
public:
    // A widget created with a parent is deleted by that parent, so the sub-tests hold on to the
    // root and keep raw pointers to the rest.
    CTestWidget(CWidget* parent, const CRect& rect, bool relative = false, int number = 0)
        : CWidget(parent, rect, relative, "", ""), myNumber(number), myLastType(0), myPreviousType(0)
    {
        ++s_liveTestWidgets;
    }
    ~CTestWidget() override { --s_liveTestWidgets; }

    // Mouse and focus events go into one shared history. That lets a test check their relative
    // order, for instance a press followed by the focus it brings.
    void OnEvent(CWidgetEvent& event) override { Record(event); }
    void OnFocusEvent(CWidgetEvent& event) override { Record(event); }

    // The types of the last two events, "previous last".
    bool LastTwoAre(int previous, int last) const { return myPreviousType == previous && myLastType == last; }

private:
    // The old last type has to be shifted down before it is overwritten. After over, down, up the
    // pair reads down, up; both start at 0, which is no event type.
    void Record(const CWidgetEvent& event)
    {
        myPreviousType = myLastType;
        myLastType = event.GetType();
    }

    int myNumber;
    int myLastType;
    int myPreviousType;
};

// For roots, and for widgets placed directly on the desktop. A child must not be put in one while
// its parent may still delete it.
typedef std::unique_ptr<CTestWidget> Owned;

// The test's own pointer state: at (0, 0), no delta, no buttons; cursor calls are ignored.
class CTestMouseInfo : public tarn::ui::IMouseInfo
{
public:
    CPoint GetPosition() override { return CPoint(0, 0); }
    CPoint GetDelta() override { return CPoint(0, 0); }
    int GetButtons() override { return 0; }
    void HideCursor() override {}
    void ShowCursor() override {}
    void SetCursor(int) override {}
};

// Static because events carry a bare pointer to it and never own it; one object without state
// serves every event sent here.
CTestMouseInfo s_mouseInfo;

// Sends through HandleEvent, not OnEvent, so the routing picks the receiver: an event sent to a
// root may be recorded by a descendant. The point is in the same absolute coordinates as GetRect.
// The event lives on the stack until the call returns.
void Send(CWidget* widget, int type, int x, int y, int buttons)
{
    CMouseEvent event(type, CPoint(x, y), buttons, &s_mouseInfo);
    widget->HandleEvent(event);
}

// GetRect reports absolute coordinates even for a widget placed relative to its parent, so
// expected values must include the parent's position.
bool RectIs(const CWidget& widget, int x, int y, int w, int h)
{
    const CRect r = widget.GetRect();
    return r.x == x && r.y == y && r.w == w && r.h == h;
}

// "x y w h" of the widget, for the failure text.
std::string RectText(const CWidget& widget)
{
    const CRect r = widget.GetRect();
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
           std::to_string(r.h);
}

// An empty string stands for a passed check; otherwise the text shows the expected and the actual
// rect. The widget expression is evaluated again to build that text, so it must have no side
// effects. The numbers are also pasted in as text, so plain literals give the clearest message.
#define tarn_test_rect(widget, x, y, w, h)                                                                   \
    tarn_test_check("the rect of " #widget " is " #x " " #y " " #w " " #h,                                   \
                    RectIs((widget), x, y, w, h)                                                             \
                        ? std::string()                                                                      \
                        : ::tarn::test::ExpectedGot(#x " " #y " " #w " " #h, RectText(widget)))

// Checks that deleting a root deletes its whole subtree, first for a flat tree and then for a deep
// one.
int Trees()
{
    const int live = s_liveTestWidgets;
    // A lone widget without parent or children. If it stayed in the count, the comparison after
    // the next block would fail.
    delete new CTestWidget(nullptr, CRect(0, 0, 0, 0));
    {
        Owned root(new CTestWidget(nullptr, CRect(0, 0, 0, 0)));
        for (int i = 0; i < 8; ++i)
            new CTestWidget(root.get(), CRect(0, 0, 0, 0));
        // The root plus eight children make nine.
        tarn_test_equal(live + 9, s_liveTestWidgets);
    }
    tarn_test_equal(live, s_liveTestWidgets);
    {
        // Here each widget is the parent of the next, so deleting the root has to reach through
        // nine levels and not just its direct children.
        Owned root(new CTestWidget(nullptr, CRect(0, 0, 0, 0)));
        CWidget* last = root.get();
        for (int i = 0; i < 8; ++i)
            last = new CTestWidget(last, CRect(0, 0, 0, 0));
        tarn_test_equal(live + 9, s_liveTestWidgets);
    }
    tarn_test_equal(live, s_liveTestWidgets);
    return 0;
}

// Covers absolute and relative placing, moves that carry descendants along, and the scaling of
// children when the parent is resized.
int Placing()
{
    {
        const Owned lone(new CTestWidget(nullptr, CRect(0, 1, 2, 3)));
        tarn_test_rect(*lone, 0, 1, 2, 3);
    }
    {
        const Owned root(new CTestWidget(nullptr, CRect(10, 10, 20, 20)));
        // Without the relative flag the rect is taken as it stands: the child stays at 11, 12
        // although its parent begins at 10, 10.
        CTestWidget* child = new CTestWidget(root.get(), CRect(11, 12, 13, 14));
        CTestWidget* grandchild = new CTestWidget(child, CRect(21, 22, 3, 4));
        tarn_test_rect(*child, 11, 12, 13, 14);
        tarn_test_rect(*grandchild, 21, 22, 3, 4);
    }
    // The first pass checks the placing and destroys the tree unmoved; the second builds it again
    // and goes on to move it.
    for (int moved = 0; moved < 2; ++moved)
    {
        const Owned root(new CTestWidget(nullptr, CRect(10, 10, 20, 20)));
        CTestWidget* child = new CTestWidget(root.get(), CRect(1, 2, 13, 14), true);
        // Relative offsets add up along the chain: 10 + 1 and 10 + 2 put the child at 11, 12, and
        // adding 10 to each puts the grandchild at 21, 22.
        CTestWidget* grandchild = new CTestWidget(child, CRect(10, 10, 3, 4), true);
        tarn_test_rect(*child, 11, 12, 13, 14);
        tarn_test_rect(*grandchild, 21, 22, 3, 4);
        if (!moved)
            continue;
        // The root goes from 10, 10 to 0, 0, so the grandchild shifts by -10 on both axes, from
        // 21, 22 to 11, 12. The MoveBy after it adds 5 to every position in the tree.
        static_cast<CWidget*>(root.get())->MoveTo(CPoint(0, 0));
        tarn_test_rect(*grandchild, 11, 12, 3, 4);
        root->MoveBy(5, 5);
        tarn_test_rect(*root, 5, 5, 20, 20);
        tarn_test_rect(*child, 6, 7, 13, 14);
        tarn_test_rect(*grandchild, 16, 17, 3, 4);
    }

    const Owned d(new CTestWidget(nullptr, CRect(0, 0, 100, 1000)));
    // Done before the child exists, so the ratios below start from a parent of 1000 x 10000.
    d->Resize(1000, 10000);
    CTestWidget* e = new CTestWidget(d.get(), CRect(0, 0, 10, 11), true);
    static_cast<CWidget*>(e)->Resize(CPoint(100, 1000));
    tarn_test_rect(*e, 0, 0, 100, 1000);
    // Scale mode: the child follows the parent's ratios.
    d->Resize(1000, 100);
    // The parent's height went from 10000 to 100, so the child's 1000 becomes 10; the parent's
    // width did not change and neither does the child's.
    tarn_test_rect(*e, 0, 0, 100, 10);
    // Resizing the child itself sets a new base for later scaling. The parent then shrinks from
    // 1000 to 100 in width, which turns the child's 100 into 10 and leaves its height at 100.
    e->Resize(100, 100);
    d->Resize(100, 100);
    tarn_test_rect(*e, 0, 0, 10, 100);
    d->Resize(100, 1000);
    tarn_test_rect(*e, 0, 0, 10, 1000);
    d->Resize(1000, 1000);
    tarn_test_rect(*e, 0, 0, 100, 1000);
    // Position scales as well as size: with the parent going from 1000 x 1000 to 100 x 100, 900
    // 100 100 900 becomes 90 10 10 90.
    CTestWidget* f = new CTestWidget(d.get(), CRect(900, 100, 100, 900), true);
    d->Resize(100, 100);
    tarn_test_rect(*f, 90, 10, 10, 90);
    tarn_test_rect(*e, 0, 0, 10, 100);
    // Added while its parent is at a tenth of its size. When the top widget grows tenfold the
    // scaling passes through that parent, and 1 2 3 4 becomes 10 20 30 40.
    CTestWidget* g = new CTestWidget(e, CRect(1, 2, 3, 4), true);
    d->Resize(1000, 1000);
    tarn_test_rect(*f, 900, 100, 100, 900);
    tarn_test_rect(*e, 0, 0, 100, 1000);
    tarn_test_rect(*g, 10, 20, 30, 40);
    return 0;
}

// Depths run downwards from 0 at the root, one number per widget, with the lower number in front.
// A widget's whole subtree is numbered before its next sibling, and GetDepthLevels counts the
// widget together with its descendants.
int Depths()
{
    const CRect unit(0, 0, 1, 1);
    {
        const Owned r(new CTestWidget(nullptr, unit));
        CTestWidget* a = new CTestWidget(r.get(), unit);
        CTestWidget* b = new CTestWidget(r.get(), unit);
        CTestWidget* c = new CTestWidget(a, unit);
        // The back-most child lies right below its parent, the front one below the others' subtrees.
        tarn_test_equal(0, r->GetDepth());
        tarn_test_equal(-1, a->GetDepth());
        tarn_test_equal(-2, c->GetDepth());
        tarn_test_equal(-3, b->GetDepth());
        tarn_test_equal(4, r->GetDepthLevels());
    }
    {
        const Owned r(new CTestWidget(nullptr, unit));
        // A deleted child must give its level back, so the root counts one level again and the
        // next child starts at -1.
        delete new CTestWidget(r.get(), unit);
        tarn_test_equal(1, r->GetDepthLevels());
        CTestWidget* b = new CTestWidget(r.get(), unit);
        CTestWidget* c = new CTestWidget(r.get(), unit);
        CTestWidget* d = new CTestWidget(b, unit);
        tarn_test_equal(-1, b->GetDepth());
        tarn_test_equal(-2, d->GetDepth());
        tarn_test_equal(-3, c->GetDepth());
        // This takes the grandchild with it. The remaining sibling moves up from -3 to -1 and the
        // count falls from 4 to 2.
        delete b;
        tarn_test_equal(-1, c->GetDepth());
        tarn_test_equal(2, r->GetDepthLevels());
    }
    {
        const Owned r(new CTestWidget(nullptr, unit));
        CTestWidget* a = new CTestWidget(r.get(), unit);
        CTestWidget* b = new CTestWidget(r.get(), unit);
        a->BringToFront();
        tarn_test_equal(-2, a->GetDepth());
        tarn_test_equal(-1, b->GetDepth());
        // Raising the widget that is already in front changes nothing.
        a->BringToFront();
        tarn_test_equal(-2, a->GetDepth());
        b->BringToFront();
        tarn_test_equal(-1, a->GetDepth());
        tarn_test_equal(-2, b->GetDepth());
        // The new grandchild takes -2, right after its parent at -1, and pushes the front sibling
        // to -3.
        CTestWidget* c = new CTestWidget(a, unit);
        tarn_test_equal(-2, c->GetDepth());
        tarn_test_equal(-3, b->GetDepth());
        // An only child and a root have no siblings to pass, so those two calls leave the order
        // alone. Raising the middle widget moves its child along: the sibling gets -1, the pair -2
        // and -3.
        c->BringToFront();
        a->BringToFront();
        r->BringToFront();
        tarn_test_equal(-1, b->GetDepth());
        tarn_test_equal(-2, a->GetDepth());
        tarn_test_equal(-3, c->GetDepth());
        tarn_test_equal(4, r->GetDepthLevels());
    }
    return 0;
}

// Layout expressions are given in the order x, y, w, h and take effect at once, as the check after
// each SetLayout shows. They replace the scaling that Placing tests.
int Layouts()
{
    const Owned p(new CTestWidget(nullptr, CRect(0, 0, 100, 100)));
    CTestWidget* c = new CTestWidget(p.get(), CRect(1, 2, 3, 4));
    c->SetLayout("parent.x + 10", "parent.y + 11", "parent.w / 10", "parent.h / 10");
    tarn_test_rect(*c, 10, 11, 10, 10);
    // Centres a 10 x 10 child: 100 / 2 - 5 = 45 on both axes.
    c->SetLayout("parent.x + (parent.w / 2 - 5)", "parent.y + (parent.h / 2 - 5)", "10", "10");
    tarn_test_rect(*c, 45, 45, 10, 10);
    // Centres a child of nine tenths the size: 50 - 45 = 5 for the position and 90 for the size.
    // It also exercises nested brackets and a fractional factor.
    c->SetLayout("parent.x + ( parent.w / 2 - ( parent.w * 0.9 / 2 ) )",
                 "parent.y + ( parent.h / 2 - ( parent.h * 0.9 / 2 ) )", "parent.w * 0.9", "parent.h * 0.9");
    tarn_test_rect(*c, 5, 5, 90, 90);
    c->SetLayout("parent.x + 1", "parent.y + 2", "parent.w - 3", "parent.h - 4");
    tarn_test_rect(*c, 1, 2, 97, 96);
    // Moves carry the child along; resizes evaluate its layout again.
    p->MoveTo(10, 10);
    tarn_test_rect(*c, 11, 12, 97, 96);
    p->MoveBy(1, 2);
    tarn_test_rect(*c, 12, 14, 97, 96);
    p->MoveTo(0, 1);
    tarn_test_rect(*c, 1, 3, 97, 96);
    p->MoveTo(10, 10);
    // The parent is now 10 10 10 10, so the expressions give 11, 12, 10 - 3 = 7 and 10 - 4 = 6.
    // Scaling 97 x 96 by a tenth would give about 9 x 9 instead, so this tells the two modes
    // apart.
    p->Resize(10, 10);
    tarn_test_rect(*c, 11, 12, 7, 6);
    p->Resize(100, 10);
    tarn_test_rect(*c, 11, 12, 97, 6);
    p->Resize(10, 100);
    tarn_test_rect(*c, 11, 12, 7, 96);
    p->Resize(100, 100);
    tarn_test_rect(*c, 11, 12, 97, 96);
    return 0;
}

// Gives the desktop its saved size back at the end of the scope.
class CDesktopSizeGuard
{
public:
    explicit CDesktopSizeGuard(CDesktopWidget* desktop) : myDesktop(desktop), myRect(desktop->GetRect()) {}
    // Restores width and height but not the position, so a test using the guard must not move the
    // desktop.
    ~CDesktopSizeGuard() { myDesktop->Resize(myRect.w, myRect.h); }
    // A copy would run the restoring destructor a second time.
    CDesktopSizeGuard(const CDesktopSizeGuard&) = delete;
    CDesktopSizeGuard& operator=(const CDesktopSizeGuard&) = delete;

private:
    // Not owned; the desktop must outlive the guard.
    CDesktopWidget* myDesktop;
    CRect myRect;
};

// The first two blocks send events into private trees; the later ones use the real desktop to test
// focus too. Which widget is hovered is remembered between sends, so each expected pair depends on
// the sends before it.
int Routing()
{
    {
        const Owned w(new CTestWidget(nullptr, CRect(0, 0, 100, 100)));
        Send(w.get(), kButtonDownEvent, 10, 10, kLeftButton);
        // The first event there brings the mouse-over right before it.
        tarn_test_assert(w->LastTwoAre(kMouseOverEvent, kButtonDownEvent));
        Send(w.get(), kButtonUpEvent, 10, 10, kLeftButton);
        tarn_test_assert(w->LastTwoAre(kButtonDownEvent, kButtonUpEvent));
        // The pointer is already over the widget, so no second mouse-over comes between the
        // release and the move.
        Send(w.get(), kMouseMoveEvent, 10, 10, kLeftButton);
        tarn_test_assert(w->LastTwoAre(kButtonUpEvent, kMouseMoveEvent));
    }
    {
        const Owned p(new CTestWidget(nullptr, CRect(0, 0, 100, 100)));
        CTestWidget* c1 = new CTestWidget(p.get(), CRect(10, 10, 80, 80), false, 1);
        CTestWidget* c2 = new CTestWidget(c1, CRect(20, 20, 10, 10), false, 2);
        // The point 5, 5 lies in the root but outside the child, which begins at 10, 10. The next
        // send hits exactly that corner, which counts as inside the child.
        Send(p.get(), kMouseMoveEvent, 5, 5, 0);
        tarn_test_assert(p->LastTwoAre(kMouseOverEvent, kMouseMoveEvent));
        Send(p.get(), kMouseMoveEvent, 10, 10, 0);
        tarn_test_assert(p->LastTwoAre(kMouseMoveEvent, kMouseOutEvent));
        tarn_test_assert(c1->LastTwoAre(kMouseOverEvent, kMouseMoveEvent));
        Send(p.get(), kMouseMoveEvent, 20, 20, 0);
        tarn_test_assert(c1->LastTwoAre(kMouseMoveEvent, kMouseOutEvent));
        tarn_test_assert(c2->LastTwoAre(kMouseOverEvent, kMouseMoveEvent));
        Send(p.get(), kMouseMoveEvent, 5, 5, 0);
        tarn_test_assert(c2->LastTwoAre(kMouseMoveEvent, kMouseOutEvent));
        tarn_test_assert(p->LastTwoAre(kMouseOverEvent, kMouseMoveEvent));
        // Blocks the three pointer types but not the button types, so the widget still takes
        // presses while moves fall through to the one behind it.
        for (int type : {kMouseMoveEvent, kMouseOutEvent, kMouseOverEvent})
            c2->SetEventTypeBlocked(type, true);
        // C2 refuses the move: C1 behind it takes it.
        Send(p.get(), kMouseMoveEvent, 20, 20, 0);
        tarn_test_assert(p->LastTwoAre(kMouseMoveEvent, kMouseOutEvent));
        tarn_test_assert(c1->LastTwoAre(kMouseOverEvent, kMouseMoveEvent));
        tarn_test_assert(c2->LastTwoAre(kMouseMoveEvent, kMouseOutEvent));
        // C2 takes the press, without a mouse-over (refused).
        Send(p.get(), kButtonDownEvent, 20, 20, 0);
        tarn_test_assert(c1->LastTwoAre(kMouseMoveEvent, kMouseOutEvent));
        // The mouse-out here is the old one from before the blocking; a delivered mouse-over would
        // have pushed it out of the pair.
        tarn_test_assert(c2->LastTwoAre(kMouseOutEvent, kButtonDownEvent));
        for (int type : {kMouseMoveEvent, kMouseOutEvent, kMouseOverEvent})
            c2->SetEventTypeBlocked(type, false);
        // The press already made this widget the hovered one, so after unblocking the move arrives
        // without a mouse-over.
        Send(p.get(), kMouseMoveEvent, 20, 20, 0);
        tarn_test_assert(c2->LastTwoAre(kButtonDownEvent, kMouseMoveEvent));
    }

    CDesktopWidget* desktop = CDesktopWidget::GetSingletonPtr();
    // Must be built before the resize so that it saves the original size. Declared outside the
    // blocks below, it restores the size after their widgets are gone.
    const CDesktopSizeGuard size(desktop);
    // Large enough that the press at 101, 101 lands on the desktop but outside the 100 x 100 test
    // widget.
    static_cast<CWidget*>(desktop)->Resize(CPoint(500, 500));
    {
        const int live = s_liveTestWidgets;
        Owned w(new CTestWidget(desktop, CRect(0, 0, 100, 100)));
        // Focus events have to be unblocked for the widget to take the focus. The outer widget of
        // the next block is left as created, and a press on it ends with the button event.
        w->SetEventTypeBlocked(kFocusGainedEvent, false);
        w->SetEventTypeBlocked(kFocusLostEvent, false);
        Send(desktop, kMouseMoveEvent, 5, 5, 0);
        tarn_test_assert(w->LastTwoAre(kMouseOverEvent, kMouseMoveEvent));
        // The press, then the focus it asks for.
        Send(desktop, kButtonDownEvent, 10, 10, kLeftButton);
        tarn_test_assert(w->LastTwoAre(kButtonDownEvent, kFocusGainedEvent));
        tarn_test_assert(tarn::ui::GetFocusWidget() == w.get());
        Send(desktop, kButtonDownEvent, 101, 101, kLeftButton);
        // The mouse-out comes before the loss of focus, because the press first changes the
        // hovered widget and then the focus.
        tarn_test_assert(w->LastTwoAre(kMouseOutEvent, kFocusLostEvent));
        tarn_test_assert(tarn::ui::GetFocusWidget() != w.get());
        // Deleted by hand while the desktop lives on; the sends below reuse points where the
        // widget was.
        w.reset();
        tarn_test_equal(live, s_liveTestWidgets);
        // Nothing reaches the deleted widget: it left the hovered and focus registers.
        Send(desktop, kMouseMoveEvent, 5, 5, 0);
        Send(desktop, kButtonDownEvent, 10, 10, kLeftButton);
        tarn_test_assert(tarn::ui::GetHoveredWidget() != nullptr);
    }
    {
        const Owned w1(new CTestWidget(desktop, CRect(0, 0, 100, 100)));
        CTestWidget* w2 = new CTestWidget(w1.get(), CRect(10, 10, 50, 50));
        w2->SetEventTypeBlocked(kFocusGainedEvent, false);
        w2->SetEventTypeBlocked(kFocusLostEvent, false);
        Send(desktop, kButtonDownEvent, 5, 5, kLeftButton);
        tarn_test_assert(w1->LastTwoAre(kMouseOverEvent, kButtonDownEvent));
        // The inner widget gets over, down and focus gained, of which the last two remain; the
        // outer one gets just the mouse-out.
        Send(desktop, kButtonDownEvent, 11, 11, kLeftButton);
        tarn_test_assert(w1->LastTwoAre(kButtonDownEvent, kMouseOutEvent));
        tarn_test_assert(w2->LastTwoAre(kButtonDownEvent, kFocusGainedEvent));
        tarn_test_assert(tarn::ui::GetFocusWidget() == w2);
        // The inner widget loses the focus although the newly pressed outer one records no focus
        // event of its own.
        Send(desktop, kButtonDownEvent, 5, 5, kLeftButton);
        tarn_test_assert(w1->LastTwoAre(kMouseOverEvent, kButtonDownEvent));
        tarn_test_assert(w2->LastTwoAre(kMouseOutEvent, kFocusLostEvent));
        tarn_test_assert(tarn::ui::GetFocusWidget() != w2);
    }
    return 0;
}

// Puts the load-failure switch back at the end of the scope.
class CLogSwitchGuard
{
public:
    // The old setting is saved in the initializer list, before the body switches logging off.
    CLogSwitchGuard() : mySaved(tarn::Gfx::AreImageLoadErrorsLogged())
    {
        tarn::Gfx::SetImageLoadErrorsLogged(false);
    }
    ~CLogSwitchGuard() { tarn::Gfx::SetImageLoadErrorsLogged(mySaved); }
    CLogSwitchGuard(const CLogSwitchGuard&) = delete;
    CLogSwitchGuard& operator=(const CLogSwitchGuard&) = delete;

private:
    bool mySaved;
};

// Runs the groups in turn and stops at the first that returns non-zero, passing its value on. The
// guard covers the whole run, early returns included, since every test widget asks for a sprite
// with an empty name.
int CWidgetTest()
{
    const CLogSwitchGuard quiet;
    const int live = s_liveTestWidgets;
    if (const int failed = Trees())
        return failed;
    if (const int failed = Placing())
        return failed;
    if (const int failed = Depths())
        return failed;
    if (const int failed = Layouts())
        return failed;
    if (const int failed = Routing())
        return failed;
    // Checks once more, across all groups together, that no test widget is left alive.
    tarn_test_equal(live, s_liveTestWidgets);
    return 0;
}

// The constructor of this static object hands the function to the self-test during static
// initialization; nothing in this file calls the test directly.
tarn::CTester s_registerCWidgetTest(&CWidgetTest, "CWidgetTest", __FILE__);

} // namespace
