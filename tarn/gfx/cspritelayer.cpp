#include "tarn/gfx/cspritelayer.h"

#include "tarn/debug/cassert.h"

#include <algorithm>

namespace tarn
{

CSpriteLayer::CSpriteLayer() : myTarget(nullptr), myThreshold(0) {}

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

void CSpriteLayer::InsertByZ(CSprite* sprite)
{
    std::list<CSprite*>::iterator i = myVisible.begin();
    for (; i != myVisible.end() && (*i)->GetZ() < sprite->GetZ(); ++i)
        Peel(*i);
    myVisible.insert(i, sprite);
    Raise(sprite->GetZ());
}

std::list<CSprite*>::iterator CSpriteLayer::PeelTo(CSprite* sprite, CSprite*& inFront)
{
    inFront = nullptr;
    std::list<CSprite*>::iterator i = myVisible.begin();
    for (; i != myVisible.end(); ++i)
    {
        Peel(*i);
        if (*i == sprite)
            break;
        inFront = *i;
    }
    return i;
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
    std::list<CSprite*>::iterator place = PeelTo(sprite, inFront);
    if (inFront)
        Raise(inFront->GetZ());
    if (place != myVisible.end())
        myVisible.erase(place);
}

void CSpriteLayer::SortByZ()
{
    myVisible.sort([](const CSprite* a, const CSprite* b) { return a->GetZ() < b->GetZ(); });
}

void CSpriteLayer::InvalidateFromZ(int z)
{
    tarn_assert(!IsEmpty());
    Invalidate();
    if (myVisible.empty())
        return;
    for (CSprite* s : myVisible)
    {
        if (s->GetZ() > z)
            break;
        Peel(s);
    }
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
    CSprite* inFront;
    if (PeelTo(sprite, inFront) == myVisible.end())
        myThreshold = myVisible.back()->GetZ();
    else
        Raise(sprite->GetZ());
}

void CSpriteLayer::HideSprite(CSprite* sprite)
{
    tarn_assert(!IsEmpty());
    Invalidate();
    if (!myVisible.empty())
    {
        CSprite* inFront;
        std::list<CSprite*>::iterator place = PeelTo(sprite, inFront);
        CSprite* remembered = inFront ? inFront : sprite;
        if (place != myVisible.end())
            myVisible.erase(place);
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
