#include "tarn/gfx/ctimedeffect.h"

#include "tarn/gfx/csprite.h"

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
    myOwner->MoveTo(int(progress * float(myEnd.x - myStart.x)) + myStart.x,
                    int(progress * float(myEnd.y - myStart.y)) + myStart.y);
}

} // namespace tarn
