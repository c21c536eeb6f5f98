/*
 * Keeps plain pointers to widgets in file-scope state and passes key and drag events on to them.
 * The pointers are not owned and are called without a liveness check, so a widget has to be taken
 * out before it dies. Key events go to one receiver; drag events walk a list that the called
 * widgets may change, which is why removal and the walk share a counter in each entry.
 */
#include "tarn/ui/widgetregisters.h"

#include "tarn/ui/cwidget.h"

#include <algorithm>
#include <list>

namespace tarn
{
namespace ui
{

namespace
{
// Constant-initialised: widgets are built and destroyed during static initialisation.
CWidget* s_hoveredWidget = nullptr;
CWidget* s_focusWidget = nullptr;
IWidget* s_keyReceiver = nullptr;

// One entry per listed widget; a walk holds the entry it stands on, so an entry taken out meanwhile is
// only marked and dropped once no walk stands on it.
struct CDragEntry
{
    IWidget* widget;
    bool removed;
    int walkers;
};

// Built on first call, so a widget constructed during static initialisation already finds a usable
// list.
std::list<CDragEntry>& DragList()
{
    static std::list<CDragEntry> list;
    return list;
}

// Skips marked entries: a widget removed and added again during a walk gets a fresh entry at the
// back, while the old one waits to be dropped.
std::list<CDragEntry>::iterator FindListed(const IWidget* widget)
{
    std::list<CDragEntry>& list = DragList();
    return std::find_if(list.begin(), list.end(),
                        [widget](const CDragEntry& e) { return !e.removed && e.widget == widget; });
}
} // namespace

CWidget* GetHoveredWidget()
{
    return s_hoveredWidget;
}

void SetHoveredWidget(CWidget* widget)
{
    s_hoveredWidget = widget;
}

CWidget* GetFocusWidget()
{
    return s_focusWidget;
}

void SetFocusWidget(CWidget* widget)
{
    SetKeyReceiver(widget);
    s_focusWidget = widget;
}

void SetKeyReceiver(IWidget* widget)
{
    s_keyReceiver = widget;
}

bool IsKeyReceiver(const IWidget* widget)
{
    return s_keyReceiver == widget;
}

void ReleaseKeyReceiver(const IWidget* widget)
{
    if (s_keyReceiver == widget)
        s_keyReceiver = nullptr;
}

void SendToKeyReceiver(CWidgetEvent& event)
{
    if (s_keyReceiver)
        s_keyReceiver->OnKeyEvent(event);
}

void AddToDragList(IWidget* widget)
{
    if (FindListed(widget) == DragList().end())
        DragList().push_back(CDragEntry{widget, false, 0});
}

bool IsInDragList(const IWidget* widget)
{
    return FindListed(widget) != DragList().end();
}

void RemoveFromDragList(const IWidget* widget)
{
    std::list<CDragEntry>::iterator it = FindListed(widget);
    if (it == DragList().end())
        return;
    // Erasing an entry that a walk stands on would invalidate that walk's iterator.
    if (it->walkers > 0)
        it->removed = true;
    else
        DragList().erase(it);
}

void SendToDragList(CWidgetEvent& event)
{
    std::list<CDragEntry>& list = DragList();
    std::list<CDragEntry>::iterator it = list.begin();
    while (it != list.end())
    {
        std::list<CDragEntry>::iterator current = it;
        if (current->removed)
        {
            ++it;
            continue;
        }
        // Nested walks add up: if an inner walk's widget leaves the list, the count falls from 2
        // to 1 and the outer walk erases the entry.
        ++current->walkers;
        current->widget->OnEvent(event);
        --current->walkers;
        // Step on before the erase, while the current node still exists.
        ++it;
        if (current->removed && current->walkers == 0)
            list.erase(current);
    }
}

} // namespace ui
} // namespace tarn
