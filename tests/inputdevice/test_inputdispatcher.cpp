/*
 * Sends events to the one CInputDispatcher and compares the calls its listeners receive, and the
 * order of those calls, with expected strings. The listener structs append short texts to s_calls,
 * which Text joins for the comparison; FrontWindow takes part through a CResizeFunctor
 * specialisation instead of a listener interface. The dispatcher outlives each test, so its
 * connections, size and cursor controller carry over to the next one, while the fixture empties
 * only the log. Listeners therefore have to be gone when a test ends, removed by hand or by their
 * destruction, and no test may count on a particular size at its start.
 */
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/utils/math/crect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace tarn;

namespace
{

// Shared by the listener structs, so the texts show the order of calls across different listeners
// and not just within one.
std::vector<std::string> s_calls;

// The size before any Resize, read during static initialisation (first use of the dispatcher).
const int s_widthAtStart = CInputDispatcher::GetSingletonPtr()->GetWidth();
const int s_heightAtStart = CInputDispatcher::GetSingletonPtr()->GetHeight();

// Puts a space only between entries: "a.up1" and "b.up1" become "a.up1 b.up1". An empty log gives
// "", which is how the tests state that nobody was called.
std::string Text(const std::vector<std::string>& calls)
{
    std::string out;
    for (const std::string& c : calls)
        out += (out.empty() ? "" : " ") + c;
    return out;
}

// The logged text ends with GetChar() right behind the key code, without a separator: KeyDown(50,
// '2') on listener "a" gives "a.down502". GetChar() is read inside the call, so the text also
// shows that the character is already set by then.
struct KeyListener : IRawKeyListener
{
    std::string name;
    explicit KeyListener(std::string n = "k") : name(std::move(n)) {}
    void OnKeyDown(int key) override { s_calls.push_back(name + ".down" + std::to_string(key) + GetChar()); }
    void OnKeyUp(int key) override { s_calls.push_back(name + ".up" + std::to_string(key) + GetChar()); }
};

struct MouseListener : IRawMouseListener
{
    std::string name;
    // The removal comes after the call is logged, so a listener that leaves during a walk still
    // shows that one call.
    bool removeOnUp = false;
    explicit MouseListener(std::string n = "m") : name(std::move(n)) {}
    void OnMouseMove(int x, int y) override
    {
        s_calls.push_back(name + ".move" + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseMotion(int dx, int dy) override
    {
        s_calls.push_back(name + ".motion" + std::to_string(dx) + "," + std::to_string(dy));
    }
    void OnButtonDown(int mask) override { s_calls.push_back(name + ".bdown" + std::to_string(mask)); }
    void OnButtonUp(int mask) override
    {
        s_calls.push_back(name + ".bup" + std::to_string(mask));
        if (removeOnUp)
            CInputDispatcher::GetSingletonPtr()->RemoveMouseListener(this);
    }
};

// Keeps the default OnMouseMotion.
struct PlainMouseListener : IRawMouseListener
{
    void OnMouseMove(int, int) override { s_calls.push_back("plain.move"); }
    void OnButtonDown(int) override {}
    void OnButtonUp(int) override {}
};

struct WindowListener : IWindowListener
{
    std::string name;
    explicit WindowListener(std::string n = "w") : name(std::move(n)) {}
    void OnResize(int w, int h) override
    {
        s_calls.push_back(name + ".resize" + std::to_string(w) + "x" + std::to_string(h));
    }
    void OnActive(bool gained) override { s_calls.push_back(name + (gained ? ".gained" : ".lost")); }
};

// Stands in for the window task: its connection goes in front of all others.
struct FrontWindow
{
    // The call is logged before the refusal, so a refused size still shows up as "front20000x20".
    // RefuseResize is called from inside the running Resize. Only the width is compared, so a
    // height is no reason to refuse.
    void Resize(int w, int h)
    {
        s_calls.push_back("front" + std::to_string(w) + "x" + std::to_string(h));
        if (w > widest)
            CInputDispatcher::GetSingletonPtr()->RefuseResize();
    }
    // Wider sizes are refused, as the window task refuses a mode it cannot have.
    int widest = 1 << 30;
};

struct Cursor : ICursorController
{
    void ShowCursor() override { s_calls.push_back("show"); }
    void HideCursor() override { s_calls.push_back("hide"); }
    void SetCursor(int kind) override { s_calls.push_back("cursor" + std::to_string(kind)); }
    void GrabInput(bool grab) override { s_calls.push_back(grab ? "grab" : "release"); }
};

class Dispatcher : public ::testing::Test
{
protected:
    void SetUp() override { s_calls.clear(); }
    CInputDispatcher* d = CInputDispatcher::GetSingletonPtr();
};

} // namespace

namespace tarn
{
// Has to stand before the first AddResizeListener with a FrontWindow, because a template may not
// be specialised after it has been instantiated for that type. It is outside the unnamed namespace
// because a specialisation must sit in a namespace that encloses the primary template.
template <> class CResizeFunctor<FrontWindow> : public IResizeFunctor
{
public:
    static constexpr bool kGoesFirst = true;
    explicit CResizeFunctor(FrontWindow* target) : myTarget(target) {}
    void Call(int w, int h) override { myTarget->Resize(w, h); }

private:
    // A bare pointer, so a FrontWindow must be taken out with RemoveResizeListener before it goes
    // out of scope.
    FrontWindow* myTarget;
};
} // namespace tarn

// Key, mouse and active calls go by address, so adding in the order 2, 0, 1 still gives a, b, c.
// Resize goes by connection order instead, so the same adding gives c, a, b. On a MouseMove one
// listener gets both its move and its motion before the next listener gets either.
TEST_F(Dispatcher, ListenersAreCalledInAddressOrder)
{
    // Listeners in one array have ascending addresses; add them in another order.
    std::unique_ptr<KeyListener[]> keys(new KeyListener[3]);
    std::unique_ptr<MouseListener[]> mice(new MouseListener[3]);
    std::unique_ptr<WindowListener[]> windows(new WindowListener[3]);
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i)
    {
        keys[i].name = mice[i].name = windows[i].name = names[i];
    }
    for (int i : {2, 0, 1})
    {
        d->AddKeyListener(&keys[i]);
        d->AddMouseListener(&mice[i]);
        d->AddWindowListener(&windows[i]);
    }

