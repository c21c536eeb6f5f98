/*
 * Paints the layer's sprites onto the screen image, either the changed ones or all of them. Update
 * fetches the screen anew each time and picks the pass. Both passes walk the visible list from its
 * back, where the largest Z lies, to its front, so nearer sprites land on top. They share
 * myThreshold, the largest Z still to be drawn.
 */
#include "tarn/gfx/cscreenlayer.h"

#include "tarn/debug/cassert.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{
namespace
{

// The target sprite over the screen image. The screen image belongs to the gfx task, so the sprite never
// frees it: not when it takes a new screen, nor when it dies, whatever the facade's screen is by then.
class CScreenSprite : public CSprite
{
public:
    explicit CScreenSprite(IPixel* screen) : CSprite(screen) {}
    void SetImage(IPixel* image) override
    {
        myPixelData = myBaseImage = image;
        if (image)
            myImageRect = CRect(myImageRect.x, myImageRect.y, image->GetWidth(), image->GetHeight());
    }
    ~CScreenSprite() override
    {
        // The pointers are cleared here because CSprite's destructor runs next and would free a
        // screen image that is no longer the facade's current one.
        if (myPixelData == myBaseImage)
            myBaseImage = nullptr;
        myPixelData = nullptr;
    }
};

} // namespace

CScreenLayer::CScreenLayer()
    : myRedrawAll(false), myScreen(Gfx::GetScreen()), myScreenSprite(new CScreenSprite(myScreen))
{
    myTarget = myScreenSprite.get();
}

CScreenLayer::~CScreenLayer()
{
    // The sprites forget the layer before the target goes.
    std::list<CSprite*> visible = myVisible;
    for (CSprite* s : visible)
        s->SetLayer(nullptr);
    myVisible.clear();
    Reindex();
}

void CScreenLayer::MarkScreenDirty()
{
    if (myScreen)
        myScreen->AddDirtyRect(myScreen->GetImageRect());
}

void CScreenLayer::RemoveSprite(CSprite* sprite)
{
    MarkScreenDirty();
    CSpriteLayer::RemoveSprite(sprite);
}

void CScreenLayer::HideSprite(CSprite* sprite)
{
    tarn_assert(sprite);
    tarn_assert(myScreen);
    MarkScreenDirty();
    CSpriteLayer::HideSprite(sprite);
}

void CScreenLayer::RedrawReporting(CSprite* sprite, CSprite* target)
{
    // The rectangles are read before the redraw, which overwrites the old place with the new one
    // and clears the changed mark.
    const int dirty = sprite->GetDirtyState();
    for (int i = 0; i < dirty; ++i)
        myScreen->AddDirtyRect(sprite->GetDrawRect(i));
    sprite->Redraw(target);
}

bool CScreenLayer::DrawDirty(CSprite* target)
{
    tarn_assert(myTarget == target);
    if (!myScreen || myVisible.empty() || myThreshold < myVisible.front()->GetZ())
        return false;
    for (std::list<CSprite*>::reverse_iterator i = myVisible.rbegin(); i != myVisible.rend(); ++i)
    {
        if ((*i)->GetZ() > myThreshold)
            continue;
        RedrawReporting(*i, target);
        myThreshold = (*i)->GetZ();
    }
    // One below the last Z drawn: after sprites at 100 and 40 it is 39, so the next pass ends at
    // the check above unless the threshold is raised.
    --myThreshold;
    return true;
}

bool CScreenLayer::DrawAll(CSprite* target)
{
    tarn_assert(myTarget == target);
    *GetLogger() << "drawing all" << std::endl;
    if (!myScreen || myVisible.empty())
        return false;
    AddDirty(myVisible.back());
    for (std::list<CSprite*>::reverse_iterator i = myVisible.rbegin(); i != myVisible.rend(); ++i)
    {
        RedrawReporting(*i, target);
        myThreshold = (*i)->GetZ();
    }
    --myThreshold;
    return true;
}

void CScreenLayer::Update()
{
    myScreen = Gfx::GetScreen();
    if (!myScreen)
        return;
    if (myTarget->GetRect() != myScreen->GetImageRect() || myRedrawAll)
    {
        myRedrawAll = false;
        // SetImage takes over just the size, so SetRect follows to match the position too;
        // otherwise the comparison above could fail again on the next update.
        myTarget->SetImage(myScreen);
        myTarget->SetRect(myScreen->GetImageRect());
        DrawAll(myTarget);
        return;
    }
    DrawDirty(myTarget);
}

} // namespace tarn
