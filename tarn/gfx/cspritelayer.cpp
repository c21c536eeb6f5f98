#include "tarn/gfx/cspritelayer.h"

#include "tarn/debug/cassert.h"

#include <algorithm>
#include <iterator>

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

CSpriteLayer::CSpriteLayer()
    : myTarget(nullptr), myThreshold(0), myRunEnd(myVisible.end()), myRun(NewRun()), myRepeats(0)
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

// ---- the run of peeled sprites ------------------------------------------------------------------------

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

void CSpriteLayer::PeelBefore(Place place)
{
    // With a sprite listed twice its mark says nothing of its place: the walk starts at the front.
    if (myRepeats > 0)
        ForgetPeeledRun();
    else if (place == myVisible.begin() || InRun(*std::prev(place)))
        return;
    for (Place i = myRunEnd; i != place && i != myVisible.end(); ++i)
        PeelAt(i);
}

void CSpriteLayer::JoinRun(Place place)
{
    CSprite* sprite = *place;
    sprite->myPeeledRun = 0;
    if (myRepeats > 0)
    {
        ForgetPeeledRun();
        return;
    }
    Place next = std::next(place);
    const bool reached = next == myRunEnd || (next != myVisible.end() && InRun(*next));
    if (!reached)
        return;
    if (sprite->myDrawState == 2)
        sprite->myPeeledRun = myRun;
    else if (next == myRunEnd)
        myRunEnd = place; // the run ends in front of it
    else
        ForgetPeeledRun(); // it splits the run: count again from the front
}

void CSpriteLayer::LeaveRun(Place place)
{
    if (place == myRunEnd)
        ++myRunEnd;
    (*place)->myPeeledRun = 0;
}

// ---- the index of depths and listings -----------------------------------------------------------------

CSpriteLayer::Place CSpriteLayer::FrontOf(int z)
{
    std::map<int, Depth>::iterator d = myDepths.lower_bound(z);
    return d == myDepths.end() ? myVisible.end() : d->second.front;
}

CSpriteLayer::Place CSpriteLayer::BehindDepth(int z)
{
    std::map<int, Depth>::iterator d = myDepths.upper_bound(z);
    return d == myDepths.end() ? myVisible.end() : d->second.front;
}

void CSpriteLayer::EnterDepth(Place place, int z)
{
    std::map<int, Depth>::iterator d = myDepths.find(z);
    if (d == myDepths.end())
        myDepths.emplace(z, Depth{place, place});
    else if (std::next(place) == d->second.front)
        d->second.front = place;
    else
        d->second.back = place;
}

void CSpriteLayer::LeaveDepth(Place place, int z)
{
    std::map<int, Depth>::iterator d = myDepths.find(z);
    if (d == myDepths.end())
        return;
    Depth& depth = d->second;
    if (depth.front == place && depth.back == place)
        myDepths.erase(d);
    else if (depth.front == place)
        ++depth.front;
    else if (depth.back == place)
        --depth.back;
}

CSpriteLayer::Place CSpriteLayer::Find(const CSprite* sprite, ListingPlace& listing)
{
    std::pair<ListingPlace, ListingPlace> range = myListings.equal_range(sprite);
    listing = range.first;
    if (range.first == range.second)
        return myVisible.end();
    if (std::next(range.first) == range.second)
        return range.first->second.place;
    // Listed more than once: the front-most entry counts.
    Place place = std::find(myVisible.begin(), myVisible.end(), sprite);
    while (listing->second.place != place)
        ++listing;
    return place;
}

CSpriteLayer::Place CSpriteLayer::List(Place before, CSprite* sprite, int z)
{
    Place placed = myVisible.insert(before, sprite);
    myListings.emplace(sprite, Listing{placed, z});
    if (myListings.count(sprite) > 1)
        ++myRepeats;
    EnterDepth(placed, z);
    JoinRun(placed);
    return placed;
}

void CSpriteLayer::Erase(Place place, ListingPlace listing)
{
    LeaveDepth(place, listing->second.z);
    LeaveRun(place);
    const CSprite* sprite = *place;
    myListings.erase(listing);
    myVisible.erase(place);
    if (myListings.count(sprite) > 0 && --myRepeats == 0)
        ForgetPeeledRun(); // the marks are trusted again, from a new run
}

