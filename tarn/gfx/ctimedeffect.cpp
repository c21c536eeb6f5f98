/*
 * Moves a sprite along a straight line by working out its position afresh from the fixed start and
 * end at each update, so cut fractions do not add up over frames.
 */
#include "tarn/gfx/ctimedeffect.h"

#include "tarn/gfx/csprite.h"
#include "tarn/gfx/effectformula.h"

namespace tarn
{

CTimedEffect::CTimedEffect(CSprite* sprite, CPoint end, types::ticks duration)
    : IUpdateable(sprite), myEnd(end), myStart(sprite->GetX(), sprite->GetY()), myClock(duration)
{
}

void CTimedEffect::Update(types::ticks time)
{
    float progress = 0.0f;
    if (myClock.Update(time, *this, progress))
        Apply(progress);
}

void CTimedEffect::Apply(float progress)
{
    myOwner->MoveTo(EffectStep(progress, myStart.x, myEnd.x), EffectStep(progress, myStart.y, myEnd.y));
}

} // namespace tarn
