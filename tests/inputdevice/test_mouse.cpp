// The mouse device: positional and global walks, hover, the pressed listener and changes during walks.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/inputdevice/cmouse.h"
#include "tarn/inputdevice/cmouselistener.h"

#include "tests/inputdevice/calllog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Logs every call as "name.event..."; a hook may act inside a call.
class Probe : public IMouseListener
{
public:
    Probe(const std::string& name, CRect rect, bool eats) : name(name), rect(rect), eats(eats) {}

    void OnMove(int x, int y) override { Log("move" + Point(x, y), "move"); }
    void OnMotion(int dx, int dy) override { Log("motion" + Point(dx, dy), "motion"); }
    void OnLeave(int x, int y) override { Log("leave" + Point(x, y), "leave"); }
    void OnButtonDown(int button) override { Log("down" + std::to_string(button), "down"); }
    void OnButtonUp(int button) override { Log("up" + std::to_string(button), "up"); }
    // Not logged, unlike the calls, so the expected strings show only who was called. When the
    // question is put becomes visible through hooks that change eats during a call.
    bool EatsEvent() override { return eats; }
    CRect GetRect() override { return rect; }
    // The same for all probes, so Z does not set them apart; the expected strings then show
    // positional listeners reached in the order they were added.
    int GetZ() override { return 0; }

    std::string name;
    CRect rect;
    bool eats;
    // Hooks by event name ("move", "down", ...).
    std::map<std::string, std::function<void()>> hooks;

private:
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    // text goes into the log, event picks the hook. The hook comes last because it may destroy the
    // probe together with the hooks map.
    void Log(const std::string& text, const std::string& event)
    {
        g_log.push_back(name + "." + text);
        // A copy: the hook may free this listener.
        std::map<std::string, std::function<void()>>::iterator it = hooks.find(event);
        if (it == hooks.end())
            return;
        std::function<void()> hook = it->second;
        hook();
    }
};

// Feeds "m5,5" (a move with motion 1,1), "d1" (button down, mask 1), "u1" through the dispatcher.
void Feed(const std::string& events)
{
    // No update step follows as it does for the keyboard: the listeners are called inside these
    // dispatcher calls, so the log is complete when Feed returns.
    CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
    std::istringstream in(events);
    std::string event;
    while (in >> event)
    {
        if (event[0] == 'm')
        {
            // For "m15,5" the comma is at index 3, so substr(1, 2) gives "15" and the text from
            // index 4 on gives "5".
            const size_t comma = event.find(',');
            dispatcher->MouseMove(std::stoi(event.substr(1, comma - 1)), std::stoi(event.substr(comma + 1)),
                                  1, 1);
        }
        else if (event[0] == 'd')
            dispatcher->MouseButtonDown(std::stoi(event.substr(1)));
        else
            dispatcher->MouseButtonUp(std::stoi(event.substr(1)));
    }
}

// The listeners of one case; each is destroyed (and so removed) with the scene.
struct Scene
{
    std::map<std::string, std::unique_ptr<Probe>> probes;

    Probe* Make(const std::string& name, CRect rect, bool eats)
    {
        // Using a name again in the same scene destroys the earlier probe of that name.
        probes[name].reset(new Probe(name, rect, eats));
        return probes[name].get();
    }
    Probe* Positional(const std::string& name, CRect rect, bool eats)
    {
        Probe* probe = Make(name, rect, eats);
        CMouse::GetSingletonPtr()->AddListener(probe);
        return probe;
    }
    Probe* Global(const std::string& name, bool eats = false)
    {
        // An empty rectangle will do, because a global listener is called without regard to the
        // pointer's position.
        Probe* probe = Make(name, CRect(), eats);
        CMouse::GetSingletonPtr()->AddGlobalListener(probe);
        return probe;
    }
    void Destroy(const std::string& name) { probes.erase(name); }
};

// Left and Right meet at x = 10. The tests stay clear of that edge: 5 lies within Left, 15 within
// Right and 50 outside both.
const CRect Left(0, 0, 10, 10);
const CRect Right(10, 0, 10, 10);
const CRect Away(100, 100, 10, 10);

} // namespace

