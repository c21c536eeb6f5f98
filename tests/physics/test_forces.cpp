/*
 * Checks the velocity change that forces give a body, and the lookup of force types by name. Each
 * physics test places bodies, calls Apply directly with a chosen time step and compares the
 * resulting velocity with a hand-worked value, so no world has to be stepped. The factory test
 * creates forces from strings and compares their type names.
 */
#include "physicstest.h"

#include "tarn/physics/force.h"
#include "tarn/physics/forcefactory.h"

#include <cfloat>
#include <memory>

namespace
{

using tarn::Body;
using tarn::CVector2;
using tarn::ForceConstant;
using tarn::ForceField;
using tarn::ForceFieldOnBody;
using tarn::test::Near;
using tarn::test::Place;

TEST(PhysicsForces, ConstantIgnoresMass)
{
    for (float mass : {0.1f, 1.0f, 1000.0f})
    {
        // A fresh body per mass keeps velocity from adding up between passes; each expects 10 *
        // 1/60 = 1/6.
        Body b;
        Place(b, Body::kCircle, CVector2(1, 1), mass, CVector2(3, 3));
        ForceConstant gravity(CVector2(0, 10));
        gravity.Apply(&b, 1.0f / 60.0f);
        EXPECT_TRUE(Near(CVector2(0, 1.0f / 6.0f), b.velocity)) << "mass " << mass;
    }
    EXPECT_TRUE(Near(CVector2(0, 0), ForceConstant().force, 0.0f));
}

TEST(PhysicsForces, FieldFallsOffToTheRadius)
{
    struct Case
    {
        float strength, radius;
        CVector2 centre, body;
        CVector2 change;
    };
    // Expected change is strength * (1 - q) * (centre - body), with q = (distance / radius)
    // squared. First row: q = 1/16, so 2 * 0.9375 * -1 = -1.875. The offset is not normalized,
    // which only the 1.001 row shows: 2 * 0.001 = 0.002.
    const Case cases[] = {
        {2, 4, CVector2(0, 0), CVector2(1, 0), CVector2(-1.875f, 0)},
        {2, 4, CVector2(0, 0), CVector2(0, 0), CVector2(0, 0)},            // at the centre: d = 0
        {2, 4, CVector2(0, 0), CVector2(4, 0), CVector2(0, 0)},            // exactly at the radius
        {2, 4, CVector2(0, 0), CVector2(0, 5), CVector2(0, 0)},            // outside
        {-2, 4, CVector2(0, 0), CVector2(1, 0), CVector2(1.875f, 0)},      // pushes
        {2, 4, CVector2(1, 1), CVector2(1.001f, 1), CVector2(-0.002f, 0)}, // q below 1e-5: full strength
        {1, 2, CVector2(5, 5), CVector2(5, 6), CVector2(0, -0.75f)},
    };
    for (const Case& c : cases)
    {
        Body b;
        // Unit mass, with the step of 1 below, lets the velocity be read directly as the field's
        // acceleration.
        Place(b, Body::kCircle, CVector2(1, 1), 1.0f, c.body);
        ForceField f;
        f.strength = c.strength;
        f.radius = c.radius;
        f.position = c.centre;
        f.Apply(&b, 1.0f);
        EXPECT_TRUE(Near(c.change, b.velocity, 1e-5f)) << "body at " << c.body;
    }
    ForceField fresh;
    EXPECT_EQ(0.0f, fresh.strength);
    EXPECT_EQ(0.0f, fresh.radius);
}

TEST(PhysicsForces, FieldOnBodyFollowsItsBody)
{
    Body carrier, other;
    Place(carrier, Body::kCircle, CVector2(1, 1), 1.0f, CVector2(10, 0));
    Place(other, Body::kCircle, CVector2(1, 1), 1.0f, CVector2(11, 0));
    ForceFieldOnBody f;
    f.Apply(&other, 1.0f);
    EXPECT_TRUE(Near(CVector2(0, 0), other.velocity, 0.0f)) << "without a body it does nothing";
    f.body = &carrier;
    f.strength = 2;
    f.radius = 4;
    // Using this point as the centre would leave the other body 61 units away, outside the radius,
    // with no change.
    f.position.Set(-50, 0); // saved, but not the centre
    f.Apply(&carrier, 1.0f);
    f.Apply(&other, 1.0f);
    EXPECT_TRUE(Near(CVector2(0, 0), carrier.velocity, 0.0f));
    EXPECT_TRUE(Near(CVector2(-1.875f, 0), other.velocity));
    EXPECT_TRUE(Near(CVector2(10, 0), f.GetCenter(), 0.0f));
    EXPECT_EQ(&carrier, f.GetBody());
}

TEST(PhysicsForceFactory, CreatesByExactName)
{
    const char* const known[] = {"ForceConstant", "ForceField", "ForceFieldOnBody"};
    for (const char* name : known)
    {
        std::unique_ptr<tarn::Force> f(tarn::ForceFactory::GetSingletonPtr()->Create(name));
        // Stops the test on null, before the name is read through the pointer.
        ASSERT_NE(nullptr, f.get()) << name;
        EXPECT_EQ(name, f->GetTypeName());
    }
    // Near misses: empty, wrong case, a bare prefix and a trailing space must all give null.
    for (const char* name : {"", "forcefield", "Force", "ForceField "})
        EXPECT_EQ(nullptr,
                  std::unique_ptr<tarn::Force>(tarn::ForceFactory::GetSingletonPtr()->Create(name)).get())
            << "'" << name << "'";
}

} // namespace
