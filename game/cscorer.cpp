/*
 * Turns the torso's path and its contacts into points, pictures and sounds. OnRelease clears the
 * flight's records, UpdateFlight and OnCollision fill them, and OnCatch copies them into a Flight
 * that an ordered rule table turns into a trick number. Award adds the bonuses to that trick,
 * while small specials are paid at once during the flight. The steps share the public fields, so a
 * release must come before the flight it measures. Flight times are read from the scorer's clock,
 * the round's end from the global timer.
 */
#include "game/cscorer.h"

#include "game/bodygeometry.h"
#include "game/cfloatrect.h"
#include "game/cscorecounter.h"
#include "game/cworldtoscreen.h"
#include "game/gamefiles.h"
#include "game/gamesounds.h"
#include "game/gamestate.h"
#include "game/scoredisplays.h"
#include "tarn/inputdevice/cglobaltimer.h"
#include "tarn/physics/body.h"
#include "tarn/utils/logger/clogger.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

// An impulse above this is a hard touch.
const float kHardImpulse = 1.0f;
// The torso above this line (y down) counts as above the roof.
const float kRoofLine = -29.0f;
// Below this the torso has passed every frame body and can only fall.
const float kBelowFrame = 35.5f;
// One turn in radians, about 6.283.
const float kFullTurn = 2.0f * 3.1415925f;
// Caps the flip bonus and the combo bonus separately. Flips reach it at a count of 34: 33 * 1500
// is 49500, 34 * 1500 would be 51000.
const int kMaxBonus = 50000;

// The classifier's boxes, world units (y down).
const CFloatRect kCentreBox = MakeRect(CVector2(-7.5f, -22.0f), CVector2(7.5f, -9.0f));
// The side boxes mirror each other and do not overlap; AcrossSides relies on that.
const CFloatRect kLeftSideBox = MakeRect(CVector2(-22.0f, -27.0f), CVector2(-10.0f, -3.5f));
const CFloatRect kRightSideBox = MakeRect(CVector2(10.0f, -27.0f), CVector2(22.0f, -3.5f));
// The centre box with its top raised from -22 to -100, so that the whole path of a high flight can
// fit in it.
const CFloatRect kTallCentreBox = MakeRect(CVector2(-7.5f, -100.0f), CVector2(7.5f, -9.0f));
// The two bands meet at -16 and are equally wide; a dive or an exchange is told by which band
// holds each end of the flight.
const CFloatRect kUpperBand = MakeRect(CVector2(-22.0f, -27.0f), CVector2(22.0f, -16.0f));
const CFloatRect kLowerBand = MakeRect(CVector2(-22.0f, -16.0f), CVector2(22.0f, -3.25f));

// Zero counts as positive: a torso that stops turning continues a positive turn but breaks off a
// negative one.
int Sign(float x)
{
    return x < 0.0f ? -1 : 1;
}

CVector2 TorsoPosition()
{
    const Body* torso = GetGameState().performer.torso;
    return torso ? torso->position : CVector2();
}

float TorsoRotation()
{
    const Body* torso = GetGameState().performer.torso;
    return torso ? torso->rotation : 0.0f;
}

CPoint ScreenPoint(const CVector2& v)
{
    return CWorldToScreen::GetSingletonPtr()->ToScreen(v);
}

// The global timer itself, the base of endTime. The other times come from the scorer's clock, so
// the two kinds must not be compared.
types::ticks GameTime()
{
    return GetGlobalTimer()->GetTime();
}

// What the classifier knows of a flight.
struct Flight
{
    // Where the torso was at each end of the flight, not where the hands met the bar.
    CVector2 release;
    CVector2 caught;
    CVector2 flightMin; // the torso's bounding box
    CVector2 flightMax;
    float top;         // the highest point's y (y down)
    types::ticks time; // release to catch, ms
    float distance;    // the largest distance from the nearer bar's lower end
    bool sameBar;      // the bar caught is the bar released
    bool ceiling;      // the ceiling was touched
};

bool BothIn(const Flight& f, const CFloatRect& box)
{
    return PointInRect(f.release, box) && PointInRect(f.caught, box);
}

bool FromTo(const Flight& f, const CFloatRect& from, const CFloatRect& to)
{
    return PointInRect(f.release, from) && PointInRect(f.caught, to);
}

