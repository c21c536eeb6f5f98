#include "tarn/utils/signalslot/cslot.h"

namespace tarn
{

CSlot::CSlot(HolderTag, IGenericEvent* holder, bool registered)
    : myHolder(holder), myTarget(nullptr), myAttached(nullptr), mySignal(nullptr), myRegistered(registered),
      myReleased(false), myDead(false)
{
}

CSlot::CSlot(const CSlot& other)
    : myTarget(nullptr), myAttached(nullptr), mySignal(nullptr), myRegistered(false), myReleased(false),
      myDead(false)
{
    if (!other.myHolder)
        return;
    myHolder.reset(other.myHolder->Clone());
    // The copy is in no list, so it must not keep the source's object alive in its holder either.
    myHolder->SetObject(nullptr);
    myRegistered = other.myRegistered;
}

CSlot::~CSlot()
{
    myHolder.reset();
    if (myTarget)
        myTarget->RemoveSlot(this);
    if (myAttached && myAttached != myTarget)
        myAttached->RemoveSlot(this);
}

void CSlot::Call()
{
    if (myHolder)
        myHolder->Call();
}

void CSlot::BindTarget(CSlotTarget* target)
{
    target->AddSlot(this);
    myTarget = target;
}

} // namespace tarn
