// CVector2: a 2D float vector for the physics and the game, with the free functions the formulas use:
// scalar product, Dot, the three Cross forms, Abs and ClosestPointOnSegment. Results are single
// precision; nothing allocates or fails.
#pragma once

#include "tarn/utils/math/mathutils.h"

namespace tarn
{

class CVector2
{
public:
    CVector2() : x(0.0f), y(0.0f) {}
    CVector2(float x_, float y_) : x(x_), y(y_) {}

    void Set(float x_, float y_)
    {
        x = x_;
        y = y_;
    }

    CVector2 operator+(const CVector2& u) const { return CVector2(x + u.x, y + u.y); }
    CVector2 operator-(const CVector2& u) const { return CVector2(x - u.x, y - u.y); }
    CVector2 operator-() const { return CVector2(-x, -y); }

    CVector2& operator+=(const CVector2& u)
    {
        x += u.x;
        y += u.y;
        return *this;
    }
    CVector2& operator-=(const CVector2& u)
    {
        x -= u.x;
        y -= u.y;
        return *this;
    }
    CVector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }

    float LengthSquared() const { return x * x + y * y; }
    float Length() const { return Sqrt(LengthSquared()); }

    // A copy of unit length; (0, 0) when the length is not greater than 0.
    CVector2 GetNormalized() const;

    // Turns the vector in place by angle radians (counter-clockwise with y up).
    void Rotate(float angle);

    // Turns the vector in place about centre.
    void RotateAround(const CVector2& centre, float angle);

    float x;
    float y;
};

inline CVector2 operator*(float s, const CVector2& u)
{
    return CVector2(s * u.x, s * u.y);
}

inline float Dot(const CVector2& a, const CVector2& b)
{
    return a.x * b.x + a.y * b.y;
}

// The z of the 3D cross product of two vectors in the plane.
inline float Cross(const CVector2& a, const CVector2& b)
{
    return a.x * b.y - a.y * b.x;
}

// Vector crossed with a z axis of length s.
inline CVector2 Cross(const CVector2& u, float s)
{
    return CVector2(s * u.y, -s * u.x);
}

// A z axis of length s crossed with the vector.
inline CVector2 Cross(float s, const CVector2& u)
{
    return CVector2(-s * u.y, s * u.x);
}

inline CVector2 Abs(const CVector2& u)
{
    return CVector2(Abs(u.x), Abs(u.y));
}

// The point of the segment from a to b nearest to p; a for a segment of length 0.
CVector2 ClosestPointOnSegment(const CVector2& a, const CVector2& b, const CVector2& p);

} // namespace tarn
