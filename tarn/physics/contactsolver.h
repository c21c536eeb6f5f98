// ContactSolver: the world's sequential impulse iterations over every stored contact.
//
//     solver.Load(world.pairs, world.joints, inv_dt);   // every pair's Prepare, in set order
//     for (k...) { solver.Solve(); joints... }          // one call per iteration
//     solver.Store();                                   // impulses and arms back into the pairs
//
// Load copies the contacts into rows, gives their bodies packed slots, and cuts the rows into batches of
// up to four whose moving bodies differ, solved side by side in SIMD lanes. Two rows without a moving
// body in common commute exactly (a body without inverse mass and inertia keeps its velocities), so a
// batch order that keeps each moving body's rows in set order gives the bits of solving the pairs one
// by one in set order. The first Solve fills the slots from the bodies and Store writes them back; the
// slots of bodies that joints use go back after and are read again before every iteration. The first
// iteration's impulse reports are sent after it, in set order.
//
// SolveContact is the one contact step, on floats (CollisionPair::Solve) or on four lanes of rows.
#pragma once

#include "tarn/physics/body.h"
#include "tarn/physics/collisionpair.h"

#include <set>
#include <vector>

namespace tarn
{

class Joint;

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

// What a contact step reads of one contact: arms rA, rB, normal n, the masses and bias of Prepare, the
// pair's friction, and the three accumulated impulses it updates. T is float or a lane type.
template <class T> struct ContactRow
{
    T rax, ray, rbx, rby, nx, ny;
    T normalMass, tangentMass, bias, friction;
    T normalImpulse, tangentImpulse, biasImpulse;
};

// One body of a contact step: references to its velocity (vx, vy, w) and bias velocity (bx, by, bw),
// its inverse mass m and inverse inertia i. Both bodies of a step may refer to the same storage (a body
// added to the world twice): every update then lands on it in turn.
template <class T> struct ContactBody
{
    T& vx;
    T& vy;
    T& w;
    T& bx;
    T& by;
    T& bw;
    T m, i;
};

// P = (px, py) at the arms pushes b along P and a against it, on (vx, vy, w) or on (bx, by, bw).
template <class T>
inline void PushApart(ContactBody<T>& a, ContactBody<T>& b, const ContactRow<T>& c, T px, T py, bool bias)
{
    (bias ? a.bx : a.vx) -= a.m * px;
    (bias ? a.by : a.vy) -= a.m * py;
    (bias ? a.bw : a.w) -= a.i * (c.rax * py - c.ray * px);
    (bias ? b.bx : b.vx) += b.m * px;
    (bias ? b.by : b.vy) += b.m * py;
    (bias ? b.bw : b.w) += b.i * (c.rbx * py - c.rby * px);
}

// One solver iteration on one contact c between a and b: the normal impulse stops the approach along
// the normal and never pulls; the bias impulse does the same on the bias velocities towards the
// correcting velocity c.bias; friction keeps the tangent impulse within friction times the normal
// impulse (t = (n.y, -n.x)). firstImpulse(px, py) gets the normal impulse increment just applied.
// Every line is a single-precision operation in a fixed order, so floats and lanes give the same bits.
template <class T, class Report>
inline void SolveContact(ContactRow<T>& c, ContactBody<T> a, ContactBody<T> b, Report firstImpulse)
{
    const T zero(0.0f);
    T dvx = ((b.vx + (-b.w) * c.rby) - a.vx) - (-a.w) * c.ray;
    T dvy = ((b.vy + b.w * c.rbx) - a.vy) - a.w * c.rax;
    T d = -(dvx * c.nx + dvy * c.ny) * c.normalMass;
    T old = c.normalImpulse;
    c.normalImpulse = Max(old + d, zero);
    d = c.normalImpulse - old;
    PushApart(a, b, c, d * c.nx, d * c.ny, false);
    firstImpulse(d * c.nx, d * c.ny);

    const T dbx = ((b.bx + (-b.bw) * c.rby) - a.bx) - (-a.bw) * c.ray;
    const T dby = ((b.by + b.bw * c.rbx) - a.by) - a.bw * c.rax;
    d = c.normalMass * (-(dbx * c.nx + dby * c.ny) + c.bias);
    old = c.biasImpulse;
    c.biasImpulse = Max(old + d, zero);
    d = c.biasImpulse - old;
    PushApart(a, b, c, d * c.nx, d * c.ny, true);

    dvx = ((b.vx + (-b.w) * c.rby) - a.vx) - (-a.w) * c.ray;
    dvy = ((b.vy + b.w * c.rbx) - a.vy) - a.w * c.rax;
    const T one(1.0f);
    const T tx = one * c.ny, ty = (-one) * c.nx;
    d = c.tangentMass * -(dvx * tx + dvy * ty);
    const T limit = c.friction * c.normalImpulse;
    old = c.tangentImpulse;
    c.tangentImpulse = Max(-limit, Min(old + d, limit));
    d = c.tangentImpulse - old;
    PushApart(a, b, c, d * tx, d * ty, false);
}

// The report of a pair's first impulse in a step: once, to each willing listener.
void ReportImpulse(CollisionPair& pair, const CVector2& P);

class ContactSolver
{
public:
    ContactSolver();
    ~ContactSolver();
    ContactSolver(const ContactSolver&) = delete;
    ContactSolver& operator=(const ContactSolver&) = delete;

    void Load(const std::set<CollisionPair>& pairs, const std::vector<Joint*>& joints, float inv_dt);
    void Solve();
    void Store();

private:
    // A body's velocities as the batches read and write them, four floats to a half.
    struct alignas(16) Slot
    {
        float vx, vy, w, m;
        float bx, by, bw, i;
    };
    // Up to four rows of different moving bodies, by lane (contactsolver.cpp).
    struct Batch;
    struct Row
    {
        CollisionPair* pair; // set on the first contact of each pair: it reports the impulse
        ContactPoint* target;
        CVector2 rA, rB;
        float px, py; // the first iteration's normal impulse increment
    };

    int SlotOf(Body* body);
    void Place(const Row& row, int a, int b, const ContactPoint& c, float friction);
    void Pull(const std::vector<int>& slots);
    void Push(const std::vector<int>& slots);
    void SolveBatch(Batch& batch);
    void SolveSameBody(Batch& batch);

    std::vector<Row> myRows;
    std::vector<Batch> myBatches;
    std::vector<Slot> mySlots; // the last one is the spare
    std::vector<Body*> mySlotBodies;
    std::vector<char> myMoving;   // per slot: its velocities may change
    std::vector<int> myLastBatch; // per slot: the latest batch that uses it
    std::vector<int> myAllSlots;
    std::vector<int> myJointSlots; // moving slots of bodies that joints use
    std::vector<int> myOtherSlots; // the other moving slots
    std::vector<char> myJointSlot; // per slot: in myJointSlots
    // Body -> slot, open addressing over pointers.
    std::vector<Body*> myKeys;
    std::vector<int> myValues;
    int myFront = 0; // the earliest batch a row may still join
    int myPass = 0;
};

} // namespace tarn
