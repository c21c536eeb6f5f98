// CFormulaMoveEffect: a move whose progress goes through a formula of t first (effectformula.h), so the
// sprite can ease, overshoot or come back: "t*t", "sin(t*3.14)".
#pragma once

#include "tarn/gfx/ctimedeffect.h"
#include "tarn/utils/calculator/ccalculator.h"

#include <string>

namespace tarn
{

class CFormulaMoveEffect : public CTimedEffect
{
public:
    CFormulaMoveEffect(CSprite* sprite, CPoint end, types::ticks duration, const std::string& formula);
    void Apply(float progress) override;

private:
    std::string myFormula;
    CCalculator<float> myCalculator;
};

} // namespace tarn
