// CBodyGfx: the listener of a game body. After every step it keeps the body's sprite on the body
// (centre on the body's pixel, CWorldToScreen, turned with it) and passes every impulse report on to a
// collision listener together with the body. Without a sprite it only records and forwards.
//
//     CBodyGfx* gfx = new CBodyGfx(sprite);   // holds one reference to the sprite (may be null)
//     gfx->SetShape(body->shape);  gfx->SetBody(body);
//     body->listener = gfx;                   // the body owns it and deletes it with itself
//     gfx->DrawInto(background);              // paints the sprite in its last pose into another sprite
//
// Neither the body nor the collision listener is owned.
#pragma once

#include "tarn/physics/ibodylistener.h"
#include "tarn/utils/math/cvector2.h"
#include "tarn/utils/smartptr/csmartptr.h"

namespace tarn
{

class CSprite;
class ICollisionListener;

class CBodyGfx : public IBodyListener
{
public:
    explicit CBodyGfx(const CSmartPtr<CSprite>& sprite);
    ~CBodyGfx() override;

    void SetShape(int shape) { myShape = shape; }
    int GetShape() const { return myShape; }
    void SetBody(Body* body) { myBody = body; }
    Body* GetBody() { return myBody; }
    void SetCollisionListener(ICollisionListener* listener) { myCollisionListener = listener; }
    ICollisionListener* GetCollisionListener() const { return myCollisionListener; }
    const CSmartPtr<CSprite>& GetSprite() const { return mySprite; }

    // Records and places the sprite only when the position or rotation changed; the size is not used.
    void OnMove(const CVector2& position, float rotation, const CVector2& size) override;
    void OnContact(CollisionPair* pair) override;
    // OnCollision(impulse, body, other) on the collision listener when there is one.
    void OnImpulse(float impulse, Body* other) override;
    // Nothing: the body's "Gfx" element of a scene file stays empty.
    void Serialize(CXmlFileSys* filesys) override;

    // Turns the sprite to the recorded rotation (radians) and puts its centre on the recorded
    // position's pixel.
    void UpdateSprite();
    // UpdateSprite, then draws the sprite into the target when there is a sprite.
    void DrawInto(const CSmartPtr<CSprite>& target);

private:
    CSmartPtr<CSprite> mySprite;
    CVector2 myPosition;
    float myRotation; // 1.0 at first, so a body at rest at rotation 0 is placed by its first report
    int myShape;
    ICollisionListener* myCollisionListener;
    Body* myBody;
};

} // namespace tarn
