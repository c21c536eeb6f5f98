#include "tarn/gfx/cspritelayer.h"

#include "tarn/debug/cassert.h"

#include <algorithm>

namespace tarn
{
namespace
{

// Each run of peeled sprites, in any layer, has a number of its own; 0 is none.
unsigned long long NewRun()
{
    static unsigned long long last = 0;
    return ++last;
}

} // namespace

CSpriteLayer::CSpriteLayer() : myTarget(nullptr), myThreshold(0), myRunEnd(myVisible.end()), myRun(NewRun())
{
}

CSpriteLayer::~CSpriteLayer()
{
    // Copies: SetLayer(null) only forgets, but a derived sprite may do more.
    std::list<CSprite*> visible = myVisible;
    for (CSprite* s : visible)
        s->SetLayer(nullptr);
    for (CSprite* s : myHidden)
        if (s->myHiddenLayer == this)
            s->myHiddenLayer = nullptr;
}

void CSpriteLayer::ForgetPeeledRun()
{
    myRun = NewRun();
    myRunEnd = myVisible.begin();
}

void CSpriteLayer::PeelAt(Place place)
{
    Peel(*place);
    if (place == myRunEnd && (*place)->myDrawState == 2)
    {
        (*place)->myPeeledRun = myRun;
        ++myRunEnd;
    }
}

void CSpriteLayer::InsertByZ(CSprite* sprite)
{
    ForgetPeeledRun();
    Place i = myVisible.begin();
    for (; i != myVisible.end() && (*i)->GetZ() < sprite->GetZ(); ++i)
        PeelAt(i);
    Place placed = myVisible.insert(i, sprite);
    // The run reached the new sprite's place: it joins it when peeled, or the run ends in front of it.
    if (myRunEnd == i)
    {
        if (sprite->myDrawState == 2)
            sprite->myPeeledRun = myRun;
        else
            myRunEnd = placed;
    }
    Raise(sprite->GetZ());
}

CSpriteLayer::Place CSpriteLayer::PeelTo(CSprite* sprite, CSprite*& inFront)
{
    ForgetPeeledRun();
    inFront = nullptr;
    Place i = myVisible.begin();
    for (; i != myVisible.end(); ++i)
    {
        if (*i == sprite)
        {
            Peel(sprite);
            break;
        }
        PeelAt(i);
        inFront = *i;
    }
    return i;
}

void CSpriteLayer::Erase(Place place)
{
    if (place == myRunEnd)
        ++myRunEnd;
    myVisible.erase(place);
}

void CSpriteLayer::AddSprite(CSprite* sprite)
{
    Invalidate();
    InsertByZ(sprite);
}

void CSpriteLayer::RemoveSprite(CSprite* sprite)
{
    tarn_assert(!IsEmpty());
    Invalidate();
    CSprite* inFront;
    Place place = PeelTo(sprite, inFront);
    if (inFront)
        Raise(inFront->GetZ());
    if (place != myVisible.end())
        Erase(place);
}

void CSpriteLayer::SortByZ()
{
    myVisible.sort([](const CSprite* a, const CSprite* b) { return a->GetZ() < b->GetZ(); });
    ForgetPeeledRun();
}

void CSpriteLayer::InvalidateFromZ(int z)
{
    tarn_assert(!IsEmpty());
    Invalidate();
    if (myVisible.empty())
        return;
    for (Place i = myVisible.begin(); i != myVisible.end() && (*i)->GetZ() <= z; ++i)
        PeelAt(i);
    Raise(z);
}

void CSpriteLayer::AddDirty(CSprite* sprite)
{
    tarn_assert(!IsEmpty());
    Invalidate();
    if (myVisible.empty())
        return;
    if (sprite->GetZ() < myThreshold)
        Peel(sprite);
    // A walk from the front changes nothing before the run's end: a sprite in the run needs no walk, and
    // the walk to any other starts at the run's end.
    bool found = sprite->myPeeledRun == myRun;
    for (Place i = myRunEnd; !found && i != myVisible.end(); ++i)
    {
        PeelAt(i);
        found = *i == sprite;
    }
    if (found)
        Raise(sprite->GetZ());
    else
        myThreshold = myVisible.back()->GetZ();
}

void CSpriteLayer::HideSprite(CSprite* sprite)
{
    tarn_assert(!IsEmpty());
    Invalidate();
    if (!myVisible.empty())
    {
        CSprite* inFront;
        Place place = PeelTo(sprite, inFront);
        CSprite* remembered = inFront ? inFront : sprite;
        if (place != myVisible.end())
            Erase(place);
        Raise(remembered->GetZ());
    }
    myHidden.push_back(sprite);
}

void CSpriteLayer::ShowSprite(CSprite* sprite)
{
    Invalidate();
    std::list<CSprite*>::iterator i = std::find(myHidden.begin(), myHidden.end(), sprite);
    if (i == myHidden.end())
        return;
    myHidden.erase(i);
    InsertByZ(sprite);
}

void CSpriteLayer::ForgetHiddenSprite(CSprite* sprite)
{
    myHidden.remove(sprite);
}

bool CSpriteLayer::Redraw(CSprite* target)
{
    tarn_assert(myTarget == target)
        .Message(
            "Technicly, this doesn't crash the system, but its a bit odd sitsuation, this should not happen");
    if (myVisible.empty())
        return false;
    for (std::list<CSprite*>::reverse_iterator i = myVisible.rbegin(); i != myVisible.rend(); ++i)
    {
        if ((*i)->GetZ() > myThreshold)
            continue;
        (*i)->Redraw(target);
        myThreshold = (*i)->GetZ();
    }
    --myThreshold;
    return true;
}

} // namespace tarn
