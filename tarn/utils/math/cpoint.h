// CPoint: an integer point in screen pixels (origin top left, y down); widgets also use it as a size
// (x = width, y = height). A plain copyable value.
#pragma once

namespace tarn
{

class CPoint
{
public:
    CPoint() : x(0), y(0) {}
    CPoint(int x_, int y_) : x(x_), y(y_) {}

    CPoint operator-(const CPoint& other) const { return CPoint(x - other.x, y - other.y); }
    CPoint operator+(const CPoint& other) const { return CPoint(x + other.x, y + other.y); }

    int x;
    int y;
};

} // namespace tarn
