// Test helpers for the widgets: a 32-bit dummy screen with the SDL factory and a fake clock, widgets
// that journal their handlers' calls, and a sprite that journals the animations it is asked to play.
// Each case deletes the desktop and leaves the registers empty.
#pragma once

#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/csprite.h"
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/inputdevice/icursorcontroller.h"
#include "tarn/ui/cdesktopwidget.h"
#include "tarn/ui/cmouseinfo.h"
#include "tarn/ui/cwidget.h"
#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetregisters.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/calls.h"
#include "tests/utils/timer/fakeclock.h"

#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace tarn
{
namespace test
{

using ui::CDesktopWidget;
using ui::CFocusEvent;
using ui::CKeyEvent;
using ui::CMouseEvent;
using ui::CWidget;
using ui::CWidgetEvent;
using ui::kBackspaceKey;
using ui::kButtonDownEvent;
using ui::kButtonUpEvent;
using ui::kClampResizeMode;
using ui::kDeleteKey;
using ui::kDownKey;
using ui::kEndKey;
using ui::kFocusGainedEvent;
using ui::kFocusLostEvent;
using ui::kHomeKey;
using ui::kKeyDownEvent;
using ui::kKeyUpEvent;
using ui::kLeftButton;
using ui::kLeftKey;
using ui::kMiddleButton;
using ui::kMouseMoveEvent;
using ui::kMouseOutEvent;
using ui::kMouseOverEvent;
using ui::kMoveCentreResizeMode;
using ui::kNoCursor;
using ui::kResizeDiagonal1Cursor;
using ui::kResizeDiagonal2Cursor;
using ui::kResizeHorizontalCursor;
using ui::kResizeVerticalCursor;
using ui::kReturnKey;
using ui::kRightButton;
using ui::kRightKey;
using ui::kScaleResizeMode;
using ui::kTabKey;
using ui::kTextCursor;
using ui::kUpKey;

// Journals "name:type" for mouse events, "name:k<type>/<key>/<char>" for key events and
// "name:f<type>" for focus events, into Calls().
class JournalWidget : public CWidget
{
public:
    JournalWidget(CWidget* parent, const CRect& rect, const std::string& name,
                  std::initializer_list<int> blocked = {}, const std::string& sprite = std::string())
        : CWidget(parent, rect, false, name, sprite)
    {
        for (int type : blocked)
            SetEventTypeBlocked(type, true);
    }
    // Takes focus: both focus types unblocked.
    void AcceptFocus()
    {
        SetEventTypeBlocked(kFocusGainedEvent, false);
        SetEventTypeBlocked(kFocusLostEvent, false);
    }

    void OnEvent(CWidgetEvent& event) override
    {
        Calls().push_back(GetName() + ":" + std::to_string(event.GetType()));
    }
    void OnKeyEvent(CWidgetEvent& event) override
    {
        CKeyEvent& key = static_cast<CKeyEvent&>(event);
        Calls().push_back(GetName() + ":k" + std::to_string(event.GetType()) + "/" +
                          std::to_string(key.GetKey()) + "/" +
                          std::string(1, key.GetChar() ? key.GetChar() : '0'));
    }
    void OnFocusEvent(CWidgetEvent& event) override
    {
        Calls().push_back(GetName() + ":f" + std::to_string(event.GetType()));
    }
};

// Journals "sprite:<animation>".
class AnimationSprite : public CSprite
{
public:
    // Over the null image, as the factory's sprite of a picture that does not load.
    AnimationSprite() : CSprite(GetNullPixel()) {}
    void PlayAnimation(const std::string& name) override { Calls().push_back("sprite:" + name); }
};

// A 32-bit dummy screen and the SDL factory, a fake clock at 0, an empty journal; afterwards the desktop
// and the screen layer are deleted and the registers are checked empty.
class WidgetTest : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        clock.reset(new FakeClock(0));
        Calls().clear();
    }
    void TearDown() override
    {
        CDesktopWidget::Delete();
        EXPECT_EQ(nullptr, ui::GetHoveredWidget());
        EXPECT_EQ(nullptr, ui::GetFocusWidget());
        EXPECT_TRUE(ui::IsKeyReceiver(nullptr));
        CScreenLayer::Delete();
        clock.reset();
        GfxTest::TearDown();
    }

public:
    CDesktopWidget* Desktop(int w = 640, int h = 480)
    {
        CDesktopWidget* desktop = CDesktopWidget::GetSingletonPtr();
        desktop->Resize(w, h);
        return desktop;
    }

    void Move(int x, int y, int buttons = 0)
    {
        CMouseEvent e(kMouseMoveEvent, CPoint(x, y), buttons, &mouseInfo);
        CDesktopWidget::GetSingletonPtr()->HandleEvent(e);
    }
    void Press(int x, int y, int buttons = kLeftButton)
    {
        CMouseEvent e(kButtonDownEvent, CPoint(x, y), buttons, &mouseInfo);
        CDesktopWidget::GetSingletonPtr()->HandleEvent(e);
    }
    void Release(int x, int y, int buttons = kLeftButton)
    {
        CMouseEvent e(kButtonUpEvent, CPoint(x, y), buttons, &mouseInfo);
        CDesktopWidget::GetSingletonPtr()->HandleEvent(e);
    }
    void KeyDown(int key, char c)
    {
        CKeyEvent e(kKeyDownEvent, key, c);
        CDesktopWidget::GetSingletonPtr()->HandleEvent(e);
    }
    void KeyUp(int key, char c = 0)
    {
        CKeyEvent e(kKeyUpEvent, key, c);
        CDesktopWidget::GetSingletonPtr()->HandleEvent(e);
    }
    // Types the text into the focused widget, then the key (none for 0).
    void Type(const std::string& text, int key = 0)
    {
        for (char c : text)
        {
            KeyDown(c, c);
            KeyUp(c, c);
        }
        if (key)
        {
            KeyDown(key, 0);
            KeyUp(key, 0);
        }
    }

    static std::string Journal()
    {
        std::string out = JoinCalls(Calls());
        Calls().clear();
        return out;
    }

    static std::string RectText(const CRect& r)
    {
        return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
               std::to_string(r.h) + ")";
    }

    std::unique_ptr<FakeClock> clock;
    ui::CMouseInfo mouseInfo;
};

// Journals the pointer shapes asked for, as "cursor <kind>".
class RecordingCursor : public ICursorController
{
public:
    void ShowCursor() override {}
    void HideCursor() override {}
    void SetCursor(int kind) override { Calls().push_back("cursor " + std::to_string(kind)); }
    void GrabInput(bool) override {}
};

// A WidgetTest with a RecordingCursor as the input dispatcher's cursor controller.
class CursorWidgetTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        CInputDispatcher::GetSingletonPtr()->SetCursorController(&cursor);
    }
    void TearDown() override
    {
        CInputDispatcher::GetSingletonPtr()->SetCursorController(nullptr);
        WidgetTest::TearDown();
    }

    RecordingCursor cursor;
};

} // namespace test
} // namespace tarn