// From one side box to the other, either way.
bool AcrossSides(const Flight& f)
{
    // A release in the right box needs no second test, since that point cannot also lie in the
    // left box.
    return PointInRect(f.release, kRightSideBox) ? PointInRect(f.caught, kLeftSideBox)
                                                 : FromTo(f, kLeftSideBox, kRightSideBox);
}

struct TrickRule
{
    int trick;
    const char* text; // logged at debug level when the rule decides
    bool (*holds)(const Flight&);
};

// In this order: the first rule that holds gives the trick.
const TrickRule kTrickRules[] = {
    {kQuickChangeTrick, "To the quick change",
     [](const Flight& f)
     { return BothIn(f, kCentreBox) && f.top > -25.0f && f.time < 750 && f.distance < 15.0f && !f.sameBar; }},
    {kExpertChangeTrick, "To the expert change",
     [](const Flight& f)
     { return BothIn(f, kCentreBox) && f.top > -25.0f && f.time > 750 && f.distance > 15.0f && !f.sameBar; }},
    {kLeapOfFaithTrick, "Do the leap_of_faith",
     [](const Flight& f) { return !f.ceiling && AcrossSides(f) && f.top < -25.0f && !f.sameBar; }},
    {kLeapExchangeTrick, "Do the leap exhange",
     [](const Flight& f)
     {
         // When both corners of the flight's bounding box are inside, so is the whole path: the
         // torso kept within 7.5 units of the middle all the way.
         return !f.ceiling && BothIn(f, kTallCentreBox) && PointInRect(f.flightMin, kTallCentreBox) &&
                PointInRect(f.flightMax, kTallCentreBox) && f.top < -27.0f && !f.sameBar;
     }},
    {kHighLeapTrick, "Do the high leap",
     [](const Flight& f) { return !f.ceiling && f.top < -35.0f && !f.sameBar; }},
    {kCeilingLeapTrick, "Do the ceiling leap",
     [](const Flight& f) { return f.ceiling && f.top < -35.0f && !f.sameBar; }},
    {kBigLeapTrick, "Do the big leap", [](const Flight& f) { return f.top < -29.0f && !f.sameBar; }},
    {kDiveTrick, "Do the dive",
     [](const Flight& f) { return FromTo(f, kUpperBand, kLowerBand) && f.top > -29.0f && !f.sameBar; }},
    {kReverseDiveTrick, "Do the reverse dive",
     [](const Flight& f) { return FromTo(f, kLowerBand, kUpperBand) && f.top > -29.0f && !f.sameBar; }},
    {kHighExchangeTrick, "Do the high exchange",
     [](const Flight& f) { return BothIn(f, kUpperBand) && f.top > -29.0f && !f.sameBar; }},
    {kLowExchangeTrick, "Do the low_exchange",
     [](const Flight& f) { return BothIn(f, kLowerBand) && f.top > -29.0f && !f.sameBar; }},
    {kLeapShowoffTrick, "Do the leap showoff",
     [](const Flight& f) { return !f.ceiling && f.sameBar && f.top < -29.0f; }},
    {kCeilingShowoffTrick, "Do the ceiling showoff",
     [](const Flight& f) { return f.ceiling && f.sameBar && f.top < -29.0f; }},
    {kShowoffTrick, "Do the showoff", [](const Flight& f) { return f.sameBar && f.distance > 5.0f; }},
    {kGlideTrick, "Do the glode", [](const Flight& f) { return f.sameBar; }},
};

} // namespace

// Starts with holding false, so UpdateFlight would treat the torso as flying until Reset or a
// catch sets it.
CScorer::CScorer()
    : holding(false), landed(false), clock(*GetGlobalTimer()), drumRollPlaying(false), releaseTime(0),
      catchTime(0), ceilingHit(false), leftWallHit(false), rightWallHit(false), lastAirAward(0),
      flightMin(1000.0f, 1000.0f), flightMax(-1000.0f, -1000.0f), largestDistance(0.0f), releasedBar(nullptr),
      caughtBar(nullptr), lastRotation(0.0f), lastRotationChange(0.0f), flipReference(0.0f), flips(0),
      comboCount(0), lastCatchTime(0), floorContactTime(0), roundEnding(false), endTime(0), aboveRoof(false),
      aboveRoofSince(0), roofBonusGiven(false)
{
    clock.Reset();
    BuildTables();
}

