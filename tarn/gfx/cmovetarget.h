// CMoveTarget: applying v moves the sprite to start + v * (end - start), cut toward zero; the start is
// where the sprite stood when the target was made.
#pragma once

#include "tarn/gfx/ieffecttarget.h"
#include "tarn/utils/math/cpoint.h"

namespace tarn
{

class CMoveTarget : public IEffectTarget
{
public:
    CMoveTarget(CSprite* sprite, CPoint end);
    void Apply(float value) override;

private:
    CPoint myEnd;
    CPoint myStart;
};

} // namespace tarn
