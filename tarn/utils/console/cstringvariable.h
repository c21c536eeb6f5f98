// CStringVariable: the variable a console creates when a line assigns to a new name. It holds its own
// text, set whole (blanks included) unless the variable is constant.
#pragma once

#include "tarn/utils/containers/anycontainer/inamedvalue.h"

#include <string>

namespace tarn
{

class CStringVariable : public INamedValue
{
public:
    explicit CStringVariable(const std::string& name, bool isConst = false);

    void SetFromString(const std::string& text) override;
    std::string ToString() const override { return myValue; }
    std::string GetName() const override { return myName; }
    std::string GetTypeName() const override { return myTypeName; }
    bool IsConst() const override { return myIsConst; }

private:
    std::string myValue;
    std::string myName;
    std::string myTypeName;
    bool myIsConst;
};

} // namespace tarn
