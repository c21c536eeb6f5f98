// The keyboard device: queues, key states, priorities, eating and the walks' snapshots.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/inputdevice/ckeyboard.h"

#include "tests/inputdevice/calllog.h"
#include "tests/support/keyevents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Logs "name.down97" / "name.up97" and, when asked whether it eats, "name?".
class Probe : public CKeyboardListener
{
public:
    // With the defaults a probe wants presses only and does not eat, so a release reaches it just
    // when wantsUp is passed as true. In name(name) the inner name is the parameter, so the member
    // is set although both are called the same.
    explicit Probe(const std::string& name, bool eats = false, bool wantsUp = false)
        : name(name), eats(eats), wantsUp(wantsUp)
    {
    }
    bool Fire(int) override { return true; }
    void OnKeyDown(int key) override { Log(".down", key); }
    void OnKeyUp(int key) override { Log(".up", key); }
    bool WantsKeyUp() override { return wantsUp; }
    bool WantsKeyDown() override { return wantsDown; }
    // The question is logged as well as the call, so a string such as "B.down97 B? A.down97 A?"
    // shows that the keyboard asks after the call and before it goes on to the next listener.
    bool EatsEvent() override
    {
        g_log.push_back(name + "?");
        return eats;
    }
    void SetKeyStates(const char* s) override { states = s; }

    std::string name;
    bool eats;
    bool wantsUp;
    bool wantsDown = true;
    // Null until SetKeyStates is called. The probe keeps the bare pointer it was given, so it may
    // be read only while the keyboard's table exists.
    const char* states = nullptr;
    // Runs after a press and after a release alike, as the last thing Log does.
    std::function<void()> onKey;

private:
    void Log(const char* what, int key)
    {
        // name is read here and onKey copied next, so no member is touched once the hook has run.
        g_log.push_back(name + what + std::to_string(key));
        // A copy: the hook may free this listener.
        std::function<void()> hook = onKey;
        if (hook)
            hook();
    }
};

// Feeds raw events such as "d97 u97" to the dispatcher, then runs one keyboard update.
void Feed(CKeyboard& keyboard, const std::string& events)
{
    // The events of one string are queued before the single Update, so they fall into one pass.
    // Separate passes take separate calls, as with "d306" and then "d97".
    FeedKeys(events);
    keyboard.Update();
}

// Listeners of one case. Tied listeners are shared with the keyboard, all-keys listeners owned here.
struct Scene
{
    CKeyboard& keyboard;
    std::vector<std::unique_ptr<Probe>> allKeys;

    Probe* Tied(int key, const std::string& name, int priority, bool eats = false, bool wantsUp = false)
    {
        // The smart pointer given to the keyboard takes the ownership. The returned pointer is
        // only borrowed and is good while the keyboard still lists the probe.
        Probe* probe = new Probe(name, eats, wantsUp);
        keyboard.AddKeyListener(key, CSmartPtr<CKeyboardListener>(probe), priority);
        return probe;
    }
    Probe* AllKeys(const std::string& name, int priority, bool eats = false, bool wantsUp = false)
    {
        // The vector holds pointers, so a probe keeps its address when the vector grows, and the
        // bare pointer in the keyboard stays good until allKeys drops the probe.
        allKeys.emplace_back(new Probe(name, eats, wantsUp));
        keyboard.AddListener(allKeys.back().get(), priority);
        return allKeys.back().get();
    }
};

} // namespace

