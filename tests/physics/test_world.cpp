/*
 * Runs whole World steps and checks what comes out: positions, the pair set, the order of listener
 * calls and who deletes what. A step finds the pairs first, then integrates forces, solves
 * contacts and joints, and moves the bodies. Because contacts are searched at the start, an
 * overlap created by a step is handled in the next one. RemoveAll deletes the bodies, joints and
 * forces it still holds, so tests with bodies in local arrays unlink them first and call RemoveAll
 * only for the rest.
 */
#include "physicstest.h"

#include "tarn/physics/force.h"
#include "tarn/physics/world.h"

#include <algorithm>
#include <cfloat>

namespace
{

using tarn::Body;
using tarn::CollisionPair;
using tarn::CVector2;
using tarn::Force;
using tarn::ForceConstant;
using tarn::ForceFieldOnBody;
using tarn::Joint;
using tarn::World;
using tarn::test::CRecordingListener;
using tarn::test::CTestJoint;
using tarn::test::Near;
using tarn::test::Place;

// Its inverse, 60, is the inv_dt that joints and contacts see.
const float kDt = 1.0f / 60.0f;

// The worlds below hold bodies that live in the test's own arrays: they are unlinked, never deleted.
void Unlink(World& world)
{
    // In these tests the body arrays are declared after the world and are therefore destroyed
    // before it. Pairs hold pointers to bodies as well, so both containers are emptied.
    world.bodies.clear();
    world.pairs.clear();
}

TEST(PhysicsWorld, ConstructionAndCollisionTable)
{
    World world(10);
    EXPECT_EQ(10, world.iterations);
    EXPECT_EQ(nullptr, world.listenerFactory);
    for (int a = 0; a < World::kGroups; ++a)
        for (int b = 0; b < World::kGroups; ++b)
            ASSERT_EQ(1, world.collisionTable[a][b]) << "cell " << a << ", " << b;
    // Setting one cell must also set its mirror image, whichever order the groups are given in;
    // the call with 5, 2 undoes the one with 2, 5.
    world.SetCollision(2, 5, false);
    EXPECT_EQ(0, world.collisionTable[2][5]);
    EXPECT_EQ(0, world.collisionTable[5][2]);
    world.SetCollision(5, 2, true);
    EXPECT_EQ(1, world.collisionTable[2][5]);
    world.SetCollision(3, 4, false);
    world.RemoveAll();
    EXPECT_EQ(0, world.collisionTable[4][3]) << "RemoveAll leaves the table";
}

TEST(PhysicsWorld, FreeFallIntegratesVelocityFirst)
{
    World world(10);
    Body* box = new Body;
    box->Init(CVector2(1, 1), 1.0f, Body::kBox);
    world.AddBody(box);
    world.AddForce(new ForceConstant(CVector2(0, 10)));
    for (int i = 0; i < 60; ++i)
        world.Simulate(kDt);
    EXPECT_TRUE(Near(5.0833f, box->position.y, 0.002f));
    EXPECT_TRUE(Near(10.0f, box->velocity.y, 0.001f));
    EXPECT_EQ(0.0f, box->position.x);
    world.RemoveAll();
}

// The centres start 0.5 apart with radii of 0.5, so the overlap is 0.5 and 0.01 of it may remain,
// giving the target of 0.99. Each step removes 0.8 of the excess: 0.49, 0.098, 0.0196 and so on.
// The real velocities must stay exactly 0, otherwise the circles would drift on after being
// separated.
TEST(PhysicsWorld, OverlappingCirclesAreSeparatedByBiasAlone)
{
    World world(10);
    Body bodies[2];
    Place(bodies[0], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 0));
    Place(bodies[1], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0.5f, 0));
    world.AddBody(&bodies[0]);
    world.AddBody(&bodies[1]);
    for (int i = 0; i < 10; ++i)
        world.Simulate(kDt);
    EXPECT_TRUE(Near(0.990f, (bodies[1].position - bodies[0].position).Length(), 0.001f));
    for (const Body& b : bodies)
    {
        EXPECT_EQ(0.0f, b.velocity.x);
        EXPECT_EQ(0.0f, b.velocity.y);
        EXPECT_EQ(0.0f, b.angularVelocity);
    }
    Unlink(world);
}

