// ContactSolver: the world's sequential impulse iterations over every stored contact, run on a packed
// copy of the contacts so that each iteration walks one array instead of the pair set. The numbers are
// those of CollisionPair::Solve, contact by contact in set order; Store writes the impulses and offsets
// back into the pairs.
//
//     solver.Load(world.pairs, inv_dt);          // every pair's Prepare, in set order
//     for (k...) { solver.Solve(); joints... }   // one call per iteration
//     solver.Store();
//
// SolveContact is the one contact step both use.
#pragma once

#include "tarn/physics/body.h"
#include "tarn/physics/collisionpair.h"

#include <set>
#include <vector>

namespace tarn
{

// The velocities a contact changes, of one body.
struct ContactMotion
{
    CVector2& v;
    float& w;
    CVector2& biasV;
    float& biasW;
    float invMass;
    float invInertia;
};

// Impulse P at the arms rA and rB pushes b along P and a against it.
inline void ApplyImpulse(CVector2& vA, float& wA, CVector2& vB, float& wB, const ContactMotion& a,
                         const ContactMotion& b, const CVector2& rA, const CVector2& rB, const CVector2& P)
{
    vA -= a.invMass * P;
    wA -= a.invInertia * Cross(rA, P);
    vB += b.invMass * P;
    wB += b.invInertia * Cross(rB, P);
}

// One solver iteration on one contact c (a ContactPoint or a packed row: the fields normal, normalMass,
// tangentMass, bias and the three impulses) with the arms rA and rB. firstImpulse(P) is called with the
// normal impulse increment just applied.
template <class Contact, class Report>
inline void SolveContact(Contact& c, const ContactMotion& a, const ContactMotion& b, const CVector2& rA,
                         const CVector2& rB, float friction, Report firstImpulse)
{
    // Normal impulse: stop the approach along the normal; the sum never pulls.
    CVector2 dv = b.v + Cross(b.w, rB) - a.v - Cross(a.w, rA);
    float d = -Dot(dv, c.normal) * c.normalMass;
    float old = c.normalImpulse;
    c.normalImpulse = Max(old + d, 0.0f);
    d = c.normalImpulse - old;
    const CVector2 P = d * c.normal;
    ApplyImpulse(a.v, a.w, b.v, b.w, a, b, rA, rB, P);
    firstImpulse(P);

    // Bias impulse: the same on the bias velocities, towards the correcting velocity.
    const CVector2 db = b.biasV + Cross(b.biasW, rB) - a.biasV - Cross(a.biasW, rA);
    d = c.normalMass * (-Dot(db, c.normal) + c.bias);
    old = c.biasImpulse;
    c.biasImpulse = Max(old + d, 0.0f);
    d = c.biasImpulse - old;
    ApplyImpulse(a.biasV, a.biasW, b.biasV, b.biasW, a, b, rA, rB, d * c.normal);

    // Friction: Coulomb's cone around the accumulated normal impulse.
    dv = b.v + Cross(b.w, rB) - a.v - Cross(a.w, rA);
    const CVector2 t = Cross(c.normal, 1.0f);
    d = c.tangentMass * -Dot(dv, t);
    const float limit = friction * c.normalImpulse;
    old = c.tangentImpulse;
    c.tangentImpulse = Max(-limit, Min(old + d, limit));
    d = c.tangentImpulse - old;
    ApplyImpulse(a.v, a.w, b.v, b.w, a, b, rA, rB, d * t);
}

// The same on the bodies a and b. Their velocities are worked on in locals, which a body paired with
// itself (a body added to the world twice) cannot do: it works on its fields.
template <class Contact, class Report>
inline void SolveContact(Contact& c, Body* a, Body* b, const CVector2& rA, const CVector2& rB, float friction,
                         Report firstImpulse)
{
    if (a == b)
    {
        const ContactMotion m = {a->velocity, a->angularVelocity, a->biasVelocity, a->biasAngularVelocity,
                                 a->invMass,  a->invInertia};
        SolveContact(c, m, m, rA, rB, friction, firstImpulse);
        return;
    }
    CVector2 va = a->velocity, vb = b->velocity, bva = a->biasVelocity, bvb = b->biasVelocity;
    float wa = a->angularVelocity, wb = b->angularVelocity, bwa = a->biasAngularVelocity,
          bwb = b->biasAngularVelocity;
    const ContactMotion ma = {va, wa, bva, bwa, a->invMass, a->invInertia};
    const ContactMotion mb = {vb, wb, bvb, bwb, b->invMass, b->invInertia};
    SolveContact(c, ma, mb, rA, rB, friction,
                 [&](const CVector2& P)
                 {
                     // The report may look at the bodies: they hold the velocities so far.
                     a->velocity = va;
                     a->angularVelocity = wa;
                     b->velocity = vb;
                     b->angularVelocity = wb;
                     firstImpulse(P);
                 });
    a->velocity = va;
    a->angularVelocity = wa;
    a->biasVelocity = bva;
    a->biasAngularVelocity = bwa;
    b->velocity = vb;
    b->angularVelocity = wb;
    b->biasVelocity = bvb;
    b->biasAngularVelocity = bwb;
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
