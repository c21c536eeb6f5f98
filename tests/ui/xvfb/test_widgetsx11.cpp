// The widgets in a real X window: a window with a text input on the ui task's desktop, driven by
// xdotool. Each step runs kernel passes, the fake clock standing, until its effect and every key-up and
// button release have come; between steps the clock moves 1 s.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/inputdevice/ckeyboard.h"
#include "tarn/inputdevice/irawkeylistener.h"
#include "tarn/inputdevice/irawmouselistener.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ckeycommand.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/ui/cdesktopwidget.h"
#include "tarn/ui/ctextinputwidget.h"
#include "tarn/ui/cwindowwidget.h"
#include "tarn/ui/widgetregisters.h"
#include "tarn/utils/console/cconsole.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/bmpfile.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/wait.h"
#include "tests/support/windowcapture.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

using namespace tarn;
using namespace tarn::test;

namespace
{

void Line(const std::string& line)
{
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine(line, false);
}

// Counts the key-ups and button releases the dispatcher hands out.
class UpCounter : public IRawKeyListener, public IRawMouseListener
{
public:
    void OnKeyDown(int key) override
    {
        (void)key;
        ++keyDowns;
    }
    void OnKeyUp(int key) override
    {
        (void)key;
        ++keyUps;
    }
    void OnMouseMove(int, int) override {}
    void OnButtonDown(int) override {}
    void OnButtonUp(int) override { ++buttonUps; }

    int keyDowns = 0;
    int keyUps = 0;
    int buttonUps = 0;
};

const Color kTitle(0, 0, 255, 255);
const Color kBackground(40, 40, 40, 255);

class WidgetsX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mkdir("data", 0755);
        mkdir("data/gui", 0755);
        WriteFile("data/gui/titlebar.gif", BmpFile(396, 20, kTitle.r, kTitle.g, kTitle.b));
        WriteFile("data/gui/maximize.gif", BmpFile(20, 20, 0, 200, 0));
        WriteFile("data/gui/close.gif", BmpFile(20, 20, 200, 0, 0));
        WriteFile("data/gui/background.png", BmpFile(300, 200, kBackground.r, kBackground.g, kBackground.b));
        WriteFile("data/gui/text_cursor.gif", BmpFile(2, 16, 255, 255, 255));
        WriteFile("data/gui/text_input.xml",
                  "<Sprite type=\"sprite_text\" >\n<FontFile>nothing</FontFile>\n</Sprite>\n");
        LoadTaskLibrary("sdl");
        Line("starttask(window, window, 1000, 640, 480, 32)");
        Line("starttask(event)");
        Line("starttask(keyboard)");
        Line("starttask(ui, ui, 50)");
        Line("starttask(gfx)");
        CInputDispatcher::GetSingletonPtr()->AddKeyListener(&counter);
        CInputDispatcher::GetSingletonPtr()->AddMouseListener(&counter);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(1, SDL_GetWMInfo(&info));
        windowId = std::to_string(info.info.x11.window);
        frameId = std::to_string(info.info.x11.wmwindow);
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, display);
        XAutoRepeatOff(display);
        XCloseDisplay(display);
    }

    void TearDown() override
    {
        CInputDispatcher::GetSingletonPtr()->RemoveKeyListener(&counter);
        CInputDispatcher::GetSingletonPtr()->RemoveMouseListener(&counter);
        Line("quit");
        CKernel::GetSingletonPtr()->RunOnce();
    }

    // Runs xdotool with the arguments on the window, then passes until `done` holds and the counted
    // key-ups and releases have come; false after 20 s of this process's processor time.
    bool Step(const std::string& xdotool, int keyUps, int buttonUps, std::function<bool()> done)
    {
        const int wantKeys = counter.keyUps + keyUps;
        const int wantButtons = counter.buttonUps + buttonUps;
        if (!xdotool.empty() && std::system(("xdotool " + xdotool).c_str()) != 0)
            return false;
        const test::ProcessorDeadline deadline(20);
        while (!deadline.Passed())
        {
            if (!CKernel::GetSingletonPtr()->RunOnce())
                return false;
            if (counter.keyUps >= wantKeys && counter.buttonUps >= wantButtons && done())
                return true;
        }
        return false;
    }

    bool Pass(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            if (!CKernel::GetSingletonPtr()->RunOnce())
                return false;
        return true;
    }

    std::string At(int x, int y)
    {
        return "mousemove --window " + windowId + " " + std::to_string(x) + " " + std::to_string(y);
    }

    static std::string RectText(const CRect& r)
    {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
               std::to_string(r.h);
    }

    ScratchDir scratch;
    FakeClock clock{100000};
    UpCounter counter;
    std::string windowId;
    // SDL's outer window, which takes the keyboard focus.
    std::string frameId;
};

