/*
 * Keeps a sprite on its body and forwards the body's impulses. OnMove stores the pose and
 * UpdateSprite applies it. DrawInto uses the same stored pose, so the body itself is not read.
 */
#include "game/cbodygfx.h"

#include "game/cworldtoscreen.h"
#include "game/icollisionlistener.h"
#include "tarn/gfx/csprite.h"

namespace tarn
{

CBodyGfx::CBodyGfx(const CSmartPtr<CSprite>& sprite)
    : mySprite(sprite), myRotation(1.0f), myShape(0), myCollisionListener(nullptr), myBody(nullptr)
{
}

CBodyGfx::~CBodyGfx() {}

void CBodyGfx::OnMove(const CVector2& position, float rotation, const CVector2& size)
{
    (void)size;
    // The comparison is exact: a body at rest costs no sprite work.
    if (position.x == myPosition.x && position.y == myPosition.y && rotation == myRotation)
        return;
    myPosition = position;
    myRotation = rotation;
    UpdateSprite();
}

void CBodyGfx::OnContact(CollisionPair* pair)
{
    (void)pair;
}

void CBodyGfx::OnImpulse(float impulse, Body* other)
{
    // myBody is what SetBody stored, null before that call.
    if (myCollisionListener)
        myCollisionListener->OnCollision(impulse, myBody, other);
}

void CBodyGfx::Serialize(CXmlFileSys* filesys)
{
    (void)filesys;
}

void CBodyGfx::UpdateSprite()
{
    const CPoint p = CWorldToScreen::GetSingletonPtr()->ToScreen(myPosition);
    if (mySprite.IsNull())
        return;
    mySprite->RotateAroundCenter(myRotation);
    mySprite->MoveCenterTo(p.x, p.y);
}

void CBodyGfx::DrawInto(const CSmartPtr<CSprite>& target)
{
    // Applied again here, as OnMove skips unchanged poses.
    UpdateSprite();
    if (mySprite.IsValid() && target.IsValid())
        mySprite->Draw(target.Get());
}

} // namespace tarn
