// CTimeScheduler: drives everything in the graphics that changes with time. Once per frame, before the
// screen layer draws, the drawing task calls Update with the graphics time: every updateable (timed
// effect) is updated in registration order, the finished ones deleted; then the animated objects that
// are due are advanced, in order of their next update time.
//
//     new CLinearMoveEffect(sprite, CPoint(100, 50), 1000);   // registers itself; deleted when done
//     CTimeScheduler::GetSingletonPtr()->Update(t);
//
// Updateables and animated objects may create or destroy others (and sprites) while they run. A
// CStaticSingleton created on first use and never deleted. It deletes the updateables that finish and
// those whose sprite is destroyed (RemoveUpdateablesOf); it never owns the animated objects.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/utils/timer/ctimer.h"

#include <list>

namespace tarn
{

class CSprite;
class IAnimated;
class IUpdateable;

class CTimeScheduler : public CStaticSingleton<CTimeScheduler>
{
public:
    // Re-sorts an object already listed; after all of an equal next update time.
    void AddAnimated(IAnimated* animated);
    void RemoveAnimated(IAnimated* animated);
    void AddUpdateable(IUpdateable* updateable);
    void RemoveUpdateable(IUpdateable* updateable);
    // Deletes every updateable the sprite owns.
    void RemoveUpdateablesOf(CSprite* sprite);
    // The first updateable of the sprite after `after` (from the start when null); null when none, or
    // when `after` is not listed or is the last.
    IUpdateable* FindUpdateable(CSprite* sprite, IUpdateable* after);
    types::ticks GetTime() const { return myTime; }
    void Update(types::ticks time);

    const std::list<IUpdateable*>& GetUpdateables() const { return myUpdateables; }
    const std::list<IAnimated*>& GetAnimated() const { return myAnimated; }

private:
    friend class CStaticSingleton<CTimeScheduler>;
    CTimeScheduler();

    types::ticks myTime;
    std::list<IAnimated*> myAnimated;
    IAnimated* myCurrentAnimated;
    std::list<IUpdateable*> myUpdateables;
    IUpdateable* myCurrentUpdateable;
};

} // namespace tarn