void CScorer::BuildTables()
{
    flyingSpecialScores = {50, 450, 200, 250, 300};
    // The position is the trick number: entry 11, the high leap, is 10000 and entry 16, the roof
    // bonus, 2500. Award checks its index against this table's size alone, so trickBonusFiles must
    // be just as long.
    trickScores = {0,    1500, 7500,  5000, 5000, 3500, 3500, 4000, 3500,
                   8500, 7000, 10000, 7000, 8500, 7500, 6500, 2500};
    trickBonusFiles.assign(1, "");
    for (int trick = 1; trick <= kRoofTrick; ++trick)
        trickBonusFiles.push_back(TrickPictureFile(trick));
}

void CScorer::OnCollision(float impulse, Body* body, Body* other)
{
    (void)body;
    const CGameState& game = GetGameState();
    const bool hard = impulse > kHardImpulse;
    // Floor and platform contacts leave here early, so the crack at the end of this method is not
    // played for them; OnLanding chooses their sound.
    if (other && (other == game.floor || other == game.leftPlatform || other == game.rightPlatform))
    {
        // Has to precede OnLanding, which sets landed and would so suppress this award.
        if (!landed)
            AwardSpecial(kLandingSpecial);
        OnLanding(impulse);
        return;
    }
    if (other && other == game.ceiling)
    {
        if (!ceilingHit && hard)
            AwardSpecial(kCeilingSpecial);
        ceilingHit = true;
    }
    else if (other && other == game.leftWall)
    {
        // Only a hard touch uses up a wall's award. A graze leaves it open for a later hit in the
        // same flight, and each wall has its own flag.
        if (hard)
        {
            if (!leftWallHit)
                AwardSpecial(kWallSpecial);
            leftWallHit = true;
        }
    }
    else if (other && other == game.rightWall)
    {
        if (hard)
        {
            if (!rightWallHit)
                AwardSpecial(kWallSpecial);
            rightWallHit = true;
        }
    }
    // Also reached with a null body or one that matches none of the above, such as another part of
    // the frame.
    if (hard)
        PlayGameSound(kBoneCrackSound);
}

void CScorer::OnRelease()
{
    holding = false;
    releaseTime = clock.GetTime();
    releasePoint = TorsoPosition();
    // An inverted box, which the first flight step replaces with the torso's position. If a catch
    // comes before any step, the top stays 1000 and the distance 0, so a catch of the same bar is
    // classified as a glide.
    flightMin.Set(1000.0f, 1000.0f);
    flightMax.Set(-1000.0f, -1000.0f);
    largestDistance = 0.0f;
    releasedBar = NearerBar();
    flipReference = TorsoRotation();
    ceilingHit = leftWallHit = rightWallHit = false;
    flips = 0;
    // The first air award thus falls due more than 1000 ms after the release.
    lastAirAward = releaseTime;
    aboveRoof = false;
    aboveRoofSince = 0;
    roofBonusGiven = false;
}

void CScorer::OnCatch()
{
    holding = true;
    // The catch point, time and bar must be set before ClassifyTrick, which takes no arguments and
    // reads them from the fields.
    catchPoint = TorsoPosition();
    catchTime = clock.GetTime();
    caughtBar = NearerBar();

    const int trick = ClassifyTrick();
    if (trick == kNoTrick)
    {
        *GetLogger() << "Nothing: " << std::endl;
        *GetLogger() << "Release: " << releasePoint.x << ", " << releasePoint.y << std::endl;
        *GetLogger() << "Catch: " << catchPoint.x << ", " << catchPoint.y << std::endl;
        *GetLogger() << "FlightRect: " << flightMin.x << ", " << flightMin.y << "\t " << flightMax.x << ", "
                     << flightMax.y << std::endl;
    }
    const bool air = catchTime - releaseTime > 3000;
    const bool drum = drumRollPlaying;

    // Catches less than 5000 ms apart build the combo, even those without a trick. After a long
    // pause, catches 4000 ms apart give 0, 1 and 2.
    if (clock.GetTime() - lastCatchTime < 5000)
        ++comboCount;
    else
        comboCount = 0;
    lastCatchTime = clock.GetTime();

    // One full flip is passed as 2 and earns 3000; no flip is passed as 1 and earns nothing. The
    // first flip picture asked for and shown is therefore number 2.
    Award(trick, flips + 1, air, drum, comboCount);

    if (drumRollPlaying)
    {
        StopDrumRoll();
        drumRollPlaying = false;
        PlaySoundFile(kDrumRollEndFile);
    }
}

