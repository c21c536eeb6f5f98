/*
 * Turns mouse events into moves of the owned target. A press stores the offset between target and
 * pointer, which OnMove adds to each pointer position until the release. Position queries are
 * passed on to the target.
 */
#include "tarn/gfx/cdraghandlesprite.h"

#include "tarn/inputdevice/cmouse.h"

namespace tarn
{

namespace
{

const int kLeftButton = 1;

} // namespace

CDragHandleSprite::CDragHandleSprite() : myDragging(false), myGrabX(0), myGrabY(0), myEnabled(false) {}

CDragHandleSprite::CDragHandleSprite(CSprite* target)
    : myTarget(target), myDragging(false), myGrabX(0), myGrabY(0), myEnabled(true)
{
    CMouse::GetSingletonPtr()->AddListener(this);
}

CDragHandleSprite::~CDragHandleSprite()
{
    // Only the constructor that takes a target sets this flag, and it is also the one that
    // registers.
    if (myEnabled)
        CMouse::GetSingletonPtr()->RemoveEveryOccurrence(this);
    myTarget.reset();
}

int CDragHandleSprite::GetZ() const
{
    return myTarget ? myTarget->GetZ() : 0;
}

CRect CDragHandleSprite::GetRect() const
{
    return myTarget ? myTarget->GetRect() : CRect();
}

CRect CDragHandleSprite::GetRect()
{
    // The cast selects the const overload; without it this method would call itself forever.
    return static_cast<const CDragHandleSprite*>(this)->GetRect();
}

int CDragHandleSprite::GetZ()
{
    return static_cast<const CDragHandleSprite*>(this)->GetZ();
}

void CDragHandleSprite::OnMove(int x, int y)
{
    if (myDragging && myTarget)
        myTarget->MoveTo(x + myGrabX, y + myGrabY);
}

void CDragHandleSprite::OnButtonDown(int button)
{
    if (!myEnabled || button != kLeftButton || !myTarget)
        return;
    CMouse* mouse = CMouse::GetSingletonPtr();
    // A target at 100 pressed at 130 stores -30, so a move to 150 puts it at 120.
    myGrabX = myTarget->GetX() - mouse->GetX();
    myGrabY = myTarget->GetY() - mouse->GetY();
    // Listed once, however many presses come before a release.
    if (!myDragging)
        mouse->AddGlobalListener(this);
    myDragging = true;
}

void CDragHandleSprite::OnButtonUp(int button)
{
    if (!myEnabled || button != kLeftButton)
        return;
    myDragging = false;
    CMouse::GetSingletonPtr()->RemoveGlobalListener(this);
}

} // namespace tarn
