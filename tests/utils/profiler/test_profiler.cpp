/*
 * Drives profile scopes by hand and checks what the installed handler makes of them. A scope
 * reports its start to the current handler when built and its elapsed time when destroyed, and a
 * fake clock moves only when a test advances it, so each expected time is an exact sum. The first
 * test records the raw reports; the others let the real handler build its call tree and its flat
 * list, then read the nodes' counters. The current handler is global state, so it is installed for
 * a limited lifetime and the earlier one restored afterwards.
 */
#include "tarn/utils/profiler/cprofilehandler.h"
#include "tests/support/expectasserts.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace tarn;
using tarn::test::FakeClock;

namespace
{

// Records what the scopes report.
struct RecordingHandler : IProfileHandler
{
    std::vector<std::string> calls;
    // Ids start away from 0, so an id handed back to EndProfile can't be confused with a default
    // value.
    types::uint32 nextId = 40;

    types::uint32 StartProfile(const std::string& file, int line, const std::string& function,
                               const std::string& extra) override
    {
        // The quotes make an empty file or extra text visible in the recorded line.
        calls.push_back("start '" + file + "' " + std::to_string(line) + " " + function + " '" + extra +
                        "' -> " + std::to_string(nextId));
        return nextId++;
    }
    void EndProfile(types::uint32 id, types::ticks elapsed) override
    {
        calls.push_back("end " + std::to_string(id) + " " + std::to_string(elapsed));
    }
};

// Installs a handler for the scope of a test and puts the previous one back.
struct Installed
{
    IProfileHandler* previous;
    // The old handler is read in the initialiser list, before the body replaces it; the other
    // order would save the new handler and restore nothing.
    explicit Installed(IProfileHandler* handler) : previous(GetProfileHandler())
    {
        SetProfileHandler(handler);
    }
    ~Installed() { SetProfileHandler(previous); }
};

// Returns the first node whose function name matches, or null. File, line and extra text are
// ignored, so it suits only lists in which a name occurs once.
CProfileNode* Find(const std::list<CProfileNode*>& nodes, const std::string& function)
{
    for (CProfileNode* node : nodes)
        if (node->function == function)
            return node;
    return nullptr;
}

class Profiler : public ::testing::Test
{
protected:
    // Starts at 100 rather than 0, so only differences between two readings give the expected
    // times.
    FakeClock clock{100};
    CProfileHandler handler;
    // Must stay below `handler`: members are destroyed in reverse order, so the global pointer is
    // put back before the handler it points to goes away.
    Installed installed{&handler};

    // Runs `function`, spending `own` ms in it before calling `body`.
    template <class Body> void Site(const char* function, types::ticks own, Body body)
    {
        // Lives until `body` has returned, so the reported time is `own` plus everything nested: 1
        // ms around a 2 ms leaf reports 3.
        CProfileScope scope(function);
        clock.Advance(own);
        body();
    }
    void Site(const char* function, types::ticks own)
    {
        Site(function, own, [] {});
    }
};

} // namespace

TEST(ProfileScope, ReportsToTheCurrentHandlerOnly)
{
    FakeClock clock(0);
    {
        // Opened while no handler is installed, so the scope has to cope with a null handler at
        // both ends.
        CProfileScope silent("nobody listens");
    }

    RecordingHandler recorder;
    {
        Installed installed(&recorder);
        {
            CProfileScope named("Physics");
            clock.Advance(12);
            CProfileScope unnamed; // reports under the current profile name
            CProfileScope extra("Render", "layer 2");
            clock.Advance(3);
        }
    }
    // Scopes close in reverse order of construction. Physics opens at 0 and the other two at 12;
    // all close at 15, giving 3, 3 and 15.
    const std::vector<std::string> expected = {
        "start '' 0 Physics '' -> 40",
        "start '' 0 Physics '' -> 41",
        "start '' 0 Render 'layer 2' -> 42",
        "end 42 3",
        "end 41 3",
        "end 40 15",
    };
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(GetProfileHandler(), nullptr);
}

