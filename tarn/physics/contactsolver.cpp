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
        SolveContact(row, row.a, row.b, row.rA, row.rB, row.friction,
                     [pair](const CVector2& P)
                     {
                         if (pair)
                             ReportImpulse(*pair, P);
                     });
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
