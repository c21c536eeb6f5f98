/*
 * Turns an effect's progress into a formula's result, a coordinate or an alpha, dealing with
 * results out of range before the casts to the narrower type.
 */
#include "tarn/gfx/effectformula.h"

#include "tarn/utils/string/stringutils.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace tarn
{

float EvaluateEffectFormula(CCalculator<float>& calculator, const std::string& formula, float t)
{
    std::ostringstream text;
    text << t;
    return calculator.Calculate(Replace("t", text.str(), formula, -1));
}

int EffectStep(float value, int from, int to)
{
    const float product = float(to - from) * value;
    // A double holds every int exactly, so the sum can be compared with the int limits before the
    // cast. From 10 to 5 at 0.5, -2.5 is cut to -2, giving 8.
    const double step = (std::isnan(product) ? 0.0 : std::trunc(double(product))) + from;
    if (step >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (step <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(step);
}

unsigned char EffectAlphaStep(float value, unsigned char from, unsigned char to)
{
    const float product = float(to - from) * value;
    // From 0 to 200 at 1.5, the product 300 wraps to 44.
    const double step = std::isfinite(product) ? std::fmod(std::trunc(double(product)), 256.0) : 0.0;
    return static_cast<unsigned char>(from + int(step));
}

} // namespace tarn
