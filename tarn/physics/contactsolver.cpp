#include "tarn/physics/contactsolver.h"

#include "tarn/physics/ibodylistener.h"

namespace tarn
{

void ReportImpulse(CollisionPair& pair, const CVector2& P)
{
    if (pair.impulseReported)
        return;
    pair.impulseReported = true;
    const float strength = P.LengthSquared();
    Body* a = pair.body1;
    Body* b = pair.body2;
    if (a->listener && a->listener->WantsCollisionEvents())
        a->listener->OnImpulse(strength, b);
    if (b->listener && b->listener->WantsCollisionEvents())
        b->listener->OnImpulse(strength, a);
}

namespace
{

// SolveContact for two different bodies, on locals: each line is the same single-precision operation as
// its vector form there, in the same order, so the results are the same bits.
template <class Row, class Report>
inline void SolveRow(Row& c, Body* A, Body* B, float friction, Report firstImpulse)
{
    const float ma = A->invMass, ia = A->invInertia, mb = B->invMass, ib = B->invInertia;
    const float rax = c.rA.x, ray = c.rA.y, rbx = c.rB.x, rby = c.rB.y;
    const float nx = c.normal.x, ny = c.normal.y;
    float vax = A->velocity.x, vay = A->velocity.y, wa = A->angularVelocity;
    float vbx = B->velocity.x, vby = B->velocity.y, wb = B->angularVelocity;

    // Normal impulse.
    float dvx = ((vbx + (-wb) * rby) - vax) - (-wa) * ray;
    float dvy = ((vby + wb * rbx) - vay) - wa * rax;
    float d = -(dvx * nx + dvy * ny) * c.normalMass;
    float old = c.normalImpulse;
    c.normalImpulse = Max(old + d, 0.0f);
    d = c.normalImpulse - old;
    float px = d * nx, py = d * ny;
    vax -= ma * px;
    vay -= ma * py;
    wa -= ia * (rax * py - ray * px);
    vbx += mb * px;
    vby += mb * py;
    wb += ib * (rbx * py - rby * px);
    A->velocity.Set(vax, vay);
    A->angularVelocity = wa;
    B->velocity.Set(vbx, vby);
    B->angularVelocity = wb;
    firstImpulse(CVector2(px, py));

    // Bias impulse.
    const float bax = A->biasVelocity.x, bay = A->biasVelocity.y, bwa = A->biasAngularVelocity;
    const float bbx = B->biasVelocity.x, bby = B->biasVelocity.y, bwb = B->biasAngularVelocity;
    const float dbx = ((bbx + (-bwb) * rby) - bax) - (-bwa) * ray;
    const float dby = ((bby + bwb * rbx) - bay) - bwa * rax;
    d = c.normalMass * (-(dbx * nx + dby * ny) + c.bias);
    old = c.biasImpulse;
    c.biasImpulse = Max(old + d, 0.0f);
    d = c.biasImpulse - old;
    px = d * nx;
    py = d * ny;
    A->biasVelocity.Set(bax - ma * px, bay - ma * py);
    A->biasAngularVelocity = bwa - ia * (rax * py - ray * px);
    B->biasVelocity.Set(bbx + mb * px, bby + mb * py);
    B->biasAngularVelocity = bwb + ib * (rbx * py - rby * px);

    // Friction, along the tangent (n.y, -n.x).
    dvx = ((vbx + (-wb) * rby) - vax) - (-wa) * ray;
    dvy = ((vby + wb * rbx) - vay) - wa * rax;
    const float tx = 1.0f * ny, ty = -1.0f * nx;
    d = c.tangentMass * -(dvx * tx + dvy * ty);
    const float limit = friction * c.normalImpulse;
    old = c.tangentImpulse;
    c.tangentImpulse = Max(-limit, Min(old + d, limit));
    d = c.tangentImpulse - old;
    px = d * tx;
    py = d * ty;
    A->velocity.Set(vax - ma * px, vay - ma * py);
    A->angularVelocity = wa - ia * (rax * py - ray * px);
    B->velocity.Set(vbx + mb * px, vby + mb * py);
    B->angularVelocity = wb + ib * (rbx * py - rby * px);
}

} // namespace

void ContactSolver::Load(const std::set<CollisionPair>& pairs, float inv_dt)
{
    myRows.clear();
    mySolved = false;
    for (const CollisionPair& constPair : pairs)
    {
        // The set's order depends only on the bodies, which the solver leaves alone.
        CollisionPair& pair = const_cast<CollisionPair&>(constPair);
        pair.Prepare(inv_dt);
        for (int i = 0; i < pair.count; ++i)
        {
            ContactPoint& c = pair.contacts[i];
            Row row;
            row.a = pair.body1;
            row.b = pair.body2;
            row.pair = i == 0 ? &pair : nullptr;
            row.target = &c;
            // Positions do not change during the iterations: the arms are those every Solve computes.
            row.rA = c.position - pair.body1->position;
            row.rB = c.position - pair.body2->position;
            row.normal = c.normal;
            row.normalMass = c.normalMass;
            row.tangentMass = c.tangentMass;
            row.bias = c.bias;
            row.friction = pair.friction;
            row.normalImpulse = c.normalImpulse;
            row.tangentImpulse = c.tangentImpulse;
            row.biasImpulse = c.biasImpulse;
            myRows.push_back(row);
        }
    }
}

void ContactSolver::Solve()
{
    mySolved = true;
    for (Row& row : myRows)
    {
        CollisionPair* pair = row.pair;
        auto report = [pair](const CVector2& P)
        {
            if (pair)
                ReportImpulse(*pair, P);
        };
        if (row.a != row.b)
            SolveRow(row, row.a, row.b, row.friction, report);
        else
            SolveContact(row, row.a, row.b, row.rA, row.rB, row.friction, report);
    }
}

void ContactSolver::Store()
{
    for (const Row& row : myRows)
    {
        ContactPoint& c = *row.target;
        c.normalImpulse = row.normalImpulse;
        c.tangentImpulse = row.tangentImpulse;
        c.biasImpulse = row.biasImpulse;
        if (mySolved)
        {
            c.offset1 = row.rA;
            c.offset2 = row.rB;
        }
    }
    myRows.clear();
}

} // namespace tarn
