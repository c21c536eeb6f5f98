/*
 * Registration spans the object's lifetime; at both calls the derived part does not exist, so its
 * overrides cannot run.
 */
#include "tarn/gfx/iupdateable.h"

#include "tarn/gfx/ctimescheduler.h"

namespace tarn
{

IUpdateable::IUpdateable(CSprite* owner) : myOwner(owner), myFinished(false)
{
    CTimeScheduler::GetSingletonPtr()->AddUpdateable(this);
}

IUpdateable::~IUpdateable()
{
    CTimeScheduler::GetSingletonPtr()->RemoveUpdateable(this);
}

} // namespace tarn
