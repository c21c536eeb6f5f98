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

CSpriteLayer::Listing& CSpriteLayer::ListingAt(Place place)
{
    Listing& front = myListings.find(*place)->second;
    if (front.place == place)
        return front;
    std::vector<Listing>& more = *More(*place);
    return *std::find_if(more.begin(), more.end(), [place](const Listing& l) { return l.place == place; });
}

// With no sprite listed twice the mark is the sprite's own; else it is the entry's, as a sprite's mark
// would not say which of its entries the run reached.
bool CSpriteLayer::InRun(Place place)
{
    return (myRepeats == 0 ? (*place)->myPeeledRun : ListingAt(place).run) == myRun;
}

bool CSpriteLayer::FrontInRun(const CSprite* sprite)
{
    if (myRepeats == 0)
        return sprite->myPeeledRun == myRun;
    ListingPlace listing = myListings.find(sprite);
    return listing != myListings.end() && listing->second.run == myRun;
}

void CSpriteLayer::Mark(Place place, unsigned long long run)
{
    if (myRepeats == 0)
        (*place)->myPeeledRun = run;
    else
        ListingAt(place).run = run;
}

void CSpriteLayer::PeelAt(Place place)
{
    Peel(*place);
    if (place == myRunEnd && (*place)->myDrawState == 2)
    {
        Mark(place, myRun);
        ++myRunEnd;
    }
}

void CSpriteLayer::PeelBefore(Place place)
{
    if (place == myVisible.begin() || InRun(std::prev(place)))
        return;
    for (Place i = myRunEnd; i != place && i != myVisible.end(); ++i)
        PeelAt(i);
}

void CSpriteLayer::JoinRun(Place place)
{
    Mark(place, 0);
    Place next = std::next(place);
    const bool reached = next == myRunEnd || (next != myVisible.end() && InRun(next));
    if (!reached)
        return;
    if ((*place)->myDrawState == 2)
        Mark(place, myRun);
    else if (next == myRunEnd)
        myRunEnd = place; // the run ends in front of it
    else
        ForgetPeeledRun(); // it splits the run: count again from the front
}

void CSpriteLayer::LeaveRun(Place place)
{
    if (place == myRunEnd)
        ++myRunEnd;
    Mark(place, 0);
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

void CSpriteLayer::EnterDepth(Place first, Place last, int z)
{
    std::map<int, Depth>::iterator d = myDepths.find(z);
    if (d == myDepths.end())
        myDepths.emplace(z, Depth{first, last});
    else if (std::next(last) == d->second.front)
        d->second.front = first;
    else
        d->second.back = last;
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
    listing = myListings.find(sprite);
    return listing == myListings.end() ? myVisible.end() : listing->second.place;
}

std::vector<CSpriteLayer::Listing>* CSpriteLayer::More(const CSprite* sprite)
{
    if (myRepeats == 0)
        return nullptr;
    std::unordered_map<const CSprite*, std::vector<Listing>>::iterator more = myMore.find(sprite);
    return more == myMore.end() ? nullptr : &more->second;
}

CSpriteLayer::Place CSpriteLayer::List(Place before, CSprite* sprite, int z)
{
    Place placed = myVisible.insert(before, sprite);
    const Listing fresh{placed, z, 0};
    std::pair<ListingPlace, bool> added = myListings.emplace(sprite, fresh);
    if (!added.second)
    {
        // At the front of its depth: behind the sprite's entries of lower depths, in front of the rest.
        Listing& front = added.first->second;
        std::vector<Listing>& more = myMore[sprite];
        if (front.z >= z)
        {
            more.insert(more.begin(), front);
            front = fresh;
        }
        else
            more.insert(std::find_if(more.begin(), more.end(), [z](const Listing& l) { return l.z >= z; }),
                        fresh);
        // The sprites' marks no longer say which entry the run reached: the entries' own count from now.
        if (++myRepeats == 1)
            ForgetPeeledRun();
    }
    EnterDepth(placed, placed, z);
    JoinRun(placed);
    return placed;
}

void CSpriteLayer::EraseFront(ListingPlace listing)
{
    const Listing front = listing->second;
    LeaveDepth(front.place, front.z);
    LeaveRun(front.place);
    myVisible.erase(front.place);
    std::vector<Listing>* more = More(listing->first);
    if (!more)
    {
        myListings.erase(listing);
        return;
    }
    listing->second = more->front();
    more->erase(more->begin());
    if (more->empty())
        myMore.erase(listing->first);
    if (--myRepeats == 0)
        ForgetPeeledRun(); // the sprites' marks count again, from a new run
}

void CSpriteLayer::MoveListings(ListingPlace listing, int to)
{
    const int from = listing->second.z;
    // Out of the list one by one, so that no depth is left pointing at an entry that goes.
    std::list<CSprite*> moving;
    auto takeOut = [&](Listing& l)
    {
        LeaveDepth(l.place, from);
        LeaveRun(l.place);
        moving.splice(moving.end(), myVisible, l.place);
        l.z = to;
    };
    takeOut(listing->second);
    if (std::vector<Listing>* more = More(listing->first))
        for (Listing& l : *more)
            takeOut(l);
    // Stable: towards the front they go behind the sprites of their new depth, towards the back in front.
    Place before = to < from ? BehindDepth(to) : FrontOf(to);
    Place first = moving.begin(), last = std::prev(moving.end());
    myVisible.splice(before, moving);
    EnterDepth(first, last, to);
    // From the back, so that each entry finds the one behind it already counted.
    for (Place i = last;; --i)
    {
        JoinRun(i);
        if (i == first)
            break;
    }
}

void CSpriteLayer::Reindex()
{
    myDepths.clear();
    myListings.clear();
    myMore.clear();
    myRepeats = 0;
    for (Place i = myVisible.begin(); i != myVisible.end(); ++i)
    {
        const int z = (*i)->GetZ();
        if (!myListings.emplace(*i, Listing{i, z, 0}).second)
        {
            myMore[*i].push_back(Listing{i, z, 0});
            ++myRepeats;
        }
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
        EraseFront(listing);
}

void CSpriteLayer::SortByZ()
{
    myVisible.sort([](const CSprite* a, const CSprite* b) { return a->GetZ() < b->GetZ(); });
    Reindex();
    ForgetPeeledRun();
}

void CSpriteLayer::SortOneByZ(CSprite* sprite)
{
    ListingPlace listing = myListings.find(sprite);
    if (listing == myListings.end())
        return;
    const int from = listing->second.z, to = sprite->GetZ();
    // Entries of one sprite at several depths (its depth changed where this layer did not see it): the
    // whole sort puts them in order.
    if (std::vector<Listing>* more = More(sprite))
        for (const Listing& l : *more)
            if (l.z != from)
            {
                SortByZ();
                return;
            }
    if (from != to)
        MoveListings(listing, to);
}

void CSpriteLayer::InvalidateFromZ(int z)
{
    tarn_assert(!IsEmpty());
    Invalidate();
    if (myVisible.empty())
        return;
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
    bool found = FrontInRun(sprite);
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
            EraseFront(listing);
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
