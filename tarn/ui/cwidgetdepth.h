// CWidgetDepth: the depth numbering of one widget, owned by it. The depth is the Z of the widget's
// sprite (smaller is nearer). A widget's subtree uses the depths myDepth down to myDepth - myLevels + 1:
// the back-most child lies directly below its parent, each further child below the whole subtree of the
// one behind it, so the front-most child is drawn over its siblings and every widget over its parent.
//     record->Renumber(false, true);         // after a child came or went
//     record->MoveChildToFront(child);       // BringToFront
#pragma once

namespace tarn
{
namespace ui
{

class CWidget;

class CWidgetDepth
{
public:
    explicit CWidgetDepth(CWidget* owner) : myDepth(0), myLevels(1), myWidget(owner) {}

    int GetDepth() const { return myDepth; }
    int GetLevels() const { return myLevels; }
    // The first depth below the subtree.
    int GetNextFreeDepth() const { return myDepth - myLevels; }

    // Sets the depth and gives it to the owner's sprite.
    void SetDepth(int depth);
    // Moves the depth of the whole subtree by delta.
    void ShiftBy(int delta);
    void MoveDepthTo(int depth) { ShiftBy(depth - myDepth); }
    // propagate: tells the owner's parent, which moves the siblings in front of the owner.
    void SetLevels(int levels, bool propagate);
    // Lays the children out below the owner, back to front (recursive: each child's subtree first).
    void Renumber(bool recursive, bool propagate);
    void ChildLevelsChanged(CWidget* child);
    void MoveChildToFront(CWidget* child);

private:
    int myDepth;
    int myLevels;
    CWidget* myWidget;
};

} // namespace ui
} // namespace tarn
