/*
 * Builds rotation matrices and derives transposes and inverses as new values, leaving the source
 * matrix unchanged.
 */
#include "tarn/utils/math/cmatrix22.h"

#include <cmath>

namespace tarn
{

CMatrix22::CMatrix22(float angle)
{
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    col1.Set(c, s);
    col2.Set(-s, c);
}

CMatrix22 CMatrix22::Transpose() const
{
    return CMatrix22(CVector2(col1.x, col2.x), CVector2(col1.y, col2.y));
}

CMatrix22 CMatrix22::Invert() const
{
    const float det = col1.x * col2.y - col2.x * col1.y;
    const float f = 1.0f / det;
    // Columns (1, 3) and (2, 4) have determinant -2, so f is -0.5 and the inverse has columns (-2,
    // 1.5) and (1, -0.5).
    return CMatrix22(CVector2(f * col2.y, -f * col1.y), CVector2(-f * col2.x, f * col1.x));
}

} // namespace tarn
