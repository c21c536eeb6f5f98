// CSlotRegistry: the prototype slot of every named slot function, by class name and slot name, filled
// by CSlotRegistrar objects during static initialisation (cslotregistrar.h).
//   CSlot* prototype = CSlotRegistry::GetSingletonPtr()->Find("CTester", "TestSlot");
//   std::pair<std::string, std::string> names = CSlotRegistry::GetSingletonPtr()->FindNames(slot);
// The registry keeps its prototypes for the rest of the process. A CStaticSingleton, never deleted.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"

#include <list>
#include <map>
#include <string>
#include <utility>

namespace tarn
{

class CSlot;

class CSlotRegistry : public CStaticSingleton<CSlotRegistry>
{
public:
    // Appends the prototype to the class's list; the registry keeps it.
    void Add(const std::string& class_name, const std::string& slot_name, CSlot* prototype);
    // The prototype registered last under these names; null when none.
    CSlot* Find(const std::string& class_name, const std::string& slot_name) const;
    // (class name, slot name) of the first prototype (classes by name, then in registration order)
    // whose function is the slot's; two empty strings when none.
    std::pair<std::string, std::string> FindNames(const CSlot* slot) const;

private:
    friend class CStaticSingleton<CSlotRegistry>;
    CSlotRegistry() {}

    typedef std::list<std::pair<std::string, CSlot*>> SlotList;
    std::map<std::string, SlotList> myClasses;
};

} // namespace tarn
