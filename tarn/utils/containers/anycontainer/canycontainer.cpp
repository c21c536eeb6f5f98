/*
 * Moves ownership between containers by bookkeeping alone: copies share the holders through
 * myHolders, while a static set of addresses tells which containers count as released.
 * Construction, assignment and destruction update both, and the readers answer from the holders
 * without asking the set.
 */
#include "tarn/utils/containers/anycontainer/canycontainer.h"

namespace tarn
{

std::unordered_set<const CAnyContainer*>& CAnyContainer::ReleasedList()
{
    static std::unordered_set<const CAnyContainer*>* list = new std::unordered_set<const CAnyContainer*>();
    return *list;
}

CAnyContainer::CAnyContainer()
{
    MarkReleased();
}

// Hand-over: the copy counts as the owner and the source as released; both read the shared holders.
CAnyContainer::CAnyContainer(const CAnyContainer& other) : myHolders(other.myHolders)
{
    other.MarkReleased();
}

CAnyContainer::~CAnyContainer()
{
    // The address must leave the set too: the constructors from a value or a copy do not unmark
    // themselves, so a later container at this address would start out as released.
    ReleaseHolders();
}

CAnyContainer& CAnyContainer::operator=(const CAnyContainer& other)
{
    if (&other == this)
        return *this;
    // The source reads the holders it handed to this container: nothing changes.
    if (other.myHolders && other.myHolders == myHolders && other.IsReleased() && !IsReleased())
        return *this;
    std::shared_ptr<const CAnyHolders> holders = other.myHolders;
    ReleaseHolders();
    myHolders = std::move(holders);
    other.MarkReleased();
    return *this;
}

void CAnyContainer::ReleaseHolders()
{
    UnmarkReleased();
    myHolders.reset();
}

const std::type_info& CAnyContainer::GetType() const
{
    const ITypedValue* typed = TypedValue();
    return typed ? typed->GetType() : typeid(void);
}

std::string CAnyContainer::GetTypeName() const
{
    return myHolders ? myHolders->myNamedValue->GetTypeName() : std::string();
}

std::string CAnyContainer::ToString() const
{
    return myHolders ? myHolders->myNamedValue->ToString() : std::string();
}

bool CAnyContainer::IsReleased() const
{
    return ReleasedList().count(this) != 0;
}

void CAnyContainer::MarkReleased() const
{
    // Marking twice stores one entry, so a single erase undoes it.
    ReleasedList().insert(this);
}

void CAnyContainer::UnmarkReleased() const
{
    ReleasedList().erase(this);
}

} // namespace tarn