// A lower priority number is called earlier. Between equal numbers all-keys listeners go before
// tied ones, the newest comes first among tied listeners and the oldest first among all-keys ones.
// Each row has its own keyboard and scene, so no list carries over to the next row.
TEST(Keyboard, ListenersGetKeysInPriorityOrderAndEatersEndTheHandling)
{
    struct Case
    {
        const char* what;
        std::function<void(Scene&)> setup;
        const char* events;
        const char* expected;
    } cases[] = {
        {"equal priorities: the tied listener added last comes first",
         [](Scene& s)
         {
             s.Tied(97, "A", 10);
             s.Tied(97, "B", 10);
         },
         "d97", "B.down97 B? A.down97 A?"},
        {"priorities 20 and 5: 5 first whatever the order",
         [](Scene& s)
         {
             s.Tied(97, "A", 20);
             s.Tied(97, "B", 5);
         },
         "d97", "B.down97 B? A.down97 A?"},
        {"an all-keys eater of priority 5 stops a binding of 10, not one of 3",
         [](Scene& s)
         {
             // By number the order is three (3), eater (5), ten (10). three does not eat, eater
             // answers true, and so ten is neither called nor asked.
             s.Tied(97, "three", 3);
             s.Tied(97, "ten", 10);
             s.AllKeys("eater", 5, true);
         },
         "d97", "three.down97 three? eater.down97 eater?"},
        {"an all-keys listener goes before a tied one of its own priority",
         [](Scene& s)
         {
             s.Tied(97, "tied", 5);
             s.AllKeys("all", 5);
         },
         "d97", "all.down97 all? tied.down97 tied?"},
        {"all-keys listeners of equal priority: the first added comes first, the rest after the tied ones",
         [](Scene& s)
         {
             // Both all-keys listeners are added before the tied one and still follow it, because
             // 10 is below 20; the order of adding counts only between equal numbers.
             s.AllKeys("first", 20);
             s.AllKeys("second", 20);
             s.Tied(97, "tied", 10);
         },
         "d97", "tied.down97 tied? first.down97 first? second.down97 second?"},
        {"a key without tied listeners reaches nobody, not even all-keys listeners",
         [](Scene& s)
         {
             // By its priority all would be called first, but the events carry key 98 and only 97
             // has a tied listener, so there is no walk in which all could take part.
             s.Tied(97, "tied", 10);
             s.AllKeys("all", 5);
         },
         "d98 u98", ""},
        {"a listener that does not want the direction is skipped and not asked",
         [](Scene& s)
         {
             // downOnly eats and is first by priority, so asking it would end the walk before
             // both. The missing "downOnly?" shows that a listener is passed over before the
             // question is put.
             s.Tied(97, "downOnly", 10, true);
             s.Tied(97, "both", 20, false, true);
         },
         "u97", "both.up97 both?"},
        {"all downs are handled before all ups",
         [](Scene& s)
         {
             // One pass takes the downs in queue order, 98 then 97, and after them the ups, 97
             // then 98. The release that opens the string is therefore handled third.
             s.Tied(97, "a", 10, false, true);
             s.Tied(98, "b", 10, false, true);
         },
         "u97 d98 d97 u98", "b.down98 b? a.down97 a? a.up97 a? b.up98 b?"},
        {"AddListener twice lists it twice",
         [](Scene& s)
         {
             Probe* all = s.AllKeys("all", 5);
             s.keyboard.AddListener(all, 5);
             s.Tied(97, "tied", 10);
         },
         "d97", "all.down97 all? all.down97 all? tied.down97 tied?"},
        {"one RemoveListener takes one occurrence away",
         [](Scene& s)
         {
             Probe* all = s.AllKeys("all", 5);
             s.keyboard.AddListener(all, 5);
             s.Tied(97, "tied", 10);
             s.keyboard.RemoveListener(all);
         },
         "d97", "all.down97 all? tied.down97 tied?"},
        {"null listeners are ignored",
         [](Scene& s)
         {
             s.keyboard.AddKeyListener(97, CSmartPtr<CKeyboardListener>(), 10);
             s.keyboard.AddListener(nullptr, 10);
             s.Tied(97, "tied", 10);
         },
         "d97", "tied.down97 tied?"},
    };
    for (const Case& c : cases)
    {
        CKeyboard keyboard;
        Scene scene{keyboard, {}};
        c.setup(scene);
        g_log.clear();
        Feed(keyboard, c.events);
        EXPECT_EQ(c.expected, JoinCalls(g_log)) << c.what;
    }
}

