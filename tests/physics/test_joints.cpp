/*
 * Checks the rigid and spring joints, the factory that makes joints by name, and what a world
 * keeps when one of its bodies is removed. The solver tests without a world place two bodies, tie
 * them together, call Prepare once with the inverse time step and then Solve one or more times.
 * That order matters, because the spring impulse that Solve applies is worked out in Prepare. The
 * pendulum and removal tests hand bodies, joints and forces from the heap to a world and let
 * Simulate drive them.
 */
#include "physicstest.h"

#include "tarn/physics/force.h"
#include "tarn/physics/jointfactory.h"
#include "tarn/physics/joints/jointrigid.h"
#include "tarn/physics/joints/jointspring.h"
#include "tarn/physics/world.h"

#include <cfloat>
#include <memory>

namespace
{

using tarn::Body;
using tarn::CMatrix22;
using tarn::CVector2;
using tarn::JointRigid;
using tarn::JointSpring;
using tarn::World;
using tarn::test::Near;
using tarn::test::Place;

const float kPi = 3.14159265358979f;

// The distance between the joint's two world points.
float Gap(const JointRigid& j)
{
    // The anchors are kept in each body's own frame, so they are turned by the body's rotation
    // before its position is added.
    const CVector2 a1 = j.body1->position + CMatrix22(j.body1->rotation) * j.LocalAnchor1;
    const CVector2 a2 = j.body2->position + CMatrix22(j.body2->rotation) * j.LocalAnchor2;
    return (a2 - a1).Length();
}

TEST(PhysicsJointRigid, NewJoint)
{
    JointRigid j;
    EXPECT_EQ("JointRigid", j.GetTypeName());
    EXPECT_FLOAT_EQ(0.2f, j.BiasFactor);
    EXPECT_EQ(0.0f, j.Softness);
    EXPECT_EQ(nullptr, j.GetBody1());
    EXPECT_EQ(nullptr, j.GetBody2());
    for (const CVector2& v :
         {j.M.col1, j.M.col2, j.LocalAnchor1, j.LocalAnchor2, j.R1, j.R2, j.Bias, j.AccumulatedImpulse})
        EXPECT_TRUE(Near(CVector2(0, 0), v, 0.0f));
}

TEST(PhysicsJointRigid, Attach)
{
    struct Case
    {
        CVector2 p1;
        float r1;
        CVector2 p2;
        float r2;
        CVector2 anchor;
        CVector2 local1, local2;
    };
    // A local anchor is the world anchor minus the body's position, turned back by the body's
    // rotation. In the second case body 2 sits at (3, 3) with a quarter turn: the offset to (4, 3)
    // is (1, 0), and turning it back by 90 degrees gives (0, -1).
    const Case cases[] = {
        {CVector2(1, 2), 0.0f, CVector2(5, 2), 0.0f, CVector2(1, 2), CVector2(0, 0), CVector2(-4, 0)},
        {CVector2(0, 0), 0.0f, CVector2(3, 3), kPi / 2, CVector2(4, 3), CVector2(4, 3), CVector2(0, -1)},
        {CVector2(0, 0), -kPi / 2, CVector2(0, 2), kPi, CVector2(0, 1), CVector2(-1, 0), CVector2(0, 1)},
    };
    for (const Case& c : cases)
    {
        Body a, b;
        Place(a, Body::kBox, CVector2(1, 1), 1.0f, c.p1, c.r1);
        Place(b, Body::kBox, CVector2(1, 1), 1.0f, c.p2, c.r2);
        JointRigid j;
        // Stand for an earlier use of the joint. Attach has to put all three back to their
        // defaults, or a joint attached again would start with the old impulse.
        j.AccumulatedImpulse.Set(3, 4);
        j.Softness = 0.5f;
        j.BiasFactor = 0.7f;
        j.Attach(&a, &b, c.anchor);
        EXPECT_EQ(&a, j.GetBody1());
        EXPECT_EQ(&b, j.GetBody2());
        EXPECT_TRUE(Near(c.local1, j.LocalAnchor1)) << "anchor " << c.anchor;
        EXPECT_TRUE(Near(c.local2, j.LocalAnchor2)) << "anchor " << c.anchor;
        EXPECT_TRUE(Near(CVector2(0, 0), j.AccumulatedImpulse, 0.0f));
        EXPECT_EQ(0.0f, j.Softness);
        EXPECT_FLOAT_EQ(0.2f, j.BiasFactor);
        // Goes the other way round: the local anchors, turned back into world points, have to
        // meet.
        EXPECT_TRUE(Near(0.0f, Gap(j)));
    }
}

TEST(PhysicsJointRigid, StaticAndDegenerateBodies)
{
    struct Case
    {
        const char* name;
        float mass1, mass2;
        bool moves2;
    };
    // A mass of FLT_MAX makes a body static, with an inverse mass of 0. With two such bodies there
    // is nothing the joint could move, and its matrix cannot be inverted.
    const Case cases[] = {
        {"static to dynamic", FLT_MAX, 1.0f, true},
        {"two static bodies: singular, no impulse", FLT_MAX, FLT_MAX, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Body a, b;
        Place(a, Body::kBox, CVector2(1, 1), c.mass1, CVector2(0, 0));
        Place(b, Body::kBox, CVector2(1, 1), c.mass2, CVector2(0, 2));
        a.velocity.Set(0, 0);
        b.velocity.Set(3, 0);
        JointRigid j;
        j.Attach(&a, &b, CVector2(0, 1));
        // Moved only after Attach, which takes the pose it finds as the one to hold. Moved before
        // it, the joint would have no gap to close.
        b.position.Set(0.5f, 2); // out of place: the bias pulls back
        j.Prepare(60.0f);
        for (int k = 0; k < 10; ++k)
            j.Solve();
        EXPECT_TRUE(Near(CVector2(0, 0), a.velocity, 0.0f));
        EXPECT_EQ(0.0f, a.angularVelocity);
        // Dividing by a zero determinant would give infinities or NaN, which would spread from the
        // matrix into the impulse and the velocities.
        for (float f : {b.velocity.x, b.velocity.y, b.angularVelocity, j.AccumulatedImpulse.x, j.M.col1.x})
            EXPECT_TRUE(std::isfinite(f));
        // Body b starts with (3, 0): the dynamic one must have left that velocity, the static one
        // must still have it.
        EXPECT_EQ(c.moves2, !Near(CVector2(3, 0), b.velocity, 1e-4f));
    }
}

TEST(PhysicsJointRigid, AtRestInPlacePushesNothing)
{
    Body a, b;
    Place(a, Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, 0));
    Place(b, Body::kCircle, CVector2(1, 1), 2.0f, CVector2(0, 1));
    JointRigid j;
    // The anchor is 0.5 from both centres, and these numbers are exact in floating point. The gap
    // is therefore exactly 0, and the checks below can do without a tolerance.
    j.Attach(&a, &b, CVector2(0, 0.5f));
    j.Prepare(60.0f);
    EXPECT_TRUE(Near(CVector2(0, 0), j.Bias, 0.0f));
    j.Solve();
    EXPECT_TRUE(Near(CVector2(0, 0), j.AccumulatedImpulse, 0.0f));
    EXPECT_TRUE(Near(CVector2(0, 0), b.velocity, 0.0f));
}

TEST(PhysicsJointRigid, PendulumPeriodAndGap)
{
    // A bar hung 1.25 above its upper end: its centre swings 5 from the pivot.
    World world(10);
    Body* pivot = new Body;
    pivot->Init(CVector2(1, 1), FLT_MAX, Body::kBox);
    pivot->collisionGroup = 1;
    Body* bar = new Body;
    bar->Init(CVector2(0.25f, 7.5f), 2.0f, Body::kBox);
    bar->collisionGroup = 1;
    // Pivot and bar are both in group 1, so this keeps contacts between them out of the
    // measurement.
    world.SetCollision(1, 1, false);
    const float start = 0.1f;
    const float d = 5.0f;
    // Positive y is down here, since the force below is (0, 10). A rotation of -0.1 points the
    // bar's own y axis along (sin 0.1, cos 0.1), so the pivot lies on the bar's long axis. The
    // pose has to be set before Attach, which derives the bar's local anchor (0, -5) from it.
    bar->position.Set(d * std::sin(start), d * std::cos(start));
    bar->rotation = -start;
    world.AddBody(pivot);
    world.AddBody(bar);
    world.AddForce(new tarn::ForceConstant(CVector2(0, 10)));
    JointRigid* joint = new JointRigid;
    joint->Attach(pivot, bar, CVector2(0, 0));
    world.AddJoint(joint);

    const float dt = 1.0f / 60.0f;
    std::vector<double> crossings; // times at which the bar passes the vertical, by interpolation
    // With x as the first argument the angle is measured from straight down, so it changes sign as
    // the bar passes the vertical.
    double previous = std::atan2(bar->position.x, bar->position.y);
    float largestGap = 0.0f;
    for (int step = 1; step <= 600; ++step)
    {
        world.Simulate(dt);
        largestGap = std::max(largestGap, Gap(*joint));
        const double angle = std::atan2(bar->position.x, bar->position.y);
        // Zero counts as not positive, so a bar that stops exactly on the vertical for one step is
        // counted once. With 0.02 before and -0.03 after step 10, the crossing lies 0.02 / 0.05 =
        // 0.4 into the step, at 9.4 * dt.
        if ((previous > 0) != (angle > 0))
            crossings.push_back((step - 1 + previous / (previous - angle)) * dt);
        previous = angle;
    }
    EXPECT_LT(largestGap, 0.01f);
    // Ends the test here if there are too few, because the next line reads the first and last
    // crossing and divides by their number less one.
    ASSERT_GE(crossings.size(), 3u);
    // Neighbouring crossings are half a period apart: three crossings span two halves, which is
    // one full period.
    const double period = 2 * (crossings.back() - crossings.front()) / (crossings.size() - 1);
    // The parallel axis theorem moves the bar's inertia from its centre to the pivot. The formula
    // below holds for small swings; at 0.1 radians the true period is longer by less than 0.1
    // percent, well inside the tolerance of 0.5 percent.
    const double pivotInertia = bar->inertia + bar->mass * d * d;
    const double expected = 2 * kPi * std::sqrt(pivotInertia / (bar->mass * 10.0 * d));
    EXPECT_NEAR(expected, period, 0.005 * expected) << "expected " << expected << ", got " << period;
    world.RemoveAll();
}

TEST(PhysicsJointSpring, Impulses)
{
    struct Case
    {
        const char* name;
        CVector2 p2;
        CVector2 v1;
        float strech, compress, damping, rest, inv_dt;
        // Added to body1 and taken from body2, so a positive x pulls body1 towards a body2 on its
        // right.
        CVector2 impulse;
    };
    // The stiffness part is stiffness * (length - rest)^2 * inv_dt along the line between the
    // bodies: compressed to 0.5 it is 2 * 0.25 * 60 = 30, pushing apart. Strech counts only beyond
    // the rest length and Compress only below it. The damping part is -Damping * relative velocity
    // / inv_dt, here -0.5 / 60 = -1 / 120. Bodies in the same place have no direction to push
    // along, and an inv_dt of 0 must not be divided by.
    const Case cases[] = {
        {"stretched", CVector2(2, 0), CVector2(), 3, 0, 0, 1, 60, CVector2(180, 0)},
        {"compressed", CVector2(0, 0.5f), CVector2(), 0, 2, 0, 1, 60, CVector2(0, -30)},
        {"stretched without stiffness", CVector2(2, 0), CVector2(), 0, 2, 0, 1, 60, CVector2(0, 0)},
        {"same place: damping alone", CVector2(0, 0), CVector2(1, 0), 0, 2, 0.5f, 1, 60,
         CVector2(-1.0f / 120, 0)},
        {"at rest length: damping alone", CVector2(1, 0), CVector2(1, 0), 3, 2, 0.5f, 1, 60,
         CVector2(-1.0f / 120, 0)},
        {"stretched with damping", CVector2(2, 0), CVector2(1, 0), 3, 0, 0.5f, 1, 60,
         CVector2(180 - 1.0f / 120, 0)},
        {"compressed with damping", CVector2(0.5f, 0), CVector2(1, 0), 0, 2, 0.5f, 1, 60,
         CVector2(-30 - 1.0f / 120, 0)},
        {"no step time: no damping", CVector2(1, 0), CVector2(1, 0), 3, 2, 0.5f, 1, 0, CVector2(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Body a, b;
        Place(a, Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 0)).velocity = c.v1;
        Place(b, Body::kCircle, CVector2(1, 1), 2.0f, c.p2);
        JointSpring s;
        s.body1 = &a;
        s.body2 = &b;
        s.Strech = c.strech;
        s.Compress = c.compress;
        s.Damping = c.damping;
        s.RestLength = c.rest;
        s.impulse.Set(99, 99); // a previous step's impulse is not applied again
        s.Prepare(c.inv_dt);
        EXPECT_TRUE(Near(c.impulse, s.impulse, 1e-3f));
        for (int k = 0; k < 10; ++k)
            s.Solve();
        // The impulse stays as Prepare left it, so ten calls of Solve add it ten times. Body b has
        // mass 2 and gets 10 / 2 = 5 times the impulse, the other way.
        EXPECT_TRUE(Near(c.v1 + 10.0f * c.impulse, a.velocity, 1e-2f)) << "applied once per iteration";
        EXPECT_TRUE(Near(-5.0f * c.impulse, b.velocity, 1e-2f)) << "scaled by the inverse mass";
        EXPECT_EQ(0.0f, a.angularVelocity);
    }
}

TEST(PhysicsJointSpring, DampingSlowsACompressedSpring)
{
    // Compressed and closing at 2: one step of 10 iterations. The weak stiffness pushes apart a little;
    // the damping must take relative speed away too, not add it.
    auto closingAfterStep = [](float damping)
    {
        Body bodies[2];
        Place(bodies[0], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 0)).velocity.Set(2, 0);
        Place(bodies[1], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0.8f, 0));
        JointSpring s;
        s.body1 = &bodies[0];
        s.body2 = &bodies[1];
        s.Compress = 0.001f;
        s.Damping = damping;
        s.RestLength = 1.0f;
        s.Prepare(60.0f);
        for (int k = 0; k < 10; ++k)
            s.Solve();
        return bodies[0].velocity.x - bodies[1].velocity.x;
    };
    const float stiffOnly = closingAfterStep(0.0f);
    const float damped = closingAfterStep(0.5f);
    // Each iteration gives either body 0.001 * 0.2^2 * 60 = 0.0024, so the closing speed falls by
    // 0.0048, and by 0.048 over ten.
    EXPECT_TRUE(Near(2.0f - 0.048f, stiffOnly, 1e-4f));
    // Damping adds 0.5 * 2 / 60 = 1 / 60 for either body, which is 1 / 30 of closing speed per
    // iteration and 1 / 3 over ten.
    EXPECT_TRUE(Near(stiffOnly - 1.0f / 3.0f, damped, 1e-4f));
}

