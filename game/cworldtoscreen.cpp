#include "game/cworldtoscreen.h"

#include <cmath>

namespace tarn
{

namespace
{

int ToPixel(float world, float scale, float offset)
{
    const float scaled = world * scale + 0.5f;
    const double origin = std::trunc(static_cast<double>(offset));
    if (std::isnan(scaled))
        return static_cast<int>(origin);
    // Bounded before the conversion, so a huge or infinite value cannot overflow the int.
    double pixel = std::trunc(static_cast<double>(scaled)) + origin;
    const double bound = CWorldToScreen::kPixelBound;
    if (pixel > bound)
        pixel = bound;
    if (pixel < -bound)
        pixel = -bound;
    return static_cast<int>(pixel);
}

} // namespace

CWorldToScreen::CWorldToScreen() : myOffset(400.0f, 500.0f), myScale(12.0f, 12.0f) {}

CPoint CWorldToScreen::ToScreen(const CVector2& v) const
{
    return CPoint(ToPixel(v.x, myScale.x, myOffset.x), ToPixel(v.y, myScale.y, myOffset.y));
}

} // namespace tarn
