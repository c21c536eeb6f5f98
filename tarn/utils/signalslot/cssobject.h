// CSSObject<T>: the base a class T derives from to have its slot functions found by name. T registers
// each slot function with a CSlotRegistrar and answers its instance name through GetName():
//   class CTester : public CSSObject<CTester> {
//   public:
//       void TestSlot();
//       std::string GetName() const override { return myName; }
//       std::string myName;
//   };
//   CSlot* slot = tester.GetSlot("TestSlot");   // bound to tester; the caller's until connected
#pragma once

#include "tarn/utils/signalslot/cslot.h"
#include "tarn/utils/signalslot/cslotclassinfo.h"
#include "tarn/utils/signalslot/cslotregistry.h"
#include "tarn/utils/signalslot/issobject.h"

#include <string>

namespace tarn
{

template <class T> class CSSObject : public ISSObject
{
public:
    ~CSSObject() override {}

    CSlot* GetSlot(const std::string& slot_name) override
    {
        CSlot* prototype = CSlotRegistry::GetSingletonPtr()->Find(GetClassName(), slot_name);
        if (!prototype)
            return nullptr;
        CSlot* slot = new CSlot(*prototype);
        if (slot->myHolder)
            slot->myHolder->SetObject(this);
        slot->BindTarget(this);
        return slot;
    }

    std::string GetClassName() const override { return CSlotClassInfo<T>::GetSingletonPtr()->GetClassName(); }
};

} // namespace tarn
