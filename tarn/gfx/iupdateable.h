// IUpdateable: something the time scheduler updates every frame until it reports itself finished, when
// the scheduler deletes it (the timed effects). It registers itself with the scheduler when built and
// unregisters when deleted; the sprite it belongs to (its owner, not owned) deletes it when destroyed.
// Callers create updateables with new and never delete them themselves.
#pragma once

#include "tarn/utils/timer/ctimer.h"

namespace tarn
{

class CSprite;

class IUpdateable
{
public:
    explicit IUpdateable(CSprite* owner = nullptr);
    virtual ~IUpdateable();
    IUpdateable(const IUpdateable&) = delete;
    IUpdateable& operator=(const IUpdateable&) = delete;

    virtual void Update(types::ticks time) = 0;
    virtual bool IsOwner(CSprite* sprite) const { return myOwner == sprite; }
    virtual bool IsFinished() const { return myFinished; }
    virtual void SetFinished(bool finished) { myFinished = finished; }
    virtual void Pause() {}
    virtual void Resume() {}
    // A factor above 1 makes the rest of the effect run faster.
    virtual void SetSpeed(float) {}

protected:
    CSprite* myOwner;
    bool myFinished;
};

} // namespace tarn