// Counts on the mouse not having moved yet. The position lives in the singleton and lasts from
// test to test, so a move sent before this test would change its result.
TEST(Mouse, AButtonBeforeAnyMovementIsTestedAtTheOrigin)
{
    Scene scene;
    scene.Positional("origin", CRect(0, 0, 1, 1), true);
    g_log.clear();
    Feed("d1 u1");
    EXPECT_EQ("origin.down1 origin.up1", JoinCalls(g_log));
    EXPECT_EQ(0, CMouse::GetSingletonPtr()->GetX());
    EXPECT_EQ(0, CMouse::GetSingletonPtr()->GetY());
}

// A release that no positional listener receives goes to the one that last ate a press. After
// "m5,5 d1 m50,50" the first u1 reaches A this way and uses the memory up, so the second u1
// reaches nobody. A release delivered inside A does not use it up, nor does a press that nobody
// eats: in "m5,5 d1 u1 m50,50 d4 u4" A still gets up4.
TEST(Mouse, WalksFollowTheRules)
{
    struct Case
    {
        const char* what;
        std::function<void(Scene&)> setup;
        const char* events;
        const char* expected;
    } cases[] = {
        {"overlapping eaters: only the first gets the move",
         [](Scene& s)
         {
             s.Positional("A", Left, true);
             s.Positional("B", Left, true);
         },
         "m5,5", "A.move5,5"},
        {"a first that does not eat: both get the move, the second becomes the hovered one",
         [](Scene& s)
         {
             // Only the listener that ate the move counts as hovered. On m50,50 B therefore gets a
             // leave, while A, which also got the move, gets none.
             s.Positional("A", Left, false);
             s.Positional("B", Left, true);
         },
         "m5,5 m50,50", "A.move5,5 B.move5,5 B.leave50,50"},
        {"from A to B: B's move before A's leave, with the new position",
         [](Scene& s)
         {
             s.Positional("A", Left, true);
             s.Positional("B", Right, true);
         },
         "m5,5 m15,5", "A.move5,5 B.move15,5 A.leave15,5"},
        {"global listeners get every move and motion first; positional ones no motion",
         [](Scene& s)
         {
             s.Positional("P", Left, true);
             s.Global("G");
         },
         "m5,5", "G.move5,5 P.move5,5 G.motion1,1"},
        {"a press in A, the pointer leaves, the release: A hears it from the fallback, once",
         [](Scene& s) { s.Positional("A", Left, true); }, "m5,5 d1 m50,50 u1 u1",
         "A.move5,5 A.down1 A.leave50,50 A.up1"},
        {"press and release inside A, then a press nobody eats and a release outside",
         [](Scene& s) { s.Positional("A", Left, true); }, "m5,5 d1 u1 m50,50 d4 u4",
         "A.move5,5 A.down1 A.up1 A.leave50,50 A.up4"},
        {"global listeners hear buttons before positional ones",
         [](Scene& s)
         {
             s.Positional("P", Left, true);
             s.Global("G");
         },
         "m5,5 d2 u2", "G.move5,5 P.move5,5 G.motion1,1 G.down2 P.down2 G.up2 P.up2"},
        {"a global listener that is positional too hears moves and releases twice",
         [](Scene& s)
         {
             // The two roles are served separately: one move and one release come from the global
             // walk and one of each from the positional walk, but the motion comes once, as only
             // global listeners get it.
             Probe* handle = s.Positional("H", Left, true);
             CMouse::GetSingletonPtr()->AddGlobalListener(handle);
         },
         "m5,5 u1", "H.move5,5 H.move5,5 H.motion1,1 H.up1 H.up1"},
        {"the default rectangle holds no point", [](Scene& s) { s.Positional("empty", CRect(), true); },
         "m0,0 d1 u1", ""},
        {"a button event with mask 0 still goes out", [](Scene& s) { s.Positional("A", Left, true); },
         "m5,5 d0 u0", "A.move5,5 A.down0 A.up0"},
        {"one added twice is called twice; one RemoveGlobalListener leaves the second copy",
         [](Scene& s)
         {
             Probe* g = s.Global("G");
             CMouse::GetSingletonPtr()->AddGlobalListener(g);
             CMouse::GetSingletonPtr()->RemoveGlobalListener(g);
         },
         "d1", "G.down1"},
        {"EatsEvent is asked before the call on a press: a listener that starts eating in its call lets the "
         "press through",
         [](Scene& s)
         {
             // A answers false before its call, so setting eats inside the call comes too late to
             // keep the press from B. B eats it and is the one remembered, which is why the
             // release at 50,50 gives B.up1 and nothing for A.
             Probe* a = s.Positional("A", Left, false);
             a->hooks["down"] = [a] { a->eats = true; };
             s.Positional("B", Left, true);
         },
         "m5,5 d1 m50,50 u1", "A.move5,5 B.move5,5 A.down1 B.down1 B.leave50,50 B.up1"},
        {"EatsEvent is asked after the call on a release: a listener that starts eating in its call stops it",
         [](Scene& s)
         {
             // Here the question follows the call, so the value set by the hook already counts. B
             // is over the same point and gets no release.
             Probe* a = s.Positional("A", Left, false);
             a->hooks["up"] = [a] { a->eats = true; };
             s.Positional("B", Left, false);
         },
         "m5,5 u1", "A.move5,5 B.move5,5 A.up1"},
        {"a global listener removing itself in its own release: the walk goes on; it hears no more",
         [](Scene& s)
         {
             // G2 comes right after G1, so a walk that lost its place at the removal would skip
             // it. The second u1 reaches G2 alone.
             Probe* g = s.Global("G1");
             g->hooks["up"] = [g] { CMouse::GetSingletonPtr()->RemoveGlobalListener(g); };
             s.Global("G2");
         },
         "u1 u1", "G1.up1 G2.up1 G2.up1"},
        {"a listener added during a button walk is reached by that walk",
         [](Scene& s)
         {
             // C is appended to the positional list while that list is being walked, and so it is
             // reached. G joins the global list, whose walk is already over for this press, so
             // there is no G.down1.
             Probe* a = s.Positional("A", Left, false);
             a->hooks["down"] = [&s, a]
             {
                 // Runs from the copy made in Log, so the captures s and a remain usable after the
                 // erase. It also keeps a later press from adding C and G again.
                 a->hooks.erase("down");
                 s.Positional("C", Left, true);
                 s.Global("G");
             };
         },
         "m5,5 d1", "A.move5,5 A.down1 C.down1"},
        {"a listener removed by another during a move is skipped",
         [](Scene& s)
         {
             Probe* a = s.Positional("A", Left, false);
             Probe* b = s.Positional("B", Left, true);
             // B is only taken off the list here and not destroyed; the scene still owns it. B
             // lies under the pointer and eats, so without the removal it would get this same
             // move.
             a->hooks["move"] = [b] { CMouse::GetSingletonPtr()->RemoveListener(b); };
         },
         "m5,5", "A.move5,5"},
    };
    for (const Case& c : cases)
    {
        // Start every case away from all listeners, with nothing pressed or hovered.
        Feed("m500,500");
        // Goes out of scope at the end of each round, which takes its listeners off the mouse
        // before the next row sends its starting move.
        Scene scene;
        c.setup(scene);
        g_log.clear();
        Feed(c.events);
        EXPECT_EQ(c.expected, JoinCalls(g_log)) << c.what;
    }
}

