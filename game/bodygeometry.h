// The geometry of bars and grips that the swing control and the scorer compute with, and the builders
// that give a game body its listener and sprite. World units, y down; h is a body's size.y and R the
// turn by its rotation.
//
//     CVector2 hands = UpperEnd(arms);                  // position + R(0, -h/2)
//     CVector2 d = GripOffset(bar, arms);               // LowerEnd(bar) - arms' position
//     body->listener = CreateBodyGfx(body, 1);          // the torso's sprite; the body owns the listener
//
// The predictions look one step (kStepLength) ahead from the bodies' positions and velocities; they
// change no body.
#pragma once

#include "tarn/utils/math/cvector2.h"
#include "tarn/utils/smartptr/csmartptr.h"

namespace tarn
{

class Body;
class CBodyGfx;
class CSprite;
class IBodyListener;

CVector2 UpperEnd(const Body* body);
CVector2 LowerEnd(const Body* body);
CVector2 GripOffset(const Body* bar, const Body* body);
// GripOffset of both bodies advanced by one step: position + step * velocity, rotation + step *
// angular velocity.
CVector2 PredictedGripOffset(const Body* bar, const Body* body);
// How far the bar's lower end moves in one step through the bar's turning alone.
CVector2 BarEndMotion(const Body* bar);

// A listener for the body with the sprite file of index 0 to 4 (swing, torso, legs, arms, head), or
// without a sprite for any other index. The caller stores it in the body's listener field.
IBodyListener* CreateBodyGfx(Body* body, int index);
// A new listener with the sprite (may be null), the body's shape and the body.
CBodyGfx* NewBodyGfx(Body* body, const CSmartPtr<CSprite>& sprite);

} // namespace tarn
