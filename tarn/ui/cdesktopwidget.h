// CDesktopWidget: the root of the widget tree, one per program, covering the window (the ui task gives
// it the window's size). Beyond CWidget's routing it sends mouse moves, presses and releases to the
// drag-capture list first, feeds key events to the key repeat and the key receiver, turns a left press
// into a focus request (dropping the focus when nothing takes it), keeps its children inside its rect,
// and repeats held keys in Update.
//     CDesktopWidget* desktop = CDesktopWidget::GetSingletonPtr();
//     desktop->Resize(640, 480);
//     desktop->HandleEvent(event);  desktop->Update();
//     CDesktopWidget::Delete();     // deletes every widget on it
// A Delete that comes while the desktop is inside its HandleEvent or Update (a slot stopping the ui
// task) takes effect when that outermost call returns; the rest of the call is skipped.
// A CStaticSingleton; it owns its key repeat.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/ui/cwidget.h"

namespace tarn
{
namespace ui
{

class CKeyRepeat;

// Moves the rect into the bounds without changing its size: left, top, then right, bottom; a rect
// larger than the bounds ends flush right or bottom.
void ClampRectInto(CRect& rect, const CRect& bounds);

class CDesktopWidget : public CWidget, public CStaticSingleton<CDesktopWidget>
{
public:
    ~CDesktopWidget() override;

    // Deletes the desktop (later, while it is busy) and clears the accessor.
    static void Delete();

    void Update();
    void SetClampChildren(bool clamp);
    CRect ClampChildRect(const CRect& rect) override;
    void HandleEvent(CWidgetEvent& event) override;

    static std::string ourTypeName;

private:
    friend class CStaticSingleton<CDesktopWidget>;
    CDesktopWidget();

    // Counts the running HandleEvent and Update calls; the last one out carries out a pending Delete.
    class CBusyGuard
    {
    public:
        explicit CBusyGuard(CDesktopWidget* desktop);
        ~CBusyGuard();
        CBusyGuard(const CBusyGuard&) = delete;
        CBusyGuard& operator=(const CBusyGuard&) = delete;

    private:
        CDesktopWidget* myDesktop;
    };

    CKeyRepeat* myKeyRepeat;
    bool myClampChildren;
    int myBusy;
    bool myDeletePending;
};

} // namespace ui
} // namespace tarn
