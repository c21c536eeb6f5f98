// The world's pair search takes shortcuts (the bounding-circle test before a pair is built, stored pairs
// merged in place, stale pairs erased after the loop). Here the step is written out plainly, one
// statement per line of its description, and both must give the same bits.
#include "physicstest.h"

#include "tarn/physics/force.h"
#include "tarn/physics/joints/joint.h"
#include "tarn/physics/world.h"

#include <cfloat>
#include <cstring>

namespace
{

using tarn::Body;
using tarn::CollisionPair;
using tarn::CVector2;
using tarn::World;
using tarn::test::Place;

void NotifyContact(Body* body, CollisionPair* pair)
{
    if (body->listener && body->listener->WantsCollisionEvents())
        body->listener->OnContact(pair);
}

void PlainUpdatePairs(World& w)
{
    for (size_t i = 0; i < w.bodies.size(); ++i)
    {
        for (size_t j = i + 1; j < w.bodies.size(); ++j)
        {
            Body* bi = w.bodies[i];
            Body* bj = w.bodies[j];
            if (bi->invMass == 0.0f && bj->invMass == 0.0f)
                continue;
            if (w.collisionTable[bi->collisionGroup][bj->collisionGroup] == 0)
                continue;
            CollisionPair fresh(bi, bj);
            auto stored = w.pairs.find(fresh);
            if (fresh.count == 0)
            {
                if (stored != w.pairs.end())
                    w.pairs.erase(stored);
                continue;
            }
            NotifyContact(bi, &fresh);
            NotifyContact(bj, &fresh);
            if (stored == w.pairs.end())
            {
                w.pairs.insert(fresh);
                continue;
            }
            CollisionPair copy = *stored;
            copy.MergeContacts(fresh.contacts, fresh.count);
            w.pairs.erase(stored);
            w.pairs.insert(copy);
        }
    }
}

void PlainSimulate(World& w, float dt)
{
    const float inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
    PlainUpdatePairs(w);
    for (Body* b : w.bodies)
    {
        if (b->invMass == 0.0f)
            continue;
        for (tarn::Force* f : w.forces)
            f->Apply(b, dt);
        b->velocity += dt * (b->invMass * b->force);
        b->angularVelocity += dt * b->invInertia * b->torque;
        b->biasVelocity.Set(0.0f, 0.0f);
        b->biasAngularVelocity = 0.0f;
    }
    for (const CollisionPair& p : w.pairs)
        const_cast<CollisionPair&>(p).Prepare(inv_dt);
    for (tarn::Joint* j : w.joints)
        j->Prepare(inv_dt);
    for (int k = 0; k < w.iterations; ++k)
    {
        for (const CollisionPair& p : w.pairs)
            const_cast<CollisionPair&>(p).Solve();
        for (tarn::Joint* j : w.joints)
            j->Solve();
    }
    for (Body* b : w.bodies)
    {
        b->position += dt * (b->velocity + b->biasVelocity);
        b->rotation += dt * (b->angularVelocity + b->biasAngularVelocity);
        b->force.Set(0.0f, 0.0f);
        b->torque = 0.0f;
        if (b->listener)
            b->listener->OnMove(b->position, b->rotation, b->size);
    }
}

const int kBodies = 40;

// A walled bin with a pile of boxes and circles dropped into it, and a static bar sweeping through.
void BuildPile(World& world, Body* bodies)
{
    Place(bodies[0], Body::kBox, CVector2(20, 1), FLT_MAX, CVector2(0, 0.5f));
    Place(bodies[1], Body::kBox, CVector2(1, 12), FLT_MAX, CVector2(-6, -5), 0.1f);
    Place(bodies[2], Body::kBox, CVector2(1, 12), FLT_MAX, CVector2(6, -5), -0.1f);
    Place(bodies[3], Body::kBox, CVector2(3, 0.3f), FLT_MAX, CVector2(-4, -3)).velocity.Set(0.5f, 0);
    for (int i = 4; i < kBodies; ++i)
    {
        const int k = i - 4;
        const CVector2 position(-4.0f + 1.1f * (k % 8) + 0.13f * (k / 8), -1.0f - 1.2f * (k / 8));
        if (k % 3 == 0)
            Place(bodies[i], Body::kCircle, CVector2(0.8f + 0.05f * (k % 4), 1), 1.0f + 0.1f * k, position);
        else
            Place(bodies[i], Body::kBox, CVector2(1.0f, 0.6f + 0.1f * (k % 5)), 1.0f, position, 0.3f * k);
        bodies[i].friction = 0.2f + 0.05f * (k % 7);
        bodies[i].angularVelocity = 0.2f * (k % 5) - 0.4f;
    }
    for (int i = 0; i < kBodies; ++i)
        world.AddBody(&bodies[i]);
    world.AddForce(new tarn::ForceConstant(CVector2(0, 10)));
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PhysicsFastPath, SameBitsAsThePlainStep)
{
    static Body fast[kBodies];
    static Body plain[kBodies];
    World fastWorld(10);
    World plainWorld(10);
    BuildPile(fastWorld, fast);
    BuildPile(plainWorld, plain);
    size_t mostPairs = 0;
    for (int step = 1; step <= 240; ++step)
    {
        fastWorld.Simulate(1.0f / 60.0f);
        PlainSimulate(plainWorld, 1.0f / 60.0f);
        ASSERT_EQ(plainWorld.pairs.size(), fastWorld.pairs.size()) << "step " << step;
        mostPairs = std::max(mostPairs, fastWorld.pairs.size());
        for (int i = 0; i < kBodies; ++i)
        {
            const Body& f = fast[i];
            const Body& p = plain[i];
            const bool same = SameBits(p.position.x, f.position.x) && SameBits(p.position.y, f.position.y) &&
                              SameBits(p.velocity.x, f.velocity.x) && SameBits(p.velocity.y, f.velocity.y) &&
                              SameBits(p.rotation, f.rotation) &&
                              SameBits(p.angularVelocity, f.angularVelocity);
            ASSERT_TRUE(same) << "step " << step << ", body " << i << ": expected " << p.position << " "
                              << p.velocity << " " << p.rotation << ", got " << f.position << " "
                              << f.velocity << " " << f.rotation;
        }
    }
    EXPECT_GT(mostPairs, 30u) << "the pile touches";
    fastWorld.bodies.clear();
    plainWorld.bodies.clear();
    fastWorld.RemoveAll();
    plainWorld.RemoveAll();
}

} // namespace
