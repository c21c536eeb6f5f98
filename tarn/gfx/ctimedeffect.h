// CTimedEffect: moves its sprite in a straight line from where it stood when the effect was made to an
// end point over a duration in milliseconds of graphics time. Made with new; registers itself with the
// time scheduler, which deletes it in the frame after the progress passed 1 (the sprite's destruction
// deletes it too). Derived effects change how the progress maps to the position (Apply).
#pragma once

#include "tarn/gfx/ceffectclock.h"
#include "tarn/gfx/iupdateable.h"
#include "tarn/utils/math/cpoint.h"

namespace tarn
{

class CTimedEffect : public IUpdateable
{
public:
    CTimedEffect(CSprite* sprite, CPoint end, types::ticks duration);

    void Update(types::ticks time) override;
    void Pause() override { myClock.Pause(); }
    void Resume() override { myClock.Resume(); }
    void SetSpeed(float factor) override { myClock.SetSpeed(factor); }
    // Moves the sprite to start + progress * (end - start), cut toward zero.
    virtual void Apply(float progress);

protected:
    CPoint myEnd;
    CPoint myStart;
    CEffectClock myClock;
};

} // namespace tarn
