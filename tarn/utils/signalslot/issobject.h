// ISSObject: a named object whose slot functions can be found by name, so that connections can be
// saved and restored. Classes derive from CSSObject<T> (cssobject.h), which implements it.
//   ISSObject* object = FindSSObject("test1");            // first live object of that name
//   CSlot* slot = GetSlotByName("test1", "TestSlot");      // a new slot bound to it, or null
//   std::pair<std::string, std::string> n = GetSlotNames(slot);   // ("test1", "TestSlot")
// A slot from GetSlot or GetSlotByName is the caller's until it is connected to a signal.
#pragma once

#include "tarn/utils/signalslot/cslottarget.h"
#include "tarn/utils/signalslot/cssobjectbase.h"

#include <string>
#include <utility>

namespace tarn
{

class CSlot;

class ISSObject : public CSSObjectBase, public CSlotTarget
{
public:
    ~ISSObject() override {}

    // A new slot bound to this object for the named slot function of its class; null when none.
    virtual CSlot* GetSlot(const std::string& slot_name) = 0;
    // The name the object's class registered its slots under.
    virtual std::string GetClassName() const = 0;
    // The instance name.
    virtual std::string GetName() const = 0;
};

// The first live named object, in construction order, with that instance name; null when none.
ISSObject* FindSSObject(const std::string& name);

// FindSSObject(object_name)->GetSlot(slot_name); null when no object or slot has those names.
CSlot* GetSlotByName(const std::string& object_name, const std::string& slot_name);

// (instance name of the slot's object, slot name) for a slot over a registered function; the class
// name stands first when the slot has no named object. Two empty strings for other slots.
std::pair<std::string, std::string> GetSlotNames(const CSlot* slot);

} // namespace tarn