TEST(PhysicsWorld, CollisionGroupsInBothListOrders)
{
    struct Case
    {
        int groupA, groupB;
        bool reversed;
        bool collide;
    };
    // The switched-off pair 2, 5 appears with the groups swapped and with the bodies added in the
    // other order, since neither may matter. Two bodies of the same group still collide, as does 2
    // with a group other than 5.
    const Case cases[] = {
        {2, 5, false, false}, {2, 5, true, false}, {5, 2, false, false},
        {2, 2, false, true},  {5, 5, true, true},  {2, 3, false, true},
    };
    for (const Case& c : cases)
    {
        World world(10);
        world.SetCollision(2, 5, false);
        Body bodies[2];
        Place(bodies[0], Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, 0)).collisionGroup = c.groupA;
        Place(bodies[1], Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, 0.9f)).collisionGroup = c.groupB;
        world.AddBody(&bodies[c.reversed ? 1 : 0]);
        world.AddBody(&bodies[c.reversed ? 0 : 1]);
        world.Simulate(kDt);
        EXPECT_EQ(c.collide ? 1u : 0u, world.pairs.size()) << "groups " << c.groupA << ", " << c.groupB;
        // No force acts in this world, so the upper bound of the overlap, y = 0.9, is exceeded
        // only if the contact pushed the body.
        EXPECT_EQ(c.collide, bodies[1].position.y > 0.9f) << "groups " << c.groupA << ", " << c.groupB;
        Unlink(world);
    }
}

TEST(PhysicsWorld, BoxSettlesOnTheFloorAtTheSlop)
{
    World world(10);
    Body* floor = new Body;
    floor->Init(CVector2(10, 1), FLT_MAX, Body::kBox);
    floor->position.Set(0, 0.5f);
    Body* box = new Body;
    box->Init(CVector2(1, 1), 1.0f, Body::kBox);
    // The lower edge starts at -2 and the floor's top is at 0, a drop of 2. After 37 steps the box
    // has fallen 703 / 360 = 1.953, after 38 steps 741 / 360 = 2.058, hence the overlap in step
    // 38.
    box->position.Set(0, -2.5f);
    world.AddBody(floor);
    world.AddBody(box);
    world.AddForce(new ForceConstant(CVector2(0, 10)));
    // Contacts are looked for at the start of a step: the step that first carries the box into the floor
    // (step 38, free fall: 0.0583 deep) knows no contact yet. From the next step on the solver holds it.
    float deepest = 0.0f;
    int firstOverlap = 0;
    for (int step = 1; step <= 180; ++step)
    {
        world.Simulate(kDt);
        // The box's lower edge is half a unit below its centre and the floor's top is at 0, so
        // this is positive once they overlap.
        const float penetration = box->position.y + 0.5f;
        if (penetration > 0.0f && !firstOverlap)
        {
            firstOverlap = step;
            EXPECT_TRUE(Near(0.0583f, penetration, 1e-3f));
            // The first overlap happens before the solver knows the contact, so it is left out of
            // deepest. One step later 0.2 of the excess 0.0483 remains, plus the allowed 0.01:
            // about 0.0197, just under the limit of 0.02.
            continue;
        }
        if (firstOverlap)
            deepest = std::max(deepest, penetration);
        // By now the correction has died away, and the box must rest at the allowed depth without
        // creeping, jittering or turning.
        if (step >= 60)
        {
            ASSERT_TRUE(Near(0.01f, penetration, 0.001f)) << "step " << step;
            ASSERT_LT(box->velocity.Length(), 1e-3f) << "step " << step;
            ASSERT_LT(std::fabs(box->angularVelocity), 1e-3f) << "step " << step;
        }
    }
    EXPECT_EQ(38, firstOverlap);
    EXPECT_LE(deepest, 0.02f);
    EXPECT_TRUE(Near(0.0f, box->rotation, 1e-4f));
    EXPECT_TRUE(Near(0.0f, box->position.x, 1e-4f));
    EXPECT_TRUE(Near(CVector2(0, 0.5f), floor->position, 0.0f));
    world.RemoveAll();
}

