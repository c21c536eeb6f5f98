/*
 * Writes an effect's value to a sprite's alpha through EffectAlphaStep, thinned by a call counter.
 */
#include "tarn/gfx/calphatarget.h"

#include "tarn/gfx/csprite.h"
#include "tarn/gfx/effectformula.h"

namespace tarn
{

CAlphaTarget::CAlphaTarget(CSprite* sprite, unsigned char endAlpha, int step)
    : IEffectTarget(sprite), myEndAlpha(endAlpha), myStartAlpha(sprite->GetAlpha()), myStep(step),
      myCounter(0)
{
}

void CAlphaTarget::Apply(float value)
{
    ++myCounter;
    // A step of 3 skips two calls and applies the third.
    if (myCounter < myStep)
        return;
    myCounter = 0;
    mySprite->SetAlpha(EffectAlphaStep(value, myStartAlpha, myEndAlpha));
}

} // namespace tarn
