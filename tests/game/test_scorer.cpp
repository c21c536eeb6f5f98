// The trick classifier and the scorer: tricks from the facts of a flight, points with their pictures
// and sounds, contacts, the flight's air time, flips, roof and drum roll.
#include "game/bodygeometry.h"
#include "game/cfloatrect.h"
#include "game/cscorecounter.h"
#include "game/cscorer.h"
#include "game/gamestate.h"
#include "game/scoredisplays.h"
#include "tarn/inputdevice/cglobaltimer.h"
#include "tarn/physics/body.h"
#include "tarn/tasks/cfakethread.h"
#include "tests/game/gamesupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

namespace tarn
{
namespace test
{
namespace
{

// Puts "|"-joined texts in a fixed order, so that two lists compare equal whatever order their
// items came in. Duplicates stay: "+5000|+3000|+5000|" becomes "+3000|+5000|+5000|". An empty
// string gives an empty string.
std::string SortedTexts(const std::string& joined)
{
    std::vector<std::string> items;
    std::istringstream in(joined);
    std::string item;
    // The closing bar makes no empty last item: with nothing left to read after it, getline fails
    // and the loop ends.
    while (std::getline(in, item, '|'))
        items.push_back(item);
    std::sort(items.begin(), items.end());
    std::string out;
    for (const std::string& i : items)
        out += i + "|";
    return out;
}

// The scorer with the frame, both bars at their posts and a torso, none of them in the world.
class ScorerTest : public GameSceneTest
{
protected:
    // The base sets up first, then the shared game state is pointed at the bodies of this fixture;
    // TearDown has to undo that.
    void SetUp() override
    {
        GameSceneTest::SetUp();
        CGameState& game = GetGameState();
        // These six get the same size and no position here, so the contact cases tell them apart
        // by address alone.
        for (Body* b : {&floor, &leftWall, &rightWall, &ceiling, &leftPlatform, &rightPlatform})
            b->Init(CVector2(1, 1), FLT_MAX, Body::kBox);
        // 7.5 high and centred at y = -10, each bar has its lower end at -10 + 3.75 = -6.25, as y
        // grows downward. The distances expected below are measured from the ends (-10, -6.25) and
        // (10, -6.25).
        leftBar.Init(CVector2(0.25f, 7.5f), 2, Body::kBox);
        leftBar.position.Set(-10, -10);
        rightBar.Init(CVector2(0.25f, 7.5f), 2, Body::kBox);
        rightBar.position.Set(10, -10);
        torso.Init(CVector2(0.5f, 1.25f), 0.18f, Body::kBox);
        // Not entered in the game state: it stands for a touched body that is no part of the frame
        // and no bar.
        other.Init(CVector2(1, 1), 1, Body::kBox);
        game.floor = &floor;
        game.leftWall = &leftWall;
        game.rightWall = &rightWall;
        game.ceiling = &ceiling;
        game.leftPlatform = &leftPlatform;
        game.rightPlatform = &rightPlatform;
        // Which bar is held decides a tie in NearerBar(), so swapping these two changes what the
        // tie case expects.
        game.heldBar = &leftBar;
        game.otherBar = &rightBar;
        game.performer.torso = &torso;
        // A fresh scorer also restarts its clock at 0, so the advance below must come after this
        // line to give Now() room for times in the past.
        game.scorer = CScorer();
        // Far from the start, so that "5000 ms since the last catch" holds from the beginning.
        clock.Advance(100000);
        Counter()->Set(0);
        // Take() empties the record, so sounds made during the set-up do not show up in a test's
        // first check.
        audio.Take();
    }
    // The game state outlives the fixture while the bodies are its members, so every pointer set
    // in SetUp is cleared before they are destroyed. A body added to SetUp needs its line here
    // too.
    void TearDown() override
    {
        CGameState& game = GetGameState();
        game.floor = game.leftWall = game.rightWall = game.ceiling = nullptr;
        game.leftPlatform = game.rightPlatform = game.heldBar = game.otherBar = nullptr;
        game.performer.torso = nullptr;
        GameSceneTest::TearDown();
    }

    // A reference into the game state: after "Scorer() = CScorer()" a reference taken earlier
    // still names the same, now fresh, object.
    CScorer& Scorer() { return GetGameState().scorer; }
    CScoreCounter* Counter() { return GetCurrentScoreCounter(); }
    // The scorer's own clock, on which releaseTime, catchTime and lastCatchTime are set. endTime
    // is different: it is checked against the global timer.
    types::ticks Now() { return Scorer().clock.GetTime(); }
    Body* OtherThan(Body* bar) { return bar == &leftBar ? &rightBar : &leftBar; }

