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
#pragma once

#include "tarn/gfx/csprite.h"

#include <list>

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

    // A hidden sprite that is destroyed leaves the hidden list.
    void ForgetHiddenSprite(CSprite* sprite);
    const std::list<CSprite*>& GetVisibleSprites() const { return myVisible; }
    const std::list<CSprite*>& GetHiddenSprites() const { return myHidden; }
    int GetThreshold() const { return myThreshold; }

protected:
    void Peel(CSprite* sprite) { sprite->RestoreIfOverlapping(myTarget); }
    void Raise(int z) { myThreshold = std::max(myThreshold, z); }
    // Inserts in front of the first sprite of equal or greater Z, peeling those passed.
    void InsertByZ(CSprite* sprite);
    // Peels from the front up to and including the sprite; answers its place (end when not listed) and
    // the sprite just in front of it (null when it is the front-most).
    std::list<CSprite*>::iterator PeelTo(CSprite* sprite, CSprite*& inFront);

    std::list<CSprite*> myHidden;
    std::list<CSprite*> myVisible;
    CSprite* myTarget;
    int myThreshold;
};

} // namespace tarn
