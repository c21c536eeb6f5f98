/*
 * Checks the contacts found for polygon outlines against polygons, boxes and circles. The main
 * test builds two bodies from each entry of a table and compares the contacts, in order, with
 * positions, normals, separations and features worked out by hand. The later tests go to the
 * limits: more circle contacts or edge crossings than the arrays hold, and crossings that cannot
 * be paired. For these, the search for crossings and the step that turns crossings into contacts
 * are also called on their own.
 */
#include "physicstest.h"

#include "tarn/physics/edgecrossing.h"
#include "tarn/physics/findcontacts.h"

#include <cmath>

namespace
{

using tarn::Body;
using tarn::CollisionPair;
using tarn::ContactFeature;
using tarn::ContactPoint;
using tarn::CVector2;
using tarn::EdgeCrossing;
using tarn::test::Feature;
using tarn::test::Near;

typedef std::vector<CVector2> Outline;

// Expected for contacts that do not come from a span between two crossings: circle contacts and
// lone crossings.
const ContactFeature kFresh;
const int kMaxContacts = CollisionPair::kMaxContacts;
const int kMaxCrossings = tarn::kMaxCrossings;
const float kHalf = std::sqrt(0.5f);

// Edge i runs from corner i to the next, the last one back to corner 0. Edge 0 is the side y = -1,
// edge 1 is x = 1, edge 2 is y = 1 and edge 3 is x = -1. The expected features rely on this
// numbering, and a box is numbered the same way.
const Outline kSquare = {CVector2(-1, -1), CVector2(1, -1), CVector2(1, 1), CVector2(-1, 1)};
// Apex down, 4 wide at the top.
const Outline kTriangle = {CVector2(0, -1), CVector2(2, 1), CVector2(-2, 1)};

struct Shape
{
    int shape;
    CVector2 size;
    CVector2 position;
    // Corners relative to the position; filled for polygons only, which in turn leave the size at
    // zero.
    Outline vertices;
};

Shape Polygon(const Outline& vertices, float x, float y)
{
    return {Body::kPolygon, CVector2(), CVector2(x, y), vertices};
}

Shape Box(float w, float h, float x, float y)
{
    return {Body::kBox, CVector2(w, h), CVector2(x, y), {}};
}

Shape Circle(float diameter, float x, float y)
{
    return {Body::kCircle, CVector2(diameter, diameter), CVector2(x, y), {}};
}

void Make(Body& body, const Shape& s)
{
    body.Init(s.size, 1.0f, s.shape);
    body.position = s.position;
    body.vertices = s.vertices;
}

struct Expected
{
    CVector2 position;
    CVector2 normal;
    float separation;
    // Lists the edges where the span enters and leaves the first outline, then the same for the
    // second. Feature(1, 2, 0, 3) enters where edge 1 meets edge 0 of the other square, at (1,
    // 0.5), and leaves where edge 2 meets its edge 3, at (0.5, 1).
    ContactFeature feature;
};

struct Case
{
    const char* name;
    Shape a, b;
    std::vector<Expected> contacts;
};

TEST(PhysicsPolygons, ContactsByShapePair)
{
    // A circle contact lies at the edge's nearest point to the centre, its normal points from
    // there to the centre, and its separation is the distance less the radius. A centre at (0,
    // 1.4) with radius 0.5 is 0.4 from the top edge, which gives -0.1. With the centre inside the
    // polygon the normals therefore point inwards. At a corner two edges share the nearest point,
    // so the same contact comes twice.
    const float d = std::sqrt(0.08f); // corner of a circle centre 0.2 off in x and y
    const CVector2 diagonal(kHalf, kHalf);
    // Both contacts of a span carry a quarter of its depth: 0.7071 / 4 = 0.1768 for the squares
    // and 0.5 / 4 = 0.125 for the triangle. Where the box comes first, the feature still names the
    // polygon's edges first: its edges 3 and 0 meet the box's edges 2 and 1.
    const Case cases[] = {
        {"two squares: one span, depth 0.7071",
         Polygon(kSquare, 0, 0),
         Polygon(kSquare, 1.5f, 1.5f),
         {{CVector2(1, 0.5f), diagonal, -0.1768f, Feature(1, 2, 0, 3)},
          {CVector2(0.5f, 1), diagonal, -0.1768f, Feature(1, 2, 0, 3)}}},
        {"square against a box of its outline",
         Polygon(kSquare, 0, 0),
         Box(2, 2, 1.5f, 1.5f),
         {{CVector2(1, 0.5f), diagonal, -0.1768f, Feature(1, 2, 0, 3)},
          {CVector2(0.5f, 1), diagonal, -0.1768f, Feature(1, 2, 0, 3)}}},
        // The span enters on the last edge and leaves on edge 0 of both outlines.
        {"span across index 0",
         Polygon(kSquare, 0, 0),
         Polygon(kSquare, -1.5f, -1.5f),
         {{CVector2(-1, -0.5f), -diagonal, -0.1768f, Feature(3, 0, 2, 1)},
          {CVector2(-0.5f, -1), -diagonal, -0.1768f, Feature(3, 0, 2, 1)}}},
        // The apex reaches 0.5 below the box's top.
        {"triangle poking into a box",
         Polygon(kTriangle, 0, 1.5f),
         Box(4, 2, 0, 0),
         {{CVector2(-0.5f, 1), CVector2(0, -1), -0.125f, Feature(2, 0, 2, 2)},
          {CVector2(0.5f, 1), CVector2(0, -1), -0.125f, Feature(2, 0, 2, 2)}}},
        // Swapped for the finder: the crossing points stay, only the normals turn round.
        {"box first, polygon second",
         Box(2, 2, 0, 0),
         Polygon(kSquare, 1.5f, 1.5f),
         {{CVector2(0.5f, 1), diagonal, -0.1768f, Feature(3, 0, 2, 1)},
          {CVector2(1, 0.5f), diagonal, -0.1768f, Feature(3, 0, 2, 1)}}},
        {"crossings 0.28 apart: two lone contacts",
         Polygon(kSquare, 0, 0),
         Polygon(kSquare, 1.8f, 1.8f),
         {{CVector2(1, 0.8f), diagonal, 0.0f, kFresh}, {CVector2(0.8f, 1), diagonal, 0.0f, kFresh}}},
        {"squares apart", Polygon(kSquare, 0, 0), Polygon(kSquare, 2.5f, 0), {}},
        {"circle on one edge",
         Polygon(kSquare, 0, 0),
         Circle(1, 0, 1.4f),
         {{CVector2(0, 1), CVector2(0, 1), -0.1f, kFresh}}},
        {"circle at a corner: both edges",
         Polygon(kSquare, 0, 0),
         Circle(1, 1.2f, 1.2f),
         {{CVector2(1, 1), diagonal, d - 0.5f, kFresh}, {CVector2(1, 1), diagonal, d - 0.5f, kFresh}}},
        {"circle reaching three edges, in edge order",
         Polygon(kSquare, 0, 0),
         Circle(2.2f, 0, 0.5f),
         {{CVector2(1, 0.5f), CVector2(-1, 0), -0.1f, kFresh},
          {CVector2(0, 1), CVector2(0, -1), -0.6f, kFresh},
          {CVector2(-1, 0.5f), CVector2(1, 0), -0.1f, kFresh}}},
        {"circle apart", Polygon(kSquare, 0, 0), Circle(1, 0, 1.6f), {}},
        // Swapped for the finder: the normal turns round and the point moves onto the circle.
        {"circle first, polygon second",
         Circle(1, 0, 1.4f),
         Polygon(kSquare, 0, 0),
         {{CVector2(0, 0.9f), CVector2(0, -1), -0.1f, kFresh}}},
        {"empty polygon against a box", Polygon({}, 0, 0), Box(2, 2, 0, 0), {}},
        {"empty polygon against a circle", Polygon({}, 0, 0), Circle(2, 0, 0), {}},
        {"empty polygon against a polygon", Polygon({}, 0, 0), Polygon(kSquare, 0, 0), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Body a, b;
        Make(a, c.a);
        Make(b, c.b);
        ContactPoint contacts[kMaxContacts];
        const int count = tarn::FindContacts(contacts, &a, &b);
        // The loop below indexes the expected and the found contacts with the same count, so a
        // mismatch has to end the test here.
        ASSERT_EQ(static_cast<int>(c.contacts.size()), count);
        for (int i = 0; i < count; ++i)
        {
            const Expected& e = c.contacts[i];
            EXPECT_TRUE(Near(e.position, contacts[i].position, 1e-4f)) << "position " << i;
            EXPECT_TRUE(Near(e.normal, contacts[i].normal, 1e-4f)) << "normal " << i;
            EXPECT_TRUE(Near(e.separation, contacts[i].separation, 1e-4f)) << "separation " << i;
            EXPECT_TRUE(e.feature == contacts[i].feature)
                << "contact " << i << ": expected feature " << e.feature << ", got " << contacts[i].feature;
        }
    }
}

// A regular polygon of n corners on the unit circle, counter-clockwise.
Outline Regular(int n)
{
    Outline v;
    for (int i = 0; i < n; ++i)
        v.push_back(CVector2(std::cos(6.2831853f * i / n), std::sin(6.2831853f * i / n)));
    return v;
}

TEST(PhysicsPolygons, CircleContactsStopAtTen)
{
    // A circle of radius 1 in a 12-gon reaches every edge; edges 0 to 9 are written.
    Body polygon, circle;
    // The edges of this polygon are cos(15 degrees) = 0.966 from the centre, just inside the
    // radius, so there are twelve contacts for ten places.
    Make(polygon, Polygon(Regular(12), 0, 0));
    Make(circle, Circle(2, 0, 0));
    ContactPoint contacts[kMaxContacts];
    ASSERT_EQ(kMaxContacts, tarn::FindContacts(contacts, &polygon, &circle));
    const Outline v = Regular(12);
    // The nearest point to the centre is the middle of an edge, so the last contact tells which
    // edge wrote it.
    const CVector2 midOfEdge9 = 0.5f * (v[9] + v[10]);
    EXPECT_TRUE(Near(midOfEdge9, contacts[9].position, 1e-4f));
}

// Teeth of width 1 pointing up from a base below y = 0: teeth x in [2i, 2i + 1], y in [0, height].
Outline Comb(int teeth, float height)
{
    // Teeth and gaps are both 1 wide and the last tooth has no gap after it: four teeth end at x =
    // 7.
    const float right = 2.0f * teeth - 1.0f;
    Outline v = {CVector2(0, -1), CVector2(right, -1)};
    // Running from right to left above the base keeps the outline counter-clockwise. The closing
    // edge, from (0, height) down to (0, -1), is the left side of the first tooth.
    for (int i = teeth - 1; i >= 0; --i)
    {
        const float x1 = 2.0f * i + 1.0f, x0 = 2.0f * i;
        v.push_back(CVector2(x1, i == teeth - 1 ? -1.0f : 0.0f));
        v.push_back(CVector2(x1, height));
        v.push_back(CVector2(x0, height));
        if (i > 0)
            v.push_back(CVector2(x0, 0));
    }
    v.erase(v.begin() + 2); // (right, -1) is the first corner already
    return v;
}

// Turned a quarter counter-clockwise and moved.
Outline Turned(const Outline& in, const CVector2& offset)
{
    // A rotation keeps the order of the corners, so the result is still counter-clockwise.
    Outline v;
    for (const CVector2& p : in)
        v.push_back(CVector2(-p.y, p.x) + offset);
    return v;
}

// Proper crossings by orientation signs: independent of the finder's formula.
int CountCrossings(const Outline& v1, const Outline& v2)
{
    auto side = [](const CVector2& a, const CVector2& b, const CVector2& p)
    { return tarn::Cross(b - a, p - a); };
    int n = 0;
    for (size_t i = 0; i < v1.size(); ++i)
        for (size_t j = 0; j < v2.size(); ++j)
        {
            const CVector2 &a0 = v1[i], &a1 = v1[(i + 1) % v1.size()];
            const CVector2 &b0 = v2[j], &b1 = v2[(j + 1) % v2.size()];
            // Either edge must have its ends strictly on opposite sides of the other. An edge that
            // only touches a corner gives a product of 0 and is not counted.
            if (side(a0, a1, b0) * side(a0, a1, b1) < 0 && side(b0, b1, a0) * side(b0, b1, a1) < 0)
                ++n;
        }
    return n;
}

TEST(PhysicsPolygons, CrossingsStopAtFifty)
{
    // Eight upright tooth sides against eight lying ones: 64 crossings.
    const Outline upright = Comb(4, 8);
    // The upright sides stand at x = 0 to 7. This offset puts the lying sides at y = 0.5 to 7.5,
    // reaching from x = -1.5 to 8.5, so every pair crosses well away from any corner.
    const CVector2 offset(8.5f, 0.5f);
    const Outline lying = Turned(Comb(4, 10), offset);
    ASSERT_EQ(64, CountCrossings(upright, lying));

    // Exactly the table's room on the heap, so that a write past it is caught by the sanitizer.
    std::vector<EdgeCrossing> table(kMaxCrossings);
    const int count = tarn::FindEdgeCrossings(table.data(), upright, lying, offset);
    ASSERT_EQ(kMaxCrossings, count);
    for (const EdgeCrossing& c : table)
    {
        const CVector2 &a0 = upright[c.edge1], &a1 = upright[(c.edge1 + 1) % upright.size()];
        const CVector2 &b0 = lying[c.edge2], &b1 = lying[(c.edge2 + 1) % lying.size()];
        // The cross product is the edge's length times the point's distance from its line, so it
        // is near 0 for a point on the edge.
        EXPECT_TRUE(Near(0.0f, tarn::Cross(a1 - a0, c.point - a0), 1e-3f)) << "off edge " << c.edge1;
        EXPECT_TRUE(Near(0.0f, tarn::Cross(b1 - b0, c.point - b0), 1e-3f)) << "off edge " << c.edge2;
    }

    Body a, b;
    Make(a, Polygon(upright, 0, 0));
    // Vertices are relative to the body, so the outline goes in unmoved and the offset becomes the
    // position.
    Make(b, Polygon(Turned(Comb(4, 10), CVector2()), offset.x, offset.y));
    ContactPoint contacts[kMaxContacts];
    const int contactCount = tarn::FindContacts(contacts, &a, &b);
    // With crossings left out, the exact contacts are not laid down here; there must be some, and
    // no more than the array holds.
    EXPECT_GT(contactCount, 0);
    EXPECT_LE(contactCount, kMaxContacts);
}

TEST(PhysicsPolygons, CrossingsWithoutPartnersGiveNoContacts)
{
    EdgeCrossing entering;
    entering.entering = true;
    entering.point.Set(1, 0.5f);
    entering.edge1 = 1;
    // The copy keeps the entering flag. A contact span needs one entering and one leaving
    // crossing, so these two cannot form one.
    EdgeCrossing another = entering;
    another.edge1 = 2;
    another.point.Set(0.5f, 1);
    struct Table
    {
        const char* name;
        std::vector<EdgeCrossing> crossings;
    };
    const Table tables[] = {
        {"none", {}},
        {"one crossing", {entering}},
        {"only entering crossings", {entering, another}},
    };
    for (const Table& t : tables)
    {
        std::vector<EdgeCrossing> crossings = t.crossings;
        ContactPoint contacts[kMaxContacts];
        const int count = tarn::ContactsFromCrossings(contacts, crossings.data(),
                                                      static_cast<int>(crossings.size()), kSquare, kSquare);
        EXPECT_EQ(0, count) << t.name << ": expected 0, got " << count;
    }
}

} // namespace
