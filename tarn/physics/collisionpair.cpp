/*
 * Holds the contacts between two bodies and carries their impulses from step to step. Find puts
 * the bodies in a fixed order and collects contacts if their bounding circles meet; MergeContacts
 * replaces stored contacts with fresh ones while keeping the impulses of those that persist.
 * Prepare must then run before Solve, because it computes the masses and bias that Solve hands to
 * SolveContact. Solve writes the resulting impulses back, where the next merge and warm start find
 * them.
 */
#include "tarn/physics/collisionpair.h"

#include "tarn/physics/body.h"
#include "tarn/physics/contactsolver.h"
#include "tarn/physics/findcontacts.h"

#include <functional>

namespace tarn
{

namespace
{

// 1 / (mA + mB + iA (rA.rA - (rA.n)^2) + iB (rB.rB - (rB.n)^2)): the inverse effective mass along n,
// 0 where there is nothing to move.
inline float EffectiveMass(const Body* a, const Body* b, const CVector2& rA, const CVector2& rB,
                           const CVector2& n)
{
    // With n of unit length, rA.rA - rnA * rnA is the squared lever arm of a push along n: rA (1,
    // 2) and n (0, 1) give 5 - 4 = 1.
    const float rnA = Dot(rA, n);
    const float rnB = Dot(rB, n);
    const float k = a->invMass + b->invMass + a->invInertia * (Dot(rA, rA) - rnA * rnA) +
                    b->invInertia * (Dot(rB, rB) - rnB * rnB);
    return k > 0.0f ? 1.0f / k : 0.0f;
}

// The contact's tangent (n.y, -n.x).
inline CVector2 Tangent(const CVector2& n)
{
    return Cross(n, 1.0f);
}

} // namespace

CollisionPair::CollisionPair(Body* a, Body* b)
{
    Find(a, b);
}

CollisionPair::CollisionPair()
    : count(0), body1(nullptr), body2(nullptr), impulseReported(false), friction(0.0f), mySearch(0)
{
}

void CollisionPair::Find(Body* a, Body* b)
{
    count = 0;
    impulseReported = false;
    friction = 0.0f;
    mySearch = 0;
    // Ordering by address makes (a, b) and (b, a) the same pair for operator<. std::less is used
    // because a plain < on unrelated pointers has no guaranteed order.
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
    // Cheap test before the costly search: bodies whose bounding circles are apart keep count 0
    // and friction 0. Comparing squares saves a root.
    if ((body2->position - body1->position).LengthSquared() <= reach * reach)
    {
        count = FindContacts(contacts, body1, body2);
        // The geometric mean: 0.2 and 0.8 give 0.4, and one body without friction makes the pair
        // frictionless.
        friction = Sqrt(body1->friction * body2->friction);
    }
}

void CollisionPair::ClearContacts()
{
    for (int i = 0; i < count; ++i)
        contacts[i] = ContactPoint();
    count = 0;
}

// Orders by body1, then body2. Contacts do not count, so two pairs of the same bodies are
// equivalent.
bool CollisionPair::operator<(const CollisionPair& other) const
{
    std::less<Body*> less;
    if (less(body1, other.body1))
        return true;
    if (less(other.body1, body1))
        return false;
    return less(body2, other.body2);
}

// Contacts are matched by feature; one without a match keeps the impulses it came with, and stored
// ones absent from fresh are dropped. freshCount must not exceed kMaxContacts.
void CollisionPair::MergeContacts(const ContactPoint* fresh, int freshCount)
{
    // The impulses each fresh contact inherits, looked up before any stored contact is replaced.
    float impulses[kMaxContacts][3];
    // Replacing in this same loop would lose data when the order changes: with A, B stored and B,
    // A fresh, writing B into slot 0 would wipe A's impulses before they are looked up.
    for (int i = 0; i < freshCount; ++i)
    {
        impulses[i][0] = fresh[i].normalImpulse;
        impulses[i][1] = fresh[i].tangentImpulse;
        impulses[i][2] = fresh[i].biasImpulse;
        for (int j = 0; j < count; ++j)
        {
            if (contacts[j].feature == fresh[i].feature)
            {
                impulses[i][0] = contacts[j].normalImpulse;
                impulses[i][1] = contacts[j].tangentImpulse;
                impulses[i][2] = contacts[j].biasImpulse;
                break;
            }
        }
    }
    for (int i = 0; i < freshCount; ++i)
    {
        contacts[i] = fresh[i];
        contacts[i].normalImpulse = impulses[i][0];
        contacts[i].tangentImpulse = impulses[i][1];
        contacts[i].biasImpulse = impulses[i][2];
    }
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
        // Separation is negative in overlap, and only the depth beyond the allowance is corrected.
        // If the factor were 0.2 and the allowance 0.01, separation -0.03 at inv_dt 60 would give
        // 0.2 * 60 * 0.02 = 0.24.
        c.bias = -kBiasFactor * inv_dt * Min(0.0f, c.separation + kAllowedPenetration);

        // Warm start: last step's impulses for the contacts that persist.
        const CVector2 P = c.normalImpulse * c.normal + c.tangentImpulse * t;
        ApplyImpulse(body1, body2, rA, rB, P);
    }
    // Cleared here and in Find but not in Solve, so the flag lasts across repeated Solve calls of
    // a step.
    impulseReported = false;
}

void CollisionPair::Solve()
{
    for (int i = 0; i < count; ++i)
    {
        ContactPoint& c = contacts[i];
        // Taken anew from the current positions on each call, while the masses and bias stay as
        // Prepare left them.
        c.offset1 = c.position - body1->position;
        c.offset2 = c.position - body2->position;
        ContactRow<float> row{c.offset1.x,     c.offset1.y,      c.offset2.x,   c.offset2.y, c.normal.x,
                              c.normal.y,      c.normalMass,     c.tangentMass, c.bias,      friction,
                              c.normalImpulse, c.tangentImpulse, c.biasImpulse};
        Body* a = body1;
        Body* b = body2;
        SolveContact(row,
                     ContactBody<float>{a->velocity.x, a->velocity.y, a->angularVelocity, a->biasVelocity.x,
                                        a->biasVelocity.y, a->biasAngularVelocity, a->invMass, a->invInertia},
                     ContactBody<float>{b->velocity.x, b->velocity.y, b->angularVelocity, b->biasVelocity.x,
                                        b->biasVelocity.y, b->biasAngularVelocity, b->invMass, b->invInertia},
                     [this](float px, float py) { ReportImpulse(*this, CVector2(px, py)); });
        // Stored back in the contact because the next Solve starts from these totals, as does the
        // warm start in Prepare.
        c.normalImpulse = row.normalImpulse;
        c.tangentImpulse = row.tangentImpulse;
        c.biasImpulse = row.biasImpulse;
    }
}

} // namespace tarn
