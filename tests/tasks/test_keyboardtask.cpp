// The keyboard task and "bind": bindings by name, code and combination, priorities, errors, and
// bindings that bind while they fire.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/inputdevice/ckeyboard.h"
#include "tarn/tasks/cbindcommand.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/tasks/ctaskkeyboard.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tests/support/files.h"
#include "tests/support/keyevents.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarn;

namespace
{

// Shared by every hit command and test here; it has to be emptied before the events whose hits are
// to be counted.
std::vector<std::string> g_hits;

// "hit(x)" in the basic console records x.
class HitCommand : public ICommand
{
public:
    // A call with an empty argument list still counts as a hit and records an empty string.
    std::string Execute(CParameterList* args) override
    {
        g_hits.push_back(args->GetCount() > 0 ? args->GetString(0) : "");
        return std::string();
    }
    std::string Execute() override { return Execute(nullptr); }
};

// Static because the root console is given its address and the bindings that call it stay with the
// keyboard beyond a single test body.
HitCommand g_hit;

// Feeds "d97 u97" to the dispatcher and runs one keyboard update; answers the hits, joined.
std::string Press(const std::string& events)
{
    g_hits.clear();
    // All events of one call are handled by the one update below, so "d113 d306" can complete a
    // combination within a single step.
    test::FeedKeys(events);
    GetKeyboard()->Update();
    // A lone hit with an empty name gives the same empty string as no hit, so the rows use named
    // hits.
    std::string out;
    for (const std::string& hit : g_hits)
        out += (out.empty() ? "" : " ") + hit;
    return out;
}

// The steps of a row share one keyboard: a key that goes down in one step is still held in the
// next until a "u" event releases it. That is how "d306" followed by "d113" fires the combination.
struct BindCase
{
    const char* what;
    std::vector<const char*> binds;
    // Each step is the raw events of one update and the hits it gives.
    std::vector<std::pair<const char*, const char*>> steps;
    // Written as "script.txt" in the case's scratch folder when given.
    const char* script = nullptr;
};

// GoogleTest prints a parameter through this operator; it is found only because it sits in the
// same namespace as BindCase.
std::ostream& operator<<(std::ostream& out, const BindCase& c)
{
    return out << c.what;
}

// Each case runs in a process of its own: bindings live as long as the keyboard.
class Bind : public ::testing::TestWithParam<BindCase>
{
};

} // namespace

TEST_P(Bind, KeysFireTheirLines)
{
    const BindCase& c = GetParam();
    // Has to exist before the script is written, and has to last through the steps, because
    // "load(script.txt)" opens the file only when the key is pressed.
    test::ScratchDir scratch;
    if (c.script)
        test::WriteFile("script.txt", c.script);
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->AddCommand("hit", &g_hit);
    // The "keyboard::" prefix below addresses this task by name, so it must be started before the
    // first bind line.
    ASSERT_TRUE(CTaskFactory::GetSingletonPtr()->StartTask("keyboard", "keyboard", 100, nullptr));
    CConsole* root = CCommandSystem::GetSingletonPtr()->GetBasicConsole();
    // The answers are not checked here. A row with a wrong line shows it by giving no hits.
    for (const char* line : c.binds)
        root->ExecuteLine(std::string("keyboard::") + line, false);
    for (const auto& step : c.steps)
        EXPECT_EQ(step.second, Press(step.first)) << c.what << ", after " << step.first;
}