// Downs are applied before ups within one Update, so "u97 d97" ends at 0 although the press came
// last: the press sets the state to 1 and the release then sets it back.
TEST(Keyboard, KeyStatesChangeInTheUpdateAndTheUpOfOnePassWins)
{
    struct Case
    {
        const char* what;
        const char* events;
        int key;
        int expectedState;
    } cases[] = {
        {"pressed", "d97", 97, 1},
        {"pressed and released between two updates", "d97 u97", 97, 0},
        {"released and pressed again between two updates: up after down", "u97 d97", 97, 0},
        {"a key without tied listener still changes its state", "d300", 300, 1},
    };
    for (const Case& c : cases)
    {
        CKeyboard keyboard;
        Probe* watcher = new Probe("watcher");
        // The vector form hands out the key-state table; 299 is never pressed here.
        keyboard.AddKeyListener(std::vector<int>{299}, CSmartPtr<CKeyboardListener>(watcher), 10);
        // Ends the test here, because the read of states below would otherwise go through a null
        // pointer.
        ASSERT_NE(nullptr, watcher->states) << c.what;
        keyboard.AddKeyListener(97, CSmartPtr<CKeyboardListener>(new Probe("tied", false, true)), 10);
        Feed(keyboard, c.events);
        EXPECT_EQ(c.expectedState, watcher->states[c.key]) << c.what;
    }

    // Raw events only queue: states change in Update.
    CKeyboard keyboard;
    Probe* watcher = new Probe("watcher");
    keyboard.AddKeyListener(std::vector<int>{299}, CSmartPtr<CKeyboardListener>(watcher), 10);
    // Sent straight to the dispatcher, since Feed would also run the Update whose effect is
    // checked separately here.
    CInputDispatcher::GetSingletonPtr()->KeyDown(97, 'a');
    EXPECT_EQ(0, watcher->states[97]);
    keyboard.Update();
    EXPECT_EQ(1, watcher->states[97]);
}

TEST(Keyboard, AListenerTiedToSeveralKeysFiresOnEitherAndSeesTheStates)
{
    CKeyboard keyboard;
    Probe* both = new Probe("both");
    keyboard.AddKeyListener(std::vector<int>{306, 97}, CSmartPtr<CKeyboardListener>(both), 10);
    ASSERT_NE(nullptr, both->states);
    g_log.clear();
    Feed(keyboard, "d306");
    // 306 has not been released, so its state is still 1 in this pass, where the press of 97 alone
    // fires the listener.
    Feed(keyboard, "d97");
    EXPECT_EQ("both.down306 both? both.down97 both?", JoinCalls(g_log));
    EXPECT_EQ(1, both->states[306]);
    EXPECT_EQ(1, both->states[97]);
}

// Only the states left after the pass count, so the order of the presses does not matter, and
// "d306 u306 d113" fails because 306 is up again by the end. A combination of no keys has nothing
// that could be up and gives true, but only once it has the key states; before AddKeyListener it
// gives false like the others.
TEST(Keyboard, CombinationsFireOnlyWhileAllTheirKeysAreDown)
{
    struct Case
    {
        std::vector<int> keys;
        const char* events;
        bool expected;
    } cases[] = {
        {{306, 113}, "d306 d113", true},
        {{306, 113}, "d113 d306", true},
        {{306, 113}, "d113", false},
        {{306, 113}, "d306 u306 d113", false},
        {{}, "", true},
    };
    for (const Case& c : cases)
    {
        CKeyboard keyboard;
        CKeyCombination* combination = new CKeyCombination(c.keys);
        // Held here too: a combination of no keys is tied to nothing.
        const CSmartPtr<CKeyboardListener> held(combination);
        EXPECT_FALSE(combination->AllKeysDown()) << c.events << ": no key states yet";
        // A second smart pointer is made from the same raw pointer as held, which works only with
        // a reference count kept in the object itself.
        keyboard.AddKeyListener(c.keys, CSmartPtr<CKeyboardListener>(combination), 10);
        Feed(keyboard, c.events);
        EXPECT_EQ(c.expected, combination->AllKeysDown()) << c.events;
        EXPECT_EQ(c.expected, combination->Fire(0)) << c.events;
    }
}