    // Passes of the fake threads 100 ms apart, each far enough on that every thread is due (a walk ends
    // at the first one that is not), so that one that ended is deleted.
    void RunFakeThreads()
    {
        // One call moves the clock 300 ms in all; tests that wait for something later call this
        // several times.
        for (int i = 0; i < 3; ++i)
        {
            clock.Advance(100);
            CFakeThread::UpdateAll(0);
        }
    }

    // The lines logged at debug level since the last call, joined with "|".
    std::string DebugLines()
    {
        // Picks the level 0 lines but clears the lines of all levels, so a check of another level
        // has to come before this call.
        std::string out;
        for (size_t i = 0; i < log.lines.size(); ++i)
            if (log.levels[i] == 0)
                out += log.lines[i] + "|";
        // Lines and levels are paired by index; clearing one without the other would give later
        // lines the wrong level.
        log.lines.clear();
        log.levels.clear();
        log.texts.clear();
        return out;
    }

    // Members rather than locals, because the game state and the scorer hold their addresses for
    // the whole test.
    Body floor, leftWall, rightWall, ceiling, leftPlatform, rightPlatform, leftBar, rightBar, torso, other;
};

TEST(FloatRect, APointIsTruncatedTowardZeroBeforeTheHalfOpenTest)
{
    // MakeRect takes two opposite corners and the rectangle keeps a width and a height: 7.5 - -7.5
    // = 15 and -9 - -22 = 13.
    const CFloatRect centre = MakeRect(CVector2(-7.5f, -22), CVector2(7.5f, -9));
    // This box ends at y = -16 where the next one begins. With half-open edges a point there
    // belongs to the lower box only, and -16.5, cut to -16, goes the same way.
    const CFloatRect upper = MakeRect(CVector2(-22, -27), CVector2(22, -16));
    const CFloatRect lower = MakeRect(CVector2(-22, -16), CVector2(22, -3.25f));
    const CFloatRect leftSide = MakeRect(CVector2(-22, -27), CVector2(-10, -3.5f));
    EXPECT_FLOAT_EQ(15.0f, centre.w);
    EXPECT_FLOAT_EQ(13.0f, centre.h);
    // Truncation moves a point toward zero, which widens one edge and narrows another: x = 7.9
    // becomes 7 and is inside 7.5, and y = -22.9 becomes -22, just inside the centre box. But y =
    // -9.5 becomes -9, which is the open edge, and x = -10.9 becomes -10, outside the left box
    // that ends there.
    struct Case
    {
        CVector2 point;
        const CFloatRect* rect;
        const char* name;
        bool inside;
    } cases[] = {
        {{7.9f, -10}, &centre, "centre", true},    {{-7.9f, -22.9f}, &centre, "centre", true},
        {{8, -10}, &centre, "centre", false},      {{0, -9.5f}, &centre, "centre", false},
        {{0, -16.0f}, &lower, "lower", true},      {{0, -16.0f}, &upper, "upper", false},
        {{0, -16.5f}, &lower, "lower", true},      {{0, -16.5f}, &upper, "upper", false},
        {{-10.5f, -10}, &leftSide, "left", false}, {{-10.9f, -10}, &leftSide, "left", false},
        {{-11, -10}, &leftSide, "left", true},     {{std::nanf(""), -10}, &leftSide, "left", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, PointInRect(c.point, *c.rect))
            << "(" << c.point.x << ", " << c.point.y << ") in the " << c.name << " box: expected "
            << c.inside;
}

TEST_F(ScorerTest, TheFirstMatchingLineOfTheTableGivesTheTrickItsPointsAndItsPicture)
{
    // Each row is one flight: top is its smallest y, so its highest point, dt its length in ms,
    // distance the largest distance from the nearer bar. Neighbouring rows often differ in one
    // fact, which shows the condition that decides. The same dive, for example, is a quick change
    // at 500 ms and a dive at 900 ms.
    struct Case
    {
        CVector2 release, caught;
        float top;
        types::ticks dt;
        float distance;
        bool same, ceil;
        int trick;
        // Compared letter for letter with the debug log, so a changed spelling in the scorer must
        // be changed here as well.
        const char* line;
    } cases[] = {
        {{0, -12}, {1, -12}, -20, 500, 8, false, false, kQuickChangeTrick, "To the quick change"},
        {{0, -12}, {1, -12}, -20, 800, 16, false, false, kExpertChangeTrick, "To the expert change"},
        {{0, -12}, {1, -12}, -20, 800, 8, false, false, kLowExchangeTrick, "Do the low_exchange"},
        // Exactly 750 ms, or D exactly 15: neither change.
        {{0, -12}, {1, -12}, -20, 750, 8, false, false, kLowExchangeTrick, "Do the low_exchange"},
        {{0, -12}, {1, -12}, -20, 800, 15, false, false, kLowExchangeTrick, "Do the low_exchange"},
        {{-15, -10}, {15, -10}, -26, 1200, 12, false, false, kLeapOfFaithTrick, "Do the leap_of_faith"},
        {{15, -10}, {-15, -10}, -26, 1200, 12, false, false, kLeapOfFaithTrick, "Do the leap_of_faith"},
        {{-15, -10}, {15, -10}, -26, 1200, 12, false, true, kLowExchangeTrick, "Do the low_exchange"},
        {{0, -10}, {0, -12}, -28, 1500, 16, false, false, kLeapExchangeTrick, "Do the leap exhange"},
        {{-30, -2}, {30, -2}, -36, 2000, 20, false, false, kHighLeapTrick, "Do the high leap"},
        {{-30, -2}, {30, -2}, -36, 2000, 20, false, true, kCeilingLeapTrick, "Do the ceiling leap"},
        {{-30, -2}, {30, -2}, -30, 2000, 20, false, true, kBigLeapTrick, "Do the big leap"},
        {{-5, -20}, {5, -10}, -24, 900, 8, false, false, kDiveTrick, "Do the dive"},
        {{-5, -20}, {5, -10}, -24, 500, 8, false, false, kQuickChangeTrick, "To the quick change"},
        {{-15, -10}, {15, -20}, -26, 900, 8, false, true, kReverseDiveTrick, "Do the reverse dive"},
        {{-15, -20}, {15, -20}, -26, 900, 8, false, true, kHighExchangeTrick, "Do the high exchange"},
        // T exactly -29 passes neither T < -29 nor T > -29; -28.9 is above the line.
        {{-15, -20}, {15, -10}, -29, 900, 8, false, true, kNoTrick, ""},
        {{-15, -20}, {15, -10}, -28.9f, 900, 8, false, true, kDiveTrick, "Do the dive"},
        {{-11, -8}, {-10, -8}, -30, 2000, 12, true, false, kLeapShowoffTrick, "Do the leap showoff"},
        {{-11, -8}, {-10, -8}, -30, 2000, 12, true, true, kCeilingShowoffTrick, "Do the ceiling showoff"},
        {{-11, -8}, {-10, -8}, -20, 2000, 6, true, false, kShowoffTrick, "Do the showoff"},
        {{-11, -8}, {-10, -8}, -20, 2000, 5, true, false, kGlideTrick, "Do the glode"},
    };
    CScorer& s = Scorer();
    for (const Case& c : cases)
    {
        std::ostringstream what;
        what << "release (" << c.release.x << ", " << c.release.y << "), catch (" << c.caught.x << ", "
             << c.caught.y << "), top " << c.top << ", " << c.dt << " ms, D " << c.distance
             << (c.same ? ", same bar" : ", other bar") << (c.ceil ? ", ceiling" : "");
        // Longer than the 5000 ms within which a catch counts toward a combo, so no case adds a
        // combo bonus to the next.
        clock.Advance(10000);
        // Must come before NearerBar(), which measures from the torso. OnCatch() also takes the
        // catch point from here.
        torso.position = c.caught;
        Body* caughtBar = s.NearerBar();
        // ClassifyTrick() is called on its own before OnCatch(), so the facts of the catch, its
        // point, time and bar, are filled in by hand as well.
        s.releasePoint = c.release;
        s.catchPoint = c.caught;
        // The rectangle spans both ends of the flight, with the given top as its upper edge.
        // Release (-5, -20), catch (5, -10) and top -24 give (-5, -24) to (5, -10).
        s.flightMin.Set(std::min(c.release.x, c.caught.x), c.top);
        s.flightMax.Set(std::max(c.release.x, c.caught.x), std::max(c.release.y, c.caught.y));
        // The clock stands still from here to the end of the case, so the classifier and the catch
        // both see a flight of exactly dt.
        s.releaseTime = Now() - c.dt;
        s.catchTime = Now();
        s.largestDistance = c.distance;
        s.releasedBar = c.same ? caughtBar : OtherThan(caughtBar);
        s.caughtBar = caughtBar;
        s.ceilingHit = c.ceil;
        // Cleared so that the check after OnCatch() proves that the catch sets it.
        s.holding = false;
        s.flips = 0;
        s.comboCount = 0;
        s.drumRollPlaying = false;
        // Drops what was logged before, so that the next DebugLines() holds the classifier's line
        // alone.
        DebugLines();
        EXPECT_EQ(c.trick, s.ClassifyTrick()) << what.str();
        EXPECT_EQ(c.trick ? std::string(c.line) + "|" : "", DebugLines()) << what.str();

        // The catch itself: the trick's points and picture, nothing else (no flip, air, drum, combo).
        Counter()->Set(0);
        const std::string picture = s.trickBonusFiles[c.trick];
        // No pass of the fake threads runs in this loop, so pictures of earlier cases with the
        // same trick may still be on the layer. The check is therefore one more than before, not
        // exactly one.
        const size_t pictures = picture.empty() ? 0 : CountNamed(picture);
        s.OnCatch();
        EXPECT_TRUE(s.holding);
        EXPECT_EQ(caughtBar, s.caughtBar) << what.str();
        EXPECT_EQ(s.trickScores[c.trick], Counter()->GetTarget()) << what.str();
        if (!picture.empty())
        {
            EXPECT_EQ(pictures + 1, CountNamed(picture)) << what.str();
        }
        const std::string sounds = audio.Take();
        // Each sound ends with a bar in the record, so counting bars counts sounds: one for a
        // trick, none without.
        EXPECT_EQ(c.trick ? 1 : 0, std::count(sounds.begin(), sounds.end(), '|'))
            << what.str() << ": " << sounds;
    }
}

// Uses the gap in the table, a top of exactly -29, to reach a catch that matches no line, then
// repeats it to separate what a catch does regardless of a trick from what it pays.
TEST_F(ScorerTest, ACatchOfNoTrickLogsItsFlightAtNormalLevelAndAwardsNothing)
{
    CScorer& s = Scorer();
    s.releasePoint.Set(-15, -20);
    torso.position.Set(15, -10);
    s.flightMin.Set(-15, -29);
    s.flightMax.Set(15, -10);
    // The torso at (15, -10) is nearer the right bar, so this makes the left one the released bar
    // and the flight a change of bars.
    s.releasedBar = OtherThan(s.NearerBar());
    s.ceilingHit = true;
    s.releaseTime = Now() - 900;
    log.lines.clear();
    log.levels.clear();
    s.OnCatch();
    EXPECT_EQ("Nothing: |Release: -15, -20|Catch: 15, -10|FlightRect: -15, -29\t 15, -10|", log.Text());
    // Four lines, each at level 1; the classifier's line for a found trick is at level 0 instead.
    EXPECT_EQ(std::vector<int>(4, 1), log.levels);
    EXPECT_EQ(0, Counter()->GetTarget());
    EXPECT_EQ("", FloatingTexts());
    EXPECT_EQ("", audio.Take());
    // With no catch for 100000 ms the first one does not count toward a combo; the second, 1000 ms
    // after it, does.
    EXPECT_EQ(0, s.comboCount);

    // Another such catch a second later: still nothing awarded, but it stops the drum roll and counts
    // toward the combo.
    s.drumRollPlaying = true;
    clock.Advance(1000);
    s.OnCatch();
    EXPECT_EQ(0, Counter()->GetTarget());
    EXPECT_EQ("", FloatingTexts());
    EXPECT_FALSE(s.drumRollPlaying);
    EXPECT_EQ("PlayEffect( \"data/sfx/drumroll_end.wav\" )|", audio.Take());
    EXPECT_EQ(1, s.comboCount);
}

// Follows one catch through every kind of bonus: 5000 for the dive, 3000 for the flip, 750 for
// air, 1250 for the drum roll and 5000 for the combo make 15000.
TEST_F(ScorerTest, ADiveWithAFlipAirDrumAndComboGivesFiveScoresFivePicturesAndOneClap)
{
    CScorer& s = Scorer();
    s.releasePoint.Set(-5, -20);
    torso.position.Set(5, -10);
    s.flightMin.Set(-5, -24);
    s.flightMax.Set(5, -10);
    s.largestDistance = 8;
    s.releasedBar = OtherThan(s.NearerBar());
    // 3500 ms is long enough for the air bonus; the 2000 ms flights in the table above earn none.
    s.releaseTime = Now() - 3500;
    // One flip recorded in the flight pays 3000, twice 1500, and shows picture 2. Award() called
    // directly with 1 flip pays nothing for it, so the two counts must not be taken for the same.
    s.flips = 1;
    s.drumRollPlaying = true;
    // 4000 ms is within the 5000 ms limit, so the catch raises comboCount from 0 to 1. The bonus
    // is 1 x 5000, so the count is raised before the points are worked out.
    s.lastCatchTime = Now() - 4000;
    s.comboCount = 0;
    s.OnCatch();
    EXPECT_EQ(15000, Counter()->GetTarget());
    // "+5000" is expected twice, for the trick and for the combo; sorting keeps both.
    EXPECT_EQ(SortedTexts("+5000|+3000|+750|+1250|+5000|"), SortedTexts(FloatingTexts()));
    for (const char* file : {"data/gfx/trick_dive.xml", "data/gfx/b_flip_score_2.xml",
                             "data/gfx/b_air_bonus.xml", "data/gfx/b_drum_score.xml", "data/gfx/b_combo.xml"})
        EXPECT_EQ(1u, CountNamed(file)) << file;
    EXPECT_EQ(1, s.comboCount);
    EXPECT_FALSE(s.drumRollPlaying);
    const std::string sounds = audio.Take();
    // Only the start of the name is compared, which leaves open which of the numbered claps is
    // played.
    EXPECT_EQ(0u, sounds.find("PlayEffect( \"data/sfx/trick_clap_0")) << sounds;
    // The leading bar requires another sound before this one: the clap comes first, the end of the
    // roll after it.
    EXPECT_NE(std::string::npos, sounds.find("|PlayEffect( \"data/sfx/drumroll_end.wav\" )|")) << sounds;
    EXPECT_EQ(2, std::count(sounds.begin(), sounds.end(), '|')) << sounds;
}

TEST_F(ScorerTest, BonusesAreCappedAndTheFlipPictureStopsAtNine)
{
    // Flips pay 1500 each, 21 x 1500 = 31500, and the combo pays its count times the trick, each
    // up to 50000: 7 x 8500 = 59500 is cut to 50000. In the third case 1000000 x 10000 is more
    // than a 32-bit int holds, so the cap has to work without overflowing. Without a trick no
    // bonus is paid, whatever else is passed.
    struct Case
    {
        int trick, flips;
        bool air, drum;
        int combo;
        int total;
        const char* texts;
        std::vector<std::string> pictures;
    } cases[] = {
        {kLeapOfFaithTrick,
         21,
         false,
         false,
         0,
         8500 + 31500,
         "+8500|+31500|",
         {"data/gfx/trick_leap_of_faith.xml", "data/gfx/b_flip_score_9.xml"}},
        {kBigLeapTrick,
         1,
         false,
         false,
         7,
         8500 + 50000,
         "+8500|+50000|",
         {"data/gfx/trick_big_leap.xml", "data/gfx/b_combo.xml"}},
        {kHighLeapTrick,
         100000,
         false,
         false,
         1000000,
         10000 + 50000 + 50000,
         "+10000|+50000|+50000|",
         {"data/gfx/b_flip_score_9.xml", "data/gfx/b_combo.xml"}},
        {kNoTrick, 5, true, true, 3, 0, "", {}},
    };
    torso.position.Set(0, -10);
    for (const Case& c : cases)
    {
        CScreenLayer::Delete(); // the texts and pictures of the case before leave the layer
        Counter()->Set(0);
        // Called directly, without a catch, so the flips and the combo count are used exactly as
        // given in the case.
        Scorer().Award(c.trick, c.flips, c.air, c.drum, c.combo);
        EXPECT_EQ(c.total, Counter()->GetTarget()) << "trick " << c.trick;
        EXPECT_EQ(SortedTexts(c.texts), SortedTexts(FloatingTexts())) << "trick " << c.trick;
        for (const std::string& p : c.pictures)
            EXPECT_EQ(1u, CountNamed(p)) << p;
        const std::string sounds = audio.Take();
        // One sound however many bonuses are paid; no roll is playing here, so no end of one is
        // heard.
        EXPECT_EQ(c.trick ? 1 : 0, std::count(sounds.begin(), sounds.end(), '|')) << sounds;
    }
}

TEST_F(ScorerTest, ContactsScoreByWhatWasTouchedAndHowHard)
{
    // The floor and both platforms land and pay 300 at any of these impulses. The ceiling and the
    // walls pay only above 1. At exactly 1 the ceiling still sets its flag, which the trick table
    // depends on, while a wall does not.
    struct Case
    {
        Body* other;
        float impulse;
        int points;
        const char* sound;
        bool ceilingHit, leftWallHit, rightWallHit, landed;
    } cases[] = {
        {&floor, 0.5f, 300, "floor_hit", false, false, false, true},
        {&leftPlatform, 3, 300, "floor_hit", false, false, false, true},
        {&rightPlatform, 3, 300, "floor_hit", false, false, false, true},
        {&ceiling, 1, 0, "", true, false, false, false},
        {&ceiling, 1.5f, 200, "bone_crack", true, false, false, false},
        {&leftWall, 1, 0, "", false, false, false, false},
        {&leftWall, 2, 250, "bone_crack", false, true, false, false},
        {&rightWall, 2, 250, "bone_crack", false, false, true, false},
        {&other, 2, 0, "bone_crack", false, false, false, false},
        {&leftBar, 0.9f, 0, "", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        // Clears the landing and the once-per-flight flags, which would otherwise keep later cases
        // from scoring.
        Scorer() = CScorer();
        Counter()->Set(0);
        clock.Advance(5000); // past the last crack's second
        Scorer().OnCollision(c.impulse, &torso, c.other);
        const std::string sounds = audio.Take();
        const std::string what =
            "impulse " + std::to_string(c.impulse) + ", expected " + c.sound + ", got " + sounds;
        EXPECT_EQ(c.points, Counter()->GetTarget()) << what;
        // An empty name means silence is expected; the count of bars below then checks that
        // nothing was played.
        if (*c.sound)
        {
            EXPECT_NE(std::string::npos, sounds.find(c.sound)) << what;
        }
        EXPECT_EQ(*c.sound ? 1 : 0, std::count(sounds.begin(), sounds.end(), '|')) << what;
        EXPECT_EQ(c.ceilingHit, Scorer().ceilingHit) << what;
        EXPECT_EQ(c.leftWallHit, Scorer().leftWallHit) << what;
        EXPECT_EQ(c.rightWallHit, Scorer().rightWallHit) << what;
        EXPECT_EQ(c.landed, Scorer().landed) << what;
        EXPECT_EQ(c.landed, Scorer().roundEnding) << what;
        if (c.landed)
        {
            // Measured on the global timer and not on the scorer's clock, which restarts with each
            // fresh scorer.
            EXPECT_EQ(GetGlobalTimer()->GetTime() + 2000, Scorer().endTime) << what;
        }
    }

    // Once per flight: a second hard touch of the ceiling or a wall scores nothing, but still cracks.
    Scorer() = CScorer();
    Counter()->Set(0);
    Scorer().OnCollision(2, &torso, &leftWall);
    // Exactly 1000 ms is enough for another crack, so both hits are heard while 250 is paid once.
    clock.Advance(1000);
    Scorer().OnCollision(2, &torso, &leftWall);
    EXPECT_EQ(250, Counter()->GetTarget());
    const std::string sounds = audio.Take();
    EXPECT_EQ(2, std::count(sounds.begin(), sounds.end(), '|')) << sounds;
}

TEST_F(ScorerTest, AfterTheLandingHardFloorHitsCrackFromHalfASecondOnAtMostOnceASecond)
{
    CScorer& s = Scorer();
    s.drumRollPlaying = true;
    s.OnCollision(0.5f, &torso, &floor);
    EXPECT_EQ(300, Counter()->GetTarget());
    EXPECT_FALSE(s.drumRollPlaying);
    EXPECT_NE(std::string::npos, audio.Take().find("floor_hit"));
    // Times after the landing: at 400 ms a hard hit is too early, at 600 ms a soft one is silent
    // and a hard one cracks. At 1000 ms only 400 ms have passed since that crack; at 1600 ms a
    // full 1000 ms have, and it cracks again.
    struct Step
    {
        types::ticks advance;
        float impulse;
        bool crack;
    } steps[] = {{400, 3, false}, {200, 0.5f, false}, {0, 3, true}, {400, 3, false}, {600, 3, true}};
    types::ticks t = 0;
    for (const Step& step : steps)
    {
        clock.Advance(step.advance);
        t += step.advance;
        s.OnCollision(step.impulse, &torso, &floor);
        const std::string sounds = audio.Take();
        // The hit clap of the stopped drum roll comes 1000 ms after the landing, from the fake threads.
        EXPECT_EQ(step.crack, sounds.find("bone_crack") != std::string::npos) << t << " ms: " << sounds;
    }
    // Still the 300 of the first contact: later hits on the floor add no points.
    EXPECT_EQ(300, Counter()->GetTarget());
    for (int i = 0; i < 4; ++i)
        RunFakeThreads();
    EXPECT_NE(std::string::npos, audio.Take().find("hit_clap")) << "after the landing";
    // One round end, at the first contact.
    EXPECT_TRUE(s.roundEnding);
}

TEST_F(ScorerTest, AHitClapFollowsTheLandingOfADrumRollAfterASecond)
{
    CScorer& s = Scorer();
    s.drumRollPlaying = true;
    s.OnCollision(0.5f, &torso, &leftPlatform);
    audio.Take();
    CFakeThread::UpdateAll(0); // the first pass, as in the frame of the landing
    // 10 ms short of the second, so this pass must stay silent.
    clock.Advance(990);
    CFakeThread::UpdateAll(0);
    EXPECT_EQ("", audio.Take());
    // A walk stops at the first thread not yet due (the floating "+300" is due at 1500 ms).
    for (int i = 0; i < 4; ++i)
        RunFakeThreads();
    // By now 990 + 4 x 300 = 2190 ms have passed, beyond both the clap's 1000 ms and the floating
    // text's 1500 ms that may hold up the walk.
    EXPECT_NE(std::string::npos, audio.Take().find("hit_clap"));
}

// A flight's rotations: the flips counted and scored, both ways, and a reversal that starts over.
TEST_F(ScorerTest, FullTurnsOfTheTorsoInOneDirectionAreFlips)
{
    // A full turn is 2 pi, about 6.283 radians, and must be exceeded: from 0, a rotation of 6.2 is
    // no flip and 6.5 is one. For the second turn, counted from 7, 13 falls short of 13.28 and 14
    // passes it.
    struct Case
    {
        const char* name;
        std::vector<float> rotations;
        int flips;
    } cases[] = {
        {"forward", {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 6.2f}, 0},
        {"forward", {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 6.5f}, 1},
        // The first step backward starts the count there (-0.5): -6.5 is not yet a turn, -7 is.
        {"backward", {-0.5f, -1, -2, -3, -4, -5, -6, -6.5f}, 0},
        {"backward", {-0.5f, -1, -2, -3, -4, -5, -6, -6.5f, -7}, 1},
        // Turning back at 4 starts over at the first step back, 3: a turn is below -3.28.
        {"reversing", {1, 2, 3, 4, 3, 2, 1, 0, -1, -2, -3}, 0},
        {"reversing", {1, 2, 3, 4, 3, 2, 1, 0, -1, -2, -3, -3.5f}, 1},
        // The second turn counts from where the first was complete, 7.
        {"two", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 1},
        {"two", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 2},
    };
    torso.position.Set(-10, -6.25f); // at the bar's end: no drum roll
    for (const Case& c : cases)
    {
        Scorer() = CScorer();
        Counter()->Set(0);
        // Set before OnRelease(), since the forward cases count from a release at 0 and the case
        // before leaves its last rotation behind.
        torso.rotation = 0;
        Scorer().OnRelease();
        for (float r : c.rotations)
        {
            torso.rotation = r;
            Scorer().UpdateFlight();
        }
        EXPECT_EQ(c.flips, Scorer().flips) << c.name << ", to " << c.rotations.back();
        // The clock is not advanced, so no air seconds mix in: all points are the 450 paid at once
        // for each flip, apart from the flip bonus at the catch.
        EXPECT_EQ(450 * c.flips, Counter()->GetTarget()) << c.name << ", to " << c.rotations.back();
    }
}

TEST_F(ScorerTest, AFlightGathersItsRectangleItsDistanceAndItsSeconds)
{
    CScorer& s = Scorer();
    torso.position.Set(-10, -5);
    s.OnRelease();
    EXPECT_FALSE(s.holding);
    EXPECT_EQ(&leftBar, s.releasedBar);
    // An air second pays 50 once more than 1000 ms have passed since the release or the last
    // payment. The drum roll starts with distance: (-4, -14) is about 9.8 from the left bar's end
    // and too near, (0.5, -17) is far enough.
    struct Step
    {
        CVector2 torso;
        types::ticks advance;
        int points;
        bool drum;
    } steps[] = {
        {{-8, -12}, 500, 0, false},
        {{-4, -14}, 501, 50, false},   // 1001 ms after the release
        {{1, -6.25f}, 1000, 0, false}, // 1000 ms: not yet
        {{0.5f, -17}, 1, 50, true},    // 14.3 from the nearer bar's end, the right one
    };
    int total = 0;
    for (const Step& step : steps)
    {
        torso.position = step.torso;
        clock.Advance(step.advance);
        s.UpdateFlight();
        total += step.points;
        EXPECT_EQ(total, Counter()->GetTarget()) << "at (" << step.torso.x << ", " << step.torso.y << ")";
        EXPECT_EQ(step.drum, s.drumRollPlaying) << "at (" << step.torso.x << ", " << step.torso.y << ")";
    }
    // The release point (-10, -5) is not part of the rectangle: it would have made the minimum x
    // -10 and the maximum y -5. Only positions seen by UpdateFlight() count.
    EXPECT_FLOAT_EQ(-8, s.flightMin.x);
    EXPECT_FLOAT_EQ(-17, s.flightMin.y);
    EXPECT_FLOAT_EQ(1, s.flightMax.x);
    EXPECT_FLOAT_EQ(-6.25f, s.flightMax.y);
    EXPECT_NEAR(std::sqrt(9.5f * 9.5f + 10.75f * 10.75f), s.largestDistance, 1e-4f);

    // Holding or landed: nothing is gathered.
    s.holding = true;
    torso.position.Set(30, -30);
    clock.Advance(5000);
    s.UpdateFlight();
    EXPECT_FLOAT_EQ(1, s.flightMax.x);
    EXPECT_EQ(total, Counter()->GetTarget());
}

TEST_F(ScorerTest, TwentySecondsAboveTheRoofGiveTheRoofBonusAndEndTheRound)
{
    CScorer& s = Scorer();
    torso.position.Set(0, -10);
    s.OnRelease();
    // Set after the release, so that the roof bonus finds a combo to multiply.
    s.comboCount = 2;
    const std::string roof = "data/gfx/trick_trough_the_ceiling.xml";
    // The position is set before the clock moves and the update comes last, so each step counts
    // its whole time at the new height.
    auto step = [&](float y, types::ticks advance)
    {
        torso.position.Set(0, y);
        clock.Advance(advance);
        s.UpdateFlight();
    };
    step(-30, 0); // above the line from here
    step(-30, 15000);
    step(-28, 0); // a dip restarts the 20 s
    step(-30, 0);
    step(-30, 15000);
    step(-30, 5000);
    // Since the dip exactly 15000 + 5000 = 20000 ms have passed, which is not yet enough; the next
    // step adds the 1 ms that is missing.
    EXPECT_FALSE(s.roofBonusGiven);
    DebugLines();
    // Taken after the long steps, so that the air seconds they paid stay out of the comparison.
    const int before = Counter()->GetTarget();
    step(-30, 1);
    EXPECT_TRUE(s.roofBonusGiven);
    EXPECT_EQ("Through The Roof Bonus|", DebugLines());
    EXPECT_EQ(1u, CountNamed(roof));
    EXPECT_EQ(1u, CountNamed("data/gfx/b_combo.xml"));
    // 2500 with a combo bonus of 2 x 2500; no air second in this step.
    EXPECT_EQ(before + 2500 + 5000, Counter()->GetTarget());
    EXPECT_TRUE(s.roundEnding);
    EXPECT_EQ(GetGlobalTimer()->GetTime() + 2000, s.endTime);
    EXPECT_FALSE(s.drumRollPlaying);
    // At (0, -30) the torso is about 25.8 from either bar's end, far enough for the drum roll, and
    // the bonus ends it with its sound.
    EXPECT_NE(std::string::npos, audio.Take().find("|PlayEffect( \"data/sfx/drumroll_end.wav\" )|"));
    // The round is ending: no more flight.
    step(-30, 30000);
    // Another 30 s above the roof would pay at least an air second; a round that is ending pays
    // nothing.
    EXPECT_EQ(before + 7500, Counter()->GetTarget());
}

TEST_F(ScorerTest, ATorsoBelowTheFrameEndsTheRoundWithoutPointsOrSound)
{
    CScorer& s = Scorer();
    torso.position.Set(-40, -10);
    s.OnRelease();
    s.drumRollPlaying = true;
    torso.position.Set(-40, 35.5f);
    clock.Advance(2000);
    s.UpdateFlight();
    // The limit itself is still inside: only a y beyond 35.5 ends the round.
    EXPECT_FALSE(s.roundEnding) << "at 35.5 still level with the walls' lower ends";
    torso.position.Set(-40, 35.6f);
    s.UpdateFlight();
    EXPECT_TRUE(s.roundEnding);
    EXPECT_EQ(GetGlobalTimer()->GetTime() + 2000, s.endTime);
    EXPECT_FALSE(s.drumRollPlaying);
    EXPECT_FALSE(s.landed);
    // The 2000 ms step pays 50 once and not twice: one update gives at most one air second.
    EXPECT_EQ(50, Counter()->GetTarget()) << "only the air second of the step at 35.5";
    // The roll is stopped without its closing sound here, unlike at a landing, a catch or the roof
    // bonus.
    EXPECT_EQ("", audio.Take());
}

TEST_F(ScorerTest, AFreshScorerAssignedKeepsItsClockOnTheGameTimer)
{
    clock.Advance(700);
    Scorer() = CScorer();
    // 0 although the fake clock is far on: a scorer's clock counts from the moment the scorer was
    // made.
    EXPECT_EQ(0u, Scorer().clock.GetTime());
    EXPECT_EQ(5u, Scorer().flyingSpecialScores.size());
    EXPECT_EQ(17u, Scorer().trickScores.size());
    EXPECT_EQ("", Scorer().trickBonusFiles[kNoTrick]);
    EXPECT_EQ("data/gfx/trick_trough_the_ceiling.xml", Scorer().trickBonusFiles[kRoofTrick]);
    clock.Advance(300);
    EXPECT_EQ(300u, Scorer().clock.GetTime());
    GetGlobalTimer()->Pause();
    clock.Advance(1000);
    EXPECT_EQ(300u, Scorer().clock.GetTime()) << "stands still with the game timer";
    // Undoes the pause, so that the global timer is not left standing for what runs next.
    GetGlobalTimer()->Resume();
}

// Distances run to the bars' lower ends, so a torso at y = -6.25 has only its x to count. At x = 0
// both are 10 away and the right bar, the one not held, is taken.
TEST_F(ScorerTest, TheNearerBarIsTheHeldOneOnlyWhenStrictlyNearer)
{
    struct Case
    {
        CVector2 torso;
        Body* bar;
        float distance;
    } cases[] = {
        {{-9, -6.25f}, &leftBar, 1}, {{9, -6.25f}, &rightBar, 1}, {{0, -6.25f}, &rightBar, 10}, // a tie
    };
    for (const Case& c : cases)
    {
        torso.position = c.torso;
        EXPECT_EQ(c.bar, Scorer().NearerBar()) << c.torso.x;
        EXPECT_NEAR(c.distance, Scorer().NearerBarDistance(), 1e-4f) << c.torso.x;
    }
    // After a reset the performer counts as holding a bar, so UpdateFlight() gathers nothing until
    // the next release.
    Scorer().Reset();
    EXPECT_TRUE(Scorer().holding);
    EXPECT_FALSE(Scorer().landed);
    EXPECT_EQ(0, Scorer().comboCount);
}

} // namespace
} // namespace test
} // namespace tarn
