#include "tarn/utils/containers/anycontainer/canycontainer.h"

#include <algorithm>

namespace tarn
{

std::list<const CAnyContainer*>& CAnyContainer::myReleasedList()
{
    static std::list<const CAnyContainer*>* list = new std::list<const CAnyContainer*>();
    return *list;
}

CAnyContainer::CAnyContainer() : myTypedValue(nullptr), myNamedValue(nullptr)
{
    MarkReleased();
}

CAnyContainer::CAnyContainer(const CAnyContainer& other) : myTypedValue(nullptr), myNamedValue(nullptr)
{
    if (!other.myTypedValue)
    {
        other.MarkReleased(); // the copy owns nothing, like its source
    }
    else if (!other.IsReleased())
    {
        // Hand-over: this container becomes the owner, the source keeps reading.
        myTypedValue = other.myTypedValue;
        myNamedValue = other.myNamedValue;
        other.MarkReleased();
    }
    else
    {
        // The source already gave its holders away; taking them too would make a second owner.
        other.myTypedValue->Clone(myTypedValue, myNamedValue);
    }
}

CAnyContainer::~CAnyContainer()
{
    ReleaseHolders();
}

CAnyContainer& CAnyContainer::operator=(const CAnyContainer& other)
{
    if (&other == this)
        return *this;

    ITypedValue* typed = nullptr;
    INamedValue* named = nullptr;
    bool handOver = false;
    if (!other.myTypedValue)
    {
        handOver = true; // an empty source leaves this container an owner of nothing
    }
    else if (!other.IsReleased())
    {
        typed = other.myTypedValue;
        named = other.myNamedValue;
        handOver = true;
    }
    else if (other.myTypedValue == myTypedValue && !IsReleased())
    {
        // The source reads the holders it handed to this container: nothing changes.
        return *this;
    }
    else
    {
        other.myTypedValue->Clone(typed, named);
    }

    ReleaseHolders();
    myTypedValue = typed;
    myNamedValue = named;
    if (handOver)
        other.MarkReleased();
    return *this;
}

void CAnyContainer::ReleaseHolders()
{
    if (IsReleased())
    {
        UnmarkReleased(); // the holders belong to another container
    }
    else
    {
        delete myTypedValue;
        delete myNamedValue;
    }
    myTypedValue = nullptr;
    myNamedValue = nullptr;
}

const std::type_info& CAnyContainer::GetType() const
{
    return myTypedValue ? myTypedValue->GetType() : typeid(void);
}

std::string CAnyContainer::GetTypeName() const
{
    return myNamedValue ? myNamedValue->GetTypeName() : std::string();
}

std::string CAnyContainer::ToString() const
{
    return myNamedValue ? myNamedValue->ToString() : std::string();
}

bool CAnyContainer::IsReleased() const
{
    const std::list<const CAnyContainer*>& list = myReleasedList();
    return std::find(list.begin(), list.end(), this) != list.end();
}

void CAnyContainer::MarkReleased() const
{
    if (!IsReleased())
        myReleasedList().push_back(this);
}

void CAnyContainer::UnmarkReleased() const
{
    myReleasedList().remove(this);
}

} // namespace tarn
