// Score counters that roll, floating "+N" texts and stacking pop-ups.
#include "game/cscorecounter.h"
#include "game/scoredisplays.h"
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/ctextsprite.h"
#include "tests/game/gamesupport.h"
#include "tests/support/expectasserts.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tarn
{
namespace test
{
namespace
{

class ScoreDisplayTest : public GameGfxTest
{
protected:
    void TearDown() override
    {
        // Nothing may outlive a case: every lifetime is gone.
        EXPECT_TRUE(CFakeThread::IsListNull());
        GameGfxTest::TearDown();
    }

    // Runs the fake threads and the scheduler at the time after the start.
    void At(types::ticks t)
    {
        clock.Set(start + t);
        CFakeThread::UpdateAll(0);
        Scheduler()->Update(schedulerStart + t);
    }

    ScratchDir dir;
    FakeClock clock{NextStartTime()};
    types::ticks start = clock.Now();
    types::ticks schedulerStart = CTimeScheduler::GetSingletonPtr()->GetTime() + 100000;
};

TEST_F(ScoreDisplayTest, ACounterRollsTowardItsTargetNeverPastIt)
{
    struct Case
    {
        int shown;
        int target;
        std::vector<int> firstTicks;
        int ticks; // until shown = target
    } cases[] = {
        // 1, then 10 only while the gap left is more than 10.
        {0, 12, {11, 12}, 2},
        {0, 11, {1, 2, 3}, 11},
        {0, 40000, {11111, 12222, 13333, 14444}, 0},
        {1500, 0, {1389, 1278, 1167}, 0},
        {-20, 20, {-9, 2, 13, 14}, 0},
        {7, 7, {7}, 0},
    };
    CScoreCounter counter;
    for (const Case& c : cases)
    {
        counter.Set(c.shown);
        counter.SetTarget(c.target);
        for (size_t i = 0; i < c.firstTicks.size(); ++i)
        {
            counter.Update();
            EXPECT_EQ(c.firstTicks[i], counter.GetShown())
                << c.shown << " to " << c.target << ", tick " << i + 1;
        }
        counter.Set(c.shown);
        counter.SetTarget(c.target);
        int ticks = 0;
        int previous = c.shown;
        while (counter.GetShown() != c.target && ticks < 100000)
        {
            counter.Update();
            ++ticks;
            const bool upward = c.target > c.shown;
            EXPECT_TRUE(upward ? counter.GetShown() > previous && counter.GetShown() <= c.target
                               : counter.GetShown() < previous && counter.GetShown() >= c.target)
                << c.shown << " to " << c.target << ": " << previous << " then " << counter.GetShown();
            previous = counter.GetShown();
        }
        EXPECT_EQ(c.target, counter.GetShown());
        if (c.ticks)
        {
            EXPECT_EQ(c.ticks, ticks) << c.shown << " to " << c.target;
        }
    }
    // The text follows the shown value.
    counter.Set(0);
    counter.SetTarget(40000);
    counter.Update();
    EXPECT_EQ("11111", dynamic_cast<CTextSprite*>(counter.GetSprite())->GetText());
    counter.Add(5);
    EXPECT_EQ(40005, counter.GetTarget());
}

TEST_F(ScoreDisplayTest, ACounterIsATextSpriteAtZ25ThatShowsNothingWithoutItsFont)
{
    {
        CScoreCounter counter;
        CTextSprite* text = dynamic_cast<CTextSprite*>(counter.GetSprite());
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(25, text->GetZ());
        EXPECT_EQ(200, text->GetRect().w);
        EXPECT_EQ(50, text->GetRect().h);
        EXPECT_EQ(nullptr, text->GetFont()->GetImage()) << "no data/gfx/numbers.ogf here";
        counter.Set(1234);
        EXPECT_EQ("1234", text->GetText());
        // A floating text needs the font's picture.
        counter.ShowFloatingText(CPoint(300, 300), "+50");
        EXPECT_EQ(1u, Layer()->GetVisibleSprites().size());
    }

    WriteNumberFont();
    CScoreCounter counter;
    counter.SetPosition(136, 10);
    counter.Set(0);
    CTextSprite* text = dynamic_cast<CTextSprite*>(counter.GetSprite());
    EXPECT_NE(nullptr, text->GetFont()->GetImage());
    EXPECT_EQ(136, text->GetX());
    EXPECT_EQ(10, text->GetY());
    EXPECT_TRUE(Layer()->GetVisibleSprites().front() == text);
}

TEST_F(ScoreDisplayTest, AFloatingTextRisesFadesInAndOutAndGoes)
{
    WriteNumberFont();
    std::unique_ptr<CScoreCounter> counter(new CScoreCounter);
    At(0);
    const size_t before = Layer()->GetVisibleSprites().size();

    // Wholly above the screen (line height 30): nothing, and the font is freed again.
    for (int y : {-30, -31, -1000})
    {
        counter->ShowFloatingText(CPoint(300, y), "+150");
        EXPECT_EQ(before, Layer()->GetVisibleSprites().size()) << "y " << y;
    }
    counter->ShowFloatingText(CPoint(300, -29), "+150");
    counter->ShowFloatingText(CPoint(300, 200), "+150");
    // The texts do not depend on the counter; without it their lifetimes lead the fake threads.
    counter.reset();
    At(0);
    ASSERT_EQ(2u, Layer()->GetVisibleSprites().size());
    CTextSprite* text = nullptr;
    for (CSprite* s : Layer()->GetVisibleSprites())
        if (s->GetY() == 200 - 15)
            text = dynamic_cast<CTextSprite*>(s);
    ASSERT_NE(nullptr, text);
    // Four glyphs of 20: 80 x 30, centred on the point.
    EXPECT_EQ(300 - 40, text->GetX());
    EXPECT_EQ(80, text->GetRect().w);
    EXPECT_EQ(30, text->GetRect().h);
    EXPECT_EQ(20, text->GetZ());
    EXPECT_EQ("+150", text->GetText());
    EXPECT_EQ(0, text->GetAlpha());

    int lastY = text->GetY();
    int highestAlpha = 0;
    for (types::ticks t = 16; t <= 1488; t += 16)
    {
        At(t);
        EXPECT_LE(text->GetY(), lastY) << "rising at " << t << " ms";
        lastY = text->GetY();
        highestAlpha = std::max(highestAlpha, static_cast<int>(text->GetAlpha()));
        if (t == 752)
        {
            EXPECT_EQ(255, text->GetAlpha()) << "opaque in the middle";
        }
    }
    EXPECT_EQ(255, highestAlpha);
    EXPECT_LT(text->GetAlpha(), 40) << "faded out at the end";
    EXPECT_LE(lastY, 185 - 149);
    EXPECT_GE(lastY, 185 - 150);
    At(1499);
    EXPECT_EQ(2u, Layer()->GetVisibleSprites().size()) << "both texts are there at 1499 ms";
    At(1500);
    EXPECT_EQ(0u, Layer()->GetVisibleSprites().size()) << "both texts are gone at 1500 ms";
}

TEST_F(ScoreDisplayTest, PopupsSlideInStackWithinASecondAndGo)
{
    struct Popup
    {
        const char* name;
        int w, h;
        types::ticks shownAt;
        CPoint start;
        CPoint target;
    } popups[] = {
        {"a", 200, 60, 0, CPoint(300, -60), CPoint(300, 95)},
        // Within a second of the previous one: under it.
        {"b", 100, 40, 300, CPoint(350, -40), CPoint(350, 95 + 60)},
        {"c", 300, 50, 999, CPoint(250, -50), CPoint(250, 155 + 40)},
        // A second after c: centred on y = 125 again.
        {"d", 120, 30, 1999, CPoint(340, -30), CPoint(340, 110)},
    };
    // What happens to each pop-up when, in the order of time: 0 shown, 1 placed, 2 there, 3 gone. Only the
    // first one's lifetime leads the fake threads; each later one waits behind it (the runner's walk
    // stops at the first fake thread not due), so they are checked only when all are gone.
    struct Event
    {
        types::ticks at;
        int kind;
        const Popup* popup;
        CPoint place;
    };
    std::vector<Event> events;
    for (const Popup& p : popups)
    {
        WriteSpriteFile(p.name, p.w, p.h);
        events.push_back({p.shownAt, 0, &p, CPoint()});
        events.push_back({p.shownAt, 1, &p, p.start});
        events.push_back({p.shownAt + 400, 1, &p, p.target});
        events.push_back({p.shownAt + 1600, 1, &p, p.target});
        events.push_back({p.shownAt + 2000, 1, &p, p.start});
    }
    events.push_back({2099, 2, &popups[0], CPoint()});
    events.push_back({2100, 3, &popups[0], CPoint()});
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    for (const Event& e : events)
    {
        const std::string file = std::string(e.popup->name) + ".xml";
        At(e.at);
        if (e.kind == 0)
            ShowPopup(file);
        const std::vector<CSprite*> found = SpritesNamed(file);
        ASSERT_EQ(e.kind == 3 ? 0u : 1u, found.size()) << file << " at " << e.at << " ms";
        if (e.kind == 1)
        {
            EXPECT_TRUE(found[0]->GetX() == e.place.x && found[0]->GetY() == e.place.y)
                << file << " at " << e.at << " ms: expected (" << e.place.x << ", " << e.place.y << "), got ("
                << found[0]->GetX() << ", " << found[0]->GetY() << ")";
        }
    }
    At(2100 + 2100);
    EXPECT_EQ(0u, Layer()->GetVisibleSprites().size()) << "every pop-up is gone";
}

TEST_F(ScoreDisplayTest, APopupOfAMissingFileGoesTheSameWayUnseen)
{
    CLogRecorder log;
    At(0);
    // A sprite file that does not read crosses the factory's assertion that it has a root element.
    EXPECT_EQ(IfAssertionsOn({"root_element"}), FailedAssertions([] { ShowPopup("missing.xml"); }));
    // The factory gives a sprite without a picture, not none: no warning.
    EXPECT_FALSE(log.Has("Couldn't load sprite: missing.xml")) << log.Text();
    ASSERT_EQ(1u, SpritesNamed("missing.xml").size());
    EXPECT_EQ(0, SpritesNamed("missing.xml")[0]->GetRect().h);
    At(2100);
    EXPECT_EQ(0u, SpritesNamed("missing.xml").size());
}

} // namespace
} // namespace test
} // namespace tarn
