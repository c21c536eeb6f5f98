/*
 * Keeps prototypes in a map of lists and searches it both ways: from names to prototype when a
 * slot is made by name, and from a slot's function back to its names.
 */
#include "tarn/utils/signalslot/cslotregistry.h"

#include "tarn/utils/signalslot/cslot.h"

namespace tarn
{

void CSlotRegistry::Add(const std::string& class_name, const std::string& slot_name, CSlot* prototype)
{
    myClasses[class_name].push_back(std::make_pair(slot_name, prototype));
}

CSlot* CSlotRegistry::Find(const std::string& class_name, const std::string& slot_name) const
{
    // Uses find so that asking for an unknown class adds no empty entry.
    std::map<std::string, SlotList>::const_iterator entry = myClasses.find(class_name);
    if (entry == myClasses.end())
        return nullptr;
    // The whole list: a name registered twice answers its later prototype.
    CSlot* found = nullptr;
    for (const std::pair<std::string, CSlot*>& slot : entry->second)
    {
        if (slot.first == slot_name)
            found = slot.second;
    }
    return found;
}

// Equals compares holder type and function but not the object, so a bound slot matches its unbound
// prototype. If one function is registered as "A", then "B" in one class, the answer is "A".
std::pair<std::string, std::string> CSlotRegistry::FindNames(const CSlot* slot) const
{
    if (slot && slot->GetHolder())
    {
        for (const std::pair<const std::string, SlotList>& entry : myClasses)
        {
            for (const std::pair<std::string, CSlot*>& prototype : entry.second)
            {
                if (prototype.second && prototype.second->GetHolder() &&
                    prototype.second->GetHolder()->Equals(slot->GetHolder()))
                    return std::make_pair(entry.first, prototype.first);
            }
        }
    }
    return std::make_pair(std::string(), std::string());
}

} // namespace tarn
