/*
 * Runs each emission over a private copy of the slot list, so that called functions can connect,
 * move or destroy slots without upsetting the walk. The walk checks a slot's mySignal and myDead
 * before handing it out, which is how a change made in mid-emission takes effect. Freeing goes
 * through Dispose, which parks slots while the process-wide depth is above 0; the end of the
 * outermost emission empties that store. Connections are saved and restored by name.
 */
#include "tarn/utils/signalslot/csignal.h"

#include "tarn/utils/signalslot/cslottarget.h"
#include "tarn/utils/signalslot/issobject.h"
#include "tarn/utils/xml/cxmlfilesys.h"
#include "tarn/utils/xml/cxmlnode.h"

#include <string>
#include <utility>

namespace tarn
{

namespace
{

// How many emissions (of any signal) are running right now.
int& EmissionDepth()
{
    static int depth = 0;
    return depth;
}

// Slots given up while an emission ran; freed when the outermost one ends.
std::vector<CSlot*>& Graveyard()
{
    // Never deleted, so it still exists for emissions that run during static destruction.
    static std::vector<CSlot*>* slots = new std::vector<CSlot*>;
    return *slots;
}

void FreeGraveyard()
{
    std::vector<CSlot*>& slots = Graveyard();
    while (!slots.empty())
    {
        CSlot* slot = slots.back();
        slots.pop_back();
        delete slot;
    }
}

} // namespace

// Saves the previous innermost emission before taking its place, so nested emissions of one signal
// form a stack that unwinds in reverse.
CSignal::CEmission::CEmission(CSignal* signal)
    : mySignal(signal), myOuter(signal->myEmissions), mySlots(signal->mySlots.begin(), signal->mySlots.end()),
      myNext(0), mySignalGone(false)
{
    signal->myEmissions = this;
    ++EmissionDepth();
}

CSignal::CEmission::~CEmission()
{
    // Once the signal is destroyed, mySignal dangles and must not be written through.
    if (!mySignalGone)
        mySignal->myEmissions = myOuter;
    // A slot parked at depth 2 survives the step to 1 and is freed at 0.
    if (--EmissionDepth() == 0)
        FreeGraveyard();
}

CSlot* CSignal::CEmission::Next()
{
    while (!mySignalGone && myNext < mySlots.size())
    {
        // With slots A, B and C, if A's function destroys B's target, B's mySignal is null by now:
        // index 1 is passed over and C is returned.
        CSlot* slot = mySlots[myNext++];
        // Still allocated: nothing is freed while this emission runs.
        if (!slot->myDead && slot->mySignal == mySignal)
            return slot;
    }
    return nullptr;
}

CSignal::CSignal() : myEmissions(nullptr) {}

CSignal::~CSignal()
{
    // Nested emissions of this signal each hold a pointer to it, so the whole chain is flagged.
    for (CEmission* emission = myEmissions; emission; emission = emission->myOuter)
        emission->mySignalGone = true;

    while (!mySlots.empty())
    {
        CSlot* slot = mySlots.front();
        // Must run before mySignal is cleared, because RemoveSignal picks out the slots by that
        // pointer.
        if (slot->myAttached)
            slot->myAttached->RemoveSignal(this);
        mySlots.remove(slot);
        slot->mySignal = nullptr;
        // What the slot's destructor would do, done now, so that a slot kept until the emissions
        // end has nothing left to reach.
        if (slot->myTarget)
        {
            slot->myTarget->RemoveSlot(slot);
            slot->myTarget = nullptr;
        }
        slot->myAttached = nullptr;
        Dispose(slot);
    }
}

CSignal& CSignal::Connect(CSlot* slot)
{
    if (!slot || slot->myDead)
        return *this;
    // Leaving the old list first keeps a slot in one list, once; reconnecting it to the same
    // signal moves it to the end.
    if (slot->mySignal)
        slot->mySignal->mySlots.remove(slot);
    slot->mySignal = this;
    slot->myReleased = false;
    mySlots.push_back(slot);
    return *this;
}

void CSignal::RemoveTarget(CSlotTarget* target)
{
    for (std::list<CSlot*>::iterator i = mySlots.begin(); i != mySlots.end();)
    {
        CSlot* slot = *i;
        if (slot->myAttached == target)
        {
            slot->mySignal = nullptr;
            // Tells the target's destructor, which calls this, that it now has to dispose of the
            // slot.
            slot->myReleased = true;
            i = mySlots.erase(i);
        }
        else
        {
            ++i;
        }
    }
}

void CSignal::Dispose(CSlot* slot)
{
    if (EmissionDepth() > 0)
    {
        slot->myDead = true;
        Graveyard().push_back(slot);
    }
    else
    {
        delete slot;
    }
}

void CSignal::Serialize(CXmlFileSys* filesys)
{
    if (!filesys)
        return;

    // Connections read are appended to those already present.
    if (filesys->IsReading())
    {
        CXmlNode* node = filesys->GetCurrentNode();
        if (!node)
            return;
        for (int i = 0; i < node->GetChildCount(); ++i)
        {
            CXmlNode* child = node->GetChild(i);
            if (!child || child->GetName() != "Slot" || !child->HasAttribute("target") ||
                !child->HasAttribute("function"))
                continue;
            const std::string target = CAnyContainerCast<std::string>(child->GetAttribute("target"));
            const std::string function = CAnyContainerCast<std::string>(child->GetAttribute("function"));
            if (CSlot* slot = GetSlotByName(target, function))
                Connect(slot);
        }
    }
    else if (filesys->IsWriting())
    {
        for (CSlot* slot : mySlots)
        {
            if (!slot->IsRegistered())
                continue;
            const std::pair<std::string, std::string> names = GetSlotNames(slot);
            if (names.first.empty() || names.second.empty())
                continue;
            filesys->StartNode("Slot");
            filesys->AddAttribute("target", CAnyContainer(names.first));
            filesys->AddAttribute("function", CAnyContainer(names.second));
            filesys->EndNode("Slot");
        }
    }
}

} // namespace tarn
