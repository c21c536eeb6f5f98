// CMatrix22: a 2x2 float matrix held as two column vectors (first row col1.x col2.x, second row
// col1.y col2.y); rotation, transpose, inverse, products and Abs for the physics.
#pragma once

#include "tarn/utils/math/cvector2.h"

namespace tarn
{

class CMatrix22
{
public:
    CMatrix22() {}
    CMatrix22(const CVector2& col1_, const CVector2& col2_) : col1(col1_), col2(col2_) {}

    // Rotation by angle radians; cosine and sine are computed in double precision.
    explicit CMatrix22(float angle);

    CMatrix22 Transpose() const;

    // 1 / determinant times the adjugate. The determinant is not tested: a singular matrix gives
    // infinities or NaNs.
    CMatrix22 Invert() const;

    CVector2 col1;
    CVector2 col2;
};

inline CVector2 operator*(const CMatrix22& m, const CVector2& u)
{
    return CVector2(m.col1.x * u.x + m.col2.x * u.y, m.col1.y * u.x + m.col2.y * u.y);
}

inline CMatrix22 operator*(const CMatrix22& a, const CMatrix22& b)
{
    return CMatrix22(a * b.col1, a * b.col2);
}

inline CMatrix22 operator+(const CMatrix22& a, const CMatrix22& b)
{
    return CMatrix22(a.col1 + b.col1, a.col2 + b.col2);
}

inline CMatrix22 Abs(const CMatrix22& m)
{
    return CMatrix22(Abs(m.col1), Abs(m.col2));
}

} // namespace tarn
