// IWidget: what the routing knows of a widget. HandleEvent routes an event into the widget's subtree;
// OnEvent takes a mouse event (kMouseMoveEvent to kButtonUpEvent), OnKeyEvent a key event as the key
// receiver, OnFocusEvent a focus event. The handlers do nothing by default. Event types: widgetevents.h.
// The destructor takes the widget out of the drag-capture list and releases the key receiver.
#pragma once

namespace tarn
{
namespace ui
{

class CWidgetEvent;

class IWidget
{
public:
    IWidget() {}
    virtual ~IWidget();

    virtual void HandleEvent(CWidgetEvent& event) = 0;
    virtual void OnEvent(CWidgetEvent& event) { (void)event; }
    virtual void OnKeyEvent(CWidgetEvent& event) { (void)event; }
    virtual void OnFocusEvent(CWidgetEvent& event) { (void)event; }

    IWidget(const IWidget&) = delete;
    IWidget& operator=(const IWidget&) = delete;
};

} // namespace ui
} // namespace tarn
