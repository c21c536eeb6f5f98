// Registering a class's named slot functions, once each, with static objects:
//   static CSlotRegistrar<CTester> s_testSlot("CTester", "TestSlot",
//                                             new CSlot(static_cast<CTester*>(nullptr), &CTester::TestSlot));
// The registrar names the class and sets its registered flag, then hands the prototype to the registry.
// The prototype is made before that, so a class's first prototype carries the flag still unset.
#pragma once

#include "tarn/utils/signalslot/cslotclassinfo.h"
#include "tarn/utils/signalslot/cslotregistry.h"

#include <string>

namespace tarn
{

class CSlot;

// Adds the prototype under the class name T registered with.
template <class T> void RegisterSlot(const std::string& slot_name, CSlot* prototype)
{
    CSlotRegistry::GetSingletonPtr()->Add(CSlotClassInfo<T>::GetSingletonPtr()->GetClassName(), slot_name,
                                          prototype);
}

template <class T> class CSlotRegistrar
{
public:
    CSlotRegistrar(const std::string& class_name, const std::string& slot_name, CSlot* prototype)
    {
        CSlotClassInfo<T>* info = CSlotClassInfo<T>::GetSingletonPtr();
        info->SetClassName(class_name);
        info->SetRegistered(true);
        RegisterSlot<T>(slot_name, prototype);
    }
};

} // namespace tarn
