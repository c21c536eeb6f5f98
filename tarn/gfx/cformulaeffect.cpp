/*
 * Drives an effect target from a clock: Update asks the clock for progress, and Apply optionally
 * sends it through a formula before handing it on.
 */
#include "tarn/gfx/cformulaeffect.h"

#include "tarn/gfx/effectformula.h"
#include "tarn/gfx/ieffecttarget.h"

namespace tarn
{

// The target must not be null, as its sprite is fetched before anything else is set up.
CFormulaEffect::CFormulaEffect(IEffectTarget* target, types::ticks duration, const std::string& formula,
                               bool clamp)
    : IUpdateable(target->GetSprite()), myTarget(target), myClamp(clamp), myFormula(formula),
      myClock(duration)
{
}

CFormulaEffect::~CFormulaEffect() {}

void CFormulaEffect::Update(types::ticks time)
{
    float progress = 0.0f;
    if (myClock.Update(time, *this, progress))
        Apply(progress);
}

void CFormulaEffect::Apply(float progress)
{
    float value = progress;
    if (!myFormula.empty())
    {
        value = EvaluateEffectFormula(myCalculator, myFormula, progress);
        if (myClamp)
        {
            if (value > 1.0f)
                value = 1.0f;
            // The negated test also turns a NaN result into 0.
            if (!(value >= 0.0f))
                value = 0.0f;
        }
    }
    myTarget->Apply(value);
}

} // namespace tarn
