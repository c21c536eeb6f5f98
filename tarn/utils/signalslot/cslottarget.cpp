#include "tarn/utils/signalslot/cslottarget.h"

#include "tarn/utils/signalslot/csignal.h"
#include "tarn/utils/signalslot/cslot.h"

namespace tarn
{

CSlotTarget::CSlotTarget() {}

CSlotTarget::~CSlotTarget()
{
    while (!mySlots.empty())
    {
        CSlot* slot = mySlots.front();
        // The signal forgets every slot bound to this target and lets them go.
        if (slot->mySignal)
            slot->mySignal->RemoveTarget(this);
        mySlots.remove(slot);

        // Nothing may lead back here once this object is gone.
        if (slot->myTarget == this)
            slot->myTarget = nullptr;
        if (slot->myAttached == this)
            slot->myAttached = nullptr;
        if (slot->myHolder)
            slot->myHolder->SetObject(nullptr);

        // A slot its signal let go of is referred to by nothing else now. One that was never
        // connected stays with whoever made it.
        if (slot->myReleased)
            CSignal::Dispose(slot);
    }
}

void CSlotTarget::AddSlot(CSlot* slot)
{
    if (!slot)
        return;
    slot->myAttached = this;
    mySlots.push_back(slot);
}

void CSlotTarget::RemoveSignal(CSignal* signal)
{
    mySlots.remove_if([signal](CSlot* slot) { return slot->mySignal == signal; });
}

void CSlotTarget::RemoveSlot(CSlot* slot)
{
    mySlots.remove(slot);
}

} // namespace tarn
