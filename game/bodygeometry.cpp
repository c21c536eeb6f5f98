/*
 * Finds the end points of bodies and the offsets between them, and builds body listeners. Both
 * ends lie half the height from the centre along the body's turned axis. The grip functions
 * subtract such points, now or one step ahead.
 */
#include "game/bodygeometry.h"

#include "game/cbodygfx.h"
#include "game/gamefiles.h"
#include "game/gamestate.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/physics/body.h"

namespace tarn
{

namespace
{

// The lower end of a body of that height at that place and rotation.
CVector2 LowerEndAt(const CVector2& position, float rotation, float height)
{
    // With y down, +height/2 is the lower end: a bar 7.5 high at rotation 0 ends 3.75 below its
    // position.
    CVector2 end(0.0f, height / 2.0f);
    end.Rotate(rotation);
    return position + end;
}

} // namespace

CVector2 UpperEnd(const Body* body)
{
    CVector2 end(0.0f, -body->size.y / 2.0f);
    end.Rotate(body->rotation);
    return body->position + end;
}

CVector2 LowerEnd(const Body* body)
{
    return LowerEndAt(body->position, body->rotation, body->size.y);
}

CVector2 GripOffset(const Body* bar, const Body* body)
{
    return LowerEnd(bar) - body->position;
}

CVector2 PredictedGripOffset(const Body* bar, const Body* body)
{
    // The body's own rotation plays no part, as the offset is measured from its centre.
    const CVector2 barEnd = LowerEndAt(bar->position + kStepLength * bar->velocity,
                                       bar->rotation + kStepLength * bar->angularVelocity, bar->size.y);
    return barEnd - (body->position + kStepLength * body->velocity);
}

CVector2 BarEndMotion(const Body* bar)
{
    // The position is held still, so without angular velocity the result is zero.
    const CVector2 turned =
        LowerEndAt(bar->position, bar->rotation + kStepLength * bar->angularVelocity, bar->size.y);
    return turned - LowerEnd(bar);
}

IBodyListener* CreateBodyGfx(Body* body, int index)
{
    CSmartPtr<CSprite> sprite;
    const std::string file = BodySpriteFile(index);
    // Without a file name the sprite stays null.
    if (!file.empty())
        sprite = CSpriteFactory::GetSingletonPtr()->Load(file);
    return NewBodyGfx(body, sprite);
}

CBodyGfx* NewBodyGfx(Body* body, const CSmartPtr<CSprite>& sprite)
{
    CBodyGfx* gfx = new CBodyGfx(sprite);
    if (body)
        gfx->SetShape(body->shape);
    gfx->SetBody(body);
    return gfx;
}

} // namespace tarn
