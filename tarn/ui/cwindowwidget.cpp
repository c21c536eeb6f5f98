/*
 * Builds a window from a title bar, two buttons and a client area and lets the mouse resize it by
 * its edges. The children's signals are connected to the window's methods, while OnEvent handles
 * the mouse events that the routing leaves to the window itself: a press on a border starts a
 * resize, moves feed ResizeByBorder, and the release ends it. Maximising saves the current rect,
 * turns border resizing off and changes the resize mode until the next toggle.
 */
#include "tarn/ui/cwindowwidget.h"

#include "tarn/ui/cbuttonwidget.h"
#include "tarn/ui/cwidgetfactory.h"
#include "tarn/ui/imouseinfo.h"
#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetmath.h"
#include "tarn/ui/widgetregisters.h"
#include "tarn/utils/signalslot/cslot.h"

#include <cstdint>

namespace tarn
{
namespace ui
{

std::string CWindowWidget::ourTypeName;

namespace
{
// Builds a default window, children and all, before main: its four picture loads log warnings.
CWidgetRegistrar<CWindowWidget> s_registerWindow("CWindowWidget");

// Coordinates are combined in 64 bits, so values near the int limits do not overflow before
// SaturatedInt narrows them.
typedef std::int64_t Wide;

// How many pixels inside an edge count as border.
const int kBorderBand = 3;
// The distance from a corner within which a point on the border belongs to both edges.
const int kCornerBand = 20;
} // namespace

CWindowWidget::CWindowWidget()
    : myMaximizeButton(nullptr), myCloseButton(nullptr), myTitleBar(nullptr), myClientArea(nullptr),
      myClosed(false), myResizable(true), myMaximized(false), myResizeBorders(0),
      myResizeButtons(kLeftButton), myResizing(false), myCursorChanged(false), myMinWidth(100),
      myMinHeight(50)
{
    CreateChildren();
}

CWindowWidget::CWindowWidget(CWidget* parent, const CRect& rect, bool relative, const std::string& name,
                             const std::string& spriteFile)
    : CWidget(parent, rect, relative, name, spriteFile), myMaximizeButton(nullptr), myCloseButton(nullptr),
      myTitleBar(nullptr), myClientArea(nullptr), myClosed(false), myResizable(true), myMaximized(false),
      myResizeBorders(0), myResizeButtons(kLeftButton), myResizing(false), myCursorChanged(false),
      myMinWidth(100), myMinHeight(50)
{
    CreateChildren();
}

// The four children are deleted by the base class's destructor.
CWindowWidget::~CWindowWidget() {}

// A child added later lies in front, so the title bar has to come before the two buttons that
// overlap it. In a window 200 wide at x 0 the bar covers 2 to 198, the maximize button 150 to 170
// and the close button 175 to 195.
void CWindowWidget::CreateChildren()
{
    const CRect start(0, 0, 1, 1);
    myTitleBar = new CButtonWidget(this, start, false, "", "data/gui/titlebar.gif");
    myTitleBar->SetLayout("parent.x + 2", "parent.y + 2", "parent.w - 4", "20");
    myMaximizeButton = new CButtonWidget(this, start, false, "", "data/gui/maximize.gif");
    myMaximizeButton->SetLayout("parent.x + parent.w - 50", "parent.y + 2", "20", "20");
    myMaximizeButton->SetDragEnabled(false);
    myMaximizeButton->SetDoubleClickEnabled(false);
    myCloseButton = new CButtonWidget(this, start, false, "", "data/gui/close.gif");
    myCloseButton->SetLayout("parent.x + parent.w - 25", "parent.y + 2", "20", "20");
    myCloseButton->SetDoubleClickEnabled(false);
    myCloseButton->SetDragEnabled(false);

    myTitleBar->myOnClick.Connect(new CSlot(this, &CWindowWidget::OnTitleClicked));
    myTitleBar->myOnDrag.Connect(new CSlot(this, &CWindowWidget::OnTitleDragged));
    myTitleBar->myOnDoubleClick.Connect(new CSlot(this, &CWindowWidget::ToggleMaximize));
    myMaximizeButton->myOnClick.Connect(new CSlot(this, &CWindowWidget::ToggleMaximize));
    myCloseButton->myOnClick.Connect(new CSlot(this, &CWindowWidget::Close));

    myClientArea = new CWidget(this, start, false, "", "");
    // Together with the title bar this leaves 2 pixels free along each side. No child lies under
    // the point there, so the window itself gets the mouse events its borders need.
    myClientArea->SetLayout("parent.x + 2", "parent.y + 22", "parent.w - 4", "parent.h - 24");
    myResizeMode = kClampResizeMode;
}

void CWindowWidget::HandleEvent(CWidgetEvent& event)
{
    // Done before the routing, so a press that ends up at a child raises the window as well.
    if (event.GetType() == kButtonDownEvent)
        BringToFront();
    CWidget::HandleEvent(event);
}

void CWindowWidget::OnParentResized(const CRect& old)
{
    CWidget::OnParentResized(old);
}

void CWindowWidget::OnEvent(CWidgetEvent& event)
{
    CMouseEvent* mouse = dynamic_cast<CMouseEvent*>(&event);
    if (!mouse)
        return;
    IMouseInfo* info = mouse->GetMouseInfo();
    const CPoint point = mouse->GetPoint();
    switch (event.GetType())
    {
    case kMouseMoveEvent:
        if (myResizing)
        {
            ResizeByBorder(myResizeBorders, SaturatedInt(Wide(point.x) + myResizeOffset.x),
                           SaturatedInt(Wide(point.y) + myResizeOffset.y));
        }
        else if (GetBorderAt(point) != 0)
        {
            if (info)
                info->SetCursor(GetBorderCursor(point));
            // Remembers that this window changed the cursor, so that the arrow is restored once
            // and not on every later move.
            myCursorChanged = true;
        }
        else if (myCursorChanged)
        {
            if (info)
                info->SetCursor(kArrowCursor);
            myCursorChanged = false;
        }
        break;
    case kMouseOutEvent:
        // The pointer may leave the window during a resize; the cursor then stays until the button
        // is released.
        if (!myResizing && myCursorChanged)
        {
            if (info)
                info->SetCursor(kArrowCursor);
            myCursorChanged = false;
        }
        break;
    case kButtonDownEvent:
        if (myResizable && (mouse->GetButtons() & myResizeButtons) && GetBorderAt(point) != 0)
        {
            myResizing = true;
            // Added to a later pointer position, this offset gives the top-left corner as if the
            // window were dragged; ResizeByBorder subtracts it again for the right and bottom
            // edges.
            myResizeOffset =
                CPoint(SaturatedInt(Wide(myRect.x) - point.x), SaturatedInt(Wide(myRect.y) - point.y));
            AddToDragList(this);
            // Fixed for the whole drag, since the pointer can leave the band it started in.
            myResizeBorders = GetBorderAt(point);
        }
        break;
    case kButtonUpEvent:
        if (myResizable && (mouse->GetButtons() & myResizeButtons))
        {
            myResizing = false;
            RemoveFromDragList(this);
        }
        if (myCursorChanged)
        {
            if (info)
                info->SetCursor(kArrowCursor);
            myCursorChanged = false;
        }
        break;
    default:
        break;
    }
}

// The result is a sum of bits: 1 left, 2 right, 4 top, 8 bottom.
int CWindowWidget::GetBorderAt(const CPoint& point)
{
    if (!PointInRect(myRect, point.x, point.y))
        return 0;
    const Wide left = myRect.x, right = Wide(myRect.x) + myRect.w;
    const Wide top = myRect.y, bottom = Wide(myRect.y) + myRect.h;
    const Wide x = point.x, y = point.y;
    int flags = 0;
    if (x < left + kBorderBand)
        flags |= 1;
    if (x >= right - kBorderBand)
        flags |= 2;
    if (y < top + kBorderBand)
        flags |= 4;
    if (y >= bottom - kBorderBand)
        flags |= 8;
    if (flags == 0)
        return 0;
    // Reached only on the border, this second pass widens the corners. In a window of 200 by 100
    // at (0, 0) the point (1, 50) stays at 1, while (1, 10) also gets the top bit and gives 5;
    // (10, 10) has already returned 0.
    if (x < left + kCornerBand)
        flags |= 1;
    if (x >= right - kCornerBand)
        flags |= 2;
    if (y < top + kCornerBand)
        flags |= 4;
    if (y >= bottom - kCornerBand)
        flags |= 8;
    return flags;
}

int CWindowWidget::GetBorderCursor(const CPoint& point)
{
    switch (GetBorderAt(point))
    {
    case 1:
    case 2:
        return kResizeHorizontalCursor;
    case 4:
    case 8:
        return kResizeVerticalCursor;
    // Left with top and right with bottom share one diagonal, the other two corners the second.
    case 5:
    case 10:
        return kResizeDiagonal1Cursor;
    case 6:
    case 9:
        return kResizeDiagonal2Cursor;
    default:
        return kNoCursor;
    }
}

void CWindowWidget::ResizeByBorder(int borders, int px, int py)
{
    Wide x = myRect.x, y = myRect.y, w = myRect.w, h = myRect.h;
    if (borders & 1)
        x = px;
    if (borders & 4)
        y = py;
    // Taking the offset off restores the pointer position: with x 100, an offset of -199 and px
    // 110 the pointer is at 309, and the width becomes 209.
    if (borders & 2)
        w = Wide(px) - myResizeOffset.x - x;
    if (borders & 8)
        h = Wide(py) - myResizeOffset.y - y;
    if (w < myMinWidth)
        w = myMinWidth;
    if (h < myMinHeight)
        h = myMinHeight;
    // Dragging the left or top edge keeps the opposite edge in place.
    w += myRect.x - x;
    h += myRect.y - y;
    CRect r(SaturatedInt(x), SaturatedInt(y), SaturatedInt(w), SaturatedInt(h));
    if (myParent)
        r = myParent->ClampChildRect(r);
    // Needed a second time for the left and top edges, whose size changes only after the first
    // check. With x 100 and width 200, dragging the left edge to 250 leaves 50; the minimum of 100
    // then moves x back to 200, and the right edge stays at 300.
    if (r.w < myMinWidth)
    {
        r.x = SaturatedInt(Wide(r.x) - (Wide(myMinWidth) - r.w));
        r.w = myMinWidth;
    }
    if (r.h < myMinHeight)
    {
        r.y = SaturatedInt(Wide(r.y) - (Wide(myMinHeight) - r.h));
        r.h = myMinHeight;
    }
    // Shrinking first: a move at the old, larger size could be pushed back by the parent's clamp.
    Resize(r.w < myRect.w ? r.w : myRect.w, r.h < myRect.h ? r.h : myRect.h);
    MoveTo(r.x, r.y);
    Resize(r.w, r.h);
}

void CWindowWidget::ToggleMaximize()
{
    myMaximized = !myMaximized;
    if (myMaximized)
    {
        myRestoreRect = myRect;
        myResizable = false;
        // Scaling keeps the maximised window filling its parent: if that grows from 800 to 1000
        // wide, the window does too.
        myResizeMode = kScaleResizeMode;
        if (myParent)
        {
            const CRect parent = myParent->GetRect();
            MoveTo(parent.x, parent.y);
            Resize(parent.w, parent.h);
        }
    }
    else
    {
        myResizable = true;
        myResizeMode = kClampResizeMode;
        // Size before position, as a move at the maximised size could be held back by the parent's
        // clamp.
        Resize(myRestoreRect.w, myRestoreRect.h);
        MoveTo(myRestoreRect.x, myRestoreRect.y);
    }
    // Passing the parent's present rect as the old one gives a ratio of 1, so scaling changes
    // nothing, while a restored window is clamped again in case the parent changed in the
    // meantime.
    if (myParent)
        OnParentResized(myParent->GetRect());
}

} // namespace ui
} // namespace tarn