void CScorer::UpdateFlight()
{
    if (holding || landed || roundEnding)
        return;
    const CVector2 torso = TorsoPosition();
    const float rotation = TorsoRotation();

    // Flung over a wall: nothing can catch or stop the fall, so the round ends as at a landing,
    // without points or sound.
    if (torso.y > kBelowFrame)
    {
        if (drumRollPlaying)
        {
            StopDrumRoll();
            drumRollPlaying = false;
        }
        // Sets roundEnding, so the test at the top stops later steps from coming here again and
        // pushing the end time back.
        EndRoundLater();
        return;
    }

    flightMin.x = std::min(flightMin.x, torso.x);
    flightMin.y = std::min(flightMin.y, torso.y);
    flightMax.x = std::max(flightMax.x, torso.x);
    flightMax.y = std::max(flightMax.y, torso.y);
    // Taken to whichever bar is nearer at this step, so a straight crossing peaks about halfway
    // between the bars.
    largestDistance = std::max(largestDistance, NearerBarDistance());

    if (aboveRoof)
    {
        if (torso.y > kRoofLine)
        {
            // Dropping below the line discards the time gathered; the next climb starts its 20000
            // ms from nothing.
            aboveRoof = false;
        }
        else if (clock.GetTime() - aboveRoofSince > 20000 && !roofBonusGiven)
        {
            roofBonusGiven = true;
            GetLogger()->Debug() << "Through The Roof Bonus" << std::endl;
            // With no flips, air or drum, this pays 2500 and the combo left by the last catch: a
            // combo of 2 adds 5000.
            Award(kRoofTrick, 0, false, false, comboCount);
            StopDrumRoll();
            drumRollPlaying = false;
            PlaySoundFile(kDrumRollEndFile);
            EndRoundLater();
            return;
        }
    }
    else if (torso.y < kRoofLine)
    {
        aboveRoof = true;
        aboveRoofSince = clock.GetTime();
    }

    if (clock.GetTime() - lastAirAward > 1000)
    {
        AwardSpecial(kAirSecondSpecial);
        // Set to the present time rather than moved on by 1000, so lateness carries over: an award
        // at 1010 ms puts the next one after 2010.
        lastAirAward = clock.GetTime();
    }

    // The change since the last step. A flip needs a full turn from flipReference without a change
    // of direction.
    const float d = rotation - lastRotation;
    if (Sign(d) == Sign(lastRotationChange))
    {
        lastRotationChange = d;
        bool complete = false;
        // The last step must lie short of the mark and this one past it, so a crossing counts
        // once. From a reference of 0.5 the mark is about 6.78; a step landing on 6.9 makes 6.9
        // the new reference, and the next mark is about 13.18.
        if (Sign(d) == 1)
            complete = rotation >= flipReference + kFullTurn && lastRotation < flipReference + kFullTurn;
        else
            complete = rotation < flipReference - kFullTurn && !(lastRotation < flipReference - kFullTurn);
        if (complete)
        {
            ++flips;
            flipReference = rotation;
            AwardSpecial(kFlipSpecial);
        }
    }
    else
    {
        // Turning the other way gives up the partial turn: five radians forward and two back make
        // no flip.
        flipReference = rotation;
    }
    lastRotationChange = d;
    lastRotation = rotation;

    // The largest distance does not shrink during a flight, so without the flag the roll would be
    // started again at each later step.
    if (!drumRollPlaying && largestDistance > 10.0f)
    {
        StartDrumRoll();
        drumRollPlaying = true;
    }
}

void CScorer::Reset()
{
    holding = true;
    landed = false;
    comboCount = 0;
    lastCatchTime = 0;
}

int CScorer::ClassifyTrick()
{
    Flight flight;
    flight.release = releasePoint;
    flight.caught = catchPoint;
    flight.flightMin = flightMin;
    flight.flightMax = flightMax;
    // With y pointing down, the highest point is the smallest y.
    flight.top = flightMin.y;
    flight.time = catchTime - releaseTime;
    flight.distance = largestDistance;
    flight.sameBar = caughtBar == releasedBar;
    flight.ceiling = ceilingHit;
    // With two different bars, a centre flight of 600 ms that peaks at -24 and gets 12 units away
    // is a quick change. At 900 ms and the same 12 units neither change rule holds, and the dive
    // and exchange rules decide by the bands.
    for (const TrickRule& rule : kTrickRules)
    {
        if (rule.holds(flight))
        {
            GetLogger()->Debug() << rule.text << std::endl;
            return rule.trick;
        }
    }
    return kNoTrick;
}

