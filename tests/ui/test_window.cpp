// The window widget through the desktop: its children, frame resizing and cursors, maximizing, closing
// and raising.
#include "tarn/ui/cbuttonwidget.h"
#include "tarn/ui/cwindowwidget.h"
#include "tests/ui/uisupport.h"

#include <limits>

namespace tarn
{
namespace test
{
namespace
{

using ui::CWindowWidget;

// Gestures go through the desktop's HandleEvent, and the recorded pointer shapes land in the
// journal. The fake clock stands still unless a test moves it.
class Window : public CursorWidgetTest
{
protected:
    // A window at (10, 10, 400, 200) on a 640 x 480 desktop.
    CWindowWidget* MakeWindow(const CRect& rect = CRect(10, 10, 400, 200))
    {
        CWindowWidget* window = new CWindowWidget(Desktop(), rect, false, "window", "");
        Calls().clear();
        return window;
    }

    void Drag(int x0, int y0, int x1, int y1)
    {
        Move(x0, y0);
        Press(x0, y0);
        Move(x1, y1, kLeftButton);
        Release(x1, y1);
    }

    // Takes no time on the fake clock: two calls 100 ms apart on the title bar make a double
    // click, and a step of 1000 ms keeps them single.
    void Click(int x, int y)
    {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    }
};

TEST_F(Window, ChildrenArePlacedByTheirLayouts)
{
    CWindowWidget* window = MakeWindow();
    const std::list<CWidget*>& children = window->GetChildren();
    ASSERT_EQ(4u, children.size());
    std::vector<CWidget*> order(children.begin(), children.end());
    // Front to back: client area, close, maximize, title bar.
    const CRect expected[] = {CRect(12, 32, 396, 176), CRect(385, 12, 20, 20), CRect(360, 12, 20, 20),
                              CRect(12, 12, 396, 20)};
    // Worked from the window's rect: the client area starts at 10 + 2 + 20 = 32, below frame and
    // title bar, and is 200 - 24 = 176 high. The buttons start 25 and 50 pixels left of the right
    // edge at 410.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(RectText(expected[i]), RectText(order[i]->GetRect())) << i;
    EXPECT_EQ(order[0], window->GetClientArea());
    EXPECT_EQ(kClampResizeMode, window->GetResizeMode());
    // The frame is the window's own: 2 pixels along each edge.
    EXPECT_EQ(window, window->GetWidgetAt(CPoint(11, 100)));
    EXPECT_EQ(order[0], window->GetWidgetAt(CPoint(12, 100)));
    EXPECT_EQ(window, window->GetWidgetAt(CPoint(100, 208)));
    EXPECT_EQ(order[3], window->GetWidgetAt(CPoint(100, 12)));
}

TEST_F(Window, BordersAndCursors)
{
    CWindowWidget* window = MakeWindow();
    struct Case
    {
        CPoint point;
        // A sum of edges: 1 left, 2 right, 4 top, 8 bottom. The top left corner gives 1 + 4 = 5.
        int flags;
        int cursor;
    } cases[] = {
        {CPoint(10, 40), 1, kResizeHorizontalCursor},
        {CPoint(11, 20), 5, kResizeDiagonal1Cursor},
        {CPoint(409, 209), 10, kResizeDiagonal1Cursor},
        {CPoint(409, 11), 6, kResizeDiagonal2Cursor},
        {CPoint(10, 205), 9, kResizeDiagonal2Cursor},
        {CPoint(200, 10), 4, kResizeVerticalCursor},
        {CPoint(200, 208), 8, kResizeVerticalCursor},
        {CPoint(408, 100), 2, kResizeHorizontalCursor},
        {CPoint(100, 100), 0, kNoCursor},
        {CPoint(13, 100), 0, kNoCursor},
        {CPoint(9, 100), 0, kNoCursor},
        {CPoint(410, 100), 0, kNoCursor},
        {CPoint(25, 12), 5, kResizeDiagonal1Cursor},
        {CPoint(30, 12), 4, kResizeVerticalCursor},
    };
    // Corners reach further along the frame than it is thick: (25, 12), 15 pixels from the left
    // edge, still counts as top left, while (30, 12) is top alone.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.flags, window->GetBorderAt(c.point)) << c.point.x << "," << c.point.y;
        EXPECT_EQ(c.cursor, window->GetBorderCursor(c.point)) << c.point.x << "," << c.point.y;
    }
}

TEST_F(Window, FrameDragsResize)
{
    struct Case
    {
        const char* what;
        CPoint from;
        CPoint to;
        // A dragged right edge gives pointer minus window position, 359 - 10 = 349. From the left,
        // the right edge stays at 410, so the minimum width of 100 puts x at 310. A width of 690
        // on the 640 wide desktop gives x = 640 - 690 = -50.
        CRect expected;
    } cases[] = {
        {"bottom-right corner: the width follows, the height stops at 50", CPoint(409, 209), CPoint(359, 29),
         CRect(10, 10, 349, 50)},
        {"left edge past the minimum: the right edge stays", CPoint(10, 100), CPoint(360, 100),
         CRect(310, 10, 100, 200)},
        {"top edge up", CPoint(200, 10), CPoint(200, 5), CRect(10, 5, 400, 205)},
        {"right edge beyond the desktop: flush right, out on the left", CPoint(409, 100), CPoint(700, 100),
         CRect(-50, 10, 690, 200)},
        {"inside the frame: nothing", CPoint(200, 100), CPoint(250, 150), CRect(10, 10, 400, 200)},
    };
    for (const Case& c : cases)
    {
        CWindowWidget* window = MakeWindow();
        Drag(c.from.x, c.from.y, c.to.x, c.to.y);
        EXPECT_EQ(RectText(c.expected), RectText(window->GetRect())) << c.what;
        EXPECT_FALSE(ui::IsInDragList(window)) << c.what;
        const CRect client = window->GetClientArea()->GetRect();
        // Frame and title bar take 2 + 20 + 2 = 24 rows, so the smallest height of 50 leaves a
        // client area 26 high.
        EXPECT_EQ(RectText(CRect(c.expected.x + 2, c.expected.y + 22, c.expected.w - 4, c.expected.h - 24)),
                  RectText(client))
            << c.what;
        // The next row starts on a new desktop. After the last row TearDown deletes once more,
        // with no desktop left.
        CDesktopWidget::Delete();
    }
}

TEST_F(Window, ResizeCursorsComeAndGo)
{
    MakeWindow();
    Move(10, 100);
    Move(11, 20);
    Move(100, 100);
    Move(100, 101);
    // Four moves give three entries, since the last one stays over the client area and the shape
    // does not change. Journal() also empties the list for the next check.
    EXPECT_EQ("cursor 6 cursor 8 cursor 1", Journal());
    Move(10, 100);
    Move(500, 300);
    EXPECT_EQ("cursor 6 cursor 1", Journal()) << "leaving the window from its frame";
    // During a frame drag leaving the window keeps the cursor; the release restores the arrow.
    Move(409, 100);
    Press(409, 100);
    Move(600, 100, kLeftButton);
    EXPECT_EQ("cursor 6", Journal());
    Release(600, 100);
    EXPECT_EQ("cursor 1", Journal());
}

TEST_F(Window, MaximizeRestoreCloseAndRaise)
{
    CWindowWidget* window = MakeWindow();
    // A double click on the title bar maximizes, a second one restores.
    Click(100, 20);
    clock->Advance(100);
    Click(100, 20);
    EXPECT_EQ(RectText(CRect(0, 0, 640, 480)), RectText(window->GetRect()));
    EXPECT_EQ(kScaleResizeMode, window->GetResizeMode());
    // Maximized, it follows the desktop; its frame does not resize it.
    CDesktopWidget::GetSingletonPtr()->Resize(800, 600);
    EXPECT_EQ(RectText(CRect(0, 0, 800, 600)), RectText(window->GetRect()));
    Drag(799, 599, 700, 500);
    EXPECT_EQ(RectText(CRect(0, 0, 800, 600)), RectText(window->GetRect()));
    clock->Advance(1000);
    Click(100, 20);
    clock->Advance(100);
    Click(100, 20);
    // The old rect comes back unchanged although the desktop grew in between.
    EXPECT_EQ(RectText(CRect(10, 10, 400, 200)), RectText(window->GetRect()));
    EXPECT_EQ(kClampResizeMode, window->GetResizeMode());
    // The maximize button with single clicks.
    clock->Advance(1000);
    Click(365, 15);
    EXPECT_EQ(RectText(CRect(0, 0, 800, 600)), RectText(window->GetRect()));
    // The button moved with the right edge: maximized, it starts at 800 - 50 = 750.
    Click(755, 15);
    EXPECT_EQ(RectText(CRect(10, 10, 400, 200)), RectText(window->GetRect()));
    // The close button only raises the flag.
    EXPECT_FALSE(window->IsClosed());
    Click(390, 15);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_EQ(window, CDesktopWidget::GetSingletonPtr()->FindByName("window"));
    // A press on a window behind another raises it.
    CWindowWidget* other =
        new CWindowWidget(CDesktopWidget::GetSingletonPtr(), CRect(200, 100, 300, 200), false, "other", "");
    // A smaller depth is nearer the front, where a new window starts. The click below hits the
    // first window alone, as the other begins at x 200.
    EXPECT_LT(other->GetDepth(), window->GetDepth());
    Click(100, 100);
    EXPECT_LT(window->GetDepth(), other->GetDepth());
    EXPECT_EQ(window, CDesktopWidget::GetSingletonPtr()->GetChildren().front());
}

TEST_F(Window, DraggingTheTitleBarMovesTheWindow)
{
    CWindowWidget* window = MakeWindow();
    Drag(100, 20, 160, 50);
    EXPECT_EQ(RectText(CRect(70, 40, 400, 200)), RectText(window->GetRect()));
    EXPECT_EQ(RectText(CRect(72, 42, 396, 20)), RectText(window->GetChildren().back()->GetRect()));
    // Kept inside the desktop.
    clock->Advance(1000);
    // The title bar now covers rows 42 to 61, so y 50 grabs it. Moving by -600 would put x at 70 -
    // 600 = -530; it stops at 0.
    Drag(100, 50, -500, 50);
    EXPECT_EQ(RectText(CRect(0, 40, 400, 200)), RectText(window->GetRect()));
}

TEST_F(Window, ResizeByBorderSaturatesAtTheIntLimit)
{
    const int kMax = std::numeric_limits<int>::max();
    CWindowWidget* window = MakeWindow();
    // With clamping on, the desktop could move so large a window, and the sums below count on x
    // and y staying at 10.
    CDesktopWidget::GetSingletonPtr()->SetClampChildren(false);
    window->ResizeByBorder(2 | 8, kMax, kMax);
    EXPECT_EQ(kMax - 10, window->GetRect().w);
    EXPECT_EQ(kMax - 10, window->GetRect().h);
    // The right and bottom edges lie at 10 + (kMax - 10) = kMax, exclusive, so kMax - 1 is the
    // last point inside.
    EXPECT_EQ(0, window->GetBorderAt(CPoint(kMax, kMax)));
    EXPECT_EQ(2 | 8, window->GetBorderAt(CPoint(kMax - 1, kMax - 1)) & (2 | 8));
    // From the smallest int to the right edge at kMax is more than an int holds; the width stops
    // at kMax instead of wrapping.
    window->ResizeByBorder(1, std::numeric_limits<int>::min(), 0);
    EXPECT_EQ(kMax, window->GetRect().w);
}

} // namespace
} // namespace test
} // namespace tarn
