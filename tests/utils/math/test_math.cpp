/*
 * Checks the rectangle, point, scalar, vector and 2x2 matrix helpers against values worked out by
 * hand. Most tests walk a table of inputs and expected results, and a failure prints the operands
 * through the stream operators defined first. Integer results and floats that come out exactly are
 * compared for equality; rounded vector results go through Near, which allows a small error in
 * each component. The tables concentrate on edges: touching rectangles, zero sizes, sums past the
 * int range, zero vectors and segments of no length.
 */
#include "tarn/utils/math/cmatrix22.h"
#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/crect.h"
#include "tarn/utils/math/cvector2.h"
#include "tarn/utils/math/mathutils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iomanip>
#include <ostream>

namespace tarn
{

// Defined in namespace tarn so that argument-dependent lookup finds it from the tests and from
// inside Google Test's message streaming.
std::ostream& operator<<(std::ostream& out, const CRect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

std::ostream& operator<<(std::ostream& out, const CVector2& v)
{
    return out << "(" << v.x << ", " << v.y << ")";
}

} // namespace tarn

namespace
{

using tarn::CMatrix22;
using tarn::CPoint;
using tarn::CRect;
using tarn::CVector2;

const float kPi = 3.14159265358979f;

::testing::AssertionResult Near(const CVector2& expected, const CVector2& got, float eps = 1e-5f)
{
    // The tolerance is absolute and applies to x and y separately. A NaN in either component
    // fails, since comparisons with NaN are false.
    if (std::fabs(expected.x - got.x) <= eps && std::fabs(expected.y - got.y) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << got;
}

TEST(MathRect, ConstructionAndEmptiness)
{
    const CRect zero;
    EXPECT_TRUE(zero == CRect(0, 0, 0, 0)) << "expected (0, 0, 0, 0), got " << zero;

    struct Case
    {
        CRect rect;
        bool empty;
    };
    // A rectangle is empty only if width and height are both 0. The position does not matter, and
    // one zero side or negative sizes do not make it empty.
    const Case cases[] = {
        {CRect(5, 5, 0, 7), false},   {CRect(5, 5, 0, 0), true},   {CRect(5, 5, 3, 0), false},
        {CRect(0, 0, -4, -4), false}, {CRect(0, 0, -1, 0), false}, {CRect(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.empty, c.rect.IsEmpty()) << "IsEmpty" << c.rect << ": expected " << c.empty;

    CRect r(1, 2, 3, 4);
    EXPECT_TRUE(r == CRect(1, 2, 3, 4));
    EXPECT_TRUE(r != CRect(1, 2, 3, 5));
    EXPECT_FALSE(r != CRect(1, 2, 3, 4));
    tarn::ClearRect(r);
    EXPECT_TRUE(r == CRect()) << "ClearRect: expected (0, 0, 0, 0), got " << r;
}

TEST(MathRect, Overlap)
{
    struct Case
    {
        CRect a;
        CRect b;
        bool expected;
    };
    // Right and bottom edges are exclusive: a rectangle from 0 with width 10 ends before 10, so
    // one starting at 10 only touches it, while one starting at 9 shares a pixel. A rectangle of
    // size 0 overlaps nothing here, even in the corner of the other.
    const Case cases[] = {
        {CRect(0, 0, 10, 10), CRect(10, 0, 10, 10), false},
        {CRect(0, 0, 10, 10), CRect(0, 10, 10, 10), false},
        {CRect(0, 0, 10, 10), CRect(9, 9, 10, 10), true},
        {CRect(0, 0, 10, 10), CRect(-9, -9, 10, 10), true},
        {CRect(0, 0, 10, 10), CRect(-10, 0, 10, 10), false},
        {CRect(0, 0, 10, 10), CRect(2, 2, 3, 3), true},
        {CRect(2, 2, 3, 3), CRect(0, 0, 10, 10), true},
        {CRect(0, 0, 10, 10), CRect(50, 50, 5, 5), false},
        {CRect(0, 0, 0, 0), CRect(0, 0, 10, 10), false},
        // Sums past the int range must not wrap round into an overlap.
        {CRect(INT_MAX - 5, 0, 10, 10), CRect(INT_MIN, 0, 10, 10), false},
        {CRect(INT_MAX - 5, 0, 10, 10), CRect(INT_MAX - 1, 0, 10, 10), true},
    };
    for (const Case& c : cases)
    {
        const bool got = tarn::RectsOverlap(c.a, c.b);
        EXPECT_EQ(c.expected, got) << "RectsOverlap(" << c.a << ", " << c.b << "): expected " << c.expected
                                   << ", got " << got;
    }
}

TEST(MathRect, Clip)
{
    struct Case
    {
        CRect rect;
        CRect bounds;
        CRect expected;
    };
    // The result is the common part. For (8, -2, 5, 5) in a 10 by 10 area, x runs from 8 to 13 and
    // is cut at 10, leaving width 2; y runs from -2 to 3 and is cut at 0, leaving height 3. With
    // nothing in common, which includes touching edges, position and size all become 0.
    const Case cases[] = {
        {CRect(-5, -5, 20, 20), CRect(0, 0, 10, 10), CRect(0, 0, 10, 10)},
        {CRect(20, 20, 5, 5), CRect(0, 0, 10, 10), CRect(0, 0, 0, 0)},
        {CRect(10, 0, 5, 5), CRect(0, 0, 10, 10), CRect(0, 0, 0, 0)},
        {CRect(2, 3, 4, 5), CRect(0, 0, 10, 10), CRect(2, 3, 4, 5)},
        {CRect(8, -2, 5, 5), CRect(0, 0, 10, 10), CRect(8, 0, 2, 3)},
        {CRect(-3, 7, 5, 9), CRect(0, 0, 10, 10), CRect(0, 7, 2, 3)},
        {CRect(5, 5, 100, 100), CRect(2, 3, 10, 10), CRect(5, 5, 7, 8)},
    };
    for (const Case& c : cases)
    {
        // ClipRect changes its argument, so it works on a copy and the message can still show the
        // input.
        CRect got = c.rect;
        tarn::ClipRect(got, c.bounds);
        EXPECT_TRUE(c.expected == got)
            << "ClipRect(" << c.rect << ", " << c.bounds << "): expected " << c.expected << ", got " << got;
    }
}

TEST(MathRect, PointInside)
{
    struct Case
    {
        CRect rect;
        int x;
        int y;
        bool expected;
    };
    const CRect r(0, 0, 10, 10);
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so a side
    // of 0 contains no point. In the last case x + w is past the int range, and the point at
    // INT_MAX must still be found inside.
    const Case cases[] = {
        {r, 0, 0, true},
        {r, 9, 9, true},
        {r, 10, 5, false},
        {r, 5, 10, false},
        {r, -1, 5, false},
        {r, 5, -1, false},
        {CRect(3, 3, 0, 5), 3, 4, false},
        {CRect(3, 3, 5, 0), 4, 3, false},
        {CRect(-5, -5, 3, 3), -4, -4, true},
        {CRect(INT_MAX - 1, 0, 10, 10), INT_MAX, 0, true},
    };
    for (const Case& c : cases)
    {
        const bool got = tarn::PointInRect(c.rect, c.x, c.y);
        EXPECT_EQ(c.expected, got) << "PointInRect(" << c.rect << ", " << c.x << ", " << c.y << "): expected "
                                   << c.expected << ", got " << got;
    }
}

TEST(MathPoint, Arithmetic)
{
    const CPoint a(7, -2), b(3, 5);
    const CPoint diff = a - b, sum = a + b;
    EXPECT_EQ(4, diff.x);
    EXPECT_EQ(-7, diff.y);
    EXPECT_EQ(10, sum.x);
    EXPECT_EQ(3, sum.y);
    CPoint c;
    EXPECT_EQ(0, c.x);
    EXPECT_EQ(0, c.y);
    c = a;
    EXPECT_EQ(7, c.x);
    EXPECT_EQ(-2, c.y);
}

TEST(MathHelpers, MinMaxTiesAndClamp)
{
    // On a tie Max gives the first and Min the second: visible through the sign of zero.
    EXPECT_TRUE(std::signbit(tarn::Max(-0.0f, 0.0f)));
    // The sign bit has to be looked at because -0.0f == 0.0f is true, so EXPECT_EQ could not tell
    // which argument came back.
    EXPECT_FALSE(std::signbit(tarn::Max(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(tarn::Min(-0.0f, 0.0f)));
    EXPECT_TRUE(std::signbit(tarn::Min(0.0f, -0.0f)));

    struct Case
    {
        float f, low, high, expected;
    };
    // The limits themselves are allowed values. In the last case 5 is first cut to the high limit
    // 2 and then raised to the low limit 8.
    const Case cases[] = {
        {5.0f, 0.0f, 10.0f, 5.0f},
        {-1.0f, 0.0f, 10.0f, 0.0f},
        {11.0f, 0.0f, 10.0f, 10.0f},
        {0.0f, 0.0f, 10.0f, 0.0f},
        {10.0f, 0.0f, 10.0f, 10.0f},
        // low above high: high wins first, then low.
        {5.0f, 8.0f, 2.0f, 8.0f},
    };
    for (const Case& c : cases)
    {
        const float got = tarn::Clamp(c.f, c.low, c.high);
        EXPECT_EQ(c.expected, got) << "Clamp(" << c.f << ", " << c.low << ", " << c.high << "): expected "
                                   << c.expected << ", got " << got;
    }
    EXPECT_EQ(2.5f, tarn::Abs(-2.5f));
    EXPECT_EQ(2.5f, tarn::Abs(2.5f));
    EXPECT_EQ(6.25f, tarn::Square(-2.5f));
    EXPECT_EQ(3.0f, tarn::Sqrt(9.0f));
    // The root of 2 has no exact float, so a few units in the last place are allowed; the values
    // above are exact.
    EXPECT_FLOAT_EQ(1.41421356f, tarn::Sqrt(2.0f));
}

TEST(MathVector, Operators)
{
    CVector2 v(1.0f, 2.0f);
    const CVector2 u(3.0f, -4.0f);
    EXPECT_TRUE(Near(CVector2(4.0f, -2.0f), v + u));
    EXPECT_TRUE(Near(CVector2(-2.0f, 6.0f), v - u));
    EXPECT_TRUE(Near(CVector2(-1.0f, -2.0f), -v));
    EXPECT_TRUE(Near(CVector2(1.5f, -2.0f), 0.5f * u));
    // The compound operators change v, so the checks from here on depend on each other: adding u
    // and taking it away again must give back (1, 2) before the scaling.
    v += u;
    EXPECT_TRUE(Near(CVector2(4.0f, -2.0f), v));
    v -= u;
    EXPECT_TRUE(Near(CVector2(1.0f, 2.0f), v));
    v *= 3.0f;
    EXPECT_TRUE(Near(CVector2(3.0f, 6.0f), v));
    v.Set(-7.0f, 0.25f);
    EXPECT_TRUE(Near(CVector2(-7.0f, 0.25f), v));
    EXPECT_TRUE(Near(CVector2(0.0f, 0.0f), CVector2()));
    // 3 * 3 + 4 * 4 is 25 and its root 5, both exact as floats.
    EXPECT_EQ(25.0f, u.LengthSquared());
    EXPECT_EQ(5.0f, u.Length());
    EXPECT_TRUE(Near(CVector2(3.0f, 4.0f), tarn::Abs(u)));
}

TEST(MathVector, Products)
{
    struct Case
    {
        CVector2 a, b;
        float dot, cross;
    };
    // The cross product is a.x * b.y - a.y * b.x, so swapping the operands flips its sign. For (2,
    // 3) and (4, 5) that is 10 - 12 = -2, and the dot product is 8 + 15 = 23.
    const Case cases[] = {
        {CVector2(1, 0), CVector2(0, 1), 0.0f, 1.0f},
        {CVector2(0, 1), CVector2(1, 0), 0.0f, -1.0f},
        {CVector2(2, 3), CVector2(4, 5), 23.0f, -2.0f},
        {CVector2(-1, 2), CVector2(-1, 2), 5.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.dot, tarn::Dot(c.a, c.b)) << "Dot" << c.a << c.b << ": expected " << c.dot;
        EXPECT_EQ(c.cross, tarn::Cross(c.a, c.b)) << "Cross" << c.a << c.b << ": expected " << c.cross;
    }
    // Vector x scalar and scalar x vector are the two perpendiculars.
    EXPECT_TRUE(Near(CVector2(6.0f, -4.0f), tarn::Cross(CVector2(2, 3), 2.0f)));
    // With s as the scalar, the vector first gives (s * y, -s * x) and the scalar first gives (-s
    // * y, s * x). The two results are opposite, so the argument order matters.
    EXPECT_TRUE(Near(CVector2(-6.0f, 4.0f), tarn::Cross(2.0f, CVector2(2, 3))));
}

TEST(MathVector, NormalizeAndRotate)
{
    struct NormCase
    {
        CVector2 v, expected;
    };
    // The zero vector has no direction and must come back as zero instead of being divided by its
    // length of 0.
    const NormCase norms[] = {
        {CVector2(0, 0), CVector2(0, 0)},
        {CVector2(3, 4), CVector2(0.6f, 0.8f)},
        {CVector2(0, -2), CVector2(0, -1)},
    };
    for (const NormCase& c : norms)
        EXPECT_TRUE(Near(c.expected, c.v.GetNormalized())) << "GetNormalized" << c.v;

    struct RotCase
    {
        CVector2 v;
        float angle;
        CVector2 expected;
    };
    // A positive angle, in radians, turns the x axis towards the y axis.
    const RotCase rots[] = {
        {CVector2(1, 0), kPi / 2, CVector2(0, 1)},
        {CVector2(0, 1), kPi / 2, CVector2(-1, 0)},
        {CVector2(2, 3), kPi, CVector2(-2, -3)},
        {CVector2(1, 1), 0.0f, CVector2(1, 1)},
    };
    for (const RotCase& c : rots)
    {
        CVector2 got = c.v;
        got.Rotate(c.angle);
        EXPECT_TRUE(Near(c.expected, got)) << "Rotate" << c.v << " by " << c.angle;
    }
    CVector2 p(3, 2);
    // The offset from the centre is (1, 0); a quarter turn makes it (0, 1), and adding the centre
    // again gives (2, 3).
    p.RotateAround(CVector2(2, 2), kPi / 2);
    EXPECT_TRUE(Near(CVector2(2, 3), p));
}

TEST(MathVector, ClosestPointOnSegment)
{
    struct Case
    {
        CVector2 a, b, p, expected;
    };
    // A projection that falls before a or beyond b is held at that end point. When both ends
    // coincide there is no direction to project on, and the answer is that point.
    const Case cases[] = {
        {CVector2(0, 0), CVector2(10, 0), CVector2(-3, 4), CVector2(0, 0)},
        {CVector2(0, 0), CVector2(10, 0), CVector2(13, 4), CVector2(10, 0)},
        {CVector2(0, 0), CVector2(10, 0), CVector2(4, 4), CVector2(4, 0)},
        {CVector2(0, 0), CVector2(0, 10), CVector2(-2, 7), CVector2(0, 7)},
        {CVector2(1, 1), CVector2(1, 1), CVector2(5, 5), CVector2(1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(c.expected, tarn::ClosestPointOnSegment(c.a, c.b, c.p)))
            << "ClosestPointOnSegment(" << c.a << ", " << c.b << ", " << c.p << ")";

    // The direction is divided by its length, not multiplied by the reciprocal: the last bit shows it
    // ((0.160000011, 1.12000012) with the reciprocal).
    const CVector2 got = tarn::ClosestPointOnSegment(CVector2(0, 0), CVector2(1, 7), CVector2(1, 1));
    // Hexadecimal literals name the exact floats, so this compares bit for bit where Near would
    // accept both variants. Nine significant digits are enough to tell any two floats apart in the
    // message.
    EXPECT_TRUE(got.x == 0x1.47ae14p-3f && got.y == 0x1.1eb85p+0f)
        << "expected (0.159999996, 1.11999989), got " << std::setprecision(9) << got.x << ", " << got.y;
}

TEST(MathMatrix, RotationTransposeInvert)
{
    const CMatrix22 zero;
    EXPECT_TRUE(Near(CVector2(), zero.col1));
    EXPECT_TRUE(Near(CVector2(), zero.col2));

    // The constructor from an angle builds a rotation, whose columns are the images of the two
    // axes.
    const CMatrix22 quarter(kPi / 2);
    EXPECT_TRUE(Near(CVector2(0, 1), quarter * CVector2(1, 0)));
    EXPECT_TRUE(Near(CVector2(-1, 0), quarter * CVector2(0, 1)));
    // For a rotation the inverse equals the transpose, which checks Invert and Transpose against
    // each other.
    const CMatrix22 t = quarter.Transpose(), inv = quarter.Invert();
    EXPECT_TRUE(Near(t.col1, inv.col1));
    EXPECT_TRUE(Near(t.col2, inv.col2));

    // The constructor takes columns, not rows, so the numbers appear here in transposed order.
    const CMatrix22 m(CVector2(1, 3), CVector2(2, 4)); // rows (1 2) and (3 4)
    const CMatrix22 mt = m.Transpose();
    EXPECT_TRUE(Near(CVector2(1, 2), mt.col1));
    EXPECT_TRUE(Near(CVector2(3, 4), mt.col2));
    // The determinant is 1 * 4 - 2 * 3 = -2. The product with m below must then give the identity.
    const CMatrix22 mi = m.Invert(); // 1/-2 * rows (4 -2) and (-3 1)
    EXPECT_TRUE(Near(CVector2(-2.0f, 1.5f), mi.col1));
    EXPECT_TRUE(Near(CVector2(1.0f, -0.5f), mi.col2));
    const CMatrix22 id = m * mi;
    EXPECT_TRUE(Near(CVector2(1, 0), id.col1));
    EXPECT_TRUE(Near(CVector2(0, 1), id.col2));
}

TEST(MathMatrix, ProductsSumAndAbs)
{
    const CMatrix22 a(CVector2(1, 3), CVector2(2, 4));
    const CMatrix22 b(CVector2(0, 1), CVector2(-1, 5));
    // Five times the first column plus six times the second: (5 + 12, 15 + 24).
    EXPECT_TRUE(Near(CVector2(17, 39), a * CVector2(5, 6)));
    const CMatrix22 ab = a * b; // rows (1 2)(3 4) x rows (0 -1)(1 5)
    // Each column of the product is a applied to the matching column of b. The second is -1 * (1,
    // 3) + 5 * (2, 4) = (9, 17); b * a would give other values, so the order is checked too.
    EXPECT_TRUE(Near(CVector2(2, 4), ab.col1));
    EXPECT_TRUE(Near(CVector2(9, 17), ab.col2));
    const CMatrix22 s = a + b;
    EXPECT_TRUE(Near(CVector2(1, 4), s.col1));
    EXPECT_TRUE(Near(CVector2(1, 9), s.col2));
    const CMatrix22 abs = tarn::Abs(CMatrix22(CVector2(-1, 2), CVector2(3, -4)));
    EXPECT_TRUE(Near(CVector2(1, 2), abs.col1));
    EXPECT_TRUE(Near(CVector2(3, 4), abs.col2));
}

} // namespace
