/*
 * Reads the sprite's position once, in the constructor, so the sprite must not be null and later
 * moves do not shift the path.
 */
#include "tarn/gfx/cmovetarget.h"

#include "tarn/gfx/csprite.h"
#include "tarn/gfx/effectformula.h"

namespace tarn
{

CMoveTarget::CMoveTarget(CSprite* sprite, CPoint end)
    : IEffectTarget(sprite), myEnd(end), myStart(sprite->GetX(), sprite->GetY())
{
}

void CMoveTarget::Apply(float value)
{
    mySprite->MoveTo(EffectStep(value, myStart.x, myEnd.x), EffectStep(value, myStart.y, myEnd.y));
}

} // namespace tarn
