/*
 * Checks how a Body derives its mass properties and bounding radius from its shape, what Init
 * resets, where its corners land in the world and that it deletes its listener, then how the body
 * registry hands out ids. Several tests are tables: a row holds the input and the results worked
 * out by hand, and a loop feeds it through the code. The registry is one shared instance, so ids
 * left by one test are there for the next; the table of inserted ids therefore resets it before
 * each row and at its end.
 */
#include "physicstest.h"

#include "tarn/physics/bodyidregistry.h"

#include <cfloat>

namespace
{

using tarn::Body;
using tarn::BodyIdRegistry;
using tarn::CVector2;
using tarn::test::Near;

const float kPi = 3.14159265358979f;

TEST(PhysicsBody, Defaults)
{
    Body b;
    EXPECT_TRUE(Near(CVector2(1, 1), b.size));
    EXPECT_FLOAT_EQ(0.2f, b.friction);
    // FLT_MAX stands for infinite mass and goes with an inverse of 0, so a new body is static
    // until it is given a finite mass.
    EXPECT_EQ(FLT_MAX, b.mass);
    EXPECT_EQ(0.0f, b.invMass);
    EXPECT_EQ(0.0f, b.invInertia);
    // The default size is (1, 1), yet the radius is 0: it is a stored value that Init fills in,
    // not one worked out on reading.
    EXPECT_EQ(0.0f, b.GetBoundingRadius());
    EXPECT_EQ(0, b.collisionGroup);
    EXPECT_EQ(nullptr, b.listener);
}

TEST(PhysicsBody, MassPropertiesByShape)
{
    struct Case
    {
        const char* name;
        int shape;
        CVector2 size;
        float mass;
        std::vector<CVector2> vertices;
        float invMass, inertia, invInertia, radius;
    };
    // The box has inertia 3 * (2 * 2 + 1 * 1) / 12 = 1.25 and half its diagonal as radius. The
    // circle takes size.x as its diameter, so its radius is 1 and its inertia 4 * 1 * 1 / 2 = 2.
    // The polygon's radius is the distance of its farthest vertex from the origin, 5 for (3, 4),
    // but its inertia does not depend on the vertices: the empty polygon has the same 1.
    const Case cases[] = {
        {"box", Body::kBox, CVector2(2, 1), 3.0f, {}, 1.0f / 3.0f, 1.25f, 0.8f, std::sqrt(5.0f) / 2.0f},
        {"circle ignores size.y", Body::kCircle, CVector2(2, 7), 4.0f, {}, 0.25f, 2.0f, 0.5f, 1.0f},
        {"infinite mass",
         Body::kBox,
         CVector2(2, 1),
         FLT_MAX,
         {},
         0.0f,
         FLT_MAX,
         0.0f,
         std::sqrt(5.0f) / 2.0f},
        {"zero-size box", Body::kBox, CVector2(0, 0), 1.0f, {}, 1.0f, 0.0f, 0.0f, 0.0f},
        {"zero-size circle", Body::kCircle, CVector2(0, 0), 2.0f, {}, 0.5f, 0.0f, 0.0f, 0.0f},
        {"polygon",
         Body::kPolygon,
         CVector2(2, 2),
         2.0f,
         {CVector2(3, 4), CVector2(-1, 0)},
         0.5f,
         1.0f,
         1.0f,
         5.0f},
        {"empty polygon", Body::kPolygon, CVector2(2, 2), 2.0f, {}, 0.5f, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Body b;
        b.vertices = c.vertices;
        b.Init(c.size, c.mass, c.shape);
        EXPECT_TRUE(Near(c.invMass, b.invMass));
        // The tolerance is relative because the expected values run from 0 to FLT_MAX.
        EXPECT_TRUE(Near(c.inertia, b.inertia, 1e-5f * std::fabs(c.inertia)));
        EXPECT_TRUE(Near(c.invInertia, b.invInertia));
        EXPECT_TRUE(Near(c.radius, b.GetBoundingRadius()));
        // A zero-size body has inertia 0, whose plain reciprocal would be infinite; the inverse
        // must be 0 instead.
        EXPECT_TRUE(std::isfinite(b.invInertia) && std::isfinite(b.invMass));
    }
}

TEST(PhysicsBody, SetMassOfAnUnknownShapeOnlyStoresTheMass)
{
    Body b;
    b.Init(CVector2(2, 1), 3.0f, Body::kBox);
    b.shape = 5;
    b.SetMass(7.0f);
    EXPECT_EQ(7.0f, b.mass);
    // The inverse mass and the inertia are still those of the 3.0 box, since only the mass field
    // follows SetMass here.
    EXPECT_TRUE(Near(1.0f / 3.0f, b.invMass));
    EXPECT_TRUE(Near(1.25f, b.inertia));
    b.ComputeBoundingRadius();
    EXPECT_EQ(0.0f, b.GetBoundingRadius());
}

TEST(PhysicsBody, InitResetsStateButKeepsTheOwnersFields)
{
    Body b;
    b.collisionGroup = 3;
    b.gameData = "arm";
    b.position.Set(4, 5);
    b.velocity.Set(1, 1);
    b.angularVelocity = 2;
    b.force.Set(3, 3);
    b.friction = 0.9f;
    b.Init(CVector2(1, 1), 1.0f, Body::kCircle);
    EXPECT_TRUE(Near(CVector2(0, 0), b.position));
    EXPECT_TRUE(Near(CVector2(0, 0), b.velocity));
    EXPECT_TRUE(Near(CVector2(0, 0), b.force));
    EXPECT_EQ(0.0f, b.angularVelocity);
    EXPECT_FLOAT_EQ(0.2f, b.friction);
    EXPECT_EQ(3, b.collisionGroup);
    EXPECT_EQ("arm", b.gameData);
}

TEST(PhysicsBody, BoxCornersAndWorldVertices)
{
    struct Case
    {
        CVector2 position;
        float angle;
        CVector2 expected[4];
    };
    // The half extents are (1, 2). A quarter turn maps (x, y) to (-y, x), so the first corner (-1,
    // -2) becomes (2, -1) and lands at (12, -1).
    const Case cases[] = {
        {CVector2(10, 0), 0.0f, {CVector2(9, -2), CVector2(11, -2), CVector2(11, 2), CVector2(9, 2)}},
        {CVector2(10, 0), kPi / 2, {CVector2(12, -1), CVector2(12, 1), CVector2(8, 1), CVector2(8, -1)}},
    };
    Body b;
    b.Init(CVector2(2, 4), 1.0f, Body::kBox);
    for (const Case& c : cases)
    {
        // Starts with seven elements to show that the call sets the size to four rather than
        // appending.
        std::vector<CVector2> out(7);
        b.GetBoxCorners(out, c.position, c.angle);
        ASSERT_EQ(4u, out.size());
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(c.expected[i], out[i])) << "corner " << i << " at angle " << c.angle;

        // A polygon with the box's outline as vertices gives the same points.
        Body polygon;
        polygon.vertices = {CVector2(-1, -2), CVector2(1, -2), CVector2(1, 2), CVector2(-1, 2)};
        polygon.GetWorldVertices(out, c.position, c.angle);
        ASSERT_EQ(4u, out.size());
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(c.expected[i], out[i])) << "vertex " << i << " at angle " << c.angle;
    }
}

