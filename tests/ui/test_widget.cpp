// CWidget: placement, moves and resizes through the tree, layouts, names, depth numbering (read as the
// sprites' Z), and rects and layout values that saturate at the int range.
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/ui/cwidgetspriteadapter.h"
#include "tests/support/bmpfile.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/ui/uisupport.h"

#include <limits>

namespace tarn
{
namespace test
{
namespace
{

// A widget whose resize mode the test sets, journaling "name.move" and "name.parentResized".
class ModeWidget : public CWidget
{
public:
    // The mode is set in the body because the base constructor has already given the widget its
    // default, kScaleResizeMode. The rect is taken as absolute.
    ModeWidget(CWidget* parent, const CRect& rect, int mode, const std::string& name = "w")
        : CWidget(parent, rect, false, name, "")
    {
        myResizeMode = mode;
    }
    using CWidget::MoveBy;
    // Overriding this overload hides MoveBy(int, int), which the using-declaration brings back for
    // calls such as parent.MoveBy(0, 0). Those calls end up here too, as the "parent.move" entry
    // in the tests shows.
    void MoveBy(const CPoint& delta) override
    {
        Calls().push_back(GetName() + ".move");
        CWidget::MoveBy(delta);
    }
    // Receives the parent's rect from before the resize. The entry is written before the base
    // class applies the resize mode or the layout, so it shows that the call arrived even when the
    // rect stays the same.
    void OnParentResized(const CRect& old) override
    {
        Calls().push_back(GetName() + ".parentResized");
        CWidget::OnParentResized(old);
    }
};

class Widget : public WidgetTest
{
};

// None of the three modes: a parent's resize leaves the widget as it is.
const int kStayResizeMode = 3;

TEST_F(Widget, PlacementIsRelativeToTheParentOnlyWhenAsked)
{
    CWidget parent(nullptr, CRect(100, 50, 300, 200), false, "parent", "");
    CWidget* relative = new CWidget(&parent, CRect(10, 10, 20, 20), true, "relative", "");
    CWidget* absolute = new CWidget(&parent, CRect(10, 10, 20, 20), false, "absolute", "");
    // The parent's corner is added when asked: 100 + 10 = 110 and 50 + 10 = 60. The absolute child
    // lies outside the parent and is left there. GetRelativeRect() takes the corner off again and
    // returns the 10, 10 that was passed in.
    EXPECT_EQ(RectText(CRect(110, 60, 20, 20)), RectText(relative->GetRect()));
    EXPECT_EQ(RectText(CRect(10, 10, 20, 20)), RectText(absolute->GetRect()));
    EXPECT_EQ(RectText(CRect(10, 10, 20, 20)), RectText(relative->GetRelativeRect()));
    EXPECT_EQ(&parent, relative->GetParent());
    // The sprite follows the rect.
    EXPECT_EQ(110, relative->GetSprite()->GetRect().x);
    EXPECT_EQ(60, relative->GetSprite()->GetRect().y);
}

TEST_F(Widget, NoMoveAndTheSameSizeReachNoChild)
{
    ModeWidget parent(nullptr, CRect(0, 0, 100, 100), kScaleResizeMode, "parent");
    new ModeWidget(&parent, CRect(10, 10, 10, 10), kScaleResizeMode, "child");
    // Drops whatever building the tree has journaled, so that the entries below come from the two
    // calls alone.
    Calls().clear();
    parent.MoveBy(0, 0);
    parent.Resize(100, 100);
    // The zero move still enters the parent's MoveBy() but stops before the children, so there is
    // no "child.move"; the resize to the same size sends no "child.parentResized".
    EXPECT_EQ("parent.move", Journal());
    EXPECT_EQ(RectText(CRect(0, 0, 100, 100)), RectText(parent.GetRect()));
}

TEST_F(Widget, DescendantsFollowTheMoveTheClampAllowed)
{
    struct Case
    {
        // The parent is 100 wide and starts at x 0. On a desktop 102 wide it can go right by 2 at
        // most, so a move of 5 is cut to 2, while the -3 in y fits in both cases.
        int desktopWidth;
        CPoint expected;
    } cases[] = {{640, CPoint(5, -3)}, {102, CPoint(2, -3)}};
    for (const Case& c : cases)
    {
        CDesktopWidget* desktop = Desktop(c.desktopWidth, 480);
        CWidget* parent = new CWidget(desktop, CRect(0, 10, 100, 50), false, "parent", "");
        CWidget* child = new CWidget(parent, CRect(10, 20, 30, 20), false, "child", "");
        CWidget* grandchild = new CWidget(child, CRect(12, 22, 5, 5), false, "grandchild", "");
        parent->MoveBy(5, -3);
        const CPoint d = c.expected;
        EXPECT_EQ(RectText(CRect(d.x, 10 + d.y, 100, 50)), RectText(parent->GetRect())) << c.desktopWidth;
        // Descendants have to move by what the parent really moved, not by what was asked. With
        // the width of 102 the child goes from x 10 to 12 and the grandchild from 12 to 14; using
        // the full 5 would shift them inside the parent.
        EXPECT_EQ(RectText(CRect(10 + d.x, 20 + d.y, 30, 20)), RectText(child->GetRect())) << c.desktopWidth;
        EXPECT_EQ(RectText(CRect(12 + d.x, 22 + d.y, 5, 5)), RectText(grandchild->GetRect()))
            << c.desktopWidth;
        // Takes the whole tree with it, so the next case gets a desktop of its own width.
        CDesktopWidget::Delete();
    }
}

TEST_F(Widget, ResizeModesOfTheChildren)
{
    struct Case
    {
        // The parent goes from 100 by 100 to 200 by 50. Scaling doubles x and w and halves y and
        // h: (10, 20, 30, 40) becomes (20, 10, 60, 20). Moving the centre takes (50, 50) to (100,
        // 25) and keeps the size, which puts the corner at (90, 15). The clamp row stays put under
        // this plain parent, even though its bottom, 80 + 40 = 120, is past the new height.
        int mode;
        CRect start;
        CRect expected;
    } cases[] = {
        {kScaleResizeMode, CRect(10, 20, 30, 40), CRect(20, 10, 60, 20)},
        {kMoveCentreResizeMode, CRect(40, 40, 20, 20), CRect(90, 15, 20, 20)},
        {kStayResizeMode, CRect(40, 40, 20, 20), CRect(40, 40, 20, 20)},
        {kClampResizeMode, CRect(150, 80, 40, 40), CRect(150, 80, 40, 40)},
    };
    for (const Case& c : cases)
    {
        CWidget parent(nullptr, CRect(0, 0, 100, 100), false, "parent", "");
        ModeWidget* child = new ModeWidget(&parent, c.start, c.mode);
        parent.Resize(200, 50);
        EXPECT_EQ(RectText(c.expected), RectText(child->GetRect())) << "mode " << c.mode;
        EXPECT_EQ(RectText(CRect(0, 0, 200, 50)), RectText(parent.GetRect()));
    }
}

TEST_F(Widget, LayoutStringsPlaceTheChildAndFollowTheParent)
{
    CWidget parent(nullptr, CRect(10, 10, 400, 200), false, "parent", "");
    CWidget* child = new CWidget(&parent, CRect(0, 0, 1, 1), false, "child", "");
    // Evaluated at once against the parent's rect (10, 10, 400, 200): 10 + 2, 10 + 22, 400 - 4 and
    // 200 - 24. The strings are kept, so the resize below evaluates them again with 300 and 100.
    child->SetLayout("parent.x + 2", "parent.y + 22", "parent.w - 4", "parent.h - 24");
    EXPECT_EQ(RectText(CRect(12, 32, 396, 176)), RectText(child->GetRect()));
    parent.Resize(300, 100);
    EXPECT_EQ(RectText(CRect(12, 32, 296, 76)), RectText(child->GetRect()));
    // "this." names the widget's own rect.
    child->SetLayout("this.x + 1", "this.y", "this.w * 2", "parent.w / 3");
    // The names read the rect as it was before this call, (12, 32, 296, 76): 12 + 1 = 13 and 296 *
    // 2 = 592. The height comes from the parent's current width, 300 / 3 = 100.
    EXPECT_EQ(RectText(CRect(13, 32, 592, 100)), RectText(child->GetRect()));
}

TEST_F(Widget, SetLayoutTexts)
{
    struct Case
    {
        const char* x;
        const char* y;
        const char* w;
        const char* h;
        CRect expected;
        // True when at least one of the four strings is not a plain number. In the third row "abc"
        // alone makes the layout stored, though it evaluates to 0; in the second, "3.9" is cut to
        // 3 and the empty string gives 0.
        bool stored;
    } cases[] = {
        {"5", "6", "7", "8", CRect(5, 6, 7, 8), false},
        {"3.9", "", "7", "-2", CRect(3, 0, 7, -2), false},
        {" 12 ", "+4", "abc", "0", CRect(12, 4, 0, 0), true},
        {"x", "0", "0", "0", CRect(0, 0, 0, 0), true},
    };
    for (const Case& c : cases)
    {
        CWidget parent(nullptr, CRect(10, 10, 400, 200), false, "parent", "");
        // Without layout strings a parent's resize leaves the child as it is.
        ModeWidget* child = new ModeWidget(&parent, CRect(0, 0, 1, 1), kStayResizeMode, "child");
        // Sets four expressions first, so that the rows of plain numbers also show that a later
        // SetLayout() drops the strings stored before it.
        child->SetLayout("parent.x", "parent.y", "parent.w", "parent.h");
        child->SetLayout(c.x, c.y, c.w, c.h);
        const std::string what = std::string(c.x) + "," + c.y + "," + c.w + "," + c.h;
        EXPECT_EQ(RectText(c.expected), RectText(child->GetRect())) << what;
        // Stored expressions win over the resize mode when the parent changes.
        child->SetRect(CRect(1, 1, 1, 1));
        parent.Resize(100, 100);
        // The child was moved to (1, 1, 1, 1) by hand. A stored layout is evaluated again on the
        // resize and puts the expected rect back; without one, the stay mode leaves the child
        // where it was moved.
        const CRect afterResize = c.stored ? c.expected : CRect(1, 1, 1, 1);
        EXPECT_EQ(RectText(afterResize), RectText(child->GetRect())) << what;
    }
}

// A plain number here is optional leading blanks, at most one sign, then digits and dots, with
// trailing blanks allowed. The check is loose: "1.2.3" and blank strings count as plain too. A
// sign with no digits, a second sign or a letter, as in "1e5", makes the text an expression.
TEST_F(Widget, WhatCountsAsALayoutExpression)
{
    struct Case
    {
        const char* text;
        bool expression;
    } cases[] = {{"20", false},          {"+3.5", false}, {"1.2.3", false}, {" \t-4 ", false}, {"", false},
                 {"  ", false},          {"-", true},     {"1e5", true},    {"--4", true},     {"+", true},
                 {"parent.w - 4", true}, {"7 ", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expression, CWidget::IsLayoutExpression(c.text)) << "'" << c.text << "'";
}

TEST_F(Widget, FindByNameIsDepthFirstFrontFirst)
{
    CWidget root(nullptr, CRect(0, 0, 100, 100), false, "x", "");
    CWidget* back = new CWidget(&root, CRect(), false, "back", "");
    new CWidget(back, CRect(), false, "y", "");
    CWidget* front = new CWidget(&root, CRect(), false, "front", "");
    CWidget* frontY = new CWidget(front, CRect(), false, "y", "");
    CWidget* frontX = new CWidget(front, CRect(), false, "x", "");
    // The search starts with the widget itself, so the root is found before the deeper "x". Both
    // branches hold a "y", and the one under the child added last wins, because that child is in
    // front. Names are case-sensitive.
    EXPECT_EQ(&root, root.FindByName("x"));
    EXPECT_EQ(frontY, root.FindByName("y"));
    EXPECT_EQ(frontX, front->FindByName("x"));
    EXPECT_EQ(nullptr, root.FindByName("z"));
    EXPECT_EQ(nullptr, root.FindByName("Y"));
}

TEST_F(Widget, DefaultWidgetHasNoSpriteAndRefusesFocus)
{
    CWidget widget;
    widget.SetRect(CRect(1, 2, 3, 4));
    // Neither SetRect() nor this call may rely on a sprite, since a widget built without arguments
    // has none.
    widget.UpdateSpriteDepth();
    EXPECT_FALSE(widget.GetSprite().IsValid());
    EXPECT_EQ(kScaleResizeMode, widget.GetResizeMode());
    EXPECT_TRUE(widget.IsEventTypeBlocked(kFocusGainedEvent));
    EXPECT_TRUE(widget.IsEventTypeBlocked(kFocusLostEvent));
    EXPECT_FALSE(widget.IsEventTypeBlocked(kButtonDownEvent));
    // Each type once: one unblock frees it.
    widget.SetEventTypeBlocked(kFocusGainedEvent, true);
    widget.SetEventTypeBlocked(kFocusGainedEvent, false);
    EXPECT_FALSE(widget.IsEventTypeBlocked(kFocusGainedEvent));
    widget.SetEventTypeBlocked(kMouseOverEvent, false);
    EXPECT_FALSE(widget.IsEventTypeBlocked(kMouseOverEvent));
}

// Reads the Z from the sprites, so each widget passed in must have one. Every entry ends with a
// space, and so do the expected strings.
std::string DepthText(std::initializer_list<CWidget*> widgets)
{
    std::string out;
    for (CWidget* w : widgets)
        out += w->GetName() + "=" + std::to_string(w->GetSprite()->GetZ()) + " ";
    return out;
}

TEST_F(Widget, DepthsOfTheExampleAndAfterBringToFront)
{
    CWidget root(nullptr, CRect(0, 0, 100, 100), false, "R", "");
    const int rootZ = root.GetSprite()->GetZ();
    CWidget* b = new CWidget(&root, CRect(), false, "B", "");
    CWidget* a = new CWidget(&root, CRect(), false, "A", "");
    CWidget* a1 = new CWidget(a, CRect(), false, "A1", "");
    // Numbers run depth first from the back child to the front one, each one lower than the last:
    // B, then A, then A's child. Lower means nearer to the viewer. The levels count the widget
    // itself and all its descendants, here 1 + 3.
    EXPECT_EQ("B=-1 A=-2 A1=-3 ", DepthText({b, a, a1}));
    EXPECT_EQ(4, root.GetDepthLevels());
    b->BringToFront();
    // Raising B makes it the last child, so A and its child move up to -1 and -2 and B takes -3.
    // The number of levels does not change.
    EXPECT_EQ("A=-1 A1=-2 B=-3 ", DepthText({a, a1, b}));
    EXPECT_EQ(4, root.GetDepthLevels());
    // The root keeps the factory's Z.
    EXPECT_EQ(rootZ, root.GetSprite()->GetZ());
    EXPECT_EQ(0, root.GetDepth());
}

TEST_F(Widget, AChildUnderTheBackChildPushesTheFrontOneDown)
{
    CWidget root(nullptr, CRect(0, 0, 100, 100), false, "R", "");
    CWidget* a = new CWidget(&root, CRect(), false, "A", "");
    CWidget* b = new CWidget(&root, CRect(), false, "B", "");
    EXPECT_EQ("A=-1 B=-2 ", DepthText({a, b}));
    // A grows to two levels, so B, which stays in front of the whole of A's subtree, has to go
    // from -2 to -3. The numbering must be redone as soon as the child is added.
    CWidget* a1 = new CWidget(a, CRect(), false, "A1", "");
    EXPECT_EQ("A=-1 A1=-2 B=-3 ", DepthText({a, a1, b}));
    EXPECT_EQ(4, root.GetDepthLevels());
    EXPECT_EQ(2, a->GetDepthLevels());
    // Takes A1 along and removes A from the root, whose remaining child closes the gap and returns
    // to -1.
    delete a;
    EXPECT_EQ("B=-1 ", DepthText({b}));
    EXPECT_EQ(2, root.GetDepthLevels());
}

TEST_F(Widget, TheFrontWidgetIsDrawnOverTheOtherUntilTheOtherIsRaised)
{
    ScratchDir scratch;
    WriteFile("red.bmp", BmpFile(40, 40, 255, 0, 0));
    WriteFile("blue.bmp", BmpFile(40, 40, 0, 0, 255));
    CScreenPixelSDL screenImage;
    screenImage.SetSurface(screen);
    Gfx::SetScreen(&screenImage);
    {
        CDesktopWidget* desktop = Desktop(320, 240);
        CWidget* red = new CWidget(desktop, CRect(10, 10, 40, 40), false, "red", "red.bmp");
        new CWidget(desktop, CRect(30, 30, 40, 40), false, "blue", "blue.bmp");
        CScreenLayer::GetSingletonPtr()->Update();
        // The squares overlap from 30 to 50 in both directions. The pixel (35, 35) lies in both
        // and shows which is in front; (15, 15) lies in red alone.
        EXPECT_TRUE(ColorNear(Color(0, 0, 255, 255), SurfacePixel(screen, 35, 35), 0)) << "blue in front";
        EXPECT_TRUE(ColorNear(Color(255, 0, 0, 255), SurfacePixel(screen, 15, 15), 0));
        red->BringToFront();
        CScreenLayer::GetSingletonPtr()->Update();
        EXPECT_TRUE(ColorNear(Color(255, 0, 0, 255), SurfacePixel(screen, 35, 35), 0)) << "red raised";
        CDesktopWidget::Delete();
    }
    CScreenLayer::Delete();
    // Gfx was given the address of a local object, so it is cleared before the function returns,
    // after the widgets and the layer are gone.
    Gfx::SetScreen(nullptr);
}

TEST_F(Widget, ATextSpriteLaidOutToANegativeSizeGetsAnEmptyCanvas)
{
    ScratchDir scratch;
    WriteFile("text.xml", "<Sprite type=\"sprite_text\" >\n<FontFile>nothing</FontFile>\n</Sprite>\n");
    CWidget parent(nullptr, CRect(0, 0, 2, 2), false, "parent", "");
    CWidget* text = new CWidget(&parent, CRect(0, 0, 10, 10), false, "text", "text.xml");
    ASSERT_EQ(3, text->GetSprite()->GetSpriteType());
    text->SetLayout("0", "0", "parent.w - 6", "parent.h - 4");
    // The parent is 2 by 2, so the layout gives 2 - 6 = -4 and 2 - 4 = -2. The widget keeps the
    // negative size, while its sprite gets 0 by 0.
    EXPECT_EQ(RectText(CRect(0, 0, -4, -2)), RectText(text->GetRect()));
    EXPECT_EQ(RectText(CRect(0, 0, 0, 0)), RectText(text->GetSprite()->GetRect()));
    // Nothing is checked afterwards: drawing text on the empty canvas just has to finish.
    ui::CWidgetSpriteAdapter::GetSingletonPtr()->SetSpriteText(text->GetSprite(), "hello");
}

TEST_F(Widget, LayoutValuesSaturate)
{
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    struct Case
    {
        const char* text;
        // A result that is not a number gives 0, and one beyond the int range gives the nearest
        // limit, since converting such a double to int is undefined in C++. The rest is cut toward
        // zero: -7.9 becomes -7, where rounding down would give -8.
        int expected;
    } cases[] = {{"sqrt(0 - 1)", 0}, {"10 ^ 400", kMax}, {"0 - 10 ^ 400", kMin}, {"7.9", 7}, {"0 - 7.9", -7}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CWidget::EvaluateLayoutExpression(c.text, nullptr, nullptr)) << c.text;
    CWidget widget;
    // Takes the same values through the whole layout path, on a widget that has neither a parent
    // nor a sprite.
    widget.SetLayout("sqrt(0 - 1)", "10 ^ 400", "1", "1");
    EXPECT_EQ(RectText(CRect(0, kMax, 1, 1)), RectText(widget.GetRect()));
}

TEST_F(Widget, AChildOfAnEmptyParentKeepsItsRectWhenTheParentGrows)
{
    for (int mode : {kScaleResizeMode, kMoveCentreResizeMode})
    {
        CWidget parent(nullptr, CRect(0, 0, 0, 0), false, "parent", "");
        ModeWidget* child = new ModeWidget(&parent, CRect(5, 6, 7, 8), mode);
        // Growing from 0 to 640 has no scale factor, as it would mean dividing by zero. Both modes
        // that work in proportion to the old size must therefore leave the child alone.
        parent.Resize(640, 480);
        EXPECT_EQ(RectText(CRect(5, 6, 7, 8)), RectText(child->GetRect())) << "mode " << mode;
    }
}

TEST_F(Widget, RectsAtTheIntLimitAreClampedAndMovedWithoutOverflow)
{
    const int kMax = std::numeric_limits<int>::max();
    CDesktopWidget* desktop = Desktop(640, 480);
    CWidget* child = new CWidget(desktop, CRect(kMax, 10, 100, 50), false, "far", "");
    // The desktop clamps its children: 640 - 100 = 540. Adding the width to x in plain int to find
    // the right edge would overflow here.
    EXPECT_EQ(RectText(CRect(540, 10, 100, 50)), RectText(child->GetRect()));
    // With clamping off, the limits of int itself are all that holds the child back in the steps
    // below.
    desktop->SetClampChildren(false);
    // The number is above the largest int, 2147483647, so x saturates there, and the move by 5
    // that follows must not wrap round to a negative x.
    child->SetLayout("3000000000", "10", "100", "50");
    EXPECT_EQ(RectText(CRect(kMax, 10, 100, 50)), RectText(child->GetRect()));
    child->MoveBy(5, 0);
    EXPECT_EQ(RectText(CRect(kMax, 10, 100, 50)), RectText(child->GetRect()));
    CWidget* grandchild = new CWidget(child, CRect(kMax - 1, 10, 1, 1), false, "g", "");
    child->MoveBy(-10, 0);
    EXPECT_EQ(kMax - 10, child->GetRect().x);
    // The child can move the full -10, and the grandchild follows by the same amount: kMax - 1 -
    // 10 = kMax - 11.
    EXPECT_EQ(kMax - 11, grandchild->GetRect().x);
    CRect wide(kMax, kMax, kMax, kMax);
    // Both rects have the same size, so the one position that fits is the target's own corner.
    // Their right and bottom edges lie beyond the int range, so comparing them must not overflow.
    ui::ClampRectInto(wide, CRect(kMax - 5, kMax - 5, kMax, kMax));
    EXPECT_EQ(RectText(CRect(kMax - 5, kMax - 5, kMax, kMax)), RectText(wide));
}

} // namespace
} // namespace test
} // namespace tarn
