/*
 * Passes progress through a formula before the base class applies the move, so "t*t" turns 0.5
 * into 0.25.
 */
#include "tarn/gfx/cformulamoveeffect.h"

#include "tarn/gfx/effectformula.h"

namespace tarn
{

CFormulaMoveEffect::CFormulaMoveEffect(CSprite* sprite, CPoint end, types::ticks duration,
                                       const std::string& formula)
    : CTimedEffect(sprite, end, duration), myFormula(formula)
{
}

void CFormulaMoveEffect::Apply(float progress)
{
    CTimedEffect::Apply(EvaluateEffectFormula(myCalculator, myFormula, progress));
}

} // namespace tarn
