// CAlphaTarget: applying v moves the sprite's alpha from its alpha when the target was made toward the
// end alpha by v (modulo 256), on every step-th application only (a new faded picture costs a copy).
#pragma once

#include "tarn/gfx/ieffecttarget.h"

namespace tarn
{

class CAlphaTarget : public IEffectTarget
{
public:
    CAlphaTarget(CSprite* sprite, unsigned char endAlpha, int step);
    void Apply(float value) override;

private:
    unsigned char myEndAlpha;
    unsigned char myStartAlpha;
    int myStep;
    int myCounter;
};

} // namespace tarn
