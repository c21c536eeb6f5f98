// INamedValue: a named text view of one variable. It prints the variable (ToString) and, when it is
// writable, sets it from text (SetFromString). The view never owns the variable.
#pragma once

#include <string>

namespace tarn
{

class INamedValue
{
public:
    virtual ~INamedValue() {}

    // Sets the variable from the text; a read-only view, or a text that does not fit, changes nothing.
    virtual void SetFromString(const std::string& text) = 0;
    virtual std::string ToString() const = 0;
    virtual std::string GetName() const = 0;
    virtual std::string GetTypeName() const = 0;
    virtual bool IsConst() const = 0;
};

} // namespace tarn
