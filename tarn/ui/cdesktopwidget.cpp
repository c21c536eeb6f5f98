/*
 * Routes input through the root of the widget tree and puts off the root's deletion while a call
 * is running on it. HandleEvent offers an event to the drag list or the key receiver, then to the
 * ordinary widget routing, and follows a left press with a focus request. HandleEvent and Update
 * each hold a CBusyGuard, so a Delete made from inside them only sets myDeletePending. Both stop
 * early once that flag is set, and the last guard to go carries out the deletion.
 */
#include "tarn/ui/cdesktopwidget.h"

#include "tarn/ui/ckeyrepeat.h"
#include "tarn/ui/cwidgetfactory.h"
#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetmath.h"
#include "tarn/ui/widgetregisters.h"

#include <cstdint>

namespace tarn
{
namespace ui
{

std::string CDesktopWidget::ourTypeName;

namespace
{
// The live desktop, if any (the singleton's own pointer cannot be read without making one).
CDesktopWidget* s_liveDesktop = nullptr;

class CDesktopCreator : public CWidgetCreator
{
public:
    CWidget* Create() override { return CDesktopWidget::GetSingletonPtr(); }
};

class CDesktopRegistrar
{
public:
    CDesktopRegistrar()
    {
        CDesktopWidget::ourTypeName = "CDesktopWidget";
        CWidgetFactory::GetSingletonPtr()->RegisterCreator("CDesktopWidget", new CDesktopCreator);
    }
};

CDesktopRegistrar s_registerDesktop;
} // namespace

// The sums are 64-bit so that x + w cannot overflow an int. With bounds at x 0, w 100, a rect at x
// 90, w 20 would end at 110 and moves to 80; one of w 120 at x 0 moves to -20, since the right
// edge is tested last.
void ClampRectInto(CRect& rect, const CRect& bounds)
{
    typedef std::int64_t Wide;
    if (rect.x < bounds.x)
        rect.x = bounds.x;
    if (rect.y < bounds.y)
        rect.y = bounds.y;
    if (Wide(rect.x) + rect.w > Wide(bounds.x) + bounds.w)
        rect.x = SaturatedInt(Wide(bounds.x) + bounds.w - rect.w);
    if (Wide(rect.y) + rect.h > Wide(bounds.y) + bounds.h)
        rect.y = SaturatedInt(Wide(bounds.y) + bounds.h - rect.h);
}

CDesktopWidget::CDesktopWidget()
    : myKeyRepeat(new CKeyRepeat), myClampChildren(true), myBusy(0), myDeletePending(false)
{
    s_liveDesktop = this;
}

CDesktopWidget::~CDesktopWidget()
{
    delete myKeyRepeat;
    myKeyRepeat = nullptr;
    if (s_liveDesktop == this)
        s_liveDesktop = nullptr;
}

void CDesktopWidget::Delete()
{
    // Reading s_liveDesktop instead of the singleton accessor avoids creating a desktop just to
    // delete it.
    if (s_liveDesktop && s_liveDesktop->myBusy > 0)
    {
        s_liveDesktop->myDeletePending = true;
        return;
    }
    CStaticSingleton<CDesktopWidget>::Delete();
}

CDesktopWidget::CBusyGuard::CBusyGuard(CDesktopWidget* desktop) : myDesktop(desktop)
{
    ++myDesktop->myBusy;
}

CDesktopWidget::CBusyGuard::~CBusyGuard()
{
    // The count must drop before Delete is called, or Delete would still find the desktop busy and
    // only set the flag again.
    if (--myDesktop->myBusy == 0 && myDesktop->myDeletePending)
        CDesktopWidget::Delete();
}

void CDesktopWidget::Update()
{
    CBusyGuard busy(this);
    if (myKeyRepeat)
        myKeyRepeat->Update(&myDeletePending);
}

void CDesktopWidget::SetClampChildren(bool clamp)
{
    myClampChildren = clamp;
}

CRect CDesktopWidget::ClampChildRect(const CRect& rect)
{
    CRect copy = rect;
    if (myClampChildren)
        ClampRectInto(copy, myRect);
    return copy;
}

void CDesktopWidget::HandleEvent(CWidgetEvent& event)
{
    CBusyGuard busy(this);
    const int type = event.GetType();
    switch (type)
    {
    case kMouseMoveEvent:
    case kButtonDownEvent:
    case kButtonUpEvent:
        SendToDragList(event);
        break;
    case kKeyDownEvent:
    case kKeyUpEvent:
        if (CKeyEvent* key = dynamic_cast<CKeyEvent*>(&event))
        {
            if (myKeyRepeat && type == kKeyDownEvent)
                myKeyRepeat->Press(key->GetKey(), key->GetChar());
            else if (myKeyRepeat)
                myKeyRepeat->Release(key->GetKey());
        }
        SendToKeyReceiver(event);
        break;
    default:
        break;
    }
    if (myDeletePending)
        return;

    CWidget::HandleEvent(event);
    if (myDeletePending || type != kButtonDownEvent)
        return;

    CMouseEvent* press = dynamic_cast<CMouseEvent*>(&event);
    if (!press || !(press->GetButtons() & kLeftButton))
        return;
    // The request passes through this same function, but its type is not kButtonDownEvent, so it
    // asks for no further focus. The nested guard adds one to myBusy, which leaves a pending
    // Delete to the outer call.
    CFocusEvent request(kFocusGainedEvent, press->GetPoint());
    HandleEvent(request);
    if (myDeletePending || request.myHandled)
        return;
    CWidget* focus = GetFocusWidget();
    if (!focus)
        return;
    CFocusEvent lost(kFocusLostEvent, CPoint(0, 0));
    if (!focus->IsEventTypeBlocked(kFocusLostEvent))
        focus->OnFocusEvent(lost);
    SetFocusWidget(nullptr);
}

} // namespace ui
} // namespace tarn
