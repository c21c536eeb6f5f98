// CScorer: follows the performer and turns what it does into points. A flight opens at the release
// (OnRelease), gathers the torso's path step by step (UpdateFlight: air time, flips, the roof, the drum
// roll) and closes at a catch (OnCatch: the trick, its bonuses, the combo). Contacts arrive through
// ICollisionListener from the performer's body listeners; the first floor or platform contact of a round
// ends it 2000 ms later, as the roof bonus does.
//
//     CScorer& scorer = GetGameState().scorer;   // the game's one scorer, at a fixed address
//     scorer = CScorer();                        // a new game: every field back to its start
//     scorer.OnRelease();  ...  scorer.UpdateFlight();  ...  scorer.OnCatch();
//
// Every point goes through ShowScore: a floating "+N" and the current-score counter's target. A plain
// record like CGameState: its fields are its interface (GameStep reads the round's end from them). The
// clock runs on the global game timer; assignment keeps that base. The bars are not owned.
#pragma once

#include "game/icollisionlistener.h"
#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/cvector2.h"
#include "tarn/utils/timer/ctimer.h"

#include <string>
#include <vector>

namespace tarn
{

class Body;

// Trick numbers: 0 none, 1 to 15 classified at a catch, 16 the through-the-roof bonus.
constexpr int kNoTrick = 0;
constexpr int kQuickChangeTrick = 1;
constexpr int kExpertChangeTrick = 2;
constexpr int kDiveTrick = 3;
constexpr int kReverseDiveTrick = 4;
constexpr int kHighExchangeTrick = 5;
constexpr int kLowExchangeTrick = 6;
constexpr int kShowoffTrick = 7;
constexpr int kGlideTrick = 8;
constexpr int kLeapOfFaithTrick = 9;
constexpr int kLeapExchangeTrick = 10;
constexpr int kHighLeapTrick = 11;
constexpr int kCeilingLeapTrick = 12;
constexpr int kBigLeapTrick = 13;
constexpr int kLeapShowoffTrick = 14;
constexpr int kCeilingShowoffTrick = 15;
constexpr int kRoofTrick = 16;

// Indices of the special scores.
constexpr int kAirSecondSpecial = 0; // each second in the air
constexpr int kFlipSpecial = 1;      // each full flip
constexpr int kCeilingSpecial = 2;   // the first hard ceiling touch of a flight
constexpr int kWallSpecial = 3;      // the first hard touch of each wall in a flight
constexpr int kLandingSpecial = 4;   // the first floor or platform touch of a round

class CScorer : public ICollisionListener
{
public:
    CScorer();

    void OnCollision(float impulse, Body* body, Body* other) override;
    void OnRelease();
    void OnCatch();
    void UpdateFlight();
    // A new round: holding, not landed, no combo.
    void Reset();

    // The trick 0 to 15 of the flight just ended, its name logged at debug level.
    int ClassifyTrick();

    // The trick's score with its pop-up, then the flip, air, drum and combo bonuses, each with its
    // picture and "+N" under the last, and one clap chosen by the total. Trick 0 awards nothing.
    void Award(int trick, int flips, bool air, bool drum, int combo);
    int AwardTrick(int trick);
    void AwardSpecial(int index);
    void ShowScore(int value, const CPoint& screenPoint);
    void OnLanding(float impulse);

    // The bar whose lower end is nearer the torso (a tie: the other bar), and that distance.
    Body* NearerBar() const;
    float NearerBarDistance() const;

    std::vector<int> flyingSpecialScores;     // by special-score index (kAirSecondSpecial, ...)
    std::vector<int> trickScores;             // by trick number, 0 to 16
    std::vector<std::string> trickBonusFiles; // pop-up of each trick ("" for 0)
    bool holding;
    bool landed;
    CTimer clock; // on the global game timer
    bool drumRollPlaying;
    CVector2 releasePoint;
    CVector2 catchPoint;
    types::ticks releaseTime; // clock, ms
    types::ticks catchTime;
    bool ceilingHit;
    bool leftWallHit;
    bool rightWallHit;
    types::ticks lastAirAward;
    CVector2 flightMin; // the torso's bounding box over the flight
    CVector2 flightMax;
    float largestDistance;
    Body* releasedBar;
    Body* caughtBar;
    float lastRotation;
    float lastRotationChange;
    float flipReference;
    int flips;
    int comboCount;
    types::ticks lastCatchTime;
    types::ticks floorContactTime;
    bool roundEnding;
    types::ticks endTime; // global game timer, ms
    bool aboveRoof;
    types::ticks aboveRoofSince;
    bool roofBonusGiven;

private:
    void BuildTables();
    // The round ends endTime after now, as a landing ends it.
    void EndRoundLater();
};

} // namespace tarn