TEST(PhysicsWorld, RestingContactsKeepTheirImpulsesAndFriction)
{
    World world(10);
    Body bodies[2];
    Place(bodies[0], Body::kBox, CVector2(10, 1), FLT_MAX, CVector2(0, 0.5f));
    // The lower edge is at 0.01, exactly the allowed depth, so the box starts at rest instead of
    // having to be pushed out.
    Place(bodies[1], Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, -0.49f));
    world.AddBody(&bodies[0]);
    world.AddBody(&bodies[1]);
    world.AddForce(new ForceConstant(CVector2(0, 10)));
    for (int i = 0; i < 30; ++i)
        world.Simulate(kDt);
    ASSERT_EQ(1u, world.pairs.size());
    // A copy, not a reference: UpdatePairs changes the pair inside the set, and a reference would
    // be compared with itself.
    const CollisionPair before = *world.pairs.begin();
    ASSERT_EQ(2, before.count);

    // The next search finds the same two edge features: each contact keeps its own impulses, and the
    // pair keeps the friction it was formed with.
    bodies[1].friction = 0.9f;
    // Only the search runs, without Prepare or Solve, so the impulses must come through unchanged.
    // A newly formed pair would have friction sqrt(0.2 * 0.9), about 0.42, instead of 0.2.
    world.UpdatePairs();
    const CollisionPair& after = *world.pairs.begin();
    ASSERT_EQ(2, after.count);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(after.contacts[i].feature == before.contacts[i].feature);
        EXPECT_GT(before.contacts[i].normalImpulse, 0.0f);
        EXPECT_EQ(before.contacts[i].normalImpulse, after.contacts[i].normalImpulse);
        EXPECT_EQ(before.contacts[i].biasImpulse, after.contacts[i].biasImpulse);
    }
    EXPECT_FALSE(before.contacts[0].feature == before.contacts[1].feature);
    EXPECT_FLOAT_EQ(0.2f, after.friction);
    // The order matters: RemoveAll deletes the bodies it finds, and these live in an array. After
    // unlinking, it only has the force to delete.
    Unlink(world);
    world.RemoveAll();
}

