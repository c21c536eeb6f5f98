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
const float kFullTurn = 2.0f * 3.1415925f;
const int kMaxBonus = 50000;

// The classifier's boxes, world units (y down).
const CFloatRect kCentreBox = MakeRect(CVector2(-7.5f, -22.0f), CVector2(7.5f, -9.0f));
const CFloatRect kLeftSideBox = MakeRect(CVector2(-22.0f, -27.0f), CVector2(-10.0f, -3.5f));
const CFloatRect kRightSideBox = MakeRect(CVector2(10.0f, -27.0f), CVector2(22.0f, -3.5f));
const CFloatRect kTallCentreBox = MakeRect(CVector2(-7.5f, -100.0f), CVector2(7.5f, -9.0f));
const CFloatRect kUpperBand = MakeRect(CVector2(-22.0f, -27.0f), CVector2(22.0f, -16.0f));
const CFloatRect kLowerBand = MakeRect(CVector2(-22.0f, -16.0f), CVector2(22.0f, -3.25f));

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

types::ticks GameTime()
{
    return GetGlobalTimer()->GetTime();
}

void Trick(const char* text)
{
    GetLogger()->Debug() << text << std::endl;
}

} // namespace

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
    if (other && (other == game.floor || other == game.leftPlatform || other == game.rightPlatform))
    {
        if (!landed)
            AwardSpecial(4);
        OnLanding(impulse);
        return;
    }
    if (other && other == game.ceiling)
    {
        if (!ceilingHit && hard)
            AwardSpecial(2);
        ceilingHit = true;
    }
    else if (other && other == game.leftWall)
    {
        if (hard)
        {
            if (!leftWallHit)
                AwardSpecial(3);
            leftWallHit = true;
        }
    }
    else if (other && other == game.rightWall)
    {
        if (hard)
        {
            if (!rightWallHit)
                AwardSpecial(3);
            rightWallHit = true;
        }
    }
    if (hard)
        PlayGameSound(kBoneCrackSound);
}

void CScorer::OnRelease()
{
    holding = false;
    releaseTime = clock.GetTime();
    releasePoint = TorsoPosition();
    flightMin.Set(1000.0f, 1000.0f);
    flightMax.Set(-1000.0f, -1000.0f);
    largestDistance = 0.0f;
    releasedBar = NearerBar();
    flipReference = TorsoRotation();
    ceilingHit = leftWallHit = rightWallHit = false;
    flips = 0;
    lastAirAward = releaseTime;
    aboveRoof = false;
    aboveRoofSince = 0;
    roofBonusGiven = false;
}

