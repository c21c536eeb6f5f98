// The formulas of the timed effects: every "t" of the text (also inside names: "tan" and "sqrt" cannot
// be used) is replaced by the progress as a default-formatted float ("0.5", "1"), and the result is
// evaluated by the calculator.
#pragma once

#include "tarn/utils/calculator/ccalculator.h"

#include <string>

namespace tarn
{

float EvaluateEffectFormula(CCalculator<float>& calculator, const std::string& formula, float t);

} // namespace tarn