    struct Case
    {
        const char* event;
        // A plain function pointer is enough because the lambdas capture nothing; the dispatcher
        // comes in as x.
        void (*send)(CInputDispatcher*);
        const char* expected;
    };
    const Case cases[] = {
        {"KeyDown", [](CInputDispatcher* x) { x->KeyDown(97, 'q'); }, "a.down97q b.down97q c.down97q"},
        {"KeyUp", [](CInputDispatcher* x) { x->KeyUp(13, 'r'); }, "a.up13r b.up13r c.up13r"},
        {"MouseMove", [](CInputDispatcher* x) { x->MouseMove(5, 6, -1, 2); },
         "a.move5,6 a.motion-1,2 b.move5,6 b.motion-1,2 c.move5,6 c.motion-1,2"},
        {"MouseButtonDown", [](CInputDispatcher* x) { x->MouseButtonDown(4); }, "a.bdown4 b.bdown4 c.bdown4"},
        {"MouseButtonUp mask 0", [](CInputDispatcher* x) { x->MouseButtonUp(0); }, "a.bup0 b.bup0 c.bup0"},
        {"SetActive", [](CInputDispatcher* x) { x->SetActive(false); }, "a.lost b.lost c.lost"},
        // Window listeners' OnResize comes through their connections, in the order they connected.
        {"Resize", [](CInputDispatcher* x) { x->Resize(8, 9); }, "c.resize8x9 a.resize8x9 b.resize8x9"},
    };
    for (const Case& k : cases)
    {
        s_calls.clear();
        k.send(d);
        EXPECT_EQ(Text(s_calls), k.expected)
            << k.event << ": expected " << k.expected << ", got " << Text(s_calls);
    }
}

TEST_F(Dispatcher, ListenerAddedTwiceIsCalledOnceAndGoesWithOneRemoval)
{
    KeyListener key;
    MouseListener mouse;
    d->AddKeyListener(&key);
    d->AddKeyListener(&key);
    d->AddMouseListener(&mouse);
    d->AddMouseListener(&mouse);
    d->KeyDown(1, 'x');
    d->MouseButtonDown(1);
    EXPECT_EQ(Text(s_calls), "k.down1x m.bdown1");

    s_calls.clear();
    // If the second add had made a second entry, this one removal would leave it behind and the
    // KeyDown below would still log "k.down1x".
    d->RemoveKeyListener(&key);
    d->RemoveMouseListener(&mouse);
    d->RemoveMouseListener(&mouse); // not there any more: nothing happens
    d->KeyDown(1, 'x');
    d->MouseButtonDown(1);
    EXPECT_EQ(Text(s_calls), "");
}

TEST_F(Dispatcher, DestroyedListenersAreUnregistered)
{
    {
        KeyListener key;
        MouseListener mouse;
        WindowListener window;
        d->AddKeyListener(&key);
        d->AddMouseListener(&mouse);
        d->AddWindowListener(&window);
    }
    // The inner scope has ended, so the destructors have run before the first event goes out. The
    // resize matters too, since AddWindowListener also made a connection for it.
    d->KeyDown(1, 'x');
    d->MouseMove(1, 1, 0, 0);
    d->SetActive(true);
    d->Resize(3, 4);
    EXPECT_EQ(Text(s_calls), "") << "no call may reach a destroyed listener";
}

TEST_F(Dispatcher, MouseListenerMayRemoveItselfInButtonUp)
{
    std::unique_ptr<MouseListener[]> mice(new MouseListener[3]);
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i)
    {
        mice[i].name = names[i];
        d->AddMouseListener(&mice[i]);
    }
    // b sits in the middle of the address order, so a walk that lost its place at the removal
    // would miss c. b is still in the first expected string because it logs before it removes
    // itself.
    mice[1].removeOnUp = true;
    d->MouseButtonUp(1);
    EXPECT_EQ(Text(s_calls), "a.bup1 b.bup1 c.bup1") << "the walk goes on after the removal";
    s_calls.clear();
    d->MouseButtonUp(2);
    EXPECT_EQ(Text(s_calls), "a.bup2 c.bup2");
}

