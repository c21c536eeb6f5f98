#include "tarn/gfx/effectformula.h"

#include "tarn/utils/string/stringutils.h"

#include <sstream>

namespace tarn
{

float EvaluateEffectFormula(CCalculator<float>& calculator, const std::string& formula, float t)
{
    std::ostringstream text;
    text << t;
    return calculator.Calculate(Replace("t", text.str(), formula, -1));
}

} // namespace tarn
