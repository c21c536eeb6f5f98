/*
 * Turns mouse events into clicks, double clicks, drag reports and sprite animations. A button-down
 * event can arm all three gestures at once, and the flags it sets carry them to later events:
 * moves report the drag, a second press completes the double click, and the release ends the drag
 * and emits the click. Leaving the widget cancels a pending click or double click but not a drag.
 */
#include "tarn/ui/cbuttonwidget.h"

#include "tarn/ui/cwidgetfactory.h"
#include "tarn/ui/cwidgetspriteadapter.h"
#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetmath.h"
#include "tarn/ui/widgetregisters.h"

#include <cstdint>

namespace tarn
{
namespace ui
{

std::string CButtonWidget::ourTypeName;

namespace
{
CWidgetRegistrar<CButtonWidget> s_registerButton("CButtonWidget");

// The comparison is strict: a second press at 299 on the timer counts, one at 300 does not.
const unsigned kDoubleClickTime = 300;
} // namespace

CButtonWidget::CButtonWidget()
{
    Init();
}

CButtonWidget::CButtonWidget(CWidget* parent, const CRect& rect, bool relative, const std::string& name,
                             const std::string& spriteFile)
    : CWidget(parent, rect, relative, name, spriteFile)
{
    Init();
}

void CButtonWidget::Init()
{
    myResizeMode = kMoveCentreResizeMode;
    myPressButtons = kLeftButton;
    myPressed = false;
    myDoubleClickEnabled = true;
    myDoubleClickButtons = kLeftButton;
    myWaitingForSecondClick = false;
    myDragEnabled = true;
    myDragButtons = kLeftButton;
    myDragging = false;
}

CButtonWidget::~CButtonWidget() {}

void CButtonWidget::PlayAnimation(const std::string& name)
{
    CWidgetSpriteAdapter::GetSingletonPtr()->PlaySpriteAnimation(mySprite, name);
}

void CButtonWidget::OnEvent(CWidgetEvent& event)
{
    CMouseEvent* mouse = dynamic_cast<CMouseEvent*>(&event);
    if (!mouse)
        return;
    const int buttons = mouse->GetButtons();
    const CPoint point = mouse->GetPoint();
    switch (event.GetType())
    {
    case kMouseMoveEvent:
        if (myDragging)
        {
            // The offset keeps the grabbed point under the pointer: with the corner at x 100, a
            // press at 130 stores -30, and a move to 135 emits 5. The rectangle is not moved here,
            // so the value is relative to wherever it stands now. The sums are 64-bit because two
            // ints could overflow.
            const std::int64_t tx = std::int64_t(point.x) + myDragOffset.x;
            const std::int64_t ty = std::int64_t(point.y) + myDragOffset.y;
            myOnDrag.Emit(SaturatedInt(tx - myRect.x), SaturatedInt(ty - myRect.y));
        }
        break;
    case kMouseOutEvent:
        PlayAnimation("mouse_out");
        myPressed = false;
        myWaitingForSecondClick = false;
        break;
    case kMouseOverEvent:
        PlayAnimation("mouse_over");
        break;
    case kButtonDownEvent:
        if (buttons & myPressButtons)
        {
            PlayAnimation("mouse_button_down");
            myPressed = true;
        }
        if (myDragEnabled && (buttons & myDragButtons))
        {
            myDragging = true;
            myDragOffset = CPoint(SaturatedInt(std::int64_t(myRect.x) - point.x),
                                  SaturatedInt(std::int64_t(myRect.y) - point.y));
            AddToDragList(this);
        }
        if (myDoubleClickEnabled && (buttons & myDoubleClickButtons))
        {
            if (myWaitingForSecondClick)
            {
                // Cleared before the emit, so that nothing touches a member after the slots have
                // run.
                myWaitingForSecondClick = false;
                if (myDoubleClickTimer.GetTime() < kDoubleClickTime)
                    EmitDoubleClick();
            }
            else
            {
                myDoubleClickTimer.Reset();
                myDoubleClickTimer.Resume();
                myWaitingForSecondClick = true;
            }
        }
        else if (myDoubleClickEnabled)
        {
            // A press of other buttons breaks the pair: left, right, left is no double click.
            myWaitingForSecondClick = false;
        }
        break;
    case kButtonUpEvent:
    {
        // Worked out before the flag is cleared, and kept in a local so that the emit can wait.
        const bool click = myPressed && (buttons & myPressButtons);
        if (click)
            PlayAnimation("mouse_button_up");
        myPressed = false;
        if (myDragEnabled && (buttons & myDragButtons))
        {
            myDragging = false;
            RemoveFromDragList(this);
        }
        // Last: a slot may delete the button.
        if (click)
            EmitClick();
        break;
    }
    default:
        break;
    }
}

} // namespace ui
} // namespace tarn
