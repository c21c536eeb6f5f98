/*
 * Drives CollisionPair by hand, without a world, to pin down the contact solver. Constructing a
 * pair finds the contacts and the friction, Prepare computes the bias and applies carried
 * impulses, and repeated Solve calls then change the velocities of the two bodies. Impulses
 * accumulate in the contacts and are clamped there, while penetration is corrected through a
 * separate bias impulse and bias velocity. The bodies must be placed before the pair is built,
 * because the contacts come from their positions at that moment.
 */
#include "physicstest.h"

#include <cfloat>

namespace
{

using tarn::Body;
using tarn::CollisionPair;
using tarn::ContactFeature;
using tarn::ContactPoint;
using tarn::CVector2;
using tarn::test::CRecordingListener;
using tarn::test::Feature;
using tarn::test::Near;
using tarn::test::Place;

// The friction is sqrt(0.2 * 0.8) = 0.4. Size 2 means radius 1, so centres 1.9 apart give a
// separation of 1.9 - 2 = -0.1, and at 2.5 apart there is no contact.
TEST(PhysicsSolver, FrictionIsTheRootOfTheProduct)
{
    Body bodies[2];
    Place(bodies[0], Body::kCircle, CVector2(2, 2), 1.0f, CVector2(0, 0)).friction = 0.2f;
    Place(bodies[1], Body::kCircle, CVector2(2, 2), 1.0f, CVector2(0, 1.9f)).friction = 0.8f;
    const CollisionPair pair(&bodies[0], &bodies[1]);
    ASSERT_EQ(1, pair.count);
    EXPECT_TRUE(Near(0.4f, pair.friction));
    EXPECT_TRUE(Near(-0.1f, pair.contacts[0].separation));

    bodies[1].position.Set(0, 2.5f);
    const CollisionPair apart(&bodies[0], &bodies[1]);
    EXPECT_EQ(0, apart.count);
}

TEST(PhysicsSolver, BiasOnlyBeyondTheAllowedPenetration)
{
    struct Case
    {
        float separation;
        float inv_dt;
        float bias;
    };
    const Case cases[] = {
        {-0.005f, 60.0f, 0.0f}, {-0.01f, 60.0f, 0.0f}, {0.2f, 60.0f, 0.0f},
        {-0.11f, 60.0f, 4.8f},  {-0.11f, 0.0f, 0.0f},  {-1.01f, 30.0f, 24.0f},
    };
    for (const Case& c : cases)
    {
        Body bodies[2];
        Place(bodies[0], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 0));
        // Five units apart, these circles produce no contact of their own; the one below is filled
        // in by hand so that the separation can be chosen freely.
        Place(bodies[1], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 5));
        CollisionPair pair(&bodies[0], &bodies[1]);
        pair.count = 1;
        pair.contacts[0].normal.Set(0, 1);
        pair.contacts[0].position.Set(0, 0.5f);
        pair.contacts[0].separation = c.separation;
        pair.Prepare(c.inv_dt);
        EXPECT_TRUE(Near(c.bias, pair.contacts[0].bias, 1e-4f)) << "separation " << c.separation;
    }
}

// The merged contacts take their order and geometry from the fresh list, and only the impulses are
// looked up by feature. Fresh 0 matches stored 1 and gets 2, fresh 1 matches nothing and starts at
// 0, and fresh 2 matches stored 0 and gets 1.
TEST(PhysicsSolver, MergeCarriesImpulsesByFeature)
{
    Body bodies[2];
    CollisionPair stored(&bodies[0], &bodies[1]);
    stored.count = 3;
    const float impulses[3] = {1.0f, 2.0f, 3.0f};
    stored.contacts[0].feature = Feature(1, 2, 3, 4);
    stored.contacts[1].feature = Feature(4, 3, 2, 1);
    stored.contacts[2].feature = Feature(1, 2, 3, 4); // a later twin of the first never wins
    for (int i = 0; i < 3; ++i)
    {
        stored.contacts[i].normalImpulse = impulses[i];
        stored.contacts[i].tangentImpulse = -impulses[i];
        // Three different values per contact, so that mixing up the impulse kinds would fail a
        // check.
        stored.contacts[i].biasImpulse = 10 * impulses[i];
    }
    stored.friction = 0.7f;

    ContactPoint fresh[3];
    fresh[0].feature = Feature(4, 3, 2, 1);
    fresh[1].feature = Feature(9, 9, 9, 9);
    fresh[2].feature = Feature(1, 2, 3, 4);
    fresh[2].position.Set(5, 6);
    stored.MergeContacts(fresh, 3);

    struct Case
    {
        int index;
        float normal, tangent, bias;
    };
    const Case cases[] = {{0, 2.0f, -2.0f, 20.0f}, {1, 0.0f, 0.0f, 0.0f}, {2, 1.0f, -1.0f, 10.0f}};
    ASSERT_EQ(3, stored.count);
    for (const Case& c : cases)
    {
        const ContactPoint& got = stored.contacts[c.index];
        EXPECT_EQ(c.normal, got.normalImpulse) << "contact " << c.index;
        EXPECT_EQ(c.tangent, got.tangentImpulse) << "contact " << c.index;
        EXPECT_EQ(c.bias, got.biasImpulse) << "contact " << c.index;
    }
    EXPECT_TRUE(Near(CVector2(5, 6), stored.contacts[2].position));
    // Friction belongs to the pair and is not recomputed by a merge.
    EXPECT_EQ(0.7f, stored.friction);

    // Circle contacts all share the fresh feature: the single contact always inherits.
    CollisionPair circles(&bodies[0], &bodies[1]);
    circles.count = 1;
    circles.contacts[0] = ContactPoint();
    circles.contacts[0].normalImpulse = 4.0f;
    ContactPoint freshCircle;
    circles.MergeContacts(&freshCircle, 1);
    EXPECT_EQ(4.0f, circles.contacts[0].normalImpulse);
}

