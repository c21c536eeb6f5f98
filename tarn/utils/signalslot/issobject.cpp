/*
 * Turns an object name and a slot name into a new bound slot by walking the global object list,
 * and a slot back into that pair of names through the slot registry.
 */
#include "tarn/utils/signalslot/issobject.h"

#include "tarn/utils/signalslot/cslot.h"
#include "tarn/utils/signalslot/cslotregistry.h"

namespace tarn
{

ISSObject* FindSSObject(const std::string& name)
{
    for (CSSObjectBase* base : GetSSObjectList())
    {
        ISSObject* object = dynamic_cast<ISSObject*>(base);
        if (object && object->GetName() == name)
            return object;
    }
    return nullptr;
}

CSlot* GetSlotByName(const std::string& object_name, const std::string& slot_name)
{
    ISSObject* object = FindSSObject(object_name);
    if (!object)
        return nullptr;
    return object->GetSlot(slot_name);
}

std::pair<std::string, std::string> GetSlotNames(const CSlot* slot)
{
    std::pair<std::string, std::string> names = CSlotRegistry::GetSingletonPtr()->FindNames(slot);
    // An empty first name marks a function that is not registered and must stay empty, so only a
    // class name that was found gives way to the instance name.
    if (slot && slot->GetHolder() && !names.first.empty())
    {
        if (ISSObject* object = slot->GetHolder()->GetSSObject())
            names.first = object->GetName();
    }
    return names;
}

} // namespace tarn
