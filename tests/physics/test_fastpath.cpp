// The world's step takes shortcuts: the bounding-circle test before a pair is built, a grid of cells
// for the candidates, stored pairs merged in place, stale pairs erased after the search, and a solver
// that works on batches of a packed copy of the contacts. PlainSimulate is the step without them: every pair
// of bodies built and looked up in the set, every stored pair prepared and solved by CollisionPair in set
// order. Both must give the same bits, and the same listener calls with the same values in the same order.
// PlainRemoveBody is the removal that walks every stored pair.
#include "physicstest.h"

#include "tarn/physics/force.h"
#include "tarn/physics/joint.h"
#include "tarn/physics/joints/jointrigid.h"
#include "tarn/physics/joints/jointspring.h"
#include "tarn/physics/world.h"

#include <cfloat>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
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

// Every occurrence goes, the last element moving into the freed slot; the distinct elements removed.
template <class T, class Match> std::vector<T*> PlainUnlink(std::vector<T*>& list, Match matches)
{
    std::vector<T*> removed;
    size_t i = 0;
    while (i < list.size())
    {
        if (matches(list[i]))
        {
            if (std::find(removed.begin(), removed.end(), list[i]) == removed.end())
                removed.push_back(list[i]);
            list[i] = list.back();
            list.pop_back();
        }
        else
            ++i;
    }
    return removed;
}

