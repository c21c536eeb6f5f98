/*
 * Keeps a tree of rectangles and routes events through it. Positions are screen coordinates, so a
 * move is handed down to the children as a distance and a resize as the parent's old rect, in both
 * cases after the parent's own new rect is stored. When a child comes or goes, the depth records
 * renumber the sprites' Z and pass the change up towards the root. Mouse and focus routing both
 * step through the candidates of FindTargetAt, children before the widget itself, and share the
 * hover and focus registers, which the destructor clears.
 */
#include "tarn/ui/cwidget.h"

#include "tarn/ui/cwidgetdepth.h"
#include "tarn/ui/cwidgetfactory.h"
#include "tarn/ui/cwidgetlayout.h"
#include "tarn/ui/cwidgetspriteadapter.h"
#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetmath.h"
#include "tarn/ui/widgetregisters.h"
#include "tarn/utils/calculator/ccalculator.h"
#include "tarn/utils/string/stringutils.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

namespace tarn
{
namespace ui
{

std::string CWidget::ourTypeName;

namespace
{
// Stands below ourTypeName because objects of one source file are initialised in the order of
// their definition, and the registration writes the name into that string.
CWidgetRegistrar<CWidget> s_registerWidget("CWidget");

// Shared by every widget; function-local, as widgets are built during static initialisation.
CCalculator<double>& LayoutCalculator()
{
    static CCalculator<double> calculator;
    return calculator;
}

std::string ReplaceByNumber(const std::string& text, const std::string& name, int value)
{
    return Replace(name, std::to_string(value), text, -1);
}

// Reads the leading integer: "3.5" gives 3 and " -4 " gives -4. An empty text fails before
// anything is stored and so leaves the initial 0; a number beyond the int range gives the nearest
// limit.
int ReadInt(const std::string& text)
{
    std::istringstream in(text);
    int value = 0;
    in >> value;
    return value;
}

// Ratio of the new to the old size; 1 when the old size is 0.
double Ratio(int now, int old)
{
    return old == 0 ? 1.0 : double(now) / double(old);
}

// Copies the pointers so that a virtual call made from a loop may reorder or shorten the list
// without breaking the iteration. The widgets themselves are not kept alive: one still to be
// visited must not be deleted meanwhile.
std::vector<CWidget*> Snapshot(const std::list<CWidget*>& children)
{
    return std::vector<CWidget*>(children.begin(), children.end());
}
} // namespace

CWidget::CWidget()
    : myResizeMode(kScaleResizeMode), myParent(nullptr), myLayout(nullptr),
      myDepthRecord(new CWidgetDepth(this))
{
    SetEventTypeBlocked(kFocusLostEvent, true);
    SetEventTypeBlocked(kFocusGainedEvent, true);
}

// SetRect and SetEventTypeBlocked run as CWidget's own versions here, since a derived class's
// overrides are not reachable before its own part is constructed.
CWidget::CWidget(CWidget* parent, const CRect& rect, bool relative, const std::string& name,
                 const std::string& spriteFile)
    : myResizeMode(kScaleResizeMode), myParent(parent), myName(name), myLayout(nullptr),
      myDepthRecord(nullptr)
{
    mySprite = CWidgetSpriteAdapter::GetSingletonPtr()->CreateSprite(spriteFile);
    CRect r = rect;
    // A rect at (5, 5) in a parent at (100, 50) becomes (105, 55). Without a parent, relative has
    // no effect and the rect is taken as screen coordinates.
    if (relative && parent)
    {
        r.x = SaturatedInt(std::int64_t(r.x) + parent->myRect.x);
        r.y = SaturatedInt(std::int64_t(r.y) + parent->myRect.y);
    }
    if (parent)
        r = parent->ClampChildRect(r);
    SetRect(r);
    // AddChild makes the parent place this widget through its depth record, which also sets the
    // sprite's Z, so both the record and the sprite must exist before that call.
    myDepthRecord = new CWidgetDepth(this);
    if (parent)
        parent->AddChild(this);
    SetEventTypeBlocked(kFocusLostEvent, true);
    SetEventTypeBlocked(kFocusGainedEvent, true);
}

// The children go first. While they leave, the changed level count climbs from this widget's depth
// record to the parent, which looks this widget up among its children; so it must still be listed
// there, and its record must outlive the children.
CWidget::~CWidget()
{
    // A register left pointing here would make a later mouse or focus event call a deleted widget.
    if (GetHoveredWidget() == this)
        SetHoveredWidget(nullptr);
    if (GetFocusWidget() == this)
        SetFocusWidget(nullptr);
    // Each child's destruction takes it out of the list.
    while (!myChildren.empty())
        delete myChildren.front();
    if (myParent)
        myParent->RemoveChild(this);
    delete myLayout;
    myLayout = nullptr;
    delete myDepthRecord;
    myDepthRecord = nullptr;
    mySprite.Release();
}

// Expressed as a distance so that the clamp and the children are handled in MoveBy alone.
void CWidget::MoveTo(const CPoint& position)
{
    MoveBy(CPoint(SaturatedInt(std::int64_t(position.x) - myRect.x),
                  SaturatedInt(std::int64_t(position.y) - myRect.y)));
}

void CWidget::MoveBy(const CPoint& delta)
{
    if (delta.x == 0 && delta.y == 0)
        return;
    CRect r = myRect;
    r.x = SaturatedInt(std::int64_t(r.x) + delta.x);
    r.y = SaturatedInt(std::int64_t(r.y) + delta.y);
    if (myParent)
        r = myParent->ClampChildRect(r);
    const CPoint actual(SaturatedInt(std::int64_t(r.x) - myRect.x),
                        SaturatedInt(std::int64_t(r.y) - myRect.y));
    if (actual.x == 0 && actual.y == 0)
        return;
    // Stored before the children move: each child's MoveBy asks this widget's ClampChildRect, and
    // an override may confine the child to the new rect.
    SetRect(r);
    for (CWidget* child : Snapshot(myChildren))
        child->MoveBy(actual);
}

void CWidget::Resize(const CPoint& size)
{
    if (size.x == myRect.w && size.y == myRect.h)
        return;
    CRect r(myRect.x, myRect.y, size.x, size.y);
    if (myParent)
        r = myParent->ClampChildRect(r);
    if (r.w == myRect.w && r.h == myRect.h)
        return;
    // The children need both sizes. The old one reaches them as the argument, the new one they
    // read from this widget, so SetRect has to come before the loop.
    const CRect old = myRect;
    SetRect(r);
    for (CWidget* child : Snapshot(myChildren))
        child->OnParentResized(old);
}

bool CWidget::IsEventTypeBlocked(int type)
{
    return std::find(myBlockedTypes.begin(), myBlockedTypes.end(), type) != myBlockedTypes.end();
}

// The check keeps each type in the list at most once.
void CWidget::SetEventTypeBlocked(int type, bool blocked)
{
    const bool listed = IsEventTypeBlocked(type);
    if (blocked && !listed)
        myBlockedTypes.push_back(type);
    else if (!blocked && listed)
        myBlockedTypes.remove(type);
}

bool CWidget::IsEventBlocked(const CWidgetEvent& event)
{
    return IsEventTypeBlocked(event.GetType());
}

void CWidget::SetRect(const CRect& rect)
{
    myRect = rect;
    UpdateSpriteRect();
}

void CWidget::UpdateSpriteRect()
{
    if (!mySprite.IsValid())
        return;
    CWidgetSpriteAdapter* adapter = CWidgetSpriteAdapter::GetSingletonPtr();
    adapter->MoveSprite(mySprite, myRect.x, myRect.y);
    adapter->ResizeSprite(mySprite, myRect.w, myRect.h);
}

void CWidget::UpdateSpriteDepth()
{
    if (mySprite.IsValid())
        CWidgetSpriteAdapter::GetSingletonPtr()->SetSpriteDepth(mySprite, GetDepth());
}

// Expects the parent to have stored its new rect already. Stored layout expressions take
// precedence over the resize mode. Where both MoveBy and Resize follow, the target is worked out
// first, because each of them changes myRect; both pass through the parent's clamp and carry the
// change on to this widget's children.
void CWidget::OnParentResized(const CRect& old)
{
    if (!myParent)
        return;
    if (myLayout)
    {
        // All four expressions see the rect from before the move, so "this.w" means the old width.
        const CRect r = EvaluateLayout();
        MoveBy(SaturatedInt(std::int64_t(r.x) - myRect.x), SaturatedInt(std::int64_t(r.y) - myRect.y));
        Resize(r.w, r.h);
        return;
    }
    const CRect parent = myParent->GetRect();
    const double sx = Ratio(parent.w, old.w);
    const double sy = Ratio(parent.h, old.h);
    switch (GetResizeMode())
    {
    case kScaleResizeMode:
    {
        // When the parent grows from 200 to 300 wide, sx is 1.5: a child at relative x 10 and 51
        // wide goes to x 15 and width 76, as 76.5 is truncated. Going back to 200 then gives a
        // width of 50.
        const CRect rel = GetRelativeRect();
        const int w = SaturatedInt(myRect.w * sx);
        const int h = SaturatedInt(myRect.h * sy);
        const int x = SaturatedInt(rel.x * sx);
        const int y = SaturatedInt(rel.y * sy);
        MoveBy(SaturatedInt(std::int64_t(x) - rel.x), SaturatedInt(std::int64_t(y) - rel.y));
        Resize(w, h);
        break;
    }
    case kMoveCentreResizeMode:
    {
        const double cx = double(std::int64_t(myRect.x) + myRect.w / 2);
        const double cy = double(std::int64_t(myRect.y) + myRect.h / 2);
        MoveBy(SaturatedInt(cx * sx - cx), SaturatedInt(cy * sy - cy));
        break;
    }
    case kClampResizeMode:
    {
        const CRect r = myParent->ClampChildRect(myRect);
        MoveBy(SaturatedInt(std::int64_t(r.x) - myRect.x), SaturatedInt(std::int64_t(r.y) - myRect.y));
        Resize(r.w, r.h);
        break;
    }
    default:
        break;
    }
}

CRect CWidget::GetRelativeRect() const
{
    CRect r = myRect;
    if (myParent)
    {
        r.x = SaturatedInt(std::int64_t(r.x) - myParent->myRect.x);
        r.y = SaturatedInt(std::int64_t(r.y) - myParent->myRect.y);
    }
    return r;
}

// The record is null while the constructor with arguments is still placing the widget, and at the
// end of the destructor. The 0 here and the 1 in GetDepthLevels are the values a new record starts
// with.
int CWidget::GetDepth() const
{
    return myDepthRecord ? myDepthRecord->GetDepth() : 0;
}

int CWidget::GetDepthLevels() const
{
    return myDepthRecord ? myDepthRecord->GetLevels() : 1;
}

// Links one way only: the child's myParent must already be set, as the constructor and SetParent
// do before the call. Renumber then shifts the child's whole subtree in front of its siblings.
void CWidget::AddChild(CWidget* child)
{
    myChildren.push_front(child);
    myDepthRecord->Renumber(false, true);
}

// The child keeps its myParent; SetParent overwrites it right afterwards, and the destructor no
// longer needs it.
void CWidget::RemoveChild(CWidget* child)
{
    myChildren.remove(child);
    myDepthRecord->Renumber(false, true);
}

// Raises the widget among its siblings only; the parent keeps its own place.
void CWidget::BringToFront()
{
    if (myParent)
        myParent->myDepthRecord->MoveChildToFront(this);
}

// The new parent must not be this widget or one of its descendants, or the climb to the root in
// the depth records would not end.
void CWidget::SetParent(CWidget* parent)
{
    if (myParent)
        myParent->RemoveChild(this);
    myParent = parent;
    CRect r = myRect;
    if (parent)
        r = parent->ClampChildRect(r);
    SetRect(r);
    if (parent)
        parent->AddChild(this);
}

// Ignores blocked event types, unlike the routing. Children are looked at only when the point is
// inside this widget, so a part of a child that sticks out of its parent is not found from here.
CWidget* CWidget::GetWidgetAt(const CPoint& point)
{
    if (!PointInRect(myRect, point.x, point.y))
        return nullptr;
    for (CWidget* child : Snapshot(myChildren))
        if (PointInRect(child->myRect, point.x, point.y))
            return child->GetWidgetAt(point);
    return this;
}

CWidget* CWidget::FindByName(const std::string& name)
{
    if (myName == name)
        return this;
    for (CWidget* child : Snapshot(myChildren))
        if (CWidget* found = child->FindByName(name))
            return found;
    return nullptr;
}

// Made to be called again with its last answer. The loop skips the children up to and including
// after, then takes the next one that holds the point: with A in front of an overlapping B the
// answers are A, B, this widget, null.
CWidget* CWidget::FindTargetAt(const CPoint& point, CWidget* after)
{
    if (!PointInRect(myRect, point.x, point.y))
        return nullptr;
    bool passed = after == nullptr;
    for (CWidget* child : myChildren)
    {
        if (passed && PointInRect(child->myRect, point.x, point.y))
            return child;
        if (child == after)
            passed = true;
    }
    return after == this ? nullptr : this;
}

void CWidget::SetSprite(CSmartPtr<CSprite> sprite)
{
    mySprite = sprite;
    if (!mySprite.IsValid())
        return;
    UpdateSpriteRect();
    UpdateSpriteDepth();
}

void CWidget::HandleEvent(CWidgetEvent& event)
{
    switch (event.GetType())
    {
    case kMouseMoveEvent:
    case kButtonDownEvent:
    case kButtonUpEvent:
        RouteMouseEvent(event);
        break;
    // A focus request travels as the gained event itself; the widget that takes the focus receives
    // this same object.
    case kFocusGainedEvent:
        RouteFocusRequest(event);
        break;
    default:
        break;
    }
}

void CWidget::RouteMouseEvent(CWidgetEvent& event)
{
    CMouseEvent* mouse = dynamic_cast<CMouseEvent*>(&event);
    if (!mouse)
        return;
    const CPoint point = mouse->GetPoint();
    CWidget* candidate = FindTargetAt(point, nullptr);
    while (candidate)
    {
        // A child that refuses the type is passed over with its whole subtree; the next sibling
        // under the point, or at last this widget, is tried instead.
        if (candidate->IsEventTypeBlocked(event.GetType()))
        {
            if (candidate == this)
                return;
            candidate = FindTargetAt(point, candidate);
            continue;
        }
        if (candidate != this)
        {
            candidate->HandleEvent(event);
            return;
        }
        // The old widget hears of the mouse leaving before this one hears of it arriving, and the
        // register still names the old widget during both calls.
        if (GetHoveredWidget() != this)
        {
            CMouseEvent over(kMouseOverEvent, *mouse);
            CMouseEvent out(kMouseOutEvent, *mouse);
            CWidget* hovered = GetHoveredWidget();
            if (hovered && !hovered->IsEventTypeBlocked(kMouseOutEvent))
                hovered->OnEvent(out);
            if (!IsEventTypeBlocked(kMouseOverEvent))
                OnEvent(over);
        }
        // Set before the handler runs: if OnEvent deletes this widget, the destructor finds the
        // register pointing here and clears it.
        SetHoveredWidget(this);
        OnEvent(event);
        return;
    }
}

void CWidget::RouteFocusRequest(CWidgetEvent& event)
{
    CFocusEvent* request = dynamic_cast<CFocusEvent*>(&event);
    if (!request)
        return;
    const CPoint point = request->GetPoint();
    CWidget* candidate = FindTargetAt(point, nullptr);
    while (candidate)
    {
        // The widget already has the focus, so the request is answered without lost or gained
        // events.
        if (candidate == GetFocusWidget())
        {
            request->myHandled = true;
            return;
        }
        // A child that accepts focus takes it at once, before its own children are asked.
        if (!candidate->IsEventTypeBlocked(kFocusGainedEvent))
        {
            CFocusEvent lost(kFocusLostEvent, CPoint(0, 0));
            CWidget* focus = GetFocusWidget();
            if (focus && !focus->IsEventTypeBlocked(kFocusLostEvent))
                focus->OnFocusEvent(lost);
            candidate->OnFocusEvent(*request);
            SetFocusWidget(candidate);
            request->myHandled = true;
            return;
        }
        // Unlike with mouse events, a child that refuses focus is still searched, so a field
        // inside a refusing panel can get it. With no taker in there myHandled stays false, and
        // the next candidate has its turn.
        if (candidate != this)
        {
            candidate->HandleEvent(*request);
            if (request->myHandled)
                return;
        }
        candidate = FindTargetAt(point, candidate);
    }
}

bool CWidget::IsLayoutExpression(const std::string& text)
{
    std::string t = Trim(text);
    if (t.empty())
        return false;
    // A single leading sign belongs to a number, so "-4" is plain while "--4" is an expression.
    if (t.size() > 1 && (t[0] == '+' || t[0] == '-'))
        t.erase(0, 1);
    return t.find_first_not_of("1234567890.") != std::string::npos;
}

void CWidget::SetLayout(const std::string& x, const std::string& y, const std::string& w,
                        const std::string& h)
{
    // One expression is enough to keep all four texts, the plain numbers among them included.
    if (IsLayoutExpression(x) || IsLayoutExpression(y) || IsLayoutExpression(w) || IsLayoutExpression(h))
    {
        if (!myLayout)
            myLayout = new CWidgetLayout;
        myLayout->x = x;
        myLayout->y = y;
        myLayout->w = w;
        myLayout->h = h;
        SetRect(EvaluateLayout());
        return;
    }
    delete myLayout;
    myLayout = nullptr;
    SetRect(CRect(ReadInt(x), ReadInt(y), ReadInt(w), ReadInt(h)));
}

CRect CWidget::EvaluateLayout()
{
    if (!myLayout)
        return myRect;
    const int x = EvaluateLayoutExpression(myLayout->x, this, myParent);
    const int y = EvaluateLayoutExpression(myLayout->y, this, myParent);
    const int w = EvaluateLayoutExpression(myLayout->w, this, myParent);
    const int h = EvaluateLayoutExpression(myLayout->h, this, myParent);
    return CRect(x, y, w, h);
}

// In a parent 200 wide "parent.w - 4" becomes "200 - 4" and gives 196. Without a parent the
// "parent." names stay in the text and reach the calculator as they are.
int CWidget::EvaluateLayoutExpression(const std::string& text, CWidget* widget, CWidget* parent)
{
    std::string t = text;
    if (parent)
    {
        const CRect r = parent->GetRect();
        t = ReplaceByNumber(t, "parent.x", r.x);
        t = ReplaceByNumber(t, "parent.y", r.y);
        t = ReplaceByNumber(t, "parent.w", r.w);
        t = ReplaceByNumber(t, "parent.h", r.h);
    }
    if (widget)
    {
        const CRect r = widget->GetRect();
        t = ReplaceByNumber(t, "this.x", r.x);
        t = ReplaceByNumber(t, "this.y", r.y);
        t = ReplaceByNumber(t, "this.w", r.w);
        t = ReplaceByNumber(t, "this.h", r.h);
    }
    return SaturatedInt(LayoutCalculator().Calculate(t));
}

} // namespace ui
} // namespace tarn