TEST_F(WidgetsX11, AWindowWithATextInput)
{
    ui::CDesktopWidget* desktop = ui::CDesktopWidget::GetSingletonPtr();
    ASSERT_EQ("0,0,640,480", RectText(desktop->GetRect()));
    ui::CWindowWidget* window =
        new ui::CWindowWidget(desktop, CRect(50, 40, 300, 200), false, "window", "data/gui/background.png");
    ui::CTextInputWidget* input =
        new ui::CTextInputWidget(window->GetClientArea(), CRect(10, 10, 200, 16), true, "input",
                                 "data/gui/text_input.xml", "data/gui/text_cursor.gif");
    ASSERT_TRUE(Pass());

    // A double click on the title bar, before any other press on it, maximizes; the maximize button
    // restores the old rect.
    ASSERT_TRUE(Step(At(100, 50) + " click --repeat 2 --delay 80 1", 0, 2,
                     [&] { return window->GetRect().w == 640; }));
    EXPECT_EQ("0,0,640,480", RectText(window->GetRect()));
    clock.Advance(1000);
    ASSERT_TRUE(Step(At(600, 10) + " click 1", 0, 1, [&] { return window->GetRect().w == 300; }));
    EXPECT_EQ("50,40,300,200", RectText(window->GetRect()));

    // Dragging the title bar by (60, 30).
    clock.Advance(1000);
    ASSERT_TRUE(Step(At(100, 50) + " mousedown 1 " + At(130, 65) + " " + At(160, 80) + " mouseup 1", 0, 1,
                     [&] { return window->GetRect().x == 110; }));
    EXPECT_EQ("110,70,300,200", RectText(window->GetRect()));
    clock.Advance(1000);
    ASSERT_TRUE(Pass(2));
    SDL_Surface* shot = CaptureWindow("drag.png");
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(ColorNear(kTitle, SurfacePixel(shot, 200, 80), 8)) << "the title bar at its new place";
    EXPECT_FALSE(ColorNear(kTitle, SurfacePixel(shot, 60, 45), 8)) << "and no longer at the old one";
    SDL_FreeSurface(shot);

    // Dragging the bottom-right corner.
    clock.Advance(1000);
    ASSERT_TRUE(Step(At(409, 269) + " mousedown 1 " + At(450, 300) + " " + At(489, 319) + " mouseup 1", 0, 1,
                     [&] { return window->GetRect().w == 379; }));
    // The size follows the pointer: pointer minus window position.
    EXPECT_EQ("110,70,379,249", RectText(window->GetRect()));

    // Typing into the input.
    clock.Advance(1000);
    const CRect in = input->GetRect();
    ASSERT_TRUE(
        Step(At(in.x + 5, in.y + 5) + " click 1", 0, 1, [&] { return ui::GetFocusWidget() == input; }));
    ASSERT_EQ(0, std::system(("xdotool windowfocus --sync " + frameId).c_str()));
    ASSERT_TRUE(Step("key a b c Left x", 5, 0, [&] { return input->GetText() == "abxc"; }))
        << "'" << input->GetText() << "'";
    EXPECT_EQ("abxc", input->GetText());

    // Holding "a": the press and 14 repeats from the 26th pass of 26 ms.
    clock.Advance(1000);
    ASSERT_TRUE(Step("key End", 1, 0, [&] { return input->GetCursor() == 4; }));
    input->SetText("");
    clock.Advance(1000);
    const int downs = counter.keyDowns;
    ASSERT_TRUE(Step("keydown a", 0, 0, [&] { return counter.keyDowns > downs; }));
    for (int i = 0; i < 39; ++i)
    {
        clock.Advance(26);
        ASSERT_TRUE(Pass());
    }
    ASSERT_TRUE(Step("keyup a", 1, 0, [] { return true; }));
    EXPECT_EQ(std::string(15, 'a'), input->GetText());

    // Escape bound to quit does not quit while the input has the focus.
    GetKeyboard()->AddKeyListener(27, CSmartPtr<CKeyboardListener>(new CKeyCommand("quit")), 10);
    clock.Advance(1000);
    ASSERT_TRUE(Step("key Escape", 1, 0, [] { return true; }));
    EXPECT_TRUE(Pass(3)) << "still running";
    EXPECT_EQ(std::string(15, 'a') + "\x1b", input->GetText());

    // The close button.
    clock.Advance(1000);
    EXPECT_FALSE(window->IsClosed());
    const CRect r = window->GetRect();
    ASSERT_TRUE(Step(At(r.x + r.w - 15, r.y + 12) + " click 1", 0, 1, [&] { return window->IsClosed(); }));
}

} // namespace