// In the priority row 4.9 becomes 4 and, added later, goes before the plain 4; a priority that is
// not a number sorts behind both. In the script row each press loads the script again and adds one
// more binding, so the presses give none, then one, then two hits. The key is never released
// there: a repeated down event fires again.
INSTANTIATE_TEST_SUITE_P(
    Table, Bind,
    ::testing::Values(
        BindCase{
            "by name", {"bind( \"escape\", \"hit(esc)\" )"}, {{"d27", "esc"}, {"u27", ""}, {"d27", "esc"}}},
        BindCase{"by code 27", {"bind( 27, \"hit(esc)\" )"}, {{"d27", "esc"}}},
        BindCase{"a code is truncated", {"bind( 97.8, \"hit(a)\" )"}, {{"d97", "a"}}},
        BindCase{"323 is no key", {"bind( 323, \"hit(x)\" )", "bind( \"a\", \"hit(a)\" )"}, {{"d97", "a"}}},
        BindCase{"names are case-sensitive: Escape is code 0",
                 {"bind( \"Escape\", \"hit(x)\" )"},
                 {{"d27", ""}, {"d0", "x"}}},
        BindCase{"a combination fires when its last key goes down, in either order",
                 {"bind( \"left_ctrl q\", \"hit(cq)\" )"},
                 {{"d113", ""},
                  {"u113", ""},
                  {"d306", ""},
                  {"d113", "cq"},
                  {"u113 u306", ""},
                  {"d113 d306", "cq"}}},
        BindCase{"q alone does not fire a combination",
                 {"bind( \"left_ctrl q\", \"hit(cq)\" )"},
                 {{"d113 u113", ""}, {"d306 u306", ""}}},
        BindCase{"a name not in the table is code 0: left ctrl is left and 0",
                 {"bind( \"left ctrl\", \"hit(lc)\" )"},
                 {{"d276", ""}, {"d0", "lc"}}},
        BindCase{"one argument, a number as the line, an empty name: nothing",
                 {"bind( \"a\" )", "bind( \"a\", 5 )", "bind( \"\", \"hit(x)\" )", "bind", "bind()"},
                 {{"d97 d0", ""}}},
        BindCase{"binding a key again adds a second action; the later one first",
                 {"bind( \"a\", \"hit(1)\" )", "bind( \"a\", \"hit(2)\" )"},
                 {{"d97", "2 1"}}},
        BindCase{"the priority is the third argument, truncated: 4.9 is 4",
                 {"bind( \"a\", \"hit(four)\", 4 )", "bind( \"a\", \"hit(fourpointnine)\", 4.9 )",
                  "bind( \"a\", \"hit(three)\", 3 )", "bind( \"a\", \"hit(ten)\", \"x\" )"},
                 {{"d97", "three fourpointnine four ten"}}},
        BindCase{"a binding that loads a script binding its own key: the new one fires from the next press",
                 {"bind( \"q\", \"load(script.txt)\" )"},
                 {{"d113", ""}, {"d113", "new"}, {"d113", "new new"}},
                 "keyboard::bind( \"q\", \"hit(new)\" )\n"},
        BindCase{"a binding's line may hold several commands",
                 {"bind( \"a\", \"hit(a); hit(b)\" )"},
                 {{"d97", "a b"}}}));

// Runs the command in a console of its own, so its answer can be read directly. No key is pressed,
// so the bound lines never run and neither "quit" nor "hit" has to be known to this console.
TEST(BindCommand, AnswersTheErrorTextForWrongArguments)
{
    const std::string error = "[ERROR] You cannot bind unless you give us something to bind to something\n";
    struct Case
    {
        const char* line;
        std::string expected;
    } cases[] = {
        {"bind", error},
        {"bind()", error},
        {"bind( \"a\" )", error},
        {"bind( \"a\", 5 )", error},
        {"bind( 323, \"quit\" )", error},
        {"bind( \"\", \"quit\" )", error},
        {"bind( \"a\", \"hit(a)\" )", ""},
        {"bind( 27, \"hit(a)\" )", ""},
        {"bind( \"left_ctrl q\", \"hit(a)\", 4.9 )", ""},
    };
    CConsole console;
    CBindCommand bind;
    console.AddCommand("bind", &bind);
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, console.ExecuteLine(c.line, false)) << c.line;
}

TEST(KeyboardTask, StartsWithBindAndUpdatesTheKeyboard)
{
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->AddCommand("hit", &g_hit);
    CTaskKeyboard task;
    // The line is accepted but has no effect: the press further down gives a single hit, "a", and
    // no "early".
    EXPECT_TRUE(task.ExecuteCommand("bind( \"a\", \"hit(early)\" )")) << "no console yet";
    EXPECT_TRUE(task.Start());
    EXPECT_TRUE(task.ExecuteCommand("bind( \"a\", \"hit(a)\" )"));
    // Goes straight to the dispatcher, without Press, so that the task's own Update has to be what
    // moves the keyboard on.
    CInputDispatcher::GetSingletonPtr()->KeyDown(97, 'a');
    g_hits.clear();
    task.Update();
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(1u, g_hits.size());
    EXPECT_EQ("a", g_hits[0]);
    // The bindings stay with the keyboard after the task stops.
    task.Stop();
    // Press updates the keyboard itself, so the stopped task plays no part in this hit.
    EXPECT_EQ("a", Press("d97"));
}
