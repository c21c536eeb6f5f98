// The SDL event task in-process: SDL's queue filled with SDL_PushEvent on the dummy video driver.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/platform/sdl/heldevents.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/tasks/task_sdl/ctaskeventSDL.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

using namespace tarn;

namespace
{

// One log for all listener calls, in the order they came, so that a case can check the order
// across keys, mouse and window.
std::vector<std::string> g_calls;

// Joins the logged calls with single spaces and empties the log, so each check sees only what came
// since the previous one.
std::string TakeCalls()
{
    std::string out;
    for (const std::string& call : g_calls)
        out += (out.empty() ? "" : " ") + call;
    g_calls.clear();
    return out;
}

// Hears everything the dispatcher hands out; characters are logged as numbers after a slash.
class Recorder : public IRawKeyListener, public IRawMouseListener, public IWindowListener
{
public:
    // One object joins all three listener lists, which lets a single log show how different kinds
    // of event interleave.
    Recorder()
    {
        CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
        dispatcher->AddKeyListener(this);
        dispatcher->AddMouseListener(this);
        dispatcher->AddWindowListener(this);
    }
    void OnKeyDown(int key) override { Key("down", key); }
    void OnKeyUp(int key) override { Key("up", key); }
    void OnMouseMove(int x, int y) override { Pair("move", x, y); }
    void OnMouseMotion(int dx, int dy) override { Pair("motion", dx, dy); }
    void OnButtonDown(int mask) override { g_calls.push_back("bdown" + std::to_string(mask)); }
    void OnButtonUp(int mask) override { g_calls.push_back("bup" + std::to_string(mask)); }
    void OnResize(int w, int h) override { Pair("resize", w, h); }
    void OnActive(bool gained) override { g_calls.push_back(gained ? "gained" : "lost"); }

private:
    // The character is not an argument of the key calls, so it is asked for while the call is
    // running. Key 97 with 'a' logs "down97/97"; a key without a character ends in "/0".
    void Key(const char* what, int key)
    {
        g_calls.push_back(what + std::to_string(key) + "/" + std::to_string(static_cast<int>(GetChar())));
    }
    static void Pair(const char* what, int a, int b)
    {
        g_calls.push_back(what + std::to_string(a) + "," + std::to_string(b));
    }
};

// Takes the key as a plain int so that cases can use codes directly, such as 1 or 273. Fields not
// set here stay zero.
SDL_Event KeyEvent(Uint8 type, int sym, Uint16 unicode)
{
    SDL_Event event = SDL_Event();
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(sym);
    event.key.keysym.unicode = unicode;
    return event;
}

// The position is fixed and never shows in the log, because the button calls pass on a mask only.
SDL_Event ButtonEvent(Uint8 type, Uint8 button)
{
    SDL_Event event = SDL_Event();
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.x = 7;
    event.button.y = 8;
    return event;
}

// The state is a set of SDL_APP bits telling which kinds of focus changed; gain is 1 when they
// were won and 0 when lost.
SDL_Event ActiveEvent(Uint8 state, Uint8 gain)
{
    SDL_Event event = SDL_Event();
    event.type = SDL_ACTIVEEVENT;
    event.active.type = SDL_ACTIVEEVENT;
    event.active.state = state;
    event.active.gain = gain;
    return event;
}

// SDL copies the event into its queue, so the address of a parameter is enough. A full queue fails
// the assertion, which leaves only this helper: the calling case runs on.
void Push(SDL_Event event)
{
    ASSERT_EQ(0, SDL_PushEvent(&event));
}

// Each case with SDL video up on the dummy driver, and a started event task.
class EventTask : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(task.Start());
        // Whatever video's start queued.
        task.Update();
        g_calls.clear();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Declared first: it goes after the task, which frees its cursor while video is up.
    Recorder recorder;
    CTaskEventSDL task;
};

} // namespace

// Codes up to 127 pass unchanged and larger ones become 0. They must not be cut to seven bits:
// 0x161 would then turn into 0x61, an 'a', and 0x2260 into 0x60. Releases follow the same rule as
// presses.
TEST_F(EventTask, KeysCarryTheirCharacterWhenItIsSevenBitAscii)
{
    struct Case
    {
        Uint8 type;
        int sym;
        Uint16 unicode;
        const char* expected;
    } cases[] = {
        {SDL_KEYDOWN, 97, 'a', "down97/97"},    {SDL_KEYUP, 98, 'b', "up98/98"},
        {SDL_KEYDOWN, 101, 233, "down101/0"},   {SDL_KEYDOWN, 273, 0, "down273/0"},
        {SDL_KEYDOWN, 127, 127, "down127/127"}, {SDL_KEYDOWN, 1, 1, "down1/1"},
        {SDL_KEYDOWN, 97, 0x161, "down97/0"},   {SDL_KEYUP, 101, 0x2260, "up101/0"},
    };
    for (const Case& c : cases)
    {
        Push(KeyEvent(c.type, c.sym, c.unicode));
        task.Update();
        EXPECT_EQ(c.expected, TakeCalls()) << "key " << c.sym << ", unicode " << c.unicode;
    }
}