void PlainRemoveBody(World& w, Body* body)
{
    if (PlainUnlink(w.bodies, [body](Body* b) { return b == body; }).empty())
        return;
    for (auto it = w.pairs.begin(); it != w.pairs.end();)
        it = it->body1 == body || it->body2 == body ? w.pairs.erase(it) : std::next(it);
    for (tarn::Joint* j : PlainUnlink(w.joints, [body](tarn::Joint* j)
                                      { return j->GetBody1() == body || j->GetBody2() == body; }))
        delete j;
    for (tarn::Force* f : PlainUnlink(w.forces,
                                      [body](tarn::Force* f)
                                      {
                                          auto* field = dynamic_cast<tarn::ForceFieldOnBody*>(f);
                                          return field && field->GetBody() == body;
                                      }))
        delete f;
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

void ExpectSameBodies(const Body* plain, const Body* fast, int step, int count = kBodies)
{
    for (int i = 0; i < count; ++i)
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

// A scene of its own kind of contact, made in an array of bodies (which keeps them in address order),
// with a change between steps.
struct ListenedScene
{
    const char* name;
    int bodies;
    int steps;
    void (*build)(World& world, Body* bodies);
    void (*change)(World& world, int step);
    std::vector<std::string> contacts = {}; // "body: contact first second": calls that must come
};

void BuildListenedPile(World& world, Body* bodies)
{
    BuildPile(world, bodies);
}

// A pyramid of boxes, each row a little off the one below, and a circle dropped on its top (enough
// bodies for the pair search's grid).
void BuildStack(World& world, Body* bodies)
{
    Place(bodies[0], Body::kBox, CVector2(40, 2), FLT_MAX, CVector2(0, 1));
    int i = 1;
    for (int row = 0; row < 10; ++row)
        for (int k = 0; k < 10 - row; ++k)
            Place(bodies[i++], Body::kBox, CVector2(1, 1), 1.0f,
                  CVector2((k - (9 - row) / 2.0f) * 1.05f + 0.02f * row, -0.5f - row));
    Place(bodies[i++], Body::kCircle, CVector2(0.8f, 0.8f), 2.0f, CVector2(0.3f, -12));
    for (int k = 0; k < i; ++k)
        world.AddBody(&bodies[k]);
    world.AddForce(new tarn::ForceConstant(CVector2(0, 10)));
}

// Links of a chain pinned to a static point at one end, swinging down onto a floor and a wall.
void BuildChain(World& world, Body* bodies)
{
    Place(bodies[0], Body::kBox, CVector2(0.25f, 0.25f), FLT_MAX, CVector2(0, -20));
    Place(bodies[1], Body::kBox, CVector2(30, 1), FLT_MAX, CVector2(0, -9.5f), 0.05f);
    Place(bodies[2], Body::kBox, CVector2(1, 12), FLT_MAX, CVector2(-9, -15));
    world.AddBody(&bodies[0]);
    world.AddBody(&bodies[1]);
    world.AddBody(&bodies[2]);
    world.SetCollision(1, 1, false);
    for (int k = 0; k < 46; ++k)
    {
        Body& link = Place(bodies[3 + k], Body::kBox, CVector2(1, 0.25f), 0.1f, CVector2(0.5f + k, -20));
        link.collisionGroup = 1;
        world.AddBody(&link);
        auto* joint = new tarn::JointRigid;
        joint->Attach(k == 0 ? &bodies[0] : &bodies[2 + k], &link, CVector2(static_cast<float>(k), -20));
        world.AddJoint(joint);
    }
    bodies[0].collisionGroup = 1;
    world.AddForce(new tarn::ForceConstant(CVector2(0, 10)));
}

// A swinging bar pinned to the floor, a rag-doll hanging from it by the arms, let go at step 40, and a
// second rag-doll thrown at the wall; the frame stops both.
void BuildRagdolls(World& world, Body* bodies)
{
    Place(bodies[0], Body::kBox, CVector2(75, 25), FLT_MAX, CVector2(0, 12));
    Place(bodies[1], Body::kBox, CVector2(25, 95), FLT_MAX, CVector2(-45, -12));
    Place(bodies[2], Body::kBox, CVector2(25, 95), FLT_MAX, CVector2(45, -12));
    Place(bodies[3], Body::kBox, CVector2(2.6f, 1.67f), FLT_MAX, CVector2(-31.42f, -1.33f));
    Body& bar = Place(bodies[4], Body::kBox, CVector2(0.25f, 7.5f), 2.0f, CVector2(-10, -10));
    bar.angularVelocity = 15.2f;
    bar.collisionGroup = 2;
    for (int i = 0; i < 5; ++i)
        world.AddBody(&bodies[i]);
    world.AddForce(new tarn::ForceConstant(CVector2(0, 10)));
    auto* pin = new tarn::JointRigid;
    pin->Attach(&bodies[0], &bar, CVector2(-10, -15));
    world.AddJoint(pin);
    world.SetCollision(2, 2, false);
    world.SetCollision(3, 3, false);
    struct Doll
    {
        int first, group;
        CVector2 at, velocity;
    };
    const Doll dolls[] = {{5, 2, CVector2(-10, -5.13f), CVector2(0, 0)},
                          {9, 3, CVector2(-20, -8), CVector2(-9, -4)}};
    for (const Doll& d : dolls)
    {
        const float mass = 0.4f;
        Body* torso = &Place(bodies[d.first], Body::kBox, CVector2(0.5f, 1.25f), 0.45f * mass, d.at);
        Place(bodies[d.first + 1], Body::kCircle, CVector2(0.75f, 0.75f), 0.05f * mass,
              d.at + CVector2(0, -0.9f));
        Place(bodies[d.first + 2], Body::kBox, CVector2(0.25f, 1.25f), 0.2f * mass,
              d.at + CVector2(0, 1.24f));
        Place(bodies[d.first + 3], Body::kBox, CVector2(0.25f, 1.0f), 0.2f * mass,
              d.at + CVector2(0, -1.12f));
        const CVector2 anchors[] = {CVector2(0, -0.6f), CVector2(0, 0.62f), CVector2(0, -0.6f)};
        for (int k = 0; k < 4; ++k)
        {
            bodies[d.first + k].collisionGroup = d.group;
            bodies[d.first + k].velocity = d.velocity;
            world.AddBody(&bodies[d.first + k]);
        }
        for (int k = 0; k < 3; ++k)
        {
            auto* joint = new tarn::JointRigid;
            joint->Attach(torso, &bodies[d.first + 1 + k], d.at + anchors[k]);
            world.AddJoint(joint);
        }
    }
    auto* grip = new tarn::JointRigid;
    grip->Attach(&bar, &bodies[8], bodies[8].position + CVector2(0, -0.5f));
    world.AddJoint(grip);
}

void LetGoAt40(World& world, int step)
{
    if (step != 40)
        return;
    tarn::Joint* grip = world.joints.back();
    world.RemoveJoint(grip);
    delete grip;
}

void NoChange(World&, int) {}

// A ball almost too wide for the grid's cells in a ring of small circles that touch it (more than a
// short list of pairs, found out of order), and more circles dropped on them.
void BuildBallInARing(World& world, Body* bodies)
{
    Place(bodies[0], Body::kBox, CVector2(40, 2), FLT_MAX, CVector2(0, 1));
    Place(bodies[1], Body::kCircle, CVector2(6, 6), 4.0f, CVector2(0, -3.2f));
    int i = 2;
    for (int k = 0; k < 17; ++k)
    {
        const float angle = (-5.0f + 11.875f * k) * 3.14159265f / 180.0f;
        Place(bodies[i++], Body::kCircle, CVector2(0.8f, 0.8f), 0.5f,
              CVector2(3.35f * std::cos(angle), -3.2f - 3.35f * std::sin(angle)));
    }
    for (int k = 0; k < 31; ++k)
        Place(bodies[i++], Body::kCircle, CVector2(0.8f, 0.8f), 0.5f,
              CVector2(-4.5f + 0.9f * (k % 10) + 0.2f * (k / 10), -8.0f - 0.9f * (k / 10)));
    for (int k = 0; k < i; ++k)
        world.AddBody(&bodies[k]);
    world.AddForce(new tarn::ForceConstant(CVector2(0, 10)));
}

// Steps the scene in both ways with a listener on every body: the same bits, pairs and listener calls.
void ExpectSameAsThePlainStep(const ListenedScene& scene)
{
    SCOPED_TRACE(scene.name);
    const int kMostBodies = 64;
    ASSERT_LE(scene.bodies, kMostBodies);
    static Body fast[kMostBodies];
    static Body plain[kMostBodies];
    std::vector<std::string> fastJournal, plainJournal;
    World fastWorld(10);
    World plainWorld(10);
    scene.build(fastWorld, fast);
    scene.build(plainWorld, plain);
    ASSERT_EQ(static_cast<size_t>(scene.bodies), fastWorld.bodies.size());
    for (int i = 0; i < scene.bodies; ++i)
    {
        fast[i].listener = new CBitsListener(i, fast, &fastJournal);
        plain[i].listener = new CBitsListener(i, plain, &plainJournal);
    }
    size_t impulses = 0, contacts = 0;
    std::vector<std::string> missing = scene.contacts;
    for (int step = 1; step <= scene.steps; ++step)
    {
        scene.change(fastWorld, step);
        scene.change(plainWorld, step);
        fastWorld.Simulate(1.0f / 60.0f);
        PlainSimulate(plainWorld, 1.0f / 60.0f);
        ExpectSameBodies(plain, fast, step, scene.bodies);
        ExpectSamePairs(plainWorld, plain, fastWorld, fast, step);
        ASSERT_EQ(plainJournal, fastJournal) << "step " << step;
        for (const std::string& line : fastJournal)
        {
            impulses += line.find(": impulse") != std::string::npos;
            contacts += line.find(": contact") != std::string::npos;
            for (auto it = missing.begin(); it != missing.end(); ++it)
                if (line.compare(0, it->size() + 1, *it + " ") == 0)
                {
                    missing.erase(it);
                    break;
                }
        }
        fastJournal.clear();
        plainJournal.clear();
    }
    EXPECT_GT(impulses, 10u) << "the scene's bodies push each other";
    EXPECT_GT(contacts, 10u);
    EXPECT_TRUE(missing.empty()) << "no call " << ::testing::PrintToString(missing);
    for (auto* w : {&fastWorld, &plainWorld})
    {
        Body* bodies = w == &fastWorld ? fast : plain;
        for (int i = 0; i < scene.bodies; ++i)
        {
            delete bodies[i].listener;
            bodies[i].listener = nullptr;
            bodies[i].collisionGroup = 0;
        }
        w->bodies.clear();
        w->RemoveAll();
    }
}

// Bodies of sizes over four levels of the grid: a floor, a shelf of static tiles with grains on it, a
// large box with planks dropped on it and balls beside it.
void BuildMixedSizes(World& world, Body* bodies)
{
    int i = 0;
    Place(bodies[i++], Body::kBox, CVector2(40, 1), FLT_MAX, CVector2(0, 0.5f));
    for (int k = 0; k < 10; ++k)
        Place(bodies[i++], Body::kBox, CVector2(1, 1), FLT_MAX, CVector2(-12.0f + k, -3));
    for (int k = 0; k < 30; ++k)
        Place(bodies[i++], Body::kCircle, CVector2(0.05f, 0.05f), 0.01f,
              CVector2(-11.5f + 0.3f * k, -3.6f - 0.1f * (k % 3)));
    Place(bodies[i++], Body::kBox, CVector2(8, 8), 20.0f, CVector2(5, -4.5f));
    for (int k = 0; k < 6; ++k)
        Place(bodies[i++], Body::kBox, CVector2(6, 0.1f), 1.0f, CVector2(4.0f + 0.4f * k, -9.0f - 0.5f * k),
              0.1f * k);
    for (int k = 0; k < 12; ++k)
        Place(bodies[i++], Body::kCircle, CVector2(0.6f, 0.6f), 0.5f,
              CVector2(-2.5f + 0.6f * (k % 6), -0.5f - 0.65f * (k / 6)));
    for (int k = 0; k < i; ++k)
        world.AddBody(&bodies[k]);
    world.AddForce(new tarn::ForceConstant(CVector2(0, 10)));
}

TEST(PhysicsFastPath, SameListenerCallsAsThePlainStep)
{
    const ListenedScene scenes[] = {
        {"pile", kBodies, 180, BuildListenedPile, NoChange},
        {"stack", 57, 240, BuildStack, NoChange},
        {"chain", 49, 240, BuildChain, NoChange},
        {"rag-dolls", 13, 300, BuildRagdolls, LetGoAt40},
        {"a ball in a ring", 50, 240, BuildBallInARing, NoChange},
        {"mixed sizes",
         60,
         240,
         BuildMixedSizes,
         NoChange,
         {"12: contact 2 12", "0: contact 0 41", "42: contact 41 42", "48: contact 0 48"}},
    };
    for (const ListenedScene& scene : scenes)
        ExpectSameAsThePlainStep(scene);
}

// The stack with bodies far from it, which the grid's cells must neither lose nor merge with the rest.
void AddFarStatic(World& world, Body* bodies)
{
    BuildStack(world, bodies);
    world.AddBody(&Place(bodies[57], Body::kBox, CVector2(1, 1), FLT_MAX, CVector2(1e5f, 0)));
}

// A circle on the floor beside the stack, flung off at 10^5 units a second after its first contact.
void AddFlung(World& world, Body* bodies)
{
    BuildStack(world, bodies);
    world.AddBody(&Place(bodies[57], Body::kCircle, CVector2(0.8f, 0.8f), 1.0f, CVector2(15, -0.39f)));
    bodies[57].velocity.Set(1e5f, -3e4f);
}

// The whole stack moved to (10^5, -3 * 10^4), where positions are multiples of 1/128, and a static
// box left at the origin.
void MoveStackAway(World& world, Body* bodies)
{
    BuildStack(world, bodies);
    for (int i = 0; i < 57; ++i)
        bodies[i].position += CVector2(1e5f, -3e4f);
    world.AddBody(&Place(bodies[57], Body::kBox, CVector2(1, 1), FLT_MAX, CVector2(0, 0)));
}

// Two circles that touch exactly (their distance is the sum of their radii) far from the stack, a plank
// too long for the cells dropped on the floor (which is too long as well), a moving box far beyond the
// grid's numbers and a static one further still.
void AddEdgeCases(World& world, Body* bodies)
{
    BuildStack(world, bodies);
    world.AddBody(&Place(bodies[57], Body::kCircle, CVector2(1, 1), FLT_MAX, CVector2(-65536, 4096)));
    world.AddBody(&Place(bodies[58], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(-65535, 4096)));
    world.AddBody(&Place(bodies[59], Body::kBox, CVector2(12, 1), 2.0f, CVector2(13.5f, -1), 0.05f));
    world.AddBody(&Place(bodies[60], Body::kBox, CVector2(1, 1), 1.0f, CVector2(3e15f, -2e14f)));
    bodies[60].velocity.Set(-1e5f, 0);
    world.AddBody(&Place(bodies[61], Body::kBox, CVector2(1, 1), FLT_MAX, CVector2(-1e30f, 1e30f)));
}

TEST(PhysicsFastPath, SameListenerCallsWithBodiesFarAway)
{
    const ListenedScene scenes[] = {
        {"a static box at x = 10^5", 58, 240, AddFarStatic, NoChange},
        {"a circle flung off", 58, 240, AddFlung, NoChange, {"0: contact 0 57"}},
        {"the stack far from the origin", 58, 240, MoveStackAway, NoChange, {"0: contact 0 1"}},
        {"exact touch, a long plank and bodies beyond the grid",
         62,
         240,
         AddEdgeCases,
         NoChange,
         {"58: contact 57 58", "59: contact 0 59"}},
    };
    for (const ListenedScene& scene : scenes)
        ExpectSameAsThePlainStep(scene);
}

// Processor seconds that the work takes.
double ProcessorSeconds(const std::function<void()>& work)
{
    timespec start, end;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) +
           1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
}

TEST(PhysicsFastPath, PairSearchCostDoesNotHangOnAFarBody)
{
    // A lattice of 4,096 circles, each touching its neighbours, with and without one body far off.
    const int kSide = 64;
    const int kLattice = kSide * kSide;
    std::unique_ptr<Body[]> lattice(new Body[kLattice]);
    for (int i = 0; i < kLattice; ++i)
        Place(lattice[i], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(i % kSide * 1.0f, i / kSide * 1.0f));
    struct Case
    {
        const char* name;
        float mass;
        CVector2 at;
    };
    const Case cases[] = {
        {"the lattice alone", 0, CVector2()},
        {"a static box at x = 10^5", FLT_MAX, CVector2(1e5f, 0)},
        {"a moving box at x = 10^6", 1.0f, CVector2(1e6f, -3e3f)},
        {"a static box at 10^20", FLT_MAX, CVector2(1e20f, -1e20f)},
    };
    const size_t kCases = sizeof cases / sizeof cases[0];
    Body far[kCases];
    std::vector<std::unique_ptr<World>> worlds;
    for (size_t k = 0; k < kCases; ++k)
    {
        worlds.emplace_back(new World(10));
        for (int i = 0; i < kLattice; ++i)
            worlds[k]->AddBody(&lattice[i]);
        if (cases[k].mass > 0)
            worlds[k]->AddBody(&Place(far[k], Body::kBox, CVector2(1, 1), cases[k].mass, cases[k].at));
    }
    // The least of a few rounds, the cases taking turns, so that a busy machine slows each alike.
    std::vector<double> least(kCases, HUGE_VAL);
    for (int round = 0; round < 5; ++round)
        for (size_t k = 0; k < kCases; ++k)
        {
            World& world = *worlds[k];
            least[k] = std::min(least[k], ProcessorSeconds(
                                              [&world]
                                              {
                                                  for (int i = 0; i < 4; ++i)
                                                      world.UpdatePairs();
                                              }));
            EXPECT_EQ(2u * kSide * (kSide - 1), world.pairs.size()) << cases[k].name;
        }
    for (size_t k = 1; k < kCases; ++k)
        EXPECT_LT(least[k], 2.0 * least[0])
            << cases[k].name << ": " << least[k] << " s against " << least[0] << " s for the lattice alone";
    for (auto& world : worlds)
        world->bodies.clear();
}

// Bodies scattered by a generator: sizes drawn from a list, some of them static, boxes of an aspect.
struct Scatter
{
    const char* name;
    int count;
    CVector2 centre;
    float side;                   // of the square the bodies' centres lie in
    std::vector<float> diameters; // drawn evenly
    int hugeEvery;                // every so many bodies has diameter 20 instead; 0: none
    int staticEvery;              // every so many bodies is static; 0: none
    float boxAspect;              // height / width of the boxes, every other body
};

// A small linear congruential generator, the same on every machine.
class CScatterRandom
{
public:
    explicit CScatterRandom(unsigned seed) : myState(seed) {}
    float Unit() // in [0, 1)
    {
        myState = myState * 1103515245u + 12345u;
        return static_cast<float>(myState >> 8 & 0xffffff) / 16777216.0f;
    }

private:
    unsigned myState;
};

void PlaceScatter(const Scatter& scatter, Body* bodies, std::vector<CVector2>& moves)
{
    CScatterRandom random(7);
    moves.clear();
    for (int i = 0; i < scatter.count; ++i)
    {
        const size_t pick = static_cast<size_t>(random.Unit() * static_cast<float>(scatter.diameters.size()));
        const bool huge = scatter.hugeEvery > 0 && i % scatter.hugeEvery == scatter.hugeEvery - 1;
        const float d = huge ? 20.0f : scatter.diameters[std::min(pick, scatter.diameters.size() - 1)];
        const bool fixed = scatter.staticEvery > 0 && i % scatter.staticEvery == 0;
        const CVector2 at(scatter.centre.x + scatter.side * (random.Unit() - 0.5f),
                          scatter.centre.y + scatter.side * (random.Unit() - 0.5f));
        const float rotation = 6.2831853f * random.Unit();
        if (i % 2 == 0)
            Place(bodies[i], Body::kCircle, CVector2(d, d), fixed ? FLT_MAX : 1.0f, at);
        else
            Place(bodies[i], Body::kBox, CVector2(d, d * scatter.boxAspect), fixed ? FLT_MAX : 1.0f, at,
                  rotation);
        moves.push_back((0.05f * scatter.side) * CVector2(random.Unit() - 0.5f, random.Unit() - 0.5f));
    }
}

TEST(PhysicsFastPath, PairSearchOfMixedSizesAsAllPairs)
{
    const Scatter scatters[] = {
        {"diameters 0.1 and 1", 400, CVector2(0, 0), 11, {0.1f, 0.1f, 0.1f, 1, 1}, 0, 0, 1},
        {"a few huge among many small", 400, CVector2(0, 0), 25, {0.3f}, 100, 0, 1},
        {"long thin boxes", 400, CVector2(0, 0), 20, {0.3f, 6}, 0, 7, 0.02f},
        {"static tiles and small movers", 300, CVector2(0, 0), 9, {1, 0.02f, 0.05f}, 0, 2, 1},
        {"all in one spot", 200, CVector2(0, 0), 0.01f, {0.01f, 0.5f, 5}, 0, 5, 1},
        {"sizes over eight decades",
         400,
         CVector2(0, 0),
         1000,
         {1e-4f, 1e-3f, 0.01f, 0.1f, 1, 10, 100, 1e3f, 1e4f},
         0,
         3,
         0.5f},
        {"away from the origin", 400, CVector2(1e5f, -3e4f), 16, {0.05f, 0.4f, 3}, 0, 4, 0.3f},
    };
    for (const Scatter& scatter : scatters)
    {
        SCOPED_TRACE(scatter.name);
        std::unique_ptr<Body[]> fast(new Body[static_cast<size_t>(scatter.count)]);
        std::unique_ptr<Body[]> plain(new Body[static_cast<size_t>(scatter.count)]);
        std::vector<CVector2> moves;
        std::vector<std::string> fastJournal, plainJournal;
        World fastWorld(10);
        World plainWorld(10);
        PlaceScatter(scatter, fast.get(), moves);
        PlaceScatter(scatter, plain.get(), moves);
        for (int i = 0; i < scatter.count; ++i)
        {
            fast[static_cast<size_t>(i)].listener = new CBitsListener(i, fast.get(), &fastJournal);
            plain[static_cast<size_t>(i)].listener = new CBitsListener(i, plain.get(), &plainJournal);
            fastWorld.AddBody(&fast[static_cast<size_t>(i)]);
            plainWorld.AddBody(&plain[static_cast<size_t>(i)]);
        }
        // Searches as placed, with every body moved, and with only the moving bodies moved.
        size_t mostPairs = 0;
        for (int search = 0; search < 3; ++search)
        {
            for (Body* pile : {fast.get(), plain.get()})
                for (int i = 0; i < scatter.count; ++i)
                    if (search == 1 || (search == 2 && pile[i].invMass != 0.0f))
                        pile[i].position += moves[static_cast<size_t>(i)];
            fastWorld.UpdatePairs();
            PlainUpdatePairs(plainWorld);
            ExpectSamePairs(plainWorld, plain.get(), fastWorld, fast.get(), search);
            ASSERT_EQ(plainJournal, fastJournal) << "search " << search;
            mostPairs = std::max(mostPairs, fastWorld.pairs.size());
            fastJournal.clear();
            plainJournal.clear();
        }
        EXPECT_GT(mostPairs, static_cast<size_t>(scatter.count) / 10) << "the bodies touch";
        for (auto* w : {&fastWorld, &plainWorld})
        {
            for (Body* b : w->bodies)
            {
                delete b->listener;
                b->listener = nullptr;
            }
            w->bodies.clear();
        }
    }
}

// The pile under a second load of circles, with joints, two fields on bodies and listeners; the last body
// stays out of the world at first.
const int kChurnBodies = 64;

void BuildChurnPile(World& world, Body* bodies, std::vector<std::string>* journal)
{
    std::vector<int> order;
    for (int i = 0; i < kBodies; ++i)
        order.push_back(i);
    BuildJoinedPile(world, bodies, order, journal);
    for (int i = kBodies; i < kChurnBodies; ++i)
    {
        const int k = i - kBodies;
        Place(bodies[i], Body::kCircle, CVector2(0.7f, 0.7f), 0.5f,
              CVector2(-4.0f + 0.9f * (k % 8) + 0.1f * (k / 8), -8.5f - 0.9f * (k / 8)));
        bodies[i].listener = new CBitsListener(i, bodies, journal);
        if (i + 1 < kChurnBodies)
            world.AddBody(&bodies[i]);
    }
    for (int at : {7, 41})
    {
        auto* field = new tarn::ForceFieldOnBody;
        field->body = &bodies[at];
        field->strength = -4;
        field->radius = 2;
        world.AddForce(field);
    }
}

// The removals and adds before a step, the same in either world; remove is the world's or the plain one.
void Churn(World& w, Body* pile, int step, void (*remove)(World&, Body*))
{
    // Three moving bodies a step, put back as they were or dropped from above the pile.
    for (int k = 0; k < 3; ++k)
    {
        Body* b = &pile[4 + (step * 3 + k) * 37 % (kChurnBodies - 5)];
        remove(w, b);
        if (step % 2 == 0)
        {
            b->position.Set(-4.5f + 0.9f * static_cast<float>(k * 3 + step % 3), -13.0f - 1.2f * (step % 10));
            b->velocity.Set(0, 0);
            b->angularVelocity = 0;
        }
        w.AddBody(b);
    }
    switch (step)
    {
    case 10: // not in the world
        remove(w, &pile[kChurnBodies - 1]);
        break;
    case 20:
        w.AddBody(&pile[kChurnBodies - 1]);
        break;
    case 25: // links of the chain and an end of the spring
        remove(w, &pile[5]);
        remove(w, &pile[4]);
        w.AddBody(&pile[4]);
        break;
    case 35: // a static wall the pile leans on, back the next step
        remove(w, &pile[1]);
        break;
    case 36:
        w.AddBody(&pile[1]);
        break;
    case 45: // twice in a row
        remove(w, &pile[10]);
        remove(w, &pile[10]);
        w.AddBody(&pile[10]);
        break;
    case 50: // the floor under everything, and the body of a field
        remove(w, &pile[0]);
        w.AddBody(&pile[0]);
        remove(w, &pile[41]);
        break;
    case 60: // in the list twice: it pairs with itself
        w.AddBody(&pile[20]);
        break;
    case 80: // every occurrence goes
        remove(w, &pile[20]);
        w.AddBody(&pile[20]);
        break;
    }
}

// The two worlds hold the same bodies (by index) in the same order, and the same joints and forces.
void ExpectSameLists(const World& plain, const Body* plainPile, const World& fast, const Body* fastPile,
                     int step)
{
    ASSERT_EQ(plain.bodies.size(), fast.bodies.size()) << "step " << step;
    for (size_t i = 0; i < plain.bodies.size(); ++i)
        ASSERT_EQ(plain.bodies[i] - plainPile, fast.bodies[i] - fastPile)
            << "step " << step << ", slot " << i;
    ASSERT_EQ(plain.joints.size(), fast.joints.size()) << "step " << step;
    for (size_t i = 0; i < plain.joints.size(); ++i)
        ASSERT_TRUE(plain.joints[i]->GetBody1() - plainPile == fast.joints[i]->GetBody1() - fastPile &&
                    plain.joints[i]->GetBody2() - plainPile == fast.joints[i]->GetBody2() - fastPile)
            << "step " << step << ", joint " << i;
    ASSERT_EQ(plain.forces.size(), fast.forces.size()) << "step " << step;
}

size_t PairsOf(const World& w, const Body* body)
{
    return static_cast<size_t>(std::count_if(w.pairs.begin(), w.pairs.end(),
                                             [body](const CollisionPair& p)
                                             { return p.body1 == body || p.body2 == body; }));
}

TEST(PhysicsFastPath, RemovalsSameAsWalkingEveryPair)
{
    static Body fast[kChurnBodies];
    static Body plain[kChurnBodies];
    std::vector<std::string> fastJournal, plainJournal;
    World fastWorld(10);
    World plainWorld(10);
    BuildChurnPile(fastWorld, fast, &fastJournal);
    BuildChurnPile(plainWorld, plain, &plainJournal);
    // The world's removal, which reads no more than the body's own pairs and the one after them (and the
    // list for a body listed twice).
    auto remove = [](World& w, Body* b)
    {
        const size_t own = PairsOf(w, b);
        const size_t walked = std::count(w.bodies.begin(), w.bodies.end(), b) > 1 ? w.bodies.size() : 0;
        w.RemoveBody(b);
        EXPECT_LE(w.LastRemovalVisits(), own + 1 + walked)
            << "body " << b - fast << " of " << own << " pairs";
    };
    size_t removedPairs = 0;
    for (int step = 1; step <= 200; ++step)
    {
        const size_t before = plainWorld.pairs.size();
        Churn(plainWorld, plain, step, PlainRemoveBody);
        removedPairs += before - plainWorld.pairs.size();
        Churn(fastWorld, fast, step, remove);
        ExpectSamePairs(plainWorld, plain, fastWorld, fast, step);
        ExpectSameLists(plainWorld, plain, fastWorld, fast, step);
        fastWorld.Simulate(1.0f / 60.0f);
        PlainSimulate(plainWorld, 1.0f / 60.0f);
        ExpectSameBodies(plain, fast, step, kChurnBodies);
        ExpectSamePairs(plainWorld, plain, fastWorld, fast, step);
        ASSERT_EQ(plainJournal, fastJournal) << "step " << step;
        fastJournal.clear();
        plainJournal.clear();
    }
    EXPECT_GT(removedPairs, 300u) << "the removed bodies touch others";
    EXPECT_TRUE(fastWorld.joints.empty()) << "every joint has a body that was removed";
    EXPECT_EQ(1u, fastWorld.forces.size()) << "gravity; the fields went with their bodies";
    for (auto* w : {&fastWorld, &plainWorld})
    {
        Body* pile = w == &fastWorld ? fast : plain;
        for (int i = 0; i < kChurnBodies; ++i)
        {
            delete pile[i].listener;
            pile[i].listener = nullptr;
        }
        w->bodies.clear();
        w->RemoveAll();
    }
}

TEST(PhysicsFastPath, RemovalReadsOnlyItsOwnPairs)
{
    // Lattices of circles that touch their neighbours, on a static floor under the last row: a removal
    // reads the same few pairs among 2 * 16 * 15 + 16 or 2 * 64 * 63 + 64 of them, and no list entry
    // among 257 or 4,097.
    struct Case
    {
        const char* name;
        int side;
        int body; // index into the lattice; side * side: the floor; -1: a body not in the world
        size_t pairs;
        bool fromOutside = false; // a pair of the body's put into the set by the test first
    };
    const Case cases[] = {
        {"inside, lattice of 16", 16, 8 * 16 + 8, 4},
        {"inside, lattice of 64", 64, 32 * 64 + 32, 4},
        {"first, lowest address", 64, 0, 2},
        {"on the floor, lattice of 16", 16, 15 * 16 + 3, 4},
        {"on the floor, lattice of 64", 64, 63 * 64 + 3, 4},
        {"the floor, lattice of 16", 16, 16 * 16, 16},
        {"the floor, lattice of 64", 64, 64 * 64, 64},
        {"not in the world", 64, -1, 0},
        {"a pair put in from outside", 16, 8 * 16 + 8, 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int count = c.side * c.side;
        std::unique_ptr<Body[]> bodies(new Body[static_cast<size_t>(count + 2)]);
        World world(10);
        for (int i = 0; i < count; ++i)
            world.AddBody(&Place(bodies[static_cast<size_t>(i)], Body::kCircle, CVector2(1, 1), 1.0f,
                                 CVector2(i % c.side * 1.0f, i / c.side * 1.0f)));
        const float side = static_cast<float>(c.side);
        world.AddBody(&Place(bodies[static_cast<size_t>(count)], Body::kBox, CVector2(side + 1, 1), FLT_MAX,
                             CVector2((side - 1) / 2, side)));
        world.UpdatePairs();
        ASSERT_EQ(static_cast<size_t>(2 * c.side * (c.side - 1) + c.side), world.pairs.size());
        Body* body = &bodies[static_cast<size_t>(c.body < 0 ? count + 1 : c.body)];
        if (c.fromOutside)
            world.pairs.insert(CollisionPair(body, &bodies[0]));
        const size_t total = world.pairs.size();
        ASSERT_EQ(c.pairs, PairsOf(world, body));
        world.RemoveBody(body);
        EXPECT_EQ(total - c.pairs, world.pairs.size());
        EXPECT_EQ(0u, PairsOf(world, body));
        // A set changed from outside the world is read whole once.
        const size_t read = c.pairs + (c.fromOutside ? total : 0);
        EXPECT_GE(world.LastRemovalVisits(), read);
        EXPECT_LE(world.LastRemovalVisits(), read + 1)
            << "expected " << read << " pairs (and one more), got " << world.LastRemovalVisits();
        // The second time it is not in the world.
        world.RemoveBody(body);
        EXPECT_EQ(0u, world.LastRemovalVisits());
        world.bodies.clear();
    }
}

} // namespace
