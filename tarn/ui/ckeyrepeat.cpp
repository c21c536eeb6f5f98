/*
 * Keeps one record per held key and sends its key-down again while it stays down. Press and
 * Release fill and empty the slots and keep myHeldCount in step, which lets Update return at once
 * when no key is held. Update tests the interval between passes first, then each key's own delay.
 */
#include "tarn/ui/ckeyrepeat.h"

#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetregisters.h"

namespace tarn
{
namespace ui
{

CKeyRepeat::CKeyRepeat()
    : myHeldKeys(kKeySlots), myLastRepeat(0), myRepeatInterval(25), myRepeatDelay(650), myHeldCount(0)
{
}

CKeyRepeat::~CKeyRepeat() {}

void CKeyRepeat::Press(int key, char character)
{
    if (!IsKey(key))
        return;
    std::unique_ptr<CHeldKey>& slot = myHeldKeys[static_cast<size_t>(key)];
    if (!slot)
    {
        slot.reset(new CHeldKey);
        ++myHeldCount;
    }
    slot->pressTime = Now();
    slot->character = character;
}

void CKeyRepeat::Release(int key)
{
    if (!IsKey(key))
        return;
    std::unique_ptr<CHeldKey>& slot = myHeldKeys[static_cast<size_t>(key)];
    if (!slot)
        return;
    slot.reset();
    --myHeldCount;
}

void CKeyRepeat::Update(const bool* cancelled)
{
    if (myHeldCount <= 0)
        return;
    const int now = Now();
    // The interval must be exceeded, not just reached: after a pass at 1000 the next can run at
    // 1026.
    if (now - myLastRepeat <= myRepeatInterval)
        return;
    myLastRepeat = now;
    for (int key = 0; key < kKeySlots; ++key)
    {
        const CHeldKey* held = myHeldKeys[static_cast<size_t>(key)].get();
        if (!held || Now() - held->pressTime <= myRepeatDelay)
            continue;
        CKeyEvent repeat(kKeyDownEvent, key, held->character);
        SendToKeyReceiver(repeat);
        if (cancelled && *cancelled)
            return;
    }
}

} // namespace ui
} // namespace tarn
