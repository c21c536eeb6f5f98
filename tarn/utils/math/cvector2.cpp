/*
 * Normalises and rotates vectors and finds the nearest point on a segment, handling zero length
 * without dividing by it.
 */
#include "tarn/utils/math/cvector2.h"

#include <cmath>

namespace tarn
{

CVector2 CVector2::GetNormalized() const
{
    const float length = Length();
    if (length > 0.0f)
        return CVector2(x / length, y / length);
    return CVector2();
}

void CVector2::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The y formula needs x as it was before the rotation.
    const float oldX = x;
    x = c * oldX - s * y;
    y = s * oldX + c * y;
}

void CVector2::RotateAround(const CVector2& centre, float angle)
{
    CVector2 offset = *this - centre;
    offset.Rotate(angle);
    *this = offset + centre;
}

CVector2 ClosestPointOnSegment(const CVector2& a, const CVector2& b, const CVector2& p)
{
    const CVector2 v = p - a;
    CVector2 d = b - a;
    const float length = d.Length();
    // For a zero-length segment d stays (0, 0), so t is 0 and the last return yields a.
    if (length != 0.0f)
        d = CVector2(d.x / length, d.y / length);
    // t: how far along the segment the projection of p falls.
    const float t = Dot(d, v);
    // Since d has unit length, t is a distance: a = (0, 0), b = (10, 0), p = (3, 4) give t = 3 and
    // the point (3, 0).
    if (t < 0.0f)
        return a;
    if (t > length)
        return b;
    return a + t * d;
}

} // namespace tarn