TEST_F(Dispatcher, DefaultMouseMotionDoesNothing)
{
    PlainMouseListener plain;
    d->AddMouseListener(&plain);
    d->MouseMove(1, 2, 3, 4);
    EXPECT_EQ(Text(s_calls), "plain.move");
}

TEST_F(Dispatcher, EveryKeyListenerSeesTheEventsCharacter)
{
    KeyListener a("a"), b("b");
    d->AddKeyListener(&a);
    d->AddKeyListener(&b);
    d->KeyDown(50, '2');
    d->KeyUp(51, '3');
    // Two separate local objects have no fixed address order, so either may be called first;
    // sorting takes that order out of the comparison.
    std::vector<std::string> sorted = s_calls;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Text(sorted), "a.down502 a.up513 b.down502 b.up513");
    // The character stays readable after the call has returned, and the later KeyUp has replaced
    // the '2' of the KeyDown.
    EXPECT_EQ(a.GetChar(), '3');
    EXPECT_EQ(b.GetChar(), '3');
}

TEST_F(Dispatcher, ResizeStoresTheSizeAndReachesTheRectangle)
{
    // Checked on the constants and not on the dispatcher, because an earlier test may have resized
    // the singleton before this one runs.
    EXPECT_EQ(s_widthAtStart, 0);
    EXPECT_EQ(s_heightAtStart, 0);
    d->Resize(320, 200);
    EXPECT_EQ(d->GetWidth(), 320);
    EXPECT_EQ(d->GetHeight(), 200);

    CRect screen(7, 8, 1, 1);
    d->AddResizeListener(&screen);
    d->Resize(800, 600);
    EXPECT_EQ(screen, CRect(7, 8, 800, 600)) << "w and h change, x and y stay";
    d->RemoveResizeListener(&screen);
    d->Resize(1, 2);
    EXPECT_EQ(screen, CRect(7, 8, 800, 600)) << "no call after the removal";
}