TEST_F(Profiler, SameSiteFromOneCallerSharesATreeNodeAndFromTwoCallersAFlatNode)
{
    // Each "a" takes 1 + 2 = 3 ms and so does "b", so "main", with no time of its own, gets 9 ms,
    // all of it child time.
    Site("main", 0,
         [&]
         {
             Site("a", 1, [&] { Site("leaf", 2); });
             Site("a", 1, [&] { Site("leaf", 2); });
             Site("b", 1, [&] { Site("leaf", 2); });
         });
    ASSERT_EQ(handler.GetRootList().size(), 1u);
    CProfileNode* main = handler.GetRootList().front();
    CProfileNode* a = Find(main->children, "a");
    CProfileNode* b = Find(main->children, "b");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->children.size(), 1u);
    ASSERT_EQ(b->children.size(), 1u);

    struct Case
    {
        const char* node;
        CProfileNode* got;
        types::uint32 calls;
        types::uint32 time;
        types::uint32 childTime;
    };
    // The two calls of "a" share one leaf node in the tree (2 calls, 4 ms), while "b" has its own
    // (1 call, 2 ms). The flat leaf adds up both callers: 3 calls, 6 ms.
    const Case cases[] = {
        {"tree main", main, 1, 9, 9},
        {"tree a", a, 2, 6, 4},
        {"tree a/leaf", a->children.front(), 2, 4, 0},
        {"tree b/leaf", b->children.front(), 1, 2, 0},
        {"flat leaf", Find(handler.GetFlatList(), "leaf"), 3, 6, 0},
        {"flat a", Find(handler.GetFlatList(), "a"), 2, 6, 4},
    };
    for (const Case& k : cases)
    {
        ASSERT_NE(k.got, nullptr) << k.node;
        EXPECT_EQ(k.got->frameCalls, k.calls)
            << k.node << " calls: expected " << k.calls << ", got " << k.got->frameCalls;
        EXPECT_EQ(k.got->frameTime, k.time)
            << k.node << " time: expected " << k.time << ", got " << k.got->frameTime;
        EXPECT_EQ(k.got->frameChildTime, k.childTime)
            << k.node << " child time: expected " << k.childTime << ", got " << k.got->frameChildTime;
    }
    // Four distinct names (main, a, b, leaf) against five nodes in the tree.
    EXPECT_EQ(handler.GetFlatList().size(), 4u);
    EXPECT_EQ(handler.GetCurrentTop(), nullptr);
    EXPECT_EQ(handler.GetFlatTop(), nullptr);
}

TEST_F(Profiler, EndWithoutAnOpenProfileDoesNothing)
{
    // The same failure is expected on a fresh handler and again once a profile has been opened and
    // closed.
    const std::vector<std::string> noneOpen = test::IfAssertionsOn({"myCurrentTop != nullptr"});
    EXPECT_EQ(noneOpen, test::FailedAssertions([&] { handler.EndProfile(0, 5); }));
    Site("a", 3);
    EXPECT_EQ(noneOpen, test::FailedAssertions([&] { handler.EndProfile(0, 5); }));
    CProfileNode* a = Find(handler.GetRootList(), "a");
    ASSERT_NE(a, nullptr);
    // Still 3: the 5 ms of the stray call must not land on the last closed node.
    EXPECT_EQ(a->frameTime, 3u);
}

