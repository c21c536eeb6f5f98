/*
 * Wraps raw input callbacks in short-lived widget events and hands each to the desktop singleton.
 * Start registers the task with the dispatcher and the keyboard and sizes the desktop; from then
 * on the callbacks drive the work, and Update only passes the call on. The mouse callbacks share
 * myMouseInfo, which supplies the last position for presses and releases, because those arrive
 * with a button mask alone.
 */
#include "tarn/ui/ctaskui.h"

#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/ctaskregistrar.h"
#include "tarn/ui/cdesktopwidget.h"
#include "tarn/ui/ckeyhook.h"
#include "tarn/ui/cmouseinfo.h"
#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetregisters.h"

namespace tarn
{
namespace ui
{

namespace
{
CTaskRegistrar s_registerUI("ui", static_cast<CTaskUI*>(nullptr));

void ToDesktop(CWidgetEvent& event)
{
    CDesktopWidget::GetSingletonPtr()->HandleEvent(event);
}
} // namespace

CTaskUI::CTaskUI() : myMouseInfo(new CMouseInfo), myKeyHook(new CKeyHook), myJoinedKeyboard(false) {}

CTaskUI::~CTaskUI()
{
    // The flag keeps a task that was never started from touching the keyboard.
    if (myJoinedKeyboard)
        GetKeyboard()->RemoveListener(this);
}

bool CTaskUI::Start()
{
    CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
    dispatcher->AddKeyListener(this);
    dispatcher->AddMouseListener(this);
    dispatcher->AddWindowListener(this);
    GetKeyboard()->AddListener(this, 5);
    myJoinedKeyboard = true;
    OnResize(dispatcher->GetWidth(), dispatcher->GetHeight());
    return true;
}

void CTaskUI::Update()
{
    CDesktopWidget::GetSingletonPtr()->Update();
}

void CTaskUI::Stop()
{
    CDesktopWidget::Delete();
}

void CTaskUI::OnRawKeyDown(int key)
{
    myKeyHook->OnKeyDown(key);
    CKeyEvent event(kKeyDownEvent, key, GetChar());
    ToDesktop(event);
}

void CTaskUI::OnRawKeyUp(int key)
{
    myKeyHook->OnKeyUp(key);
    CKeyEvent event(kKeyUpEvent, key, GetChar());
    ToDesktop(event);
}

void CTaskUI::OnMouseMove(int x, int y)
{
    myMouseInfo->SetPosition(CPoint(x, y));
    CMouseEvent event(kMouseMoveEvent, myMouseInfo->GetPosition(), myMouseInfo->GetButtons(),
                      myMouseInfo.get());
    ToDesktop(event);
}

void CTaskUI::OnButtonDown(int mask)
{
    CMouseEvent event(kButtonDownEvent, myMouseInfo->GetPosition(), mask, myMouseInfo.get());
    // The event carries just the buttons of this press, while the held mask is updated before
    // dispatch, so a widget that asks the mouse information sees the new state.
    myMouseInfo->PressButtons(mask);
    ToDesktop(event);
}

void CTaskUI::OnButtonUp(int mask)
{
    CMouseEvent event(kButtonUpEvent, myMouseInfo->GetPosition(), mask, myMouseInfo.get());
    myMouseInfo->ReleaseButtons(mask);
    ToDesktop(event);
}

void CTaskUI::OnResize(int w, int h)
{
    CDesktopWidget::GetSingletonPtr()->Resize(w, h);
}

bool CTaskUI::EatsEvent()
{
    return !IsKeyReceiver(nullptr);
}

} // namespace ui
} // namespace tarn