// The lower edge of the box is at 0.5 and the top of the floor at 0.495, so they touch from the
// first step on. Contact calls come before impulse calls, and moves come last. Contacts and moves
// follow the list order shy, floor, box, with shy left out of the contacts; the static floor hears
// of its move too.
TEST(PhysicsWorld, ListenerCallsPerStep)
{
    World world(10);
    std::vector<std::string> journal;
    Body bodies[3];
    Place(bodies[0], Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, 0));
    Place(bodies[1], Body::kBox, CVector2(10, 1), FLT_MAX, CVector2(0, 0.995f));
    Place(bodies[2], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(20, 0)); // touches nothing
    bodies[0].listener = new CRecordingListener("box", &journal);
    bodies[1].listener = new CRecordingListener("floor", &journal);
    bodies[2].listener = new CRecordingListener("shy", &journal, false);
    // The later body of the list first: OnContact follows the list, not the addresses.
    world.AddBody(&bodies[2]);
    world.AddBody(&bodies[1]);
    world.AddBody(&bodies[0]);
    world.AddForce(new ForceConstant(CVector2(0, 10)));
    for (int step = 1; step <= 3; ++step)
    {
        journal.clear();
        world.Simulate(kDt);
        const std::vector<std::string> expected = {"floor:contact", "box:contact", "box:impulse",
                                                   "floor:impulse", "shy:move",    "floor:move",
                                                   "box:move"};
        // The same journal each step shows that ten solver iterations still lead to one impulse
        // call per listener.
        EXPECT_EQ(expected, journal) << "step " << step;
    }
    auto* box = static_cast<CRecordingListener*>(bodies[0].listener);
    auto* floor = static_cast<CRecordingListener*>(bodies[1].listener);
    EXPECT_EQ(box->lastImpulse, floor->lastImpulse);
    EXPECT_EQ(&bodies[1], box->lastOther);
    EXPECT_EQ(0.0f, box->contactImpulse) << "OnContact sees the fresh pair";
    // Exact equality with the final position means OnMove is called after the body has been moved.
    EXPECT_TRUE(Near(bodies[0].position, box->lastPosition, 0.0f));

    // A listener that wants no collision events still hears of every move.
    bodies[2].position.Set(0, -0.9f);
    journal.clear();
    world.Simulate(kDt);
    EXPECT_EQ(0, std::count(journal.begin(), journal.end(), std::string("shy:contact")));
    EXPECT_EQ(0, std::count(journal.begin(), journal.end(), std::string("shy:impulse")));
    EXPECT_EQ(1, std::count(journal.begin(), journal.end(), std::string("shy:move")));
    Unlink(world);
    world.RemoveAll();
}

TEST(PhysicsWorld, StepEdgeCases)
{
    World world(10);
    Body bodies[4];
    // Two overlapping static boxes, one of them moving; a dynamic box carrying force and torque.
    Place(bodies[0], Body::kBox, CVector2(1, 1), FLT_MAX, CVector2(0, 0));
    Place(bodies[1], Body::kBox, CVector2(1, 1), FLT_MAX, CVector2(0, 0.5f)).velocity.Set(6, 0);
    Place(bodies[2], Body::kBox, CVector2(1, 1), 2.0f, CVector2(0, 0.2f));
    Place(bodies[3], Body::kBox, CVector2(1, 1), 2.0f, CVector2(50, 0));
    bodies[3].force.Set(120, 0);
    bodies[3].torque = 60;
    for (Body& b : bodies)
        world.AddBody(&b);
    world.AddForce(new ForceConstant(CVector2(0, 10)));
    auto* joint = new CTestJoint(&bodies[2], &bodies[3]);
    world.AddJoint(joint);

    // A step of 0 moves nothing and gives the joints inv_dt 0.
    world.Simulate(0.0f);
    // Body 1 has a velocity of 6, so an unchanged position shows that a step of 0 really adds
    // nothing. The inverse step must come out as 0 and not as a division by zero.
    EXPECT_TRUE(Near(CVector2(0, 0.5f), bodies[1].position, 0.0f));
    EXPECT_TRUE(Near(CVector2(0, 0.2f), bodies[2].position, 0.0f));
    EXPECT_EQ(0.0f, joint->lastInvDt);
    EXPECT_EQ(1, joint->prepares);
    EXPECT_EQ(10, joint->solves);
    EXPECT_TRUE(Near(CVector2(0, 0), bodies[3].force, 0.0f)) << "force is cleared even by a step of 0";

    // The step of 0 has cleared force and torque, so both are set again. With mass 2 the next step
    // gives x = 120 / 2 / 60 = 1, and the constant force adds 10 / 60 = 1/6 in y.
    bodies[3].force.Set(120, 0);
    bodies[3].torque = 60;
    world.Simulate(kDt);
    EXPECT_TRUE(Near(60.0f, joint->lastInvDt));
    EXPECT_TRUE(Near(1.0f, bodies[3].velocity.x)) << "dt * force / mass";
    EXPECT_TRUE(Near(1.0f / 6.0f, bodies[3].velocity.y));
    EXPECT_TRUE(Near(60 * kDt / bodies[3].inertia, bodies[3].angularVelocity));
    EXPECT_TRUE(Near(CVector2(0, 0), bodies[3].force, 0.0f));
    EXPECT_EQ(0.0f, bodies[3].torque);

    // The moving static box is not slowed by the contact nor pulled by the force.
    EXPECT_TRUE(Near(CVector2(6, 0), bodies[1].velocity, 0.0f));
    EXPECT_TRUE(Near(CVector2(6 * kDt, 0.5f), bodies[1].position));
    for (const CollisionPair& pair : world.pairs)
        EXPECT_FALSE(pair.body1->invMass == 0.0f && pair.body2->invMass == 0.0f)
            << "two static bodies paired";
    Unlink(world);
    world.RemoveAll();
}

