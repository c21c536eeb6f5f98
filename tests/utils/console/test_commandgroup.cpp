/*
 * Checks how named sets of commands are copied into a console and taken out again. Attaching
 * stores the group's commands in the console under the console's own lookup form, and the group
 * remembers the console so that a later detach can act on it. Detaching goes by name, not by
 * command object. The registry tests reach such groups through one shared instance, by group name.
 */
#include "tarn/utils/console/ccommandgroup.h"
#include "tarn/utils/console/ccommandgroupregistry.h"
#include "tarn/utils/console/cconsole.h"
#include "tests/utils/console/console_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using tarn::CCommandGroup;
using tarn::CCommandGroupRegistry;
using tarn::CConsole;
using tarn::test::CallLog;
using tarn::test::CRecordingCommand;

// The console's command names, in map order, separated by blanks.
std::string Names(CConsole& console)
{
    std::string out;
    for (const auto& entry : console.GetCommands())
        out += (out.empty() ? "" : " ") + entry.first;
    return out;
}

class CommandGroups : public ::testing::Test
{
protected:
    // The group and the console are already built from their member initializers when this body
    // runs. "other" stays out of the group, so a lookup that returns it shows that a console's own
    // entry was found.
    CommandGroups() : quit("quit", "bye", &calls), load("load", "loaded", &calls), other("other", "o", &calls)
    {
        group.AddCommand("quit", &quit);
        group.AddCommand("load", &load);
    }

    CallLog calls;
    CRecordingCommand quit, load, other;
    CCommandGroup group{"basic"};
    CConsole console;
};

TEST_F(CommandGroups, Names)
{
    EXPECT_EQ("unknown", CCommandGroup().GetName());
    EXPECT_EQ("basic", group.GetName());
    group.SetName("renamed");
    EXPECT_EQ("renamed", group.GetName());
}

TEST_F(CommandGroups, AttachCopiesTheCommandsInLookupForm)
{
    console.AddCommand("keep", &other);
    // The same name is taken before the attachment, to show that the group wins in the console.
    // Within a group it is the other way round: the first command of a name stays.
    console.AddCommand("quit", &other);
    group.Attach(&console);
    EXPECT_EQ("KEEP LOAD QUIT", Names(console));
    EXPECT_EQ(&quit, console.FindCommand("Quit")) << "the group's command replaces the console's";
    EXPECT_EQ("bye", console.ExecuteLine("QUIT", false));
}

TEST_F(CommandGroups, TheFirstCommandOfANameStays)
{
    group.AddCommand("quit", &other);
    group.Attach(&console);
    EXPECT_EQ(&quit, console.FindCommand("quit"));
}

TEST_F(CommandGroups, AttachingTwiceKeepsOneEntryForTheConsole)
{
    group.Attach(&console);
    group.Attach(&console);
    EXPECT_EQ("LOAD QUIT", Names(console));
    group.Detach(&console);
    EXPECT_EQ("", Names(console));
    // Were the console still listed once more, this detach would take "quit" away again.
    console.AddCommand("quit", &other);
    group.Detach(&console);
    EXPECT_EQ(&other, console.FindCommand("quit"));
}

TEST_F(CommandGroups, LaterCommandsReachOnlyLaterAttachments)
{
    group.Attach(&console);
    CRecordingCommand late("late", "l", &calls);
    group.AddCommand("late", &late);
    EXPECT_EQ(nullptr, console.FindCommand("late"));
    // Attaching copies the list as it is at that moment, so the new command needs a second
    // attachment to get through.
    group.Attach(&console);
    EXPECT_EQ(&late, console.FindCommand("late"));
}

TEST_F(CommandGroups, DetachRemovesTheGroupsNamesOnly)
{
    console.AddCommand("keep", &other);
    group.Attach(&console);
    console.AddCommand("load", &other); // replaced after the attachment: still goes
    group.Detach(&console);
    EXPECT_EQ("KEEP", Names(console));

    // This console holds a name the group also has. Only the missing attachment keeps its "quit"
    // from being removed.
    CConsole never;
    never.AddCommand("quit", &other);
    group.Detach(&never);
    EXPECT_EQ(&other, never.FindCommand("quit")) << "detaching a console that is not attached does nothing";
}

TEST(CommandGroupRegistry, GroupsByExactName)
{
    CallLog calls;
    CRecordingCommand quit("quit", "bye", &calls);
    CRecordingCommand load("load", "loaded", &calls);
    CCommandGroupRegistry* registry = CCommandGroupRegistry::GetSingletonPtr();
    EXPECT_EQ(registry, CCommandGroupRegistry::GetSingletonPtr());

    registry->AddCommand("basic", "quit", &quit);
    registry->AddCommand("basic", "load", &load);
    // Group names are compared with their case, so this makes a second group beside "basic". Its
    // "OTHER" shows up only after "Basic" is attached too.
    registry->AddCommand("Basic", "other", &quit);

    CConsole console;
    registry->Attach("nosuch", &console);
    EXPECT_EQ("", Names(console)) << "an unknown group attaches nothing";

    registry->Attach("basic", &console);
    EXPECT_EQ("LOAD QUIT", Names(console));
    registry->Attach("Basic", &console);
    EXPECT_EQ("LOAD OTHER QUIT", Names(console));

    console.AddCommand("mine", &quit);
    // Both groups go in one call: LOAD, OTHER and QUIT are removed, and MINE, which came from no
    // group, stays.
    registry->DetachAll(&console);
    EXPECT_EQ("MINE", Names(console));
}

} // namespace
