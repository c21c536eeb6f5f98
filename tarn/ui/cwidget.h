// CWidget: the base of every widget of the toolkit (namespace tarn::ui). A rectangle in screen
// coordinates that may show one sprite on the screen layer, in a tree (one parent, owned children, the
// front of the list top-most), receiving the mouse and focus events the desktop routes into the tree.
//     CWidget* panel = new CWidget(desktop, CRect(10, 10, 200, 100), false, "panel", "data/gui/bg.png");
//     panel->SetLayout("parent.x + 2", "parent.y + 22", "parent.w - 4", "parent.h - 24");
//     panel->MoveBy(5, -3);                  // the children follow the move the parent's clamp allowed
//     panel->Resize(300, 120);               // each child: OnParentResized (layout or resize mode)
// Every widget refuses the focus event types unless it unblocks them. A parent owns and deletes its
// children; a widget's destruction clears every register pointing at it and cuts the slots bound to it
// (CSlotTarget).
#pragma once

#include "tarn/gfx/csprite.h"
#include "tarn/ui/iwidget.h"
#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/crect.h"
#include "tarn/utils/signalslot/cslottarget.h"
#include "tarn/utils/smartptr/csmartptr.h"

#include <list>
#include <string>

namespace tarn
{
namespace ui
{

class CWidgetDepth;
class CWidgetLayout;

// Resize modes: how a widget follows a resize of its parent; any other value: it stays.
constexpr int kClampResizeMode = 0;      // clamped into the parent
constexpr int kScaleResizeMode = 1;      // scaled with the parent (the default)
constexpr int kMoveCentreResizeMode = 2; // keeps its size, its centre moves with the parent's scale

class CWidget : public IWidget, public CSlotTarget
{
public:
    // kScaleResizeMode, rect (0, 0, 0, 0), no parent, no sprite.
    CWidget();
    // relative: the rect is given relative to the parent's position. The rect goes through the
    // parent's ClampChildRect; the sprite is loaded from the file (also for an empty name).
    CWidget(CWidget* parent, const CRect& rect, bool relative, const std::string& name,
            const std::string& spriteFile);
    ~CWidget() override;

    // Routing: mouse moves, presses and releases to the deepest widget under the point that takes their
    // type, with mouse-out and mouse-over at the widget that takes it; focus requests to the top-most
    // widget under the point that takes focus. Other types are ignored here.
    void HandleEvent(CWidgetEvent& event) override;

    virtual void MoveTo(const CPoint& position);
    virtual void MoveBy(const CPoint& delta);
    // size.x is the width, size.y the height.
    virtual void Resize(const CPoint& size);
    virtual int GetResizeMode() { return myResizeMode; }
    virtual bool IsEventTypeBlocked(int type);
    virtual void SetEventTypeBlocked(int type, bool blocked);
    // How this widget confines a child's rect: unchanged here.
    virtual CRect ClampChildRect(const CRect& rect) { return rect; }
    // Stores the rect and places the sprite; neither clamps nor moves the children.
    virtual void SetRect(const CRect& rect);
    virtual void UpdateSpriteRect();
    virtual void UpdateSpriteDepth();
    // old: the parent's rect before its resize.
    virtual void OnParentResized(const CRect& old);

    void MoveTo(int x, int y) { MoveTo(CPoint(x, y)); }
    void MoveBy(int dx, int dy) { MoveBy(CPoint(dx, dy)); }
    void Resize(int w, int h) { Resize(CPoint(w, h)); }

    bool IsEventBlocked(const CWidgetEvent& event);

    CRect GetRect() const { return myRect; }
    // x and y minus the parent's; the screen rect without a parent.
    CRect GetRelativeRect() const;
    CWidget* GetParent() const { return myParent; }
    std::string GetName() const { return myName; }
    int GetDepth() const;
    int GetDepthLevels() const;
    CSmartPtr<CSprite> GetSprite() const { return mySprite; }
    CWidgetDepth* GetDepthRecord() const { return myDepthRecord; }
    const std::list<CWidget*>& GetChildren() const { return myChildren; }

    // At the front (top-most) of the children.
    void AddChild(CWidget* child);
    void RemoveChild(CWidget* child);
    // To the front of the parent's children.
    void BringToFront();
    // Keeps the screen rect, clamped by the new parent; null makes a root.
    void SetParent(CWidget* parent);
    // The deepest widget, front-most first, whose rect holds the point; null outside this one.
    CWidget* GetWidgetAt(const CPoint& point);
    // This widget, else the first match of its children's subtrees, front first.
    CWidget* FindByName(const std::string& name);
    // The next candidate under the point after `after` (null: the first) one level deep: the children
    // holding it front to back, then this widget, then null.
    CWidget* FindTargetAt(const CPoint& point, CWidget* after);
    // Gives the sprite the widget's position, size and depth.
    void SetSprite(CSmartPtr<CSprite> sprite);

    // Anything but a plain number ("20", "+3.5", " -4 ") after trimming: "parent.w - 4", "-", "1e5".
    static bool IsLayoutExpression(const std::string& text);
    // With an expression among the four, stores them and sets the rect they give; else drops the
    // stored ones and sets the four numbers read as ints. No clamp; the children stay.
    void SetLayout(const std::string& x, const std::string& y, const std::string& w, const std::string& h);
    // The stored expressions evaluated; the current rect without them.
    CRect EvaluateLayout();
    // "parent.x/y/w/h", then "this.x/y/w/h", replaced by numbers (plain substrings), then calculated;
    // the result truncated toward zero, saturated at the int range, NaN giving 0.
    static int EvaluateLayoutExpression(const std::string& text, CWidget* widget, CWidget* parent);

    static std::string ourTypeName;

protected:
    friend class CWidgetDepth;

    int myResizeMode;
    CRect myRect;
    CWidget* myParent;
    std::list<CWidget*> myChildren;
    std::string myName;
    std::list<int> myBlockedTypes;
    CSmartPtr<CSprite> mySprite;
    CWidgetLayout* myLayout;
    CWidgetDepth* myDepthRecord;

private:
    void RouteMouseEvent(CWidgetEvent& event);
    void RouteFocusRequest(CWidgetEvent& event);
};

} // namespace ui
} // namespace tarn