// What follows a destruction depends on the kind of walk: a walk for a move goes on to the
// remaining listeners, while a walk for a button ends at once. In the release row B ate d1 and
// would be the one to fall back on, yet it gets no up1. In the global press row G gets no down1,
// but P does, because the positional walk is separate.
TEST(Mouse, ListenersDestroyedInsideTheirCallsAreNeverTouchedAgain)
{
    // Positional: "doomed" then the eater "B" over the same rectangle. Global: "doomed" then "G" as global
    // listeners, and the positional eater "P".
    struct Case
    {
        const char* what;
        // Also the key under which the destroying hook is stored, so it has to be one of the event
        // names that Probe passes to Log.
        const char* doomedEvent;
        bool global;
        // Used for positional rows only. In the leave row it has to be true, since doomed must eat
        // the move to become the hovered listener.
        bool doomedEats;
        const char* events;
        const char* expected;
    } cases[] = {
        {"in a press: the walk ends", "down", false, false, "m5,5 d1",
         "doomed.move5,5 B.move5,5 doomed.down1"},
        {"in a release: the walk ends, without the fallback", "up", false, false, "m5,5 d1 u1",
         "doomed.move5,5 B.move5,5 doomed.down1 B.down1 doomed.up1"},
        {"in a global press: the global walk ends, the positional walk runs", "down", true, false, "m5,5 d1",
         "doomed.move5,5 G.move5,5 P.move5,5 doomed.motion1,1 G.motion1,1 doomed.down1 P.down1"},
        {"in a global move: the walk goes on", "move", true, false, "m5,5 m6,6",
         "doomed.move5,5 G.move5,5 P.move5,5 G.motion1,1 G.move6,6 P.move6,6 G.motion1,1"},
        {"in a positional move: the walk goes on", "move", false, false, "m5,5 m6,6",
         "doomed.move5,5 B.move5,5 B.move6,6"},
        {"in a leave", "leave", false, true, "m5,5 m50,50 m5,5",
         "doomed.move5,5 doomed.leave50,50 B.move5,5"},
    };
    for (const Case& c : cases)
    {
        Feed("m500,500");
        Scene scene;
        // Added before the other listeners, so that it is called first and there is still someone
        // left in the walk when it disappears.
        Probe* doomed = c.global ? scene.Global("doomed") : scene.Positional("doomed", Left, c.doomedEats);
        if (c.global)
        {
            scene.Global("G");
            scene.Positional("P", Left, true);
        }
        else
        {
            scene.Positional("B", Left, true);
        }
        // Frees the probe in the middle of its own call. The hook goes with the probe, so it runs
        // at most once.
        doomed->hooks[c.doomedEvent] = [&scene] { scene.Destroy("doomed"); };
        g_log.clear();
        Feed(c.events);
        EXPECT_EQ(c.expected, JoinCalls(g_log)) << c.what;
    }
}

