// ContactSolver: the world's sequential impulse iterations over every stored contact, run on a packed
// copy of the contacts so that each iteration walks one array instead of the pair set, with the contact
// step written out on single floats kept in registers. The numbers are those of CollisionPair::Solve,
// operation for operation, contact by contact in set order (the world's tests compare the bits); Store
// writes the impulses and offsets back into the pairs.
//
//     solver.Load(world.pairs, inv_dt);          // every pair's Prepare, in set order
//     for (k...) { solver.Solve(); joints... }   // one call per iteration
//     solver.Store();
//
// SolveContact is the contact step in the form of its description; CollisionPair::Solve uses it.
#pragma once

#include "tarn/physics/body.h"
#include "tarn/physics/collisionpair.h"

#include <set>
#include <vector>

namespace tarn
{

// Impulse P at the arms rA and rB pushes b along P and a against it: on the velocities (v, w) or on the
// bias velocities.
inline void ApplyImpulse(Body* a, Body* b, const CVector2& rA, const CVector2& rB, const CVector2& P,
                         CVector2 Body::*v = &Body::velocity, float Body::*w = &Body::angularVelocity)
{
    a->*v -= a->invMass * P;
    a->*w -= a->invInertia * Cross(rA, P);
    b->*v += b->invMass * P;
    b->*w += b->invInertia * Cross(rB, P);
}

// The velocity of b's point at rB relative to a's point at rA: on the velocities (v, w) or on the bias
// velocities.
inline CVector2 RelativeVelocity(const Body* a, const Body* b, const CVector2& rA, const CVector2& rB,
                                 CVector2 Body::*v = &Body::velocity, float Body::*w = &Body::angularVelocity)
{
    return b->*v + Cross(b->*w, rB) - a->*v - Cross(a->*w, rA);
}

// One solver iteration on one contact c (a ContactPoint or a packed row: the fields normal, normalMass,
// tangentMass, bias and the three impulses) with the arms rA and rB. firstImpulse(P) is called with the
// normal impulse increment just applied. a and b may be the same body (one added to the world twice).
template <class Contact, class Report>
inline void SolveContact(Contact& c, Body* a, Body* b, const CVector2& rA, const CVector2& rB, float friction,
                         Report firstImpulse)
{
    // Normal impulse: stop the approach along the normal; the sum never pulls.
    CVector2 dv = RelativeVelocity(a, b, rA, rB);
    float d = -Dot(dv, c.normal) * c.normalMass;
    float old = c.normalImpulse;
    c.normalImpulse = Max(old + d, 0.0f);
    d = c.normalImpulse - old;
    const CVector2 P = d * c.normal;
    ApplyImpulse(a, b, rA, rB, P);
    firstImpulse(P);

    // Bias impulse: the same on the bias velocities, towards the correcting velocity.
    const CVector2 db = RelativeVelocity(a, b, rA, rB, &Body::biasVelocity, &Body::biasAngularVelocity);
    d = c.normalMass * (-Dot(db, c.normal) + c.bias);
    old = c.biasImpulse;
    c.biasImpulse = Max(old + d, 0.0f);
    d = c.biasImpulse - old;
    ApplyImpulse(a, b, rA, rB, d * c.normal, &Body::biasVelocity, &Body::biasAngularVelocity);

    // Friction: Coulomb's cone around the accumulated normal impulse.
    dv = RelativeVelocity(a, b, rA, rB);
    const CVector2 t = Cross(c.normal, 1.0f);
    d = c.tangentMass * -Dot(dv, t);
    const float limit = friction * c.normalImpulse;
    old = c.tangentImpulse;
    c.tangentImpulse = Max(-limit, Min(old + d, limit));
    d = c.tangentImpulse - old;
    ApplyImpulse(a, b, rA, rB, d * t);
}

// The report of a pair's first impulse in a step: once, to each willing listener.
void ReportImpulse(CollisionPair& pair, const CVector2& P);

class ContactSolver
{
public:
    void Load(const std::set<CollisionPair>& pairs, float inv_dt);
    void Solve();
    void Store();

private:
    struct Row
    {
        Body* a;
        Body* b;
        CollisionPair* pair; // set on the first contact of each pair: it reports the impulse
        ContactPoint* target;
        CVector2 rA, rB;
        CVector2 normal;
        float normalMass, tangentMass, bias, friction;
        float normalImpulse, tangentImpulse, biasImpulse;
    };
    std::vector<Row> myRows;
    bool mySolved = false;
};

} // namespace tarn
