// CSpriteLifetime: keeps a sprite alive for a number of milliseconds, then lets it go; when that was
// the last reference the sprite is destroyed and leaves the screen. A fake thread (CFakeThread) that
// nothing else refers to: the runner deletes it once it has killed itself.
//
//     CSpriteLifetime::Keep(popup, 2100);   // at least 2100 ms of the engine clock
#pragma once

#include "tarn/tasks/cfakethread.h"
#include "tarn/utils/smartptr/csmartptr.h"

namespace tarn
{

class CSprite;

class CSpriteLifetime : public CFakeThread
{
public:
    // A new lifetime for the sprite; the fake-thread runner owns it.
    static void Keep(const CSmartPtr<CSprite>& sprite, int ms);

    CSpriteLifetime(const CSmartPtr<CSprite>& sprite, int ms);
    ~CSpriteLifetime() override;

    // Kills itself once its time has reached the duration.
    void Update() override;

private:
    CSmartPtr<CSprite> mySprite;
    int myDuration;
};

} // namespace tarn