// A dynamic circle of radius 0.5 resting on a static box; the circle moves with the given velocity.
struct Sliding
{
    Body bodies[2];
    CollisionPair* pair = nullptr;

    // Positive y points down here. The lowest point of the circle is at -0.48 + 0.5 = 0.02 and the
    // top of the box at 0, so the contact is 0.02 deep. Equal frictions make the pair's friction
    // that same value. The pair is created last, since it reads the placed bodies.
    Sliding(const CVector2& velocity, float friction)
    {
        Place(bodies[0], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, -0.48f)).velocity = velocity;
        Place(bodies[1], Body::kBox, CVector2(10, 1), FLT_MAX, CVector2(0, 0.5f));
        bodies[0].friction = bodies[1].friction = friction;
        pair = new CollisionPair(&bodies[0], &bodies[1]);
    }
    ~Sliding() { delete pair; }
    Body& circle() { return bodies[0]; }
    Body& ground() { return bodies[1]; }
};

// With unit mass, stopping an approach at 3 takes a normal impulse of 3. In the first case
// friction is then capped at 0.2 * 3 = 0.6, far too little for a slide at 20; in the second the
// cap is 3, while the slide needs no more than 0.01. In the third the normal impulse stays 0,
// which forces the tangent impulse to 0 as well.
TEST(PhysicsSolver, ImpulseClamps)
{
    struct Case
    {
        const char* name;
        CVector2 velocity;
        bool pushes; // a positive normal impulse
        bool slides; // friction at its limit
        float friction;
    };
    const Case cases[] = {
        {"approaching and sliding fast", CVector2(20, 3), true, true, 0.2f},
        {"approaching, slow slide within the cone", CVector2(0.01f, 3), true, false, 1.0f},
        {"separating: no pull", CVector2(5, -3), false, false, 0.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sliding s(c.velocity, c.friction);
        ASSERT_EQ(1, s.pair->count);
        s.pair->Prepare(60.0f);
        // The clamps must hold after every iteration and not just at the end, because the next
        // iteration builds on the accumulated values.
        for (int k = 0; k < 10; ++k)
        {
            s.pair->Solve();
            const ContactPoint& cp = s.pair->contacts[0];
            EXPECT_GE(cp.normalImpulse, 0.0f);
            EXPECT_LE(std::fabs(cp.tangentImpulse), s.pair->friction * cp.normalImpulse + 1e-7f);
        }
        const ContactPoint& cp = s.pair->contacts[0];
        EXPECT_EQ(c.pushes, cp.normalImpulse > 0.0f) << "normal impulse " << cp.normalImpulse;
        if (c.slides)
        {
            EXPECT_TRUE(Near(s.pair->friction * cp.normalImpulse, std::fabs(cp.tangentImpulse)));
        }
        else if (c.pushes)
        {
            EXPECT_LT(std::fabs(cp.tangentImpulse), s.pair->friction * cp.normalImpulse);
        }
        if (c.pushes)
        {
            EXPECT_TRUE(Near(0.0f, s.circle().velocity.y, 1e-4f)) << "the approach is stopped";
        }
        EXPECT_TRUE(Near(CVector2(0, 0), s.ground().velocity, 0.0f)) << "the static body never moves";
        EXPECT_EQ(0.0f, s.ground().angularVelocity);
        // This holds for the separating case too: the bias impulse works on its own velocity, so
        // depth is corrected even when the normal impulse is 0.
        EXPECT_GT(cp.biasImpulse, 0.0f) << "0.01 beyond the allowed penetration";
        EXPECT_TRUE(Near(CVector2(0, 0), s.ground().biasVelocity, 0.0f));
    }
}

// Prepare alone applies the carried impulses, before any Solve. Normal 2 and tangent 1 add up to
// (1, 2), and the circle, as the first body of unit mass, receives the opposite.
TEST(PhysicsSolver, WarmStartAppliesTheCarriedImpulses)
{
    Sliding s(CVector2(0, 0), 0.5f);
    s.pair->contacts[0].normalImpulse = 2.0f;  // the normal (0, 1) points from circle to ground
    s.pair->contacts[0].tangentImpulse = 1.0f; // the tangent is (1, 0)
    s.pair->Prepare(60.0f);
    EXPECT_TRUE(Near(CVector2(-1, -2), s.circle().velocity)) << "pushed back by the carried impulses";
    EXPECT_FALSE(s.pair->impulseReported);
}

TEST(PhysicsSolver, ZeroEffectiveMassAppliesNoImpulse)
{
    // Two static bodies never pair in a world; a pair of them built by hand has nothing to move.
    Body bodies[2];
    // Overlapping by 0.1 and closing at 2, these boxes would need a push if either could move.
    // Both inverse masses are 0, so dividing by their sum would put infinities or NaN into the
    // velocities.
    Place(bodies[0], Body::kBox, CVector2(1, 1), FLT_MAX, CVector2(0, 0)).velocity.Set(0, 1);
    Place(bodies[1], Body::kBox, CVector2(1, 1), FLT_MAX, CVector2(0, 0.9f)).velocity.Set(0, -1);
    CollisionPair pair(&bodies[0], &bodies[1]);
    ASSERT_EQ(2, pair.count);
    pair.Prepare(60.0f);
    pair.Solve();
    for (const Body& b : bodies)
    {
        EXPECT_TRUE(std::isfinite(b.velocity.x) && std::isfinite(b.velocity.y));
        EXPECT_TRUE(std::isfinite(b.biasVelocity.y) && std::isfinite(b.angularVelocity));
    }
    EXPECT_EQ(0.0f, pair.contacts[0].normalImpulse);
    EXPECT_TRUE(Near(CVector2(0, 1), bodies[0].velocity, 0.0f));
}

// Prepare opens a new report for the step, and the ten Solve calls after it must produce just one
// per listener. The counts therefore equal the step number, or 0 for a listener that declines.
TEST(PhysicsSolver, ImpulseReportedOncePerStepToWillingListeners)
{
    struct Case
    {
        bool wantsA, wantsB;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}};
    for (const Case& c : cases)
    {
        Body bodies[2];
        Place(bodies[0], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 0)).velocity.Set(0, 1);
        Place(bodies[1], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 0.95f));
        auto* a = new CRecordingListener("a", nullptr, c.wantsA);
        auto* b = new CRecordingListener("b", nullptr, c.wantsB);
        bodies[0].listener = a;
        bodies[1].listener = b;
        CollisionPair pair(&bodies[0], &bodies[1]);
        for (int step = 1; step <= 2; ++step)
        {
            pair.Prepare(60.0f);
            for (int k = 0; k < 10; ++k)
                pair.Solve();
            EXPECT_EQ(c.wantsA ? step : 0, a->impulses);
            EXPECT_EQ(c.wantsB ? step : 0, b->impulses);
        }
        // The first increment of a head-on approach at 1 between two unit masses: 0.5, squared.
        if (c.wantsA && c.wantsB)
        {
            EXPECT_EQ(a->lastImpulse, b->lastImpulse);
            EXPECT_EQ(&bodies[1], a->lastOther);
            EXPECT_EQ(&bodies[0], b->lastOther);
        }
    }
}

TEST(PhysicsSolver, FirstImpulseIsTheSquaredIncrement)
{
    Body bodies[2];
    Place(bodies[0], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 0)).velocity.Set(0, 1);
    // A depth of 0.005 lies within the allowed penetration, so no bias disturbs the numbers. The
    // closing speed is 1 and the effective mass 1 / (1 + 1), which gives an impulse of 0.5: it
    // slows the first body to 0.5 and speeds the second up to 0.5.
    Place(bodies[1], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 0.995f));
    auto* a = new CRecordingListener("a", nullptr);
    bodies[0].listener = a;
    CollisionPair pair(&bodies[0], &bodies[1]);
    pair.Prepare(60.0f);
    pair.Solve();
    EXPECT_TRUE(Near(0.25f, a->lastImpulse)) << "half the closing speed per unit mass, squared";
    EXPECT_TRUE(Near(CVector2(0, 0.5f), bodies[0].velocity));
    EXPECT_TRUE(Near(CVector2(0, 0.5f), bodies[1].velocity));
}

} // namespace
