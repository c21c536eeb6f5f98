// CLinearMoveEffect: the straight move of CTimedEffect under its own name.
#pragma once

#include "tarn/gfx/ctimedeffect.h"

namespace tarn
{

class CLinearMoveEffect : public CTimedEffect
{
public:
    CLinearMoveEffect(CSprite* sprite, CPoint end, types::ticks duration)
        : CTimedEffect(sprite, end, duration)
    {
    }
};

} // namespace tarn