void CScorer::Award(int trick, int flipCount, bool air, bool drum, int combo)
{
    // Covers both tables, which are indexed below without further checks.
    if (trick == kNoTrick || trick < 0 || trick >= static_cast<int>(trickScores.size()))
        return;
    const int base = AwardTrick(trick);
    ShowPopup(trickBonusFiles[trick]);

    // In 64 bits: the caps apply to products that may not fit an int.
    const int flipBonus =
        flipCount > 1 ? static_cast<int>(std::min<std::int64_t>(std::int64_t(flipCount) * 1500, kMaxBonus))
                      : 0;
    const int airBonus = air ? 750 : 0;
    const int drumBonus = drum ? 1250 : 0;
    // A base of 5000 with a combo of 2 gives 10000; 8500 with 6 would be 51000 and is cut to
    // 50000.
    const int comboBonus =
        combo != 0 ? static_cast<int>(std::min<std::int64_t>(std::int64_t(base) * combo, kMaxBonus)) : 0;

    const struct
    {
        int value;
        std::string file;
    } bonuses[] = {{flipBonus, FlipScorePictureFile(flipCount)},
                   {airBonus, kAirBonusFile},
                   {drumBonus, kDrumScoreFile},
                   {comboBonus, kComboFile}};
    // AwardTrick has put the trick's score at the torso, so the bonuses begin 32 pixels lower.
    // Only those that pay move the point on, which leaves no gaps.
    CPoint p = ScreenPoint(TorsoPosition()) + CPoint(0, 32);
    for (const auto& bonus : bonuses)
    {
        if (bonus.value == 0)
            continue;
        ShowPopup(bonus.file);
        ShowScore(bonus.value, p);
        p.y += 32;
    }
    // A dive with one flip and long air time passes 5000 + 3000 + 750 = 8750.
    PlayGameSound(kTrickClapSound, base + flipBonus + airBonus + drumBonus + comboBonus);
}

// Does not check its index; the trick must be 0 to 16.
int CScorer::AwardTrick(int trick)
{
    const int value = trickScores[trick];
    ShowScore(value, ScreenPoint(TorsoPosition()));
    return value;
}

void CScorer::AwardSpecial(int index)
{
    // Two world units down are 24 pixels, which keeps a special apart from a trick's score at the
    // torso.
    ShowScore(flyingSpecialScores[index], ScreenPoint(TorsoPosition() + CVector2(0.0f, 2.0f)));
}

void CScorer::ShowScore(int value, const CPoint& screenPoint)
{
    CScoreCounter* counter = GetCurrentScoreCounter();
    counter->ShowFloatingText(screenPoint, "+" + std::to_string(value));
    counter->Add(value);
}

void CScorer::OnLanding(float impulse)
{
    if (!landed)
    {
        PlayGameSound(kFloorHitSound);
        floorContactTime = clock.GetTime();
        // Runs for the first contact only, so later knocks against the floor do not prolong the
        // round.
        EndRoundLater();
    }
    else if (impulse > kHardImpulse && clock.GetTime() - floorContactTime > 500)
    {
        // Measured from the first contact, so the other limbs striking within 500 ms of it add no
        // cracks to the floor sound.
        PlayGameSound(kBoneCrackSound);
    }
    landed = true;
    if (drumRollPlaying)
    {
        StopDrumRoll();
        drumRollPlaying = false;
        PlayHitClap(1000);
    }
}

Body* CScorer::NearerBar() const
{
    const CGameState& game = GetGameState();
    // With one bar missing the other is the answer, and with both missing null. Two nulls compare
    // equal, so such a flight counts as the same bar.
    if (!game.heldBar || !game.otherBar)
        return game.heldBar ? game.heldBar : game.otherBar;
    const CVector2 torso = TorsoPosition();
    const CVector2 a = torso - LowerEnd(game.heldBar);
    const CVector2 b = torso - LowerEnd(game.otherBar);
    // Squared lengths order the same way as lengths and save the square roots.
    return b.LengthSquared() > a.LengthSquared() ? game.heldBar : game.otherBar;
}

float CScorer::NearerBarDistance() const
{
    const Body* bar = NearerBar();
    // Zero without a bar, so the largest distance does not grow and no drum roll starts.
    return bar ? (TorsoPosition() - LowerEnd(bar)).Length() : 0.0f;
}

void CScorer::EndRoundLater()
{
    roundEnding = true;
    // A second call starts the 2000 ms anew, as when the first landing follows the roof bonus.
    endTime = GameTime() + 2000;
}

} // namespace tarn
