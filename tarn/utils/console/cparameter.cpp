/*
 * Converts between text and numbers for both parameter kinds through one shared pair of static
 * functions.
 */
#include "tarn/utils/console/cparameter.h"

#include "tarn/utils/containers/anycontainer/valuetext.h"

#include <climits>

namespace tarn
{

std::string CNumberParameter::NumberToText(double value)
{
    return ValueToText(value);
}

int CNumberParameter::TruncateToInt(double value)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (value != value)
        return 0;
    // Clamping precedes the cast because an out-of-range conversion is undefined: 3e9 gives
    // INT_MAX, while -2.7 passes through to -2.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

bool CNumberParameter::NumberFromText(const std::string& text, double& value)
{
    return FloatFromText(text, value);
}

void CNumberParameter::SetString(const std::string& text)
{
    NumberFromText(text, myValue);
}

double CStringParameter::GetNumber() const
{
    // This 0 is the answer when the text does not read, as with "abc".
    double value = 0.0;
    CNumberParameter::NumberFromText(myText, value);
    return value;
}

void CStringParameter::SetNumber(double value)
{
    myText = CNumberParameter::NumberToText(value);
}

} // namespace tarn