TEST(PhysicsJointSpring, StaticBodyKeepsItsVelocity)
{
    Body a, b;
    Place(a, Body::kBox, CVector2(1, 1), FLT_MAX, CVector2(0, 0)).velocity.Set(1, 1);
    Place(b, Body::kBox, CVector2(1, 1), 1.0f, CVector2(3, 0));
    JointSpring s;
    s.body1 = &a;
    s.body2 = &b;
    s.Strech = 1.0f;
    s.RestLength = 1.0f;
    s.Prepare(60.0f);
    s.Solve();
    EXPECT_TRUE(Near(CVector2(1, 1), a.velocity, 0.0f));
    // The spring is 2 longer than at rest: 1 * 2^2 * 60 = 240, towards body a.
    EXPECT_TRUE(Near(CVector2(-240, 0), b.velocity, 1e-3f));
}

TEST(PhysicsJointFactory, CreatesByExactName)
{
    struct Case
    {
        const char* name;
        const char* type; // null: no joint
    };
    const Case cases[] = {{"JointRigid", "JointRigid"}, {"JointSpring", "JointSpring"}, {"", nullptr},
                          {"jointrigid", nullptr},      {"JointRigid ", nullptr},       {"Joint", nullptr}};
    for (const Case& c : cases)
    {
        // The caller owns what Create returns, hence the unique_ptr.
        std::unique_ptr<tarn::Joint> j(tarn::JointFactory::GetSingletonPtr()->Create(c.name));
        if (!c.type)
        {
            EXPECT_EQ(nullptr, j.get()) << "'" << c.name << "'";
            continue;
        }
        ASSERT_NE(nullptr, j.get()) << "'" << c.name << "'";
        EXPECT_EQ(c.type, j->GetTypeName());
        EXPECT_EQ(nullptr, j->GetBody1());
    }
    // A second registration of a name keeps the first.
    tarn::JointRegistrar<JointSpring> again("JointRigid");
    std::unique_ptr<tarn::Joint> j(tarn::JointFactory::GetSingletonPtr()->Create("JointRigid"));
    EXPECT_EQ("JointRigid", j->GetTypeName());
}

