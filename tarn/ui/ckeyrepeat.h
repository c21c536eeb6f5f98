// CKeyRepeat: the desktop's table of held keys, which re-sends their key-down to the key receiver. A key
// first repeats once it has been down for more than 650 ms, then at most once per Update and at most
// once per 25 ms, every held key in one pass, in ascending key order, each with the character of its
// press. Keys outside 0 to 323 are not kept. Times are read from a CTimer on the engine clock.
//     repeat.Press(97, 'a');  ...  repeat.Update();  ...  repeat.Release(97);
// Owned by the desktop; it owns its held-key records.
#pragma once

#include "tarn/utils/timer/ctimer.h"

#include <memory>
#include <vector>

namespace tarn
{
namespace ui
{

class CKeyRepeat
{
public:
    static const int kKeySlots = 324;

    CKeyRepeat();
    ~CKeyRepeat();

    // Fills the key's slot or, for a held key, restarts its delay with the new character.
    void Press(int key, char character);
    void Release(int key);
    // One repeat pass when due. A set *cancelled (checked after each repeat) ends the pass.
    void Update(const bool* cancelled = nullptr);

    int GetHeldCount() const { return myHeldCount; }

    CKeyRepeat(const CKeyRepeat&) = delete;
    CKeyRepeat& operator=(const CKeyRepeat&) = delete;

private:
    struct CHeldKey
    {
        int pressTime;
        char character;
    };

    static bool IsKey(int key) { return key >= 0 && key < kKeySlots; }
    int Now() const { return static_cast<int>(myRepeatTimer.GetTime()); }

    std::vector<std::unique_ptr<CHeldKey>> myHeldKeys;
    CTimer myRepeatTimer;
    int myLastRepeat;
    int myRepeatInterval;
    int myRepeatDelay;
    int myHeldCount;
};

} // namespace ui
} // namespace tarn