TEST(Mouse, AListenerAddedTwiceAndDestroyedIsGoneFromBothLists)
{
    // Puts the pointer over Left before the scene exists, so that the press below is tested there
    // without a move having been sent to the probe.
    Feed("m5,5");
    {
        Scene scene;
        Probe* twice = scene.Positional("twice", Left, true);
        CMouse::GetSingletonPtr()->AddListener(twice);
        CMouse::GetSingletonPtr()->AddGlobalListener(twice);
        CMouse::GetSingletonPtr()->AddGlobalListener(twice);
        g_log.clear();
        Feed("d1");
        // Two calls come from the two global entries and one from the positional list: the first
        // positional entry eats the press, so the second is not reached.
        EXPECT_EQ("twice.down1 twice.down1 twice.down1", JoinCalls(g_log));
    }
    // An entry left over from the destroyed probe would be walked by these events; only the new
    // listener may show up in the log.
    Scene scene;
    scene.Positional("after", Left, true);
    g_log.clear();
    Feed("m6,6 d1 u1");
    EXPECT_EQ("after.move6,6 after.down1 after.up1", JoinCalls(g_log));
}

TEST(Mouse, CursorCallsGoToTheDispatcher)
{
    struct Recorder : ICursorController
    {
        void ShowCursor() override { g_log.push_back("show"); }
        void HideCursor() override { g_log.push_back("hide"); }
        void SetCursor(int kind) override { g_log.push_back("cursor" + std::to_string(kind)); }
        void GrabInput(bool grab) override { g_log.push_back(grab ? "grab" : "release"); }
    } recorder;
    CInputDispatcher::GetSingletonPtr()->SetCursorController(&recorder);
    g_log.clear();
    CMouse::GetSingletonPtr()->HideCursor();
    CMouse::GetSingletonPtr()->ShowCursor();
    // recorder is a local object, so it is detached before the test returns.
    CInputDispatcher::GetSingletonPtr()->SetCursorController(nullptr);
    EXPECT_EQ("hide show", JoinCalls(g_log));
}
