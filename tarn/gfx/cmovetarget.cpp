#include "tarn/gfx/cmovetarget.h"

#include "tarn/gfx/csprite.h"

namespace tarn
{

CMoveTarget::CMoveTarget(CSprite* sprite, CPoint end)
    : IEffectTarget(sprite), myEnd(end), myStart(sprite->GetX(), sprite->GetY())
{
}

void CMoveTarget::Apply(float value)
{
    mySprite->MoveTo(int(value * float(myEnd.x - myStart.x)) + myStart.x,
                     int(value * float(myEnd.y - myStart.y)) + myStart.y);
}

} // namespace tarn
