// CButtonWidget: a push button showing its state through the animations "mouse_out", "mouse_over",
// "mouse_button_down" and "mouse_button_up" of its sprite. It announces clicks (a press and release of
// a press button with no mouse-out between), double clicks (a second press within 300 ms) and drags
// (myOnDrag with (dx, dy), the move that keeps the pointer at the grab offset; the button does not move
// itself). Its resize mode is kMoveCentreResizeMode.
//     CButtonWidget* ok = new CButtonWidget(window, CRect(10, 10, 60, 20), true, "ok", "data/gui/ok.gif");
//     ok->myOnClick.Connect(new CSlot(dialog, &CDialog::Accept));
// The button masks (press, double click, drag) start as kLeftButton. The signals own their slots; a slot
// may delete the button (OnEvent emits last).
#pragma once

#include "tarn/ui/cwidget.h"
#include "tarn/utils/signalslot/csignal.h"
#include "tarn/utils/timer/ctimer.h"

#include <string>

namespace tarn
{
namespace ui
{

class CButtonWidget : public CWidget
{
public:
    CButtonWidget();
    CButtonWidget(CWidget* parent, const CRect& rect, bool relative, const std::string& name,
                  const std::string& spriteFile);
    ~CButtonWidget() override;

    void OnEvent(CWidgetEvent& event) override;

    void SetText(const std::string& text) { myText = text; }
    std::string GetText() const { return myText; }
    void SetPressButtons(int mask) { myPressButtons = mask; }
    int GetPressButtons() const { return myPressButtons; }
    void SetDoubleClickEnabled(bool enabled) { myDoubleClickEnabled = enabled; }
    bool IsDoubleClickEnabled() const { return myDoubleClickEnabled; }
    void SetDoubleClickButtons(int mask) { myDoubleClickButtons = mask; }
    int GetDoubleClickButtons() const { return myDoubleClickButtons; }
    void SetDragEnabled(bool enabled) { myDragEnabled = enabled; }
    bool IsDragEnabled() const { return myDragEnabled; }
    void SetDragButtons(int mask) { myDragButtons = mask; }
    int GetDragButtons() const { return myDragButtons; }

    // No arguments (CModifiedButtonWidget: its value).
    CSignal myOnClick;
    // (dx, dy).
    CSignal myOnDrag;
    // No arguments (CModifiedButtonWidget: its value).
    CSignal myOnDoubleClick;

    static std::string ourTypeName;

protected:
    // The click and double click signals, emitted by OnEvent.
    virtual void EmitClick() { myOnClick.Emit(); }
    virtual void EmitDoubleClick() { myOnDoubleClick.Emit(); }

    std::string myText;
    int myPressButtons;
    bool myPressed;
    bool myDoubleClickEnabled;
    int myDoubleClickButtons;
    CTimer myDoubleClickTimer;
    bool myWaitingForSecondClick;
    bool myDragEnabled;
    int myDragButtons;
    bool myDragging;
    CPoint myDragOffset;

private:
    void Init();
    void PlayAnimation(const std::string& name);
};

} // namespace ui
} // namespace tarn