TEST_F(Dispatcher, ResizeConnectionsAreKeyedByObject)
{
    WindowListener a("a"), b("b");
    d->AddResizeListener(&a);
    d->AddResizeListener(&b);
    // Unlike a second AddKeyListener, this gives a another place in the list, behind b.
    d->AddResizeListener(&a);
    d->Resize(10, 20);
    EXPECT_EQ(Text(s_calls), "a.resize10x20 b.resize10x20 a.resize10x20")
        << "an object connected twice is called twice, in list order";

    s_calls.clear();
    d->RemoveResizeListener(&a);
    d->Resize(10, 20);
    EXPECT_EQ(Text(s_calls), "b.resize10x20") << "one removal takes every entry of the object";

    // The key is the address: removing through another type of the same address removes it too.
    s_calls.clear();
    // The entry is found only because the IWindowListener part of b starts at the same address as
    // b itself, which was the key when b was connected.
    d->RemoveResizeListener(static_cast<void*>(static_cast<IWindowListener*>(&b)));
    d->Resize(10, 20);
    EXPECT_EQ(Text(s_calls), "");
}

TEST_F(Dispatcher, WindowEntryGoesInFrontOfEarlierConnections)
{
    WindowListener early("early"), late("late");
    FrontWindow window;
    d->AddWindowListener(&early);
    d->AddResizeListener(&window);
    // early was connected first and is still called second: the window's entry goes to the head of
    // the list, while late is appended. Removing the window leaves the other two in their order.
    d->AddWindowListener(&late);
    d->Resize(800, 600);
    EXPECT_EQ(Text(s_calls), "front800x600 early.resize800x600 late.resize800x600");
    s_calls.clear();
    d->RemoveResizeListener(&window);
    d->Resize(1, 1);
    EXPECT_EQ(Text(s_calls), "early.resize1x1 late.resize1x1");
}

TEST_F(Dispatcher, CursorRequestsNeedAController)
{
    // Counts on no controller being set at this point, so a test that sets one has to put null
    // back.
    d->SetCursor(3);
    d->ShowCursor();
    d->HideCursor();
    d->GrabInput(true);
    EXPECT_EQ(Text(s_calls), "") << "without a controller nothing happens";

    Cursor cursor;
    d->SetCursorController(&cursor);
    d->SetCursor(3);
    d->ShowCursor();
    d->HideCursor();
    d->GrabInput(true);
    d->GrabInput(false);
    EXPECT_EQ(Text(s_calls), "cursor3 show hide grab release");

    s_calls.clear();
    // cursor is a local object, so it must also be detached before the test returns.
    d->SetCursorController(nullptr);
    d->SetCursor(1);
    EXPECT_EQ(Text(s_calls), "");
}

TEST_F(Dispatcher, ASizeTheFrontConnectionRefusesReachesNoOtherConnectionAndTheSizeStays)
{
    FrontWindow front;
    front.widest = 1000;
    WindowListener after("after");
    d->AddResizeListener(&after);
    d->AddResizeListener(&front);
    // The rows build on each other. 640x480 passes. 20000 is above widest, 1000, so after is not
    // called and the size stays at the 640x480 of the row before. 800x600 then passes, which shows
    // that a refusal holds for one Resize only.
    struct Case
    {
        int w, h;
        const char* calls;
        int keptWidth, keptHeight;
    } cases[] = {
        {640, 480, "front640x480 after.resize640x480", 640, 480},
        {20000, 20, "front20000x20", 640, 480},
        {800, 600, "front800x600 after.resize800x600", 800, 600},
    };
    for (const Case& c : cases)
    {
        s_calls.clear();
        d->Resize(c.w, c.h);
        EXPECT_EQ(c.calls, Text(s_calls)) << c.w << "x" << c.h;
        EXPECT_EQ(c.keptWidth, d->GetWidth()) << c.w << "x" << c.h;
        EXPECT_EQ(c.keptHeight, d->GetHeight()) << c.w << "x" << c.h;
    }
    d->RemoveResizeListener(&front);
    d->RemoveResizeListener(&after);
}
