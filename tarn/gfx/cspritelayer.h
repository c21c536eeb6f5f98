// CSpriteLayer: sprites in depth order, redrawn by the painter's method with saved backgrounds. Before a
// sprite changes, the layer peels off, front to back, the sprites in front of it and the sprite itself
// (each puts back the target's pixels it covered) and raises its redraw threshold to that depth; its
// redraw (CSprite::Redraw) then draws, back to front, every sprite from the threshold forward that was
// peeled. A layer is itself a sprite, so layers nest.
//
//     layer.SetTarget(&canvas);      // before any sprite joins: every list operation peels onto it
//     sprite->SetLayer(&layer);
//     layer.Redraw(&canvas);         // draws what changed
//
// The visible list runs from the front-most (lowest Z) to the back-most; among equal Z the newer sprite
// is in front. The layer owns neither its sprites nor its target; a destroyed layer leaves its sprites
// (visible and hidden) without a layer.
//
// Every walk peels from the front, so between two draws the sprites peeled form a run from the front,
// and peeling one of them again changes nothing until it is drawn (RestoreIfOverlapping answers at once
// for a peeled sprite). The layer keeps where that run ends and marks its sprites with the run's
// number: a change of a sprite in the run needs no walk, and a change of one behind it walks on from the
// run's end, so a frame in which n sprites move walks the list about once, not n times. A drawn sprite
// ends the run (CSprite::Redraw); a re-sort of the whole list does too.
//
// The layer also keeps where each depth begins and ends in the visible list, and where each sprite is
// listed, so a sprite that changes depth moves straight to the place a stable sort gives it (SortOneByZ),
// and a sprite that is added, shown, hidden or removed finds its place without a walk. The depths are
// those the sprites had when they were listed: a sprite changes depth through CSprite::SetZ. A sprite may
// be listed more than once (AddSprite does not search); its entries keep their order, move together and
// leave from the front. While the layer lists any sprite more than once, the run's marks are kept by
// entry rather than by sprite.
#pragma once

#include "tarn/gfx/csprite.h"

#include <list>
#include <map>
#include <unordered_map>
#include <vector>

namespace tarn
{

class CSpriteLayer : public CSprite
{
public:
    CSpriteLayer();
    ~CSpriteLayer() override;

    int GetSpriteType() const override { return 1; }
    bool IsEmpty() const override { return myVisible.empty(); }
    // Redraws, back to front, the peeled sprites from the threshold forward onto the target.
    bool Redraw(CSprite* target) override;

    virtual void AddSprite(CSprite* sprite);
    virtual void RemoveSprite(CSprite* sprite);
    // Stable sort by ascending Z.
    virtual void SortByZ();
    // Peels every sprite up to depth z; the threshold reaches z.
    virtual void InvalidateFromZ(int z);
    // A member's coming change: peels it and the sprites in front of it.
    virtual void AddDirty(CSprite* sprite);
    virtual void SetTarget(CSprite* target) { myTarget = target; }
    virtual CSprite* GetTarget() const { return myTarget; }
    virtual void HideSprite(CSprite* sprite);
    virtual void ShowSprite(CSprite* sprite);

    // The sprite, whose depth has just changed, moves to where a stable sort by depth puts it.
    void SortOneByZ(CSprite* sprite);
    // A hidden sprite that is destroyed leaves the hidden list.
    void ForgetHiddenSprite(CSprite* sprite);
    // Starts a new, empty run of peeled sprites at the front.
    void ForgetPeeledRun();
    const std::list<CSprite*>& GetVisibleSprites() const { return myVisible; }
    const std::list<CSprite*>& GetHiddenSprites() const { return myHidden; }
    long long GetThreshold() const { return myThreshold; }

protected:
    typedef std::list<CSprite*>::iterator Place;
    // The front-most and the back-most place of one depth in the visible list.
    struct Depth
    {
        Place front;
        Place back;
    };
    // One entry of the visible list: its place, the depth it is listed at and, while the layer lists a
    // sprite more than once, the run of peeled sprites it was last counted in (0: none).
    struct Listing
    {
        Place place;
        int z;
        unsigned long long run;
    };
    typedef std::unordered_map<const CSprite*, Listing>::iterator ListingPlace;
    typedef std::unordered_multimap<const CSprite*, Place>::iterator HiddenPlace;

    void Peel(CSprite* sprite) { sprite->RestoreIfOverlapping(myTarget); }
    // Peels the sprite at the place; one that is now peeled and stands at the run's end joins the run.
    void PeelAt(Place place);
    // Peels every sprite in front of the place that the run has not reached.
    void PeelBefore(Place place);
    // Whether the entry at the place stands in the run.
    bool InRun(Place place);
    // Whether the front-most entry of the sprite stands in the run.
    bool FrontInRun(const CSprite* sprite);
    // Counts the entry at the place in the given run (0: in none).
    void Mark(Place place, unsigned long long run);
    // The listing of the entry at the place.
    Listing& ListingAt(Place place);
    void Raise(int z) { myThreshold = std::max(myThreshold, static_cast<long long>(z)); }
    // Inserts in front of the first sprite of equal or greater Z, peeling those passed.
    void InsertByZ(CSprite* sprite);
    // Peels from the front up to and including the sprite, which is to leave the list; answers the place
    // of its front-most entry (end when not listed), its listing and the sprite just in front of it (null
    // when it is the front-most).
    Place PeelTo(CSprite* sprite, ListingPlace& listing, CSprite*& inFront);
    // The place of the front-most entry of the sprite and its listing; end when it is not listed.
    Place Find(const CSprite* sprite, ListingPlace& listing);
    // The entries of the sprite behind its front-most, in list order; null when it has none.
    std::vector<Listing>* More(const CSprite* sprite);
    // The place of the first sprite listed at depth z or deeper, and of the first listed deeper than z.
    Place FrontOf(int z);
    Place BehindDepth(int z);
    // The entries from first to last, side by side, join the front or the back of depth z, or leave it.
    void EnterDepth(Place first, Place last, int z);
    void LeaveDepth(Place place, int z);
    // The entry just placed joins the run when the run reaches past it and it is peeled.
    void JoinRun(Place place);
    // The place is about to leave or move: the run's end moves off it, and its mark goes.
    void LeaveRun(Place place);
    // Lists the sprite at the front of depth z, in front of the place.
    Place List(Place before, CSprite* sprite, int z);
    // Takes the sprite's front-most entry out of the list.
    void EraseFront(ListingPlace listing);
    // Moves every entry of the sprite, all listed at one depth, to where a stable sort by its new depth
    // puts them.
    void MoveListings(ListingPlace listing, int to);
    // Makes the depths and the listings anew from the visible list.
    void Reindex();

    std::list<CSprite*> myHidden;
    std::list<CSprite*> myVisible;
    CSprite* myTarget;
    // Wider than a depth: after a draw it lies one below the front-most depth redrawn, also below INT_MIN.
    long long myThreshold;
    // The run of peeled sprites: from the front up to (not including) myRunEnd, each marked with myRun.
    Place myRunEnd;
    unsigned long long myRun;
    std::map<int, Depth> myDepths;
    // The front-most entry of each sprite, and the others of the sprites listed more than once.
    std::unordered_map<const CSprite*, Listing> myListings;
    std::unordered_map<const CSprite*, std::vector<Listing>> myMore;
    // Entries of sprites listed more than once, beyond the first of each.
    size_t myRepeats;
    std::unordered_multimap<const CSprite*, Place> myHiddenPlaces;
};

} // namespace tarn
