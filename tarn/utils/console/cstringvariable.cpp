/*
 * Holds the console's text variable; the constructor takes no text, so one built constant keeps
 * reading as empty.
 */
#include "tarn/utils/console/cstringvariable.h"

#include <typeinfo>

namespace tarn
{

CStringVariable::CStringVariable(const std::string& name, bool isConst)
    : myName(name), myTypeName(typeid(std::string).name()), myIsConst(isConst)
{
}

void CStringVariable::SetFromString(const std::string& text)
{
    if (!myIsConst)
        myValue = text;
}

} // namespace tarn
