/*
 * Moves the performer's bodies as one and takes them out of the game. TearDown paints them on the
 * backdrop, then removes the joints, then the bodies. It leaves the pointers null, so a second
 * call finds nothing to remove.
 */
#include "game/cragdoll.h"

#include "game/cbodygfx.h"
#include "game/gamestate.h"
#include "tarn/gfx/csprite.h"
#include "tarn/physics/body.h"
#include "tarn/physics/joint.h"

namespace tarn
{

CRagdoll::CRagdoll() : legs(nullptr), torso(nullptr), arms(nullptr), head(nullptr), joints(3, nullptr) {}

void CRagdoll::Translate(const CVector2& d)
{
    for (Body* body : {legs, torso, arms, head})
        if (body)
            body->position += d;
}

void CRagdoll::TearDown()
{
    CGameState& game = GetGameState();

    // The performer stays on the backdrop in its last pose.
    for (Body* body : {legs, torso, head, arms})
    {
        if (!body)
            continue;
        if (CBodyGfx* gfx = dynamic_cast<CBodyGfx*>(body->listener))
        {
            gfx->DrawInto(game.background);
            gfx->SetCollisionListener(nullptr);
        }
    }
    if (game.background.IsValid())
    {
        game.background->MoveTo(1, 1);
        game.background->MoveTo(0, 0);
    }

    for (Joint*& joint : joints)
    {
        if (!joint)
            continue;
        // The joints go while their bodies still exist.
        game.world.RemoveJoint(joint);
        delete joint;
        joint = nullptr;
    }

    // Removing the arms deletes a grip joint that still holds them.
    if (arms && game.grip && (game.grip->GetBody1() == arms || game.grip->GetBody2() == arms))
        game.grip = nullptr;
    // All the bodies leave the world before one is deleted, so it never holds a freed one.
    for (Body* body : {arms, legs, torso, head})
        if (body)
            game.world.RemoveBody(body);
    for (Body** body : {&arms, &legs, &torso, &head})
    {
        // Deleting a null pointer does nothing, so missing parts need no check.
        delete *body;
        *body = nullptr;
    }
}

} // namespace tarn