TEST(PhysicsWorld, StalePairsLeaveTheSet)
{
    struct Case
    {
        const char* name;
        void (*change)(World&, Body*);
    };
    // Each change must drop the pair of bodies[1] while the pair of bodies[2] with the same floor
    // stays. Apart from the first, the changes leave the two boxes overlapping, so geometry alone
    // would not remove the pair. In the groups case only bodies[1] moves to group 4, and the
    // others keep group 0.
    const Case cases[] = {
        {"moved apart", [](World&, Body* b) { b[1].position.Set(0, 3); }},
        {"both static", [](World&, Body* b) { b[1].SetMass(FLT_MAX); }},
        {"groups switched off",
         [](World& w, Body* b)
         {
             b[1].collisionGroup = 4;
             w.SetCollision(0, 4, false);
         }},
        {"removed", [](World& w, Body* b) { w.RemoveBody(&b[1]); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        World world(10);
        Body bodies[3];
        Place(bodies[0], Body::kBox, CVector2(10, 1), FLT_MAX, CVector2(0, 0));
        // The lower edges are at -0.45 and the floor's top at -0.5, so both boxes overlap the
        // floor by 0.05; 3 apart in x, they do not touch each other.
        Place(bodies[1], Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, -0.95f));
        Place(bodies[2], Body::kBox, CVector2(1, 1), 1.0f, CVector2(3, -0.95f));
        for (Body& b : bodies)
            world.AddBody(&b);
        world.Simulate(kDt);
        ASSERT_EQ(2u, world.pairs.size());
        c.change(world, bodies);
        // Read after the change and before the step. With no force in the world, a later
        // difference could only come from a contact still being solved.
        const CVector2 before = bodies[1].velocity;
        world.Simulate(kDt);
        ASSERT_EQ(1u, world.pairs.size());
        EXPECT_TRUE(world.pairs.begin()->body1 != &bodies[1] && world.pairs.begin()->body2 != &bodies[1]);
        EXPECT_TRUE(Near(before, bodies[1].velocity, 0.0f)) << "a stale pair is no longer solved";
        Unlink(world);
    }
}

TEST(PhysicsWorld, RemoveBodyTakesItsJointsForcesAndPairs)
{
    World world(10);
    Body bodies[4];
    // The centres are 0.9 apart, so neighbours overlap by 0.1 and boxes further along the column
    // do not touch.
    for (int i = 0; i < 4; ++i)
        Place(bodies[i], Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, 0.9f * i));
    for (Body& b : bodies)
        world.AddBody(&b);
    world.AddBody(&bodies[1]); // twice: both entries go

    int jointDeaths = 0;
    CTestJoint* j0 = new CTestJoint(&bodies[0], &bodies[2], &jointDeaths);
    CTestJoint* j1 = new CTestJoint(&bodies[1], &bodies[2], &jointDeaths);
    CTestJoint* j2 = new CTestJoint(&bodies[2], &bodies[3], &jointDeaths);
    CTestJoint* j3 = new CTestJoint(&bodies[3], &bodies[1], &jointDeaths);
    // j1 goes in twice, so deleting it at each occurrence would be a double delete. Of the four
    // joints, j1 and j3 hold bodies[1] and must go with it.
    for (Joint* j : std::vector<Joint*>{j0, j1, j2, j3, j1})
        world.AddJoint(j);

    ForceFieldOnBody* onBody1 = new ForceFieldOnBody;
    onBody1->body = &bodies[1];
    ForceFieldOnBody* onBody2 = new ForceFieldOnBody;
    onBody2->body = &bodies[2];
    ForceConstant* gravity = new ForceConstant(CVector2(0, 10));
    world.AddForce(onBody1);
    world.AddForce(gravity);
    world.AddForce(onBody2);

    world.Simulate(kDt);
    ASSERT_EQ(4u, world.pairs.size()) << "0-1, 1-2, 2-3 and the duplicate's pair with itself";

    world.RemoveBody(&bodies[1]);
    // The order shows removal by moving the last entry into the gap: 0, 1, 2, 3, 1 becomes 0, 1,
    // 2, 3 and then 0, 3, 2. The entry moved in has to be examined again, or the second bodies[1]
    // would be skipped.
    EXPECT_EQ((std::vector<Body*>{&bodies[0], &bodies[3], &bodies[2]}), world.bodies);
    EXPECT_EQ(2, jointDeaths) << "j1 (added twice) and j3 deleted once each";
    EXPECT_EQ((std::vector<Joint*>{j0, j2}), world.joints);
    EXPECT_EQ((std::vector<Force*>{onBody2, gravity}), world.forces) << "the last force moves into the slot";
    for (const CollisionPair& pair : world.pairs)
        EXPECT_TRUE(pair.body1 != &bodies[1] && pair.body2 != &bodies[1]);
    // Of the four pairs only 2-3 does not involve bodies[1].
    EXPECT_EQ(1u, world.pairs.size());

    // A body that is not in the world changes nothing.
    world.RemoveBody(&bodies[1]);
    EXPECT_EQ(3u, world.bodies.size());
    EXPECT_EQ(2u, world.joints.size());

    // RemoveJoint unlinks every occurrence and deletes nothing.
    world.AddJoint(j0);
    // The list is j0, j2, j0 at this point. RemoveJoint hands the joint back to the caller, so
    // deleting it below brings the deaths to 3, and RemoveAll deleting j2 makes 4.
    world.RemoveJoint(j0);
    EXPECT_EQ((std::vector<Joint*>{j2}), world.joints);
    EXPECT_EQ(2, jointDeaths);
    delete j0;

    // A further step exercises the world after the removals: a leftover pointer in one of its
    // lists would be used here.
    world.Simulate(kDt);
    world.bodies.clear();
    world.RemoveAll();
    EXPECT_EQ(4, jointDeaths);
}

