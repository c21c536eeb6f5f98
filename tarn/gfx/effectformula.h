// The formulas of the timed effects: every "t" of the text (also inside names: "tan" and "sqrt" cannot
// be used) is replaced by the progress as a default-formatted float ("0.5", "1"), and the result is
// evaluated by the calculator.
#pragma once

#include "tarn/utils/calculator/ccalculator.h"

#include <string>

namespace tarn
{

float EvaluateEffectFormula(CCalculator<float>& calculator, const std::string& formula, float t);

// from + trunc(value x (to - from)), the product cut toward zero: where an effect puts a coordinate. A
// product that is not a number counts as 0; results beyond the int range stop at its ends.
int EffectStep(float value, int from, int to);

// from + trunc(value x (to - from)) modulo 256: where an effect puts an alpha. A product that is not
// finite counts as 0.
unsigned char EffectAlphaStep(float value, unsigned char from, unsigned char to);

} // namespace tarn