TEST(Keyboard, ListenersAddedOrRemovedDuringAWalkAreSafe)
{
    CKeyboard keyboard;
    Scene scene{keyboard, {}};
    Probe* first = scene.Tied(97, "first", 10);
    Probe* victim = scene.AllKeys("victim", 20);
    // first adds a tied listener and removes and frees the all-keys one while key 97 is handled.
    first->onKey = [&]
    {
        // victim dangles once allKeys is cleared, so this check keeps a further run of the hook
        // from using it. Inside, the removal comes before the clear, so that the keyboard drops
        // its bare pointer while the probe still exists.
        if (!scene.allKeys.empty())
        {
            keyboard.RemoveListener(victim);
            scene.allKeys.clear();
        }
        keyboard.AddKeyListener(97, CSmartPtr<CKeyboardListener>(new Probe("late")), 1);
    };
    g_log.clear();
    Feed(keyboard, "d97");
    EXPECT_EQ("first.down97 first?", JoinCalls(g_log)) << "the late listener waits for the next key";
    g_log.clear();
    // Without this the next key would add another late listener. That key finds late, priority 1,
    // ahead of first, priority 10, and victim no longer listed.
    first->onKey = nullptr;
    Feed(keyboard, "d97");
    EXPECT_EQ("late.down97 late? first.down97 first?", JoinCalls(g_log));
}

TEST(Keyboard, ListenersAddedDuringAWalkBehindItsPositionWaitForTheNextKey)
{
    CKeyboard keyboard;
    Scene scene{keyboard, {}};
    Probe* first = scene.Tied(97, "first", 10);
    // Both would come after first in this very walk.
    first->onKey = [&]
    {
        // Clearing onKey inside its own hook works because Log runs a copy, and the captures used
        // on the next lines live in that copy. It also limits the adding to the first key.
        first->onKey = nullptr;
        scene.Tied(97, "lateTied", 20);
        scene.AllKeys("lateAll", 30);
    };
    g_log.clear();
    Feed(keyboard, "d97");
    // 20 and 30 lie behind first's 10, so a walk over the live lists would reach both at once.
    // Their absence shows that a walk covers the listeners present when it began.
    EXPECT_EQ("first.down97 first?", JoinCalls(g_log));
    g_log.clear();
    Feed(keyboard, "d97");
    EXPECT_EQ("first.down97 first? lateTied.down97 lateTied? lateAll.down97 lateAll?", JoinCalls(g_log));
}

TEST(Keyboard, AnAllKeysListenerFreedInItsOwnCallIsNotAskedWhetherItEats)
{
    CKeyboard keyboard;
    Scene scene{keyboard, {}};
    scene.Tied(97, "tied", 10);
    // doomed is set to eat and is called before tied, yet tied still gets the key: the freed probe
    // is not asked, so its answer cannot end the walk, and no "doomed?" is logged.
    Probe* doomed = scene.AllKeys("doomed", 5, true);
    doomed->onKey = [&]
    {
        keyboard.RemoveListener(doomed);
        scene.allKeys.clear();
    };
    g_log.clear();
    Feed(keyboard, "d97");
    EXPECT_EQ("doomed.down97 tied.down97 tied?", JoinCalls(g_log));
}

TEST(Keyboard, GetKeyboardGivesOneKeyboardListeningToTheDispatcher)
{
    CSmartPtr<CKeyboard> keyboard = GetKeyboard();
    ASSERT_TRUE(keyboard.IsValid());
    EXPECT_EQ(keyboard.Get(), GetKeyboard().Get());
    Probe* probe = new Probe("p");
    keyboard->AddKeyListener(std::vector<int>{97}, CSmartPtr<CKeyboardListener>(probe), 10);
    g_log.clear();
    // The test takes no step to connect the keyboard; the events reach it through the dispatcher
    // all the same.
    Feed(*keyboard.Get(), "d97");
    EXPECT_EQ("p.down97 p?", JoinCalls(g_log));
}