// The deaths of bodies are counted through their listeners, which go with them. One body, the
// joint and the force are listed twice, so RemoveAll has to weed out duplicates before deleting;
// the expected counts are 2 bodies and 1 joint.
TEST(PhysicsWorld, RemoveAllDeletesEachOnce)
{
    int bodyDeaths = 0, jointDeaths = 0;
    World world(10);
    Body* a = new Body;
    Body* b = new Body;
    a->listener = new CRecordingListener("a", nullptr, true, &bodyDeaths);
    b->listener = new CRecordingListener("b", nullptr, true, &bodyDeaths);
    world.AddBody(a);
    world.AddBody(b);
    world.AddBody(a);
    Joint* j = new CTestJoint(a, b, &jointDeaths);
    world.AddJoint(j);
    world.AddJoint(j);
    Force* f = new ForceConstant(CVector2(0, 1));
    world.AddForce(f);
    world.AddForce(f);
    // The step runs with the doubled entries in place, so the cleanup starts from a world that has
    // been in use.
    world.Simulate(kDt);
    world.RemoveAll();
    EXPECT_EQ(2, bodyDeaths);
    EXPECT_EQ(1, jointDeaths);
    EXPECT_TRUE(world.bodies.empty() && world.joints.empty() && world.forces.empty() && world.pairs.empty());
}

} // namespace
