#include "tarn/gfx/ctimescheduler.h"

#include "tarn/gfx/ianimated.h"
#include "tarn/gfx/iupdateable.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace tarn
{

CTimeScheduler::CTimeScheduler() : myTime(0), myCurrentAnimated(nullptr), myCurrentUpdateable(nullptr) {}

void CTimeScheduler::AddAnimated(IAnimated* animated)
{
    const types::ticks due = animated->GetNextUpdateTime();
    std::list<IAnimated*>::iterator before = myAnimated.begin();
    while (before != myAnimated.end() && ((*before) == animated || (*before)->GetNextUpdateTime() <= due))
        ++before;
    std::list<IAnimated*>::iterator listed = std::find(myAnimated.begin(), myAnimated.end(), animated);
    // Moved rather than erased and re-inserted, so that the update loop's place in the list stays valid.
    if (listed != myAnimated.end())
        myAnimated.splice(before, myAnimated, listed);
    else
        myAnimated.insert(before, animated);
}

void CTimeScheduler::RemoveAnimated(IAnimated* animated)
{
    myAnimated.remove(animated);
    if (myCurrentAnimated == animated)
        myCurrentAnimated = nullptr;
}

void CTimeScheduler::AddUpdateable(IUpdateable* updateable)
{
    myUpdateables.push_back(updateable);
}

void CTimeScheduler::RemoveUpdateable(IUpdateable* updateable)
{
    myUpdateables.remove(updateable);
    if (myCurrentUpdateable == updateable)
        myCurrentUpdateable = nullptr;
}

void CTimeScheduler::RemoveUpdateablesOf(CSprite* sprite)
{
    std::vector<IUpdateable*> owned;
    for (IUpdateable* u : myUpdateables)
        if (u->IsOwner(sprite))
            owned.push_back(u);
    for (IUpdateable* u : owned)
    {
        RemoveUpdateable(u);
        delete u;
    }
}

IUpdateable* CTimeScheduler::FindUpdateable(CSprite* sprite, IUpdateable* after)
{
    std::list<IUpdateable*>::iterator i = myUpdateables.begin();
    if (after)
    {
        i = std::find(myUpdateables.begin(), myUpdateables.end(), after);
        if (i == myUpdateables.end())
            return nullptr;
        ++i;
    }
    for (; i != myUpdateables.end(); ++i)
        if ((*i)->IsOwner(sprite))
            return *i;
    return nullptr;
}

void CTimeScheduler::Update(types::ticks time)
{
    myTime = time;

    // Effects. An update may add entries (appended, so reached this frame) and delete any other entry,
    // so the walk steps on from the current entry only after its update.
    for (std::list<IUpdateable*>::iterator i = myUpdateables.begin(); i != myUpdateables.end();)
    {
        myCurrentUpdateable = *i;
        myCurrentUpdateable->Update(time);
        if (!myCurrentUpdateable)
            break; // removed during its own update: the rest run next frame
        if (!myCurrentUpdateable->IsFinished())
        {
            ++i;
            continue;
        }
        IUpdateable* finished = myCurrentUpdateable;
        i = myUpdateables.erase(i);
        delete finished;
        myCurrentUpdateable = nullptr;
    }
    myCurrentUpdateable = nullptr;

    // Animations that are due, each once. An advance may re-add (move) itself or any other entry, or
    // remove any, so after each one the walk starts again from the front and passes over the entries
    // already advanced in this pass.
    std::unordered_set<IAnimated*> advanced;
    for (std::list<IAnimated*>::iterator i = myAnimated.begin(); i != myAnimated.end();)
    {
        if (advanced.count(*i))
        {
            ++i;
            continue;
        }
        if ((*i)->GetNextUpdateTime() > time)
            break;
        advanced.insert(*i);
        myCurrentAnimated = *i;
        myCurrentAnimated->AdvanceTime(time);
        myCurrentAnimated->Advance();
        if (!myCurrentAnimated)
            break;
        i = myAnimated.begin();
    }
    myCurrentAnimated = nullptr;
    myAnimated.sort([](IAnimated* a, IAnimated* b)
                    { return a->GetNextUpdateTime() < b->GetNextUpdateTime(); });
}

} // namespace tarn
