// CSlotTarget: the base of every object whose member functions are bound to slots (widgets, the
// console window, named objects). It lists the slots made for it, so that its destruction cuts them
// off from their signals:
//   class CButton : public CSlotTarget { ... };
//   signal.Connect(new CSlot(&button, &CButton::OnClick));   // the slot is listed in button
// The target owns nothing. When it is destroyed, its slots lose every pointer to it; a slot its
// signal let go of is freed, a slot never connected stays its creator's.
#pragma once

#include <list>

namespace tarn
{

class CSignal;
class CSlot;

class CSlotTarget
{
public:
    CSlotTarget();
    ~CSlotTarget();

    CSlotTarget(const CSlotTarget&) = delete;
    CSlotTarget& operator=(const CSlotTarget&) = delete;

    // Lists the slot here; the slot's attached list becomes this object. Null is ignored.
    void AddSlot(CSlot* slot);
    // Drops every listed slot connected to that signal.
    void RemoveSignal(CSignal* signal);
    // Drops every occurrence of the slot.
    void RemoveSlot(CSlot* slot);

    // The listed slots, in the order they were added.
    const std::list<CSlot*>& GetSlots() const { return mySlots; }

private:
    std::list<CSlot*> mySlots;
};

} // namespace tarn
