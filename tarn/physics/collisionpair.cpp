#include "tarn/physics/collisionpair.h"

#include "tarn/physics/body.h"
#include "tarn/physics/findcontacts.h"
#include "tarn/physics/ibodylistener.h"

#include <functional>

namespace tarn
{

namespace
{

// Moves the two bodies apart by impulse P applied at the arms rA and rB.
inline void ApplyImpulse(Body* a, Body* b, const CVector2& rA, const CVector2& rB, const CVector2& P)
{
    a->velocity -= a->invMass * P;
    a->angularVelocity -= a->invInertia * Cross(rA, P);
    b->velocity += b->invMass * P;
    b->angularVelocity += b->invInertia * Cross(rB, P);
}

// 1 / (mA + mB + iA (rA.rA - (rA.n)^2) + iB (rB.rB - (rB.n)^2)): the inverse effective mass along n,
// 0 where there is nothing to move.
inline float EffectiveMass(const Body* a, const Body* b, const CVector2& rA, const CVector2& rB,
                           const CVector2& n)
{
    const float rnA = Dot(rA, n);
    const float rnB = Dot(rB, n);
    const float k = a->invMass + b->invMass + a->invInertia * (Dot(rA, rA) - rnA * rnA) +
                    b->invInertia * (Dot(rB, rB) - rnB * rnB);
    return k > 0.0f ? 1.0f / k : 0.0f;
}

inline CVector2 Tangent(const CVector2& n)
{
    return Cross(n, 1.0f);
}

} // namespace

CollisionPair::CollisionPair(Body* a, Body* b) : count(0), impulseReported(false), friction(0.0f), mySearch(0)
{
    if (std::less<Body*>()(a, b))
    {
        body1 = a;
        body2 = b;
    }
    else
    {
        body1 = b;
        body2 = a;
    }
    const float reach = body1->GetBoundingRadius() + body2->GetBoundingRadius();
    if ((body2->position - body1->position).LengthSquared() <= reach * reach)
    {
        count = FindContacts(contacts, body1, body2);
        friction = Sqrt(body1->friction * body2->friction);
    }
}

bool CollisionPair::operator<(const CollisionPair& other) const
{
    std::less<Body*> less;
    if (less(body1, other.body1))
        return true;
    if (less(other.body1, body1))
        return false;
    return less(body2, other.body2);
}

void CollisionPair::MergeContacts(const ContactPoint* fresh, int freshCount)
{
    ContactPoint merged[kMaxContacts];
    for (int i = 0; i < freshCount; ++i)
    {
        merged[i] = fresh[i];
        for (int j = 0; j < count; ++j)
        {
            if (contacts[j].feature == fresh[i].feature)
            {
                merged[i].normalImpulse = contacts[j].normalImpulse;
                merged[i].tangentImpulse = contacts[j].tangentImpulse;
                merged[i].biasImpulse = contacts[j].biasImpulse;
                break;
            }
        }
    }
    for (int i = 0; i < freshCount; ++i)
        contacts[i] = merged[i];
    count = freshCount;
}

void CollisionPair::Prepare(float inv_dt)
{
    for (int i = 0; i < count; ++i)
    {
        ContactPoint& c = contacts[i];
        const CVector2 rA = c.position - body1->position;
        const CVector2 rB = c.position - body2->position;
        const CVector2 t = Tangent(c.normal);
        c.normalMass = EffectiveMass(body1, body2, rA, rB, c.normal);
        c.tangentMass = EffectiveMass(body1, body2, rA, rB, t);
        c.bias = -kBiasFactor * inv_dt * Min(0.0f, c.separation + kAllowedPenetration);

        // Warm start: last step's impulses for the contacts that persist.
        const CVector2 P = c.normalImpulse * c.normal + c.tangentImpulse * t;
        ApplyImpulse(body1, body2, rA, rB, P);
    }
    impulseReported = false;
}

void CollisionPair::Solve()
{
    Body* a = body1;
    Body* b = body2;
    for (int i = 0; i < count; ++i)
    {
        ContactPoint& c = contacts[i];
        c.offset1 = c.position - a->position;
        c.offset2 = c.position - b->position;
        const CVector2& rA = c.offset1;
        const CVector2& rB = c.offset2;

        // Normal impulse: stop the approach along the normal; the sum never pulls.
        CVector2 dv = b->velocity + Cross(b->angularVelocity, rB) - a->velocity - Cross(a->angularVelocity, rA);
        float d = -Dot(dv, c.normal) * c.normalMass;
        float old = c.normalImpulse;
        c.normalImpulse = Max(old + d, 0.0f);
        d = c.normalImpulse - old;
        const CVector2 P = d * c.normal;
        ApplyImpulse(a, b, rA, rB, P);

        if (!impulseReported)
        {
            impulseReported = true;
            const float strength = P.LengthSquared();
            if (a->listener && a->listener->WantsCollisionEvents())
                a->listener->OnImpulse(strength, b);
            if (b->listener && b->listener->WantsCollisionEvents())
                b->listener->OnImpulse(strength, a);
        }

        // Bias impulse: the same on the bias velocities towards the correcting velocity.
        const CVector2 db =
            b->biasVelocity + Cross(b->biasAngularVelocity, rB) - a->biasVelocity - Cross(a->biasAngularVelocity, rA);
        d = c.normalMass * (-Dot(db, c.normal) + c.bias);
        old = c.biasImpulse;
        c.biasImpulse = Max(old + d, 0.0f);
        d = c.biasImpulse - old;
        const CVector2 Pb = d * c.normal;
        a->biasVelocity -= a->invMass * Pb;
        a->biasAngularVelocity -= a->invInertia * Cross(rA, Pb);
        b->biasVelocity += b->invMass * Pb;
        b->biasAngularVelocity += b->invInertia * Cross(rB, Pb);

        // Friction: Coulomb's cone around the accumulated normal impulse.
        dv = b->velocity + Cross(b->angularVelocity, rB) - a->velocity - Cross(a->angularVelocity, rA);
        const CVector2 t = Tangent(c.normal);
        d = c.tangentMass * -Dot(dv, t);
        const float limit = friction * c.normalImpulse;
        old = c.tangentImpulse;
        c.tangentImpulse = Max(-limit, Min(old + d, limit));
        d = c.tangentImpulse - old;
        ApplyImpulse(a, b, rA, rB, d * t);
    }
}

} // namespace tarn
