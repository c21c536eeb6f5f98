// CSignal: an event that an object fires; every connected slot is called, in connection order.
//   CSignal clicked;                                      // a member of the firing object
//   clicked.Connect(new CSlot(&dialog, &CDialog::Close)); // the signal owns the slot from now on
//   clicked.Emit();  resized.Emit(640, 480);              // no, one or two arguments
//   XmlSaveToFile(clicked, "temp/signal.xml", "rootelement");   // connections of registered slots
// The signal owns its connected slots and frees them with itself; destroying a slot's target
// disconnects that slot. A called function may destroy any target or the emitting signal itself:
// what it destroys is not called any more, and slots are freed only once no emission runs.
#pragma once

#include "tarn/utils/signalslot/cslot.h"

#include <cstddef>
#include <list>
#include <vector>

namespace tarn
{

class CSlotTarget;
class CXmlFileSys;

class CSignal
{
public:
    CSignal();
    ~CSignal();

    CSignal(const CSignal&) = delete;
    CSignal& operator=(const CSignal&) = delete;

    // Appends the slot (null is ignored). A slot already connected elsewhere moves here.
    CSignal& Connect(CSlot* slot);

    // Slots connected during an emission are called from the next one on.
    void Emit()
    {
        if (mySlots.empty())
            return;
        CEmission emission(this);
        while (CSlot* slot = emission.Next())
            slot->Call();
    }

    template <class A1> void Emit(A1 a)
    {
        if (mySlots.empty())
            return;
        CEmission emission(this);
        while (CSlot* slot = emission.Next())
            slot->Call(a);
    }

    template <class A1, class A2> void Emit(A1 a, A2 b)
    {
        if (mySlots.empty())
            return;
        CEmission emission(this);
        while (CSlot* slot = emission.Next())
            slot->Call(a, b);
    }

    // Disconnects (without freeing) every slot listed in that target.
    void RemoveTarget(CSlotTarget* target);

    // Reading connects one slot per "Slot" element whose object and slot name are known; writing
    // adds one "Slot" element per registered, named slot.
    void Serialize(CXmlFileSys* filesys);

    // The connected slots, in connection order.
    const std::list<CSlot*>& GetSlots() const { return mySlots; }

private:
    friend class CSlotTarget;

    // One running Emit: it walks a copy of the list taken at its start and passes over the slots
    // that have left the signal since. While any emission runs, no slot is freed.
    class CEmission
    {
    public:
        explicit CEmission(CSignal* signal);
        ~CEmission();
        CEmission(const CEmission&) = delete;
        CEmission& operator=(const CEmission&) = delete;

        // The next slot still connected to the signal; null at the end, or once the signal is gone.
        CSlot* Next();

    private:
        friend class CSignal;
        CSignal* mySignal;
        CEmission* myOuter;
        std::vector<CSlot*> mySlots;
        std::size_t myNext;
        bool mySignalGone;
    };

    // Frees a slot that nothing refers to, or keeps it until the last running emission ends.
    static void Dispose(CSlot* slot);

    std::list<CSlot*> mySlots;
    // The innermost emission of this signal; it links to the outer ones.
    CEmission* myEmissions;
};

} // namespace tarn
