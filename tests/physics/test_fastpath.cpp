// The world's pair search takes shortcuts (the bounding-circle test before a pair is built, stored pairs
// merged in place, stale pairs erased after the loop). Here the step is written out plainly, one phase
// after another without any shortcut, and both must give the same bits.
#include "physicstest.h"

#include "tarn/physics/force.h"
#include "tarn/physics/joint.h"
#include "tarn/physics/joints/jointrigid.h"
#include "tarn/physics/joints/jointspring.h"
#include "tarn/physics/world.h"

#include <cfloat>
#include <cstring>
#include <sstream>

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
            CollisionPair fresh(bi, bj);
            auto stored = w.pairs.find(fresh);
            // A pair that no longer qualifies leaves the set like one that no longer touches.
            const bool skipped = (bi->invMass == 0.0f && bj->invMass == 0.0f) ||
                                 w.collisionTable[bi->collisionGroup][bj->collisionGroup] == 0;
            if (skipped || fresh.count == 0)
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
void PlacePile(Body* bodies)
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
}

void BuildPile(World& world, Body* bodies)
{
    PlacePile(bodies);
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

// Writes every call with the bits of its values, naming bodies by their index in the pile.
class CBitsListener : public tarn::IBodyListener
{
public:
    CBitsListener(int index, const Body* pile, std::vector<std::string>* journal)
        : myIndex(index), myPile(pile), myJournal(journal)
    {
    }
    void OnMove(const CVector2& position, float rotation, const CVector2&) override
    {
        std::ostringstream line;
        line << "move " << Bits(position.x) << " " << Bits(position.y) << " " << Bits(rotation);
        Note(line);
    }
    bool WantsCollisionEvents() override { return myIndex % 4 != 1; }
    void OnContact(CollisionPair* pair) override
    {
        std::ostringstream line;
        line << "contact " << pair->body1 - myPile << " " << pair->body2 - myPile << " " << pair->count << " "
             << Bits(pair->contacts[0].separation) << " " << Bits(pair->contacts[0].normalImpulse);
        Note(line);
    }
    void OnImpulse(float impulse, Body* other) override
    {
        std::ostringstream line;
        line << "impulse " << Bits(impulse) << " " << other - myPile;
        Note(line);
    }
    void Serialize(tarn::CXmlFileSys*) override {}

private:
    static unsigned Bits(float f)
    {
        unsigned u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    void Note(const std::ostringstream& line)
    {
        myJournal->push_back(std::to_string(myIndex) + ": " + line.str());
    }

    int myIndex;
    const Body* myPile;
    std::vector<std::string>* myJournal;
};

// The pile with joints and listeners, its bodies added in the given order of indices.
void BuildJoinedPile(World& world, Body* bodies, const std::vector<int>& order,
                     std::vector<std::string>* journal)
{
    PlacePile(bodies);
    for (int i = 3; i < kBodies; i += 2)
        bodies[i].listener = new CBitsListener(i, bodies, journal);
    for (int i : order)
        world.AddBody(&bodies[i]);
    world.AddForce(new tarn::ForceConstant(CVector2(0, 10)));
    // A chain of three boxes hung from the sweeping static bar, and a spring between two circles.
    const int chain[] = {3, 5, 6, 8};
    for (int k = 0; k + 1 < 4; ++k)
    {
        Body& a = bodies[chain[k]];
        Body& b = bodies[chain[k + 1]];
        auto* joint = new tarn::JointRigid;
        joint->Attach(&a, &b, 0.5f * (a.position + b.position));
        world.AddJoint(joint);
    }
    auto* spring = new tarn::JointSpring;
    spring->body1 = &bodies[4];
    spring->body2 = &bodies[13];
    spring->Strech = 0.005f;
    spring->Compress = 0.01f;
    spring->Damping = 0.5f;
    spring->RestLength = 1.5f;
    world.AddJoint(spring);
}

void ExpectSameBodies(const Body* plain, const Body* fast, int step)
{
    for (int i = 0; i < kBodies; ++i)
    {
        const Body& f = fast[i];
        const Body& p = plain[i];
        const bool same =
            SameBits(p.position.x, f.position.x) && SameBits(p.position.y, f.position.y) &&
            SameBits(p.velocity.x, f.velocity.x) && SameBits(p.velocity.y, f.velocity.y) &&
            SameBits(p.rotation, f.rotation) && SameBits(p.angularVelocity, f.angularVelocity) &&
            SameBits(p.biasVelocity.x, f.biasVelocity.x) && SameBits(p.biasVelocity.y, f.biasVelocity.y);
        ASSERT_TRUE(same) << "step " << step << ", body " << i << ": expected " << p.position << " "
                          << p.velocity << " " << p.rotation << ", got " << f.position << " " << f.velocity
                          << " " << f.rotation;
    }
}

// The stored pairs, by body index, with every contact's impulses and offsets.
void ExpectSamePairs(const World& plain, const Body* plainPile, const World& fast, const Body* fastPile,
                     int step)
{
    ASSERT_EQ(plain.pairs.size(), fast.pairs.size()) << "step " << step;
    auto p = plain.pairs.begin();
    for (auto f = fast.pairs.begin(); f != fast.pairs.end(); ++f, ++p)
    {
        ASSERT_EQ(p->body1 - plainPile, f->body1 - fastPile) << "step " << step;
        ASSERT_EQ(p->body2 - plainPile, f->body2 - fastPile) << "step " << step;
        ASSERT_EQ(p->count, f->count) << "step " << step;
        for (int i = 0; i < p->count; ++i)
        {
            const tarn::ContactPoint& a = p->contacts[i];
            const tarn::ContactPoint& b = f->contacts[i];
            ASSERT_TRUE(SameBits(a.normalImpulse, b.normalImpulse) &&
                        SameBits(a.tangentImpulse, b.tangentImpulse) &&
                        SameBits(a.biasImpulse, b.biasImpulse) && SameBits(a.offset1.x, b.offset1.x) &&
                        SameBits(a.offset2.y, b.offset2.y))
                << "step " << step << ", pair " << p->body1 - plainPile << "-" << p->body2 - plainPile
                << ", contact " << i << ": expected impulse " << a.normalImpulse << ", got "
                << b.normalImpulse;
        }
    }
}

TEST(PhysicsFastPath, SameBitsWithJointsListenersAndAnyListOrder)
{
    struct Case
    {
        const char* name;
        std::vector<int> order; // indices into the pile, in the order of the body list
    };
    std::vector<int> ascending, descending, twice, mixed;
    for (int i = 0; i < kBodies; ++i)
    {
        ascending.push_back(i);
        descending.push_back(kBodies - 1 - i);
        mixed.push_back((i * 17) % kBodies);
    }
    twice = ascending;
    twice.push_back(9); // one body in the list twice: it pairs with itself
    const Case cases[] = {
        {"address order", ascending},
        {"reversed", descending},
        {"shuffled", mixed},
        {"a body added twice", twice},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        static Body fast[kBodies];
        static Body plain[kBodies];
        std::vector<std::string> fastJournal, plainJournal;
        World fastWorld(10);
        World plainWorld(10);
        BuildJoinedPile(fastWorld, fast, c.order, &fastJournal);
        BuildJoinedPile(plainWorld, plain, c.order, &plainJournal);
        for (int step = 1; step <= 180; ++step)
        {
            // Changes between steps: groups switched off, a body turned static, a step of no time.
            for (auto* w : {&fastWorld, &plainWorld})
            {
                Body* pile = w == &fastWorld ? fast : plain;
                if (step == 100)
                {
                    pile[12].collisionGroup = 3;
                    w->SetCollision(0, 3, false);
                }
                if (step == 130)
                    pile[20].SetMass(FLT_MAX);
            }
            const float dt = step == 70 ? 0.0f : 1.0f / 60.0f;
            fastWorld.Simulate(dt);
            PlainSimulate(plainWorld, dt);
            ExpectSameBodies(plain, fast, step);
            ExpectSamePairs(plainWorld, plain, fastWorld, fast, step);
            ASSERT_EQ(plainJournal, fastJournal) << "step " << step;
            ASSERT_FALSE(fastJournal.empty());
            fastJournal.clear();
            plainJournal.clear();
        }
        EXPECT_FALSE(fastWorld.pairs.empty());
        for (int i = 0; i < kBodies; ++i)
            ASSERT_TRUE(std::isfinite(fast[i].position.x) && std::isfinite(fast[i].position.y))
                << "body " << i;
        for (auto* w : {&fastWorld, &plainWorld})
        {
            Body* pile = w == &fastWorld ? fast : plain;
            for (int i = 0; i < kBodies; ++i)
            {
                delete pile[i].listener;
                pile[i].listener = nullptr;
                pile[i].collisionGroup = 0;
            }
            w->bodies.clear();
            w->RemoveAll();
        }
    }
}

} // namespace
