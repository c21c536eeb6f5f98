/*
 * Gives each subtree of widgets a depth range of its own and repairs the ranges after a change.
 * ShiftBy carries a new depth down to the descendants and their sprites, while ChildLevelsChanged
 * carries a new level count up to the root, moving only the siblings in front of the changed
 * child.
 */
#include "tarn/ui/cwidgetdepth.h"

#include "tarn/ui/cwidget.h"

#include <algorithm>
#include <vector>

namespace tarn
{
namespace ui
{

namespace
{
CWidgetDepth* RecordOf(CWidget* widget)
{
    return widget->GetDepthRecord();
}
} // namespace

void CWidgetDepth::SetDepth(int depth)
{
    myDepth = depth;
    myWidget->UpdateSpriteDepth();
}

// The level counts stay valid, since the whole subtree moves by the same distance.
void CWidgetDepth::ShiftBy(int delta)
{
    if (delta == 0)
        return;
    SetDepth(myDepth + delta);
    const std::vector<CWidget*> children(myWidget->myChildren.begin(), myWidget->myChildren.end());
    for (CWidget* child : children)
        RecordOf(child)->ShiftBy(delta);
}

void CWidgetDepth::SetLevels(int levels, bool propagate)
{
    myLevels = levels;
    CWidget* parent = myWidget->GetParent();
    if (propagate && parent)
        RecordOf(parent)->ChildLevelsChanged(myWidget);
}

// Example: at depth 0 with three children, the middle one having a child of its own, the back one
// gets -1, the middle one -2 with its child at -3, and the front one -4. next ends at -5, which
// makes 5 levels.
void CWidgetDepth::Renumber(bool recursive, bool propagate)
{
    int next = myDepth - 1;
    const std::vector<CWidget*> children(myWidget->myChildren.rbegin(), myWidget->myChildren.rend());
    for (CWidget* child : children)
    {
        if (recursive)
            RecordOf(child)->Renumber(true, false);
        RecordOf(child)->MoveDepthTo(next);
        next = RecordOf(child)->GetNextFreeDepth();
    }
    SetLevels(myDepth - next, propagate);
}

void CWidgetDepth::ChildLevelsChanged(CWidget* child)
{
    const std::list<CWidget*>& list = myWidget->myChildren;
    std::list<CWidget*>::const_iterator at = std::find(list.begin(), list.end(), child);
    // The siblings in front of the child, nearest first.
    std::vector<CWidget*> inFront(list.begin(), at);
    std::reverse(inFront.begin(), inFront.end());
    int next = RecordOf(child)->GetNextFreeDepth();
    for (CWidget* sibling : inFront)
    {
        RecordOf(sibling)->MoveDepthTo(next);
        next = RecordOf(sibling)->GetNextFreeDepth();
    }
    SetLevels(myDepth - next, false);
    CWidget* parent = myWidget->GetParent();
    if (parent)
        RecordOf(parent)->ChildLevelsChanged(myWidget);
}

void CWidgetDepth::MoveChildToFront(CWidget* child)
{
    myWidget->myChildren.remove(child);
    myWidget->myChildren.push_front(child);
    // A new order leaves the total of the levels unchanged, so the parent need not be told.
    Renumber(false, false);
}

} // namespace ui
} // namespace tarn
