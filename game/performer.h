// The performer and the swing control: building the rag-doll, putting a new performer on the held bar,
// pumping the swing while the left button is held, letting go on a short click, catching a bar, and the
// game logic of one fixed step. Everything works on the game state (GetGameState()); times are read from
// its game clock.
//
//     SpawnPerformer();   // the old performer into the backdrop, a new one gripping the held bar
//     PerformerPress();   // button down: pump forward or back, by where the bar's end is going
//     PerformerRelease(); // button up: a click shorter than 250 ms lets go
//     world.Simulate(kStepLength);  GameStep();
//
// The world owns every body and joint made here.
#pragma once

#include "game/cragdoll.h"
#include "tarn/utils/math/cvector2.h"

namespace tarn
{

// Arms held by the hands within this distance of a bar's lower end are caught.
constexpr float kCatchReach = 2.5f;
// A click shorter than this (ms) lets go.
constexpr unsigned kLetGoClick = 250;

// Torso, head, legs and arms around the position, with mass fractions of mass, in the collision group
// (which no longer collides with itself), joined to the torso, each body's listener telling the
// performer's collision listener of its contacts.
CRagdoll BuildRagdoll(const CVector2& position, float mass, int group);
void SpawnPerformer();
void PerformerPress();
void PerformerRelease();
void LetGo();
void PumpSwing();
void TryCatch();
void GameStep();

} // namespace tarn
