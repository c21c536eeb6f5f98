/*
 * Checks the contacts found between two bodies against values worked out by hand. Most tests are
 * tables of Case rows that Check turns into two placed bodies, passes to FindContacts in the given
 * order and compares contact by contact. The last two tests go beside that path: one builds a
 * CollisionPair, which orders its bodies by address before it searches, and one calls ClipToSide,
 * the cutting of an edge by a side, directly. Throughout, the normal points from the first body to
 * the second and a negative separation is the depth of overlap.
 */
#include "physicstest.h"

#include "tarn/physics/findcontacts.h"

namespace
{

using tarn::Body;
using tarn::CollisionPair;
using tarn::ContactFeature;
using tarn::ContactPoint;
using tarn::CVector2;
using tarn::test::Feature;
using tarn::test::Near;
using tarn::test::Place;

// Fills the places of a feature that no edge number has been written to.
const int F = ContactFeature::kFresh;

struct Shape
{
    // A plain int, so that a row can also hold a value that is none of the Body shapes.
    int shape;
    CVector2 size;
    CVector2 position;
    float rotation;
};

struct Expected
{
    CVector2 position;
    float separation;
    ContactFeature feature;
};

struct Case
{
    const char* name;
    Shape a, b;
    int count;
    CVector2 normal;
    // Only the first count entries are compared, so rows that expect no contact leave this empty.
    Expected contacts[2];
};

// Runs FindContacts on (a, b) in that order and compares every contact.
void Check(const Case& c, float eps = 1e-4f)
{
    SCOPED_TRACE(c.name);
    Body a, b;
    Place(a, c.a.shape, c.a.size, 1.0f, c.a.position, c.a.rotation);
    Place(b, c.b.shape, c.b.size, 1.0f, c.b.position, c.b.rotation);
    ContactPoint contacts[CollisionPair::kMaxContacts];
    const int count = tarn::FindContacts(contacts, &a, &b);
    // Stops this row before the loop, which would otherwise read expected entries that the row
    // does not have. It returns from Check only, so the caller goes on with the next row.
    ASSERT_EQ(c.count, count);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_TRUE(Near(c.normal, contacts[i].normal, eps)) << "normal " << i;
        EXPECT_TRUE(Near(c.contacts[i].position, contacts[i].position, eps)) << "position " << i;
        EXPECT_TRUE(Near(c.contacts[i].separation, contacts[i].separation, eps)) << "separation " << i;
        EXPECT_TRUE(c.contacts[i].feature == contacts[i].feature)
            << "contact " << i << ": expected feature " << c.contacts[i].feature << ", got "
            << contacts[i].feature;
        // A contact fresh from the search carries no impulse yet; stored impulses belong to pairs
        // kept between steps.
        EXPECT_EQ(0.0f, contacts[i].normalImpulse);
    }
}

// With a side of 1 the faces lie 0.5 from the centre: a box at y = 0.9 has its lower face at 0.4,
// which is 0.1 deep in a box at the origin.
const Shape UnitBoxAt(float x, float y, float rotation = 0.0f)
{
    return {Body::kBox, CVector2(1, 1), CVector2(x, y), rotation};
}