TEST(PhysicsWorld, RemoveBodyWithRealJointsAndFields)
{
    World world(10);
    Body* a = new Body;
    Body* b = new Body;
    Body* c = new Body;
    for (Body* body : {a, b, c})
    {
        body->Init(CVector2(1, 1), 1.0f, Body::kBox);
        world.AddBody(body);
    }
    b->position.Set(0, 1);
    c->position.Set(0, 2);
    JointRigid* ab = new JointRigid;
    ab->Attach(a, b, CVector2(0, 0.5f));
    JointRigid* bc = new JointRigid;
    bc->Attach(b, c, CVector2(0, 1.5f));
    JointRigid* ca = new JointRigid;
    ca->Attach(c, a, CVector2(0, 1));
    world.AddJoint(ab);
    world.AddJoint(bc);
    world.AddJoint(ca);
    tarn::ForceFieldOnBody* onB = new tarn::ForceFieldOnBody;
    onB->body = b;
    onB->strength = 1;
    onB->radius = 5;
    tarn::ForceFieldOnBody* onC = new tarn::ForceFieldOnBody;
    onC->body = c;
    world.AddForce(onB);
    world.AddForce(onC);
    world.Simulate(1.0f / 60.0f);

    // The joints ab and bc and the field onB refer to b and have to leave with it, or they would
    // keep a pointer to a body that is deleted below. Comparing whole vectors also shows that the
    // rest keeps its order.
    world.RemoveBody(b);
    EXPECT_EQ((std::vector<tarn::Joint*>{ca}), world.joints);
    EXPECT_EQ((std::vector<tarn::Force*>{onC}), world.forces);
    EXPECT_EQ((std::vector<Body*>{a, c}), world.bodies);
    world.Simulate(1.0f / 60.0f); // nothing left points at b
    // Once out of the world, b is deleted by the test itself.
    delete b;
    world.RemoveAll();
}

} // namespace