void CSpriteLayer::Reindex()
{
    myDepths.clear();
    myListings.clear();
    myRepeats = 0;
    for (Place i = myVisible.begin(); i != myVisible.end(); ++i)
    {
        const int z = (*i)->GetZ();
        myListings.emplace(*i, Listing{i, z});
        if (myListings.count(*i) > 1)
            ++myRepeats;
        std::map<int, Depth>::iterator d = myDepths.find(z);
        if (d == myDepths.end())
            myDepths.emplace(z, Depth{i, i});
        else
            d->second.back = i;
    }
}

// ---- the list operations ------------------------------------------------------------------------------

void CSpriteLayer::InsertByZ(CSprite* sprite)
{
    const int z = sprite->GetZ();
    Place before = FrontOf(z);
    PeelBefore(before);
    List(before, sprite, z);
    Raise(z);
}

CSpriteLayer::Place CSpriteLayer::PeelTo(CSprite* sprite, ListingPlace& listing, CSprite*& inFront)
{
    Place place = Find(sprite, listing);
    PeelBefore(place);
    if (place == myVisible.end())
    {
        inFront = myVisible.empty() ? nullptr : myVisible.back();
        return place;
    }
    Peel(sprite);
    inFront = place == myVisible.begin() ? nullptr : *std::prev(place);
    return place;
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
    ListingPlace listing;
    CSprite* inFront;
    Place place = PeelTo(sprite, listing, inFront);
    if (inFront)
        Raise(inFront->GetZ());
    if (place != myVisible.end())
        Erase(place, listing);
}

void CSpriteLayer::SortByZ()
{
    myVisible.sort([](const CSprite* a, const CSprite* b) { return a->GetZ() < b->GetZ(); });
    Reindex();
    ForgetPeeledRun();
}

void CSpriteLayer::SortOneByZ(CSprite* sprite)
{
    // A sprite listed twice moves twice: the whole sort does that.
    if (myRepeats > 0)
    {
        SortByZ();
        return;
    }
    ListingPlace listing;
    Place place = Find(sprite, listing);
    if (place == myVisible.end())
        return;
    const int from = listing->second.z, to = sprite->GetZ();
    if (from == to)
        return;
    // Stable: towards the front it goes behind the sprites of its new depth, towards the back in front.
    LeaveDepth(place, from);
    LeaveRun(place);
    Place before = to < from ? BehindDepth(to) : FrontOf(to);
    myVisible.splice(before, myVisible, place);
    listing->second.z = to;
    EnterDepth(place, to);
    JoinRun(place);
}

void CSpriteLayer::InvalidateFromZ(int z)
{
    tarn_assert(!IsEmpty());
    Invalidate();
    if (myVisible.empty())
        return;
    if (myRepeats > 0)
        ForgetPeeledRun();
    // The list is in depth order, so the run holds only sprites up to depth z, or the walk ends at once.
    for (Place i = myRunEnd; i != myVisible.end() && (*i)->GetZ() <= z; ++i)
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
    if (myRepeats > 0)
        ForgetPeeledRun();
    bool found = InRun(sprite);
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
        ListingPlace listing;
        CSprite* inFront;
        Place place = PeelTo(sprite, listing, inFront);
        CSprite* remembered = inFront ? inFront : sprite;
        if (place != myVisible.end())
            Erase(place, listing);
        Raise(remembered->GetZ());
    }
    myHiddenPlaces.emplace(sprite, myHidden.insert(myHidden.end(), sprite));
}

void CSpriteLayer::ShowSprite(CSprite* sprite)
{
    Invalidate();
    std::pair<HiddenPlace, HiddenPlace> range = myHiddenPlaces.equal_range(sprite);
    if (range.first == range.second)
        return;
    HiddenPlace hidden = range.first;
    if (std::next(range.first) != range.second)
    {
        // Hidden more than once: the first in the hidden list leaves.
        Place first = std::find(myHidden.begin(), myHidden.end(), sprite);
        while (hidden->second != first)
            ++hidden;
    }
    myHidden.erase(hidden->second);
    myHiddenPlaces.erase(hidden);
    InsertByZ(sprite);
}

void CSpriteLayer::ForgetHiddenSprite(CSprite* sprite)
{
    std::pair<HiddenPlace, HiddenPlace> range = myHiddenPlaces.equal_range(sprite);
    for (HiddenPlace i = range.first; i != range.second; ++i)
        myHidden.erase(i->second);
    myHiddenPlaces.erase(range.first, range.second);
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