TEST(PhysicsBody, DeletesItsListenerOnce)
{
    int deaths = 0;
    {
        // The inner scope ends the body's life before the count is read.
        Body b;
        b.listener = new tarn::test::CRecordingListener("b", nullptr, true, &deaths);
    }
    EXPECT_EQ(1, deaths);
}

TEST(PhysicsBodyIdRegistry, IdsAndLookups)
{
    Body a, b, c, never;
    BodyIdRegistry* r = BodyIdRegistry::GetSingletonPtr();
    EXPECT_EQ(1, r->Add(&a));
    EXPECT_EQ(2, r->Add(&b));
    EXPECT_EQ(3, r->Add(&c));
    EXPECT_EQ(-1, r->GetId(&never));
    EXPECT_EQ(nullptr, r->GetBody(0));

    r->Insert(7, &a);
    r->Insert(7, &b);
    EXPECT_EQ(&a, r->GetBody(7)) << "an id keeps its first body";
    EXPECT_EQ(4, r->Add(&never)) << "inserted ids do not move the sequence";
    // The third body now has ids 3 and 0, and GetId answers with the smaller one, not the first
    // given.
    r->Insert(0, &c);
    EXPECT_EQ(0, r->GetId(&c)) << "the smallest id of a body";
    EXPECT_EQ(1, r->GetId(&a));

    BodyIdRegistry::Reset();
    // The pointer is fetched anew after Reset. Numbering starts over too: the body that had id 2
    // gets 1.
    r = BodyIdRegistry::GetSingletonPtr();
    EXPECT_EQ(nullptr, r->GetBody(1));
    EXPECT_EQ(1, r->Add(&b));
}

TEST(PhysicsBodyIdRegistry, AddNeverHandsOutAnIdThatInsertPlaced)
{
    Body a, b, c, d;
    struct Case
    {
        const char* name;
        std::vector<int> inserted; // ids placed before the adds, in order, for a
        std::vector<int> added;    // the ids that Add gives b, c and d
    } cases[] = {
        {"none inserted", {}, {1, 2, 3}},          {"the first id taken", {1}, {2, 3, 4}},
        {"a run of ids taken", {2, 3}, {1, 4, 5}}, {"an id far ahead", {7}, {1, 2, 3}},
        {"ids out of order", {3, 1}, {2, 4, 5}},
    };
    for (const Case& k : cases)
    {
        BodyIdRegistry::Reset();
        BodyIdRegistry* r = BodyIdRegistry::GetSingletonPtr();
        for (int id : k.inserted)
            r->Insert(id, &a);
        std::vector<int> added;
        for (Body* body : {&b, &c, &d})
            added.push_back(r->Add(body));
        EXPECT_EQ(k.added, added) << k.name;
        // Add must step over inserted ids without taking them: with 2 and 3 placed it gives 1, 4,
        // 5, and both still lead to the first body.
        for (int id : k.inserted)
            EXPECT_EQ(&a, r->GetBody(id)) << k.name << ": inserted id " << id;
        EXPECT_EQ(&b, r->GetBody(added[0])) << k.name;
        EXPECT_EQ(&d, r->GetBody(added[2])) << k.name;
    }
    // The registry outlives this test and would otherwise keep pointers to its local bodies.
    BodyIdRegistry::Reset();
}

} // namespace
