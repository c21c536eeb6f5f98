#include "tarn/gfx/calphatarget.h"

#include "tarn/gfx/csprite.h"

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
    if (myCounter < myStep)
        return;
    myCounter = 0;
    mySprite->SetAlpha(
        static_cast<unsigned char>(myStartAlpha + int(float(myEndAlpha - myStartAlpha) * value)));
}

} // namespace tarn