// Buttons 1 to 5 map to one bit each, 1 << (button - 1), so button 4 gives 8. Higher buttons have
// no bit, yet their press and release still reach the listeners, with mask 0.
TEST_F(EventTask, MouseButtonsBecomeTheDispatchersMasks)
{
    struct Case
    {
        Uint8 button;
        int mask;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 0}, {7, 0}};
    for (const Case& c : cases)
    {
        Push(ButtonEvent(SDL_MOUSEBUTTONDOWN, c.button));
        Push(ButtonEvent(SDL_MOUSEBUTTONUP, c.button));
        task.Update();
        const std::string mask = std::to_string(c.mask);
        EXPECT_EQ("bdown" + mask + " bup" + mask, TakeCalls()) << "button " << int(c.button);
    }
}

// One movement event makes two calls, position first. The values test the widths: 40000 would read
// as -25536 in a signed 16-bit variable, and -32768 is the lowest motion SDL's field can hold.
TEST_F(EventTask, MovementPassesPositionAndMotion)
{
    SDL_Event event = SDL_Event();
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = 40000;
    event.motion.y = 2;
    event.motion.xrel = -32768;
    event.motion.yrel = 5;
    Push(event);
    task.Update();
    EXPECT_EQ("move40000,2 motion-32768,5", TakeCalls());
}

// The input focus bit alone decides: with it set, other bits change nothing, and without it no
// call is made. The last row has to be a gain, as the kernel's state is checked after the loop.
TEST_F(EventTask, OnlyInputFocusChangesReachTheWindowListeners)
{
    struct Case
    {
        Uint8 state;
        Uint8 gain;
        const char* expected;
    } cases[] = {
        {SDL_APPINPUTFOCUS, 0, "lost"},
        {SDL_APPINPUTFOCUS, 1, "gained"},
        {SDL_APPMOUSEFOCUS, 0, ""},
        {SDL_APPACTIVE, 0, ""},
        {SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS | SDL_APPACTIVE, 0, "lost"},
        {SDL_APPINPUTFOCUS | SDL_APPACTIVE, 1, "gained"},
    };
    for (const Case& c : cases)
    {
        Push(ActiveEvent(c.state, c.gain));
        task.Update();
        EXPECT_EQ(c.expected, TakeCalls()) << "state " << int(c.state) << ", gain " << int(c.gain);
    }
    // The kernel's own listener paused along: focus came back last.
    EXPECT_FALSE(CKernel::GetSingletonPtr()->IsWindowInactive());
}

// The second update finds the queue empty, which shows that the first one took each event out and
// delivered it once.
TEST_F(EventTask, OneUpdateHandlesEveryQueuedEventInOrder)
{
    Push(KeyEvent(SDL_KEYDOWN, 97, 'a'));
    Push(ButtonEvent(SDL_MOUSEBUTTONDOWN, 1));
    Push(ActiveEvent(SDL_APPINPUTFOCUS, 0));
    Push(KeyEvent(SDL_KEYUP, 97, 'a'));
    task.Update();
    EXPECT_EQ("down97/97 bdown1 lost up97/97", TakeCalls());
    task.Update();
    EXPECT_EQ("", TakeCalls());
}