void CScorer::OnCatch()
{
    holding = true;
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

    if (clock.GetTime() - lastCatchTime < 5000)
        ++comboCount;
    else
        comboCount = 0;
    lastCatchTime = clock.GetTime();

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
        EndRoundLater();
        return;
    }

    flightMin.x = std::min(flightMin.x, torso.x);
    flightMin.y = std::min(flightMin.y, torso.y);
    flightMax.x = std::max(flightMax.x, torso.x);
    flightMax.y = std::max(flightMax.y, torso.y);
    largestDistance = std::max(largestDistance, NearerBarDistance());

    if (aboveRoof)
    {
        if (torso.y > kRoofLine)
        {
            aboveRoof = false;
        }
        else if (clock.GetTime() - aboveRoofSince > 20000 && !roofBonusGiven)
        {
            roofBonusGiven = true;
            GetLogger()->Debug() << "Through The Roof Bonus" << std::endl;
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
        AwardSpecial(0);
        lastAirAward = clock.GetTime();
    }

    const float d = rotation - lastRotation;
    if (Sign(d) == Sign(lastRotationChange))
    {
        lastRotationChange = d;
        bool complete = false;
        if (Sign(d) == 1)
            complete = rotation >= flipReference + kFullTurn && lastRotation < flipReference + kFullTurn;
        else
            complete = rotation < flipReference - kFullTurn && !(lastRotation < flipReference - kFullTurn);
        if (complete)
        {
            ++flips;
            flipReference = rotation;
            AwardSpecial(1);
        }
    }
    else
    {
        flipReference = rotation;
    }
    lastRotationChange = d;
    lastRotation = rotation;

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
    const CVector2& r = releasePoint;
    const CVector2& c = catchPoint;
    const float top = flightMin.y;
    const types::ticks dt = catchTime - releaseTime;
    const float far = largestDistance;
    const bool same = caughtBar == releasedBar;
    const bool ceil = ceilingHit;

    if (PointInRect(r, kCentreBox) && PointInRect(c, kCentreBox) && top > -25.0f && dt < 750 && far < 15.0f &&
        !same)
    {
        Trick("To the quick change");
        return 1;
    }
    if (PointInRect(r, kCentreBox) && PointInRect(c, kCentreBox) && top > -25.0f && dt > 750 && far > 15.0f &&
        !same)
    {
        Trick("To the expert change");
        return 2;
    }
    const bool acrossSides = PointInRect(r, kRightSideBox)
                                 ? PointInRect(c, kLeftSideBox)
                                 : PointInRect(r, kLeftSideBox) && PointInRect(c, kRightSideBox);
    if (!ceil && acrossSides && top < -25.0f && !same)
    {
        Trick("Do the leap_of_faith");
        return 9;
    }
    if (!ceil && PointInRect(r, kTallCentreBox) && PointInRect(c, kTallCentreBox) &&
        PointInRect(flightMin, kTallCentreBox) && PointInRect(flightMax, kTallCentreBox) && top < -27.0f &&
        !same)
    {
        Trick("Do the leap exhange");
        return 10;
    }
    if (!ceil && top < -35.0f && !same)
    {
        Trick("Do the high leap");
        return 11;
    }
    if (ceil && top < -35.0f && !same)
    {
        Trick("Do the ceiling leap");
        return 12;
    }
    if (top < -29.0f && !same)
    {
        Trick("Do the big leap");
        return 13;
    }
    if (PointInRect(r, kUpperBand) && PointInRect(c, kLowerBand) && top > -29.0f && !same)
    {
        Trick("Do the dive");
        return 3;
    }
    if (PointInRect(r, kLowerBand) && PointInRect(c, kUpperBand) && top > -29.0f && !same)
    {
        Trick("Do the reverse dive");
        return 4;
    }
    if (PointInRect(r, kUpperBand) && PointInRect(c, kUpperBand) && top > -29.0f && !same)
    {
        Trick("Do the high exchange");
        return 5;
    }
    if (PointInRect(r, kLowerBand) && PointInRect(c, kLowerBand) && top > -29.0f && !same)
    {
        Trick("Do the low_exchange");
        return 6;
    }
    if (!ceil && same && top < -29.0f)
    {
        Trick("Do the leap showoff");
        return 14;
    }
    if (ceil && same && top < -29.0f)
    {
        Trick("Do the ceiling showoff");
        return 15;
    }
    if (same && far > 5.0f)
    {
        Trick("Do the showoff");
        return 7;
    }
    if (same)
    {
        Trick("Do the glode");
        return 8;
    }
    return kNoTrick;
}

void CScorer::Award(int trick, int flipCount, bool air, bool drum, int combo)
{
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
    CPoint p = ScreenPoint(TorsoPosition()) + CPoint(0, 32);
    for (const auto& bonus : bonuses)
    {
        if (bonus.value == 0)
            continue;
        ShowPopup(bonus.file);
        ShowScore(bonus.value, p);
        p.y += 32;
    }
    PlayGameSound(kTrickClapSound, base + flipBonus + airBonus + drumBonus + comboBonus);
}

int CScorer::AwardTrick(int trick)
{
    const int value = trickScores[trick];
    ShowScore(value, ScreenPoint(TorsoPosition()));
    return value;
}

void CScorer::AwardSpecial(int index)
{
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
        EndRoundLater();
    }
    else if (impulse > kHardImpulse && clock.GetTime() - floorContactTime > 500)
    {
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
    if (!game.heldBar || !game.otherBar)
        return game.heldBar ? game.heldBar : game.otherBar;
    const CVector2 torso = TorsoPosition();
    const CVector2 a = torso - LowerEnd(game.heldBar);
    const CVector2 b = torso - LowerEnd(game.otherBar);
    return b.LengthSquared() > a.LengthSquared() ? game.heldBar : game.otherBar;
}

float CScorer::NearerBarDistance() const
{
    const Body* bar = NearerBar();
    return bar ? (TorsoPosition() - LowerEnd(bar)).Length() : 0.0f;
}

void CScorer::EndRoundLater()
{
    roundEnding = true;
    endTime = GameTime() + 2000;
}

} // namespace tarn
