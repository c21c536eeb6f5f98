/*
 * Builds and edits the argument list: the typed adders and AddCopy all end in Add, whose
 * unique_ptr is the new parameter's only owner from then on.
 */
#include "tarn/utils/console/cparameterlist.h"

namespace tarn
{

CParameterList::~CParameterList() = default;

void CParameterList::AddString(const std::string& text)
{
    Add(new CStringParameter(text));
}

void CParameterList::AddNumber(double value)
{
    Add(new CNumberParameter(value));
}

void CParameterList::AddEmpty()
{
    Add(new CParameter);
}

void CParameterList::Add(CParameter* p)
{
    myParameters.emplace_back(p);
}

void CParameterList::AddCopy(const CParameter& p)
{
    switch (p.GetType())
    {
    case CParameter::TypeString:
        AddString(p.GetString());
        break;
    case CParameter::TypeNumber:
        AddNumber(p.GetNumber());
        break;
    // A kind without a case loses its value but keeps its place, so later indices do not shift.
    default:
        AddEmpty();
        break;
    }
}

void CParameterList::PopFront()
{
    if (myParameters.empty())
        return;
    myParameters.erase(myParameters.begin());
}

} // namespace tarn