// A load holds the events that came meanwhile (heldevents.h): those of two loads, more than SDL's queue
// keeps, reach the listeners in one update before those queued after the loads; and when a listener's
// key starts a load in the middle of an update, the events that load holds still come next.
TEST_F(EventTask, EventsALoadHeldComeFirstInOrderAlsoWhenAListenerLoads)
{
    // Starts a load, which asks for a quit, on the key "l".
    struct Loader : IRawKeyListener
    {
        Loader() { CInputDispatcher::GetSingletonPtr()->AddKeyListener(this); }
        void OnKeyDown(int key) override
        {
            if (key == 'l')
                HoldEvents();
        }
        void OnKeyUp(int) override {}
    } loader;
    // Builds the expected log for movements at x first to last. Each event logs two entries, as
    // its motion of zero is reported too: moves(1, 2) is "move1,0 motion0,0 move2,0 motion0,0".
    auto moves = [](int first, int last)
    {
        std::string out;
        for (int x = first; x <= last; ++x)
            out += (out.empty() ? "" : " ") + std::string("move") + std::to_string(x) + ",0 motion0,0";
        return out;
    };
    SDL_Event move = SDL_Event();
    move.type = SDL_MOUSEMOTION;
    move.motion.type = SDL_MOUSEMOTION;
    // Each batch of 100 fits into SDL's queue, and the load empties the queue before the next
    // batch is pushed. The x values run on from 1 to 200, so a lost, repeated or swapped event
    // shows in the log.
    for (int load = 0; load < 2; ++load)
    {
        for (int i = 1; i <= 100; ++i)
        {
            move.motion.x = static_cast<Uint16>(load * 100 + i);
            Push(move);
        }
        // Only movements are queued, so the load has no quit to report.
        EXPECT_FALSE(HoldEvents());
    }
    // This key stays in SDL's own queue while the movements are already held, so it has to come
    // last.
    Push(KeyEvent(SDL_KEYDOWN, 97, 'a'));
    task.Update();
    EXPECT_EQ(moves(1, 200) + " down97/97", TakeCalls());

    // The key is first in the queue with the movements behind it. Its listener's load takes them
    // away in the middle of the update, and they must still follow in that same update, not in the
    // next.
    Push(KeyEvent(SDL_KEYDOWN, 'l', 'l'));
    for (int x = 1; x <= 100; ++x)
    {
        move.motion.x = static_cast<Uint16>(x);
        Push(move);
    }
    task.Update();
    EXPECT_EQ("down108/108 " + moves(1, 100), TakeCalls());
    task.Update();
    EXPECT_EQ("", TakeCalls());
}

// The dispatcher keeps the new size itself as well as passing it to the listeners.
TEST_F(EventTask, AResizeGoesThroughTheResizeConnections)
{
    SDL_Event event = SDL_Event();
    event.type = SDL_VIDEORESIZE;
    event.resize.type = SDL_VIDEORESIZE;
    event.resize.w = 320;
    event.resize.h = 240;
    Push(event);
    task.Update();
    EXPECT_EQ("resize320,240", TakeCalls());
    EXPECT_EQ(320, CInputDispatcher::GetSingletonPtr()->GetWidth());
    EXPECT_EQ(240, CInputDispatcher::GetSingletonPtr()->GetHeight());
}

TEST_F(EventTask, QuitEndsTheMainLoopAfterThePassAndTheTaskIsStoppedThere)
{
    // A second task is used because the fixture's own was started directly and never added to the
    // kernel. Only this one runs in RunOnce and takes the quit from SDL's queue.
    CTaskEventSDL running;
    CKernel* kernel = CKernel::GetSingletonPtr();
    kernel->AddTask(&running, nullptr);
    // A pass without a quit has to report that the loop goes on; otherwise the false below would
    // prove nothing.
    EXPECT_TRUE(kernel->RunOnce());
    SDL_Event quit = SDL_Event();
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(kernel->RunOnce()) << "no running task is left";
    EXPECT_TRUE(running.IsKilled());
}

// This case does without the fixture, since the task must start before video does. Key events
// carry characters only while SDL's Unicode translation is on, so an update has to restore it
// after video's start. Passing -1 asks for the setting without changing it.
TEST(EventTaskVideo, UnicodeIsSwitchedOnAgainOnceVideoIsUp)
{
    CTaskEventSDL task;
    ASSERT_TRUE(task.Start());
    EXPECT_EQ(1, SDL_EnableUNICODE(-1));
    task.Update();
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    ASSERT_EQ(0, SDL_EnableUNICODE(-1)) << "SDL's video start switches it off";
    task.Update();
    EXPECT_EQ(1, SDL_EnableUNICODE(-1));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The misspelt name comes first, while the event type is still unregistered, so the failed start
// shows that it loaded nothing. The right name is loaded twice to show that repeating it does no
// harm.
TEST(EventTaskLibrary, TaskloadSdlRegistersTheEventType)
{
    CTaskFactory* factory = CTaskFactory::GetSingletonPtr();
    LoadTaskLibrary("SDL");
    EXPECT_FALSE(factory->StartTask("event", "early", 100, nullptr)) << "names are exact";
    LoadTaskLibrary("sdl");
    LoadTaskLibrary("sdl");
    ASSERT_TRUE(factory->StartTask("event", "event", 100, nullptr));
    CTask* task = factory->FindTask("event");
    ASSERT_NE(nullptr, dynamic_cast<CTaskEventSDL*>(task));
    // Factory and kernel must know the same object under this name, not two tasks.
    EXPECT_EQ(task, CKernel::GetSingletonPtr()->FindTask("event"));
    // The kernel is a singleton that later cases in this process share, so the task must not be
    // left running in it.
    CKernel::GetSingletonPtr()->StopTask(task);
}