TEST_F(Profiler, RecursionKeepsBothStacksSound)
{
    // a -> a -> b -> a: the tree grows a node per level; the flat nodes count every call, take the time
    // of their outermost call, and the flat stack comes back to empty.
    // Own times: a 1 + 2 + 4, b 3.
    Site("a", 1, [&] { Site("a", 2, [&] { Site("b", 3, [&] { Site("a", 4); }); }); });
    EXPECT_EQ(handler.GetCurrentTop(), nullptr);
    EXPECT_EQ(handler.GetFlatTop(), nullptr);

    CProfileNode* flatA = Find(handler.GetFlatList(), "a");
    CProfileNode* flatB = Find(handler.GetFlatList(), "b");
    ASSERT_TRUE(flatA && flatB);
    EXPECT_EQ(flatA->frameCalls, 3u);
    // 1 + 2 + 3 + 4, the outermost call alone. Adding the nested calls as well would count 9 and 4
    // ms twice.
    EXPECT_EQ(flatA->frameTime, 10u);
    EXPECT_EQ(flatA->frameChildTime, 3u) << "only b's own 3 ms: a's own time includes its recursive calls";
    EXPECT_EQ(flatB->frameCalls, 1u);
    EXPECT_EQ(flatB->frameTime, 7u);
    EXPECT_EQ(flatB->frameChildTime, 4u);

    CProfileNode* outer = handler.GetRootList().front();
    ASSERT_EQ(outer->children.size(), 1u);
    CProfileNode* inner = outer->children.front();
    EXPECT_NE(inner, outer);
    // The second level spans 2 + 3 + 4 ms.
    EXPECT_EQ(inner->frameTime, 9u);

    // A later call is timed from scratch.
    Site("a", 5);
    EXPECT_EQ(flatA->frameCalls, 4u);
    EXPECT_EQ(flatA->frameTime, 15u);
}

TEST_F(Profiler, NewFrameFoldsTheCountersIntoTotalsMinimaAndMaxima)
{
    Site("a", 4);
    Site("a", 2);
    handler.SetFrame(1);
    Site("a", 1);
    CProfileNode* a = Find(handler.GetFlatList(), "a");
    ASSERT_NE(a, nullptr);
    // The totals hold just the closed frame, 2 calls and 4 + 2 ms; the 1 ms call made after
    // SetFrame stays in the frame counters.
    EXPECT_EQ(a->calls, 2u);
    EXPECT_EQ(a->time, 6u);
    // The first folded frame has to set the minimum outright, as one that began at 0 and was only
    // ever lowered would stay 0.
    EXPECT_EQ(a->minCalls, 2u);
    EXPECT_EQ(a->maxTime, 6u);
    EXPECT_EQ(a->frameCalls, 1u);
    EXPECT_EQ(a->frameTime, 1u);
    EXPECT_EQ(a->frame, 1);
}

TEST_F(Profiler, PoolGrowsWithoutMovingNodesAndHandsEachOutOnce)
{
    // 150 sites take 300 nodes (a tree and a flat node each): the pool grows past its first 200.
    std::vector<CProfileNode*> first;
    for (int i = 0; i < 150; ++i)
    {
        Site(("site" + std::to_string(i)).c_str(), 1);
        // A new root is appended, so back() is the node just created; its address is kept to
        // compare once the pool has grown.
        first.push_back(handler.GetRootList().back());
    }
    int i = 0;
    for (CProfileNode* node : handler.GetRootList())
    {
        EXPECT_EQ(node, first[i]) << "node " << i << " moved";
        EXPECT_EQ(node->function, "site" + std::to_string(i));
        EXPECT_EQ(node->frameCalls, 1u);
        ++i;
    }

    // A second handler gets nodes of its own.
    CProfileHandler other;
    SetProfileHandler(&other);
    for (int j = 0; j < 150; ++j)
        Site(("site" + std::to_string(j)).c_str(), 1);
    // Puts the fixture's handler back before `other` is destroyed at the end of the test.
    SetProfileHandler(&handler);
    // A set drops repeated addresses, so a node handed out twice would bring the count below 2
    // handlers x 2 lists x 150.
    std::set<CProfileNode*> all;
    for (CProfileHandler* h : {&handler, &other})
    {
        all.insert(h->GetRootList().begin(), h->GetRootList().end());
        all.insert(h->GetFlatList().begin(), h->GetFlatList().end());
    }
    EXPECT_EQ(all.size(), 600u) << "every node handed out once";
    for (CProfileNode* node : handler.GetRootList())
        EXPECT_EQ(node->frameCalls, 1u) << node->function << " was changed through another handler";
}
