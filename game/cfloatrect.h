// CFloatRect: a rectangle of world units (x, y, w, h) for the trick classifier's boxes, and its two
// helpers. A plain record whose fields are its interface.
//
//     CFloatRect box = MakeRect(CVector2(-7.5f, -22), CVector2(7.5f, -9));   // (-7.5, -22, 15, 13)
//     PointInRect(CVector2(7.9f, -10), box);                                 // true: 7.9 truncates to 7
#pragma once

#include "tarn/utils/math/cvector2.h"

#include <cmath>

namespace tarn
{

class CFloatRect
{
public:
    CFloatRect() : x(0.0f), y(0.0f), w(0.0f), h(0.0f) {}
    CFloatRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}

    float x;
    float y;
    float w;
    float h;
};

// (corner1.x, corner1.y, corner2.x - corner1.x, corner2.y - corner1.y).
inline CFloatRect MakeRect(const CVector2& corner1, const CVector2& corner2)
{
    return CFloatRect(corner1.x, corner1.y, corner2.x - corner1.x, corner2.y - corner1.y);
}

// The point's coordinates truncated toward zero, then x <= i < x + w and y <= j < y + h in floating
// point. A NaN coordinate is outside.
inline bool PointInRect(const CVector2& point, const CFloatRect& rect)
{
    const float i = std::trunc(point.x);
    const float j = std::trunc(point.y);
    return rect.x <= i && i < rect.x + rect.w && rect.y <= j && j < rect.y + rect.h;
}

} // namespace tarn
