// The toolkit's registers, one of each, none owning: the hovered widget (the last one a routed mouse
// event reached), the focus widget, the key receiver (set together with the focus, so the two are
// equal) and the drag-capture list (widgets that see every mouse move, press and release wherever the
// pointer is; no widget twice).
//     SetFocusWidget(input);            // input gets the key events from now on
//     AddToDragList(button);            // until RemoveFromDragList(button) or its destruction
// A widget's destruction clears every register that points at it.
#pragma once

namespace tarn
{
namespace ui
{

class CWidget;
class CWidgetEvent;
class IWidget;

CWidget* GetHoveredWidget();
void SetHoveredWidget(CWidget* widget);

CWidget* GetFocusWidget();
// SetKeyReceiver(widget), then the focus widget = widget.
void SetFocusWidget(CWidget* widget);

void SetKeyReceiver(IWidget* widget);
// True when widget is the key receiver: IsKeyReceiver(nullptr) tells that there is none.
bool IsKeyReceiver(const IWidget* widget);
// Clears the key receiver when it is that widget.
void ReleaseKeyReceiver(const IWidget* widget);
// The key receiver's OnKeyEvent, whatever types it blocks; nothing without a receiver.
void SendToKeyReceiver(CWidgetEvent& event);

// Appends the widget unless it is listed.
void AddToDragList(IWidget* widget);
bool IsInDragList(const IWidget* widget);
void RemoveFromDragList(const IWidget* widget);
// OnEvent of every listed widget, front to back; a called widget may leave the list, and widgets
// added meanwhile are reached when they were appended behind the walk's place.
void SendToDragList(CWidgetEvent& event);

} // namespace ui
} // namespace tarn
