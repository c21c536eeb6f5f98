/*
 * Checks how a CTimer is stored in XML nodes and loaded back. Saving yields a node with a "time"
 * child and, for a paused timer, a "pause" child as well; loading applies such a node to a timer
 * that already exists. Time comes from a FakeClock that each test moves by hand, and every test
 * creates the clock before its timers so that the readings are exact.
 */
#include "tarn/utils/timer/ctimer.h"
#include "tarn/utils/xml/cxmlfilesys.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tarn;
using tarn::test::FakeClock;

namespace
{

// Joins the children as "name=content" in child order, so one string comparison checks names,
// values and order and also shows any extra child.
std::string Children(CXmlNode* node)
{
    std::string out;
    for (int i = 0; i < node->GetChildCount(); ++i)
        out +=
            (out.empty() ? "" : " ") + node->GetChild(i)->GetName() + "=" + node->GetChild(i)->GetContent();
    return out;
}

// Builds the node to load by hand. The two flags are separate from the texts because a missing
// child and a child with empty content are different inputs. The caller owns the returned node.
CXmlNode* Node(const std::string& time, bool withTime, const std::string& pause, bool withPause)
{
    CXmlNode* node = new CXmlNode;
    node->SetName("Timer");
    if (withTime)
    {
        CXmlNode* child = new CXmlNode;
        child->SetName("time");
        child->SetContent(time);
        node->AddChild(child);
    }
    if (withPause)
    {
        CXmlNode* child = new CXmlNode;
        child->SetName("pause");
        child->SetContent(pause);
        node->AddChild(child);
    }
    return node;
}

} // namespace

TEST(TimerXml, SavesTimeAndPauseOnlyWhilePaused)
{
    FakeClock clock(100);
    CTimer timer;
    clock.Advance(700);
    std::unique_ptr<CXmlNode> running(XmlConvertTo(timer, "Timer"));
    EXPECT_EQ(Children(running.get()), "time=700");

    timer.Pause();
    // These 300 ms pass while the timer is paused, so the second save must still say 700 and not
    // 1000.
    clock.Advance(300);
    std::unique_ptr<CXmlNode> paused(XmlConvertTo(timer, "Timer"));
    // The text for true is taken from the converter itself, so this test does not depend on how a
    // bool is spelled.
    std::unique_ptr<CXmlNode> trueNode(XmlConvertTo(true, "pause"));
    EXPECT_EQ(Children(paused.get()), "time=700 pause=" + trueNode->GetContent());
}

TEST(TimerXml, LoadsBothWays)
{
    struct Case
    {
        const char* name;
        std::string time;
        bool withTime;
        bool withPause;
        bool startPaused;           // the timer loaded into
        types::ticks expectedNow;   // right after loading (clock at 5000, timer reading 40)
        types::ticks expectedLater; // 100 ms later
    };
    // A time of 9000 is above the clock's 5000, so the reading is 0, and it is still 0 when the
    // clock stands at 5100.
    const Case cases[] = {
        {"paused 700 into a running timer", "700", true, true, false, 700, 700},
        {"paused 700 into a paused timer", "700", true, true, true, 700, 700},
        {"running 700 into a running timer", "700", true, false, false, 700, 800},
        {"time 700 into a paused timer stays paused", "700", true, false, true, 700, 700},
        {"time above the clock reads 0", "9000", true, false, false, 0, 0},
        {"paused time above the clock holds 0", "9000", true, true, false, 0, 0},
        {"pause alone holds the running reading", "", false, true, false, 40, 40},
        {"nothing keeps the timer", "", false, false, false, 40, 140},
        {"unreadable time keeps the reading", "soon", true, false, false, 40, 140},
    };
    std::unique_ptr<CXmlNode> trueNode(XmlConvertTo(true, "pause"));
    for (const Case& k : cases)
    {
        // 4960 plus the 40 below puts the clock at 5000 with the timer reading 40, the value kept
        // by the cases that load no usable time.
        FakeClock clock(4960);
        CTimer timer;
        clock.Advance(40);
        if (k.startPaused)
            timer.Pause();
        std::unique_ptr<CXmlNode> node(Node(k.time, k.withTime, trueNode->GetContent(), k.withPause));
        XmlConvertFrom(node.get(), &timer);
        EXPECT_EQ(timer.GetTime(), k.expectedNow)
            << k.name << ": expected " << k.expectedNow << ", got " << timer.GetTime();
        clock.Advance(100);
        EXPECT_EQ(timer.GetTime(), k.expectedLater)
            << k.name << " (later): expected " << k.expectedLater << ", got " << timer.GetTime();
    }
}

TEST(TimerXml, SavedPausedTimerRoundTrips)
{
    FakeClock clock(0);
    CTimer saved;
    clock.Advance(700);
    saved.Pause();
    std::unique_ptr<CXmlNode> node(XmlConvertTo(saved, "Timer"));

    // The clock stands at 13045 when the second timer is created, so the result is right only if
    // the saved value is the reading of 700 and not a moment on the clock.
    clock.Advance(12345);
    CTimer loaded;
    XmlConvertFrom(node.get(), &loaded);
    clock.Advance(50);
    EXPECT_EQ(loaded.GetTime(), 700u);
    // Counting goes on from the held 700: the 50 ms spent paused are left out and the next 5 give
    // 705.
    loaded.Resume();
    clock.Advance(5);
    EXPECT_EQ(loaded.GetTime(), 705u);
}