TEST(PhysicsContacts, BoxBox)
{
    // A box turned by 0.6 rad reaches down to y = 0.5 (sin 0.6 + cos 0.6) with its corner (0.5, 0.5).
    const float s = std::sin(0.6f), co = std::cos(0.6f);
    // About (0.130, 0.695). The last row puts B's lower face 0.1 below this corner, at y = 0.595;
    // A's other corners stay below that face, so there is a single contact, and it lies on B's
    // face.
    const CVector2 corner(0.5f * (co - s), 0.5f * (s + co));
    // The last two numbers of a feature name B's edges while A's face is the reference; in the
    // swapped row A's edges 4 and 1 stand in the first two. In the wider row B's edge runs from x
    // = -1 to 1 and is cut at -0.5 and 0.5, so each end carries the number of the side of A that
    // cut it, 2 or 4, and a 0. Coincident boxes overlap by 1 on both axes, and the tie must always
    // go to -x.
    const Case cases[] = {
        {"resting on A's top face",
         UnitBoxAt(0, 0),
         UnitBoxAt(0, 0.9f),
         2,
         CVector2(0, 1),
         {{CVector2(-0.5f, 0.5f), -0.1f, Feature(F, F, 2, 3)},
          {CVector2(0.5f, 0.5f), -0.1f, Feature(F, F, 3, 4)}}},
        {"apart by 0.1", UnitBoxAt(0, 0), UnitBoxAt(0, 1.1f), 0, CVector2(), {}},
        {"apart sideways", UnitBoxAt(0, 0), UnitBoxAt(1.05f, 0), 0, CVector2(), {}},
        {"coincident: pushed along -x",
         UnitBoxAt(0, 0),
         UnitBoxAt(0, 0),
         2,
         CVector2(-1, 0),
         {{CVector2(-0.5f, -0.5f), -1.0f, Feature(F, F, 3, 4)},
          {CVector2(-0.5f, 0.5f), -1.0f, Feature(F, F, 4, 1)}}},
        {"wider incident edge cut by both sides",
         UnitBoxAt(0, 0),
         {Body::kBox, CVector2(2, 1), CVector2(0, 0.9f), 0.0f},
         2,
         CVector2(0, 1),
         {{CVector2(-0.5f, 0.5f), -0.1f, Feature(2, F, 0, 3)},
          {CVector2(0.5f, 0.5f), -0.1f, Feature(4, F, 0, 4)}}},
        {"B's face is the reference: features swapped",
         UnitBoxAt(0, 0, 0.6f),
         {Body::kBox, CVector2(4, 1), CVector2(0, corner.y + 0.5f - 0.1f), 0.0f},
         1,
         CVector2(0, 1),
         {{CVector2(corner.x, corner.y - 0.1f), -0.1f, Feature(4, 1, F, F)}}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(PhysicsContacts, ReferenceFaceStaysOnAWhenBothPenetrateAlike)
{
    // B's y separation (-0.1) does not beat 0.95 * (-0.1) + 0.01 * 0.5: A keeps the reference, so the
    // contacts lie on A's face y = 0.5 rather than on B's face y = 0.4.
    Body a, b;
    Place(a, Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, 0));
    Place(b, Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, 0.9f));
    ContactPoint contacts[CollisionPair::kMaxContacts];
    ASSERT_EQ(2, tarn::FindContacts(contacts, &a, &b));
    // The height is what tells the two choices apart: the normal (0, 1) and the depth of 0.1 would
    // be the same with B's face as the reference.
    EXPECT_TRUE(Near(0.5f, contacts[0].position.y));
    EXPECT_EQ(F, contacts[0].feature.inEdge1);
}

TEST(PhysicsContacts, CircleCircle)
{
    const Shape a = {Body::kCircle, CVector2(2, 2), CVector2(0, 0), 0.0f};
    // The separation is the distance of the centres less both radii: 1.9 - 2 = -0.1. The test for
    // apart is strict, so circles at distance 2 exactly still give a contact of separation 0. The
    // point lies on the first circle's outline. Concentric circles have no direction to push in:
    // the normal is zero, and the separation is 0 - (1 + 0.5) = -1.5.
    const Case cases[] = {
        {"touching",
         a,
         {Body::kCircle, CVector2(2, 2), CVector2(2, 0), 0},
         1,
         CVector2(1, 0),
         {{CVector2(1, 0), 0.0f, {}}}},
        {"apart", a, {Body::kCircle, CVector2(2, 2), CVector2(2.5f, 0), 0}, 0, CVector2(), {}},
        {"overlapping, y of the size ignored",
         a,
         {Body::kCircle, CVector2(2, 9), CVector2(0, 1.9f), 0},
         1,
         CVector2(0, 1),
         {{CVector2(0, 1), -0.1f, {}}}},
        {"concentric",
         a,
         {Body::kCircle, CVector2(1, 1), CVector2(0, 0), 0},
         1,
         CVector2(0, 0),
         {{CVector2(0, 0), -1.5f, {}}}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(PhysicsContacts, BoxCircle)
{
    // Distance from the box corner (0.5, 0.5) to the circle's centre (0.8, 0.8), about 0.424; less
    // the radius of 0.5 that leaves a separation of about -0.076.
    const float r = std::sqrt(0.18f);
    const Shape circle = {Body::kCircle, CVector2(1, 1), CVector2(0, 0.9f), 0.0f};
    // The contact is the point of the box nearest to the circle's centre. On the face that is (0,
    // 0.5), at distance 0.4, so the separation is 0.4 - 0.5 = -0.1. A centre inside the box is its
    // own nearest point: the distance is 0, the normal zero and the separation the whole radius,
    // -0.5.
    const Case cases[] = {
        {"on a face", UnitBoxAt(0, 0), circle, 1, CVector2(0, 1), {{CVector2(0, 0.5f), -0.1f, {}}}},
        {"apart", UnitBoxAt(0, 0), {Body::kCircle, CVector2(1, 1), CVector2(0, 1.1f), 0}, 0, CVector2(), {}},
        {"at a corner",
         UnitBoxAt(0, 0),
         {Body::kCircle, CVector2(1, 1), CVector2(0.8f, 0.8f), 0},
         1,
         CVector2(std::sqrt(0.5f), std::sqrt(0.5f)),
         {{CVector2(0.5f, 0.5f), r - 0.5f, {}}}},
        {"centre inside the box",
         UnitBoxAt(0, 0),
         {Body::kCircle, CVector2(1, 1), CVector2(0.1f, 0.2f), 0},
         1,
         CVector2(0, 0),
         {{CVector2(0.1f, 0.2f), -0.5f, {}}}},
        {"turned box",
         {Body::kBox, CVector2(2, 1), CVector2(0, 0), 3.14159265f / 2},
         {Body::kCircle, CVector2(1, 1), CVector2(0, 1.4f), 0},
         1,
         CVector2(0, 1),
         {{CVector2(0, 1), -0.1f, {}}}},
        // The circle first: the finder runs swapped, the normal is turned round and the point moves onto
        // the circle's outline.
        {"flipped", circle, UnitBoxAt(0, 0), 1, CVector2(0, -1), {{CVector2(0, 0.4f), -0.1f, {}}}},
        {"flipped, centre inside",
         {Body::kCircle, CVector2(1, 1), CVector2(0.1f, 0.2f), 0},
         UnitBoxAt(0, 0),
         1,
         CVector2(0, 0),
         {{CVector2(0.1f, 0.2f), -0.5f, {}}}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(PhysicsContacts, PolygonsAndUnknownShapesFindNothingHere)
{
    const Shape polygon = {Body::kPolygon, CVector2(1, 1), CVector2(0, 0), 0.0f};
    const Shape other = {7, CVector2(1, 1), CVector2(0, 0), 0.0f};
    // The bodies share one centre, so a count of 0 comes from the kind of shape and not from a
    // gap.
    const Case cases[] = {
        {"polygon-box", polygon, UnitBoxAt(0, 0), 0, CVector2(), {}},
        {"circle-polygon", {Body::kCircle, CVector2(1, 1), CVector2(0, 0), 0}, polygon, 0, CVector2(), {}},
        {"unknown shape", other, UnitBoxAt(0, 0), 0, CVector2(), {}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(PhysicsContacts, PairOrderDecidesWhoseOutlineHoldsTheContact)
{
    struct Order
    {
        int circleIndex;
        CVector2 normal;
        CVector2 position;
    };
    // The circle at the lower address is the pair's first body.
    const Order orders[] = {{0, CVector2(0, -1), CVector2(0, 0.4f)}, {1, CVector2(0, 1), CVector2(0, 0.5f)}};
    for (const Order& o : orders)
    {
        // Elements of one array have a known address order, which the expectations rest on.
        Body bodies[2];
        Place(bodies[o.circleIndex], Body::kCircle, CVector2(1, 1), 1.0f, CVector2(0, 0.9f));
        Place(bodies[1 - o.circleIndex], Body::kBox, CVector2(1, 1), 1.0f, CVector2(0, 0));
        // Passed in reverse on purpose: the constructor must put the lower address first. It also
        // runs the search, so the contacts can be read at once.
        const CollisionPair pair(&bodies[1], &bodies[0]);
        EXPECT_EQ(&bodies[0], pair.body1);
        ASSERT_EQ(1, pair.count);
        EXPECT_TRUE(Near(o.normal, pair.contacts[0].normal));
        EXPECT_TRUE(Near(o.position, pair.contacts[0].position));
    }
}

TEST(PhysicsContacts, ClipToSideCutsAndNamesTheNewPoint)
{
    tarn::ClippedPoint in[2];
    in[0].position.Set(-1, 0);
    in[0].feature = Feature(F, F, 2, 3);
    in[1].position.Set(1, 0);
    in[1].feature = Feature(F, F, 3, 4);
    struct Case
    {
        CVector2 normal;
        float offset;
        int count;
        CVector2 last;
        ContactFeature lastFeature;
    };
    // A point is kept while its dot product with the normal is at most the offset. In the first
    // row in[0] gives 1 against 0.5 and is outside, in[1] gives -1 and is inside; the edge crosses
    // the side a quarter of the way along, at x = -0.5. The new point copies the outside point's
    // feature, then takes the side's number 7 in one place and 0 in its partner: first and third
    // for in[0], second and fourth for in[1].
    const Case cases[] = {
        {CVector2(-1, 0), 0.5f, 2, CVector2(-0.5f, 0), Feature(7, F, 0, 3)}, // in[0] outside: its feature
        {CVector2(1, 0), 0.5f, 2, CVector2(0.5f, 0), Feature(F, 7, 3, 0)},   // in[1] outside: its feature
        {CVector2(1, 0), 2.0f, 2, CVector2(1, 0), Feature(F, F, 3, 4)},      // both inside
        {CVector2(1, 0), -2.0f, 0, CVector2(), {}},                          // both outside
    };
    for (const Case& c : cases)
    {
        tarn::ClippedPoint out[2];
        const int count = tarn::ClipToSide(out, in, c.normal, c.offset, 7);
        ASSERT_EQ(c.count, count) << "offset " << c.offset;
        if (count == 0)
            continue;
        // Kept points come first and the cut point last, so the last entry is the one that shows
        // the cut.
        EXPECT_TRUE(Near(c.last, out[count - 1].position));
        EXPECT_TRUE(c.lastFeature == out[count - 1].feature)
            << "expected " << c.lastFeature << ", got " << out[count - 1].feature;
    }
}

} // namespace
