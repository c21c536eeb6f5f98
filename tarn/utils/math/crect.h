// CRect: an integer rectangle in screen pixels (origin top left, y down), with the tests the graphics,
// font and widget code run on it: ClearRect, RectsOverlap, ClipRect, PointInRect. Nothing normalises a
// rectangle; every test works on the raw numbers, in 64-bit arithmetic so that no sum overflows.
#pragma once

namespace tarn
{

class CRect
{
public:
    CRect() : x(0), y(0), w(0), h(0) {}
    CRect(int x_, int y_, int w_, int h_) : x(x_), y(y_), w(w_), h(h_) {}

    bool operator==(const CRect& other) const
    {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
    bool operator!=(const CRect& other) const { return !(*this == other); }

    // Only a rectangle with both width and height 0 is empty.
    bool IsEmpty() const { return w == 0 && h == 0; }

    int x;
    int y;
    int w;
    int h;
};

// Sets all four fields to 0.
void ClearRect(CRect& rect);

// True when the interiors meet; rectangles that only touch along an edge do not overlap.
bool RectsOverlap(const CRect& a, const CRect& b);

// Replaces rect by its intersection with bounds, or by (0, 0, 0, 0) when they do not overlap.
void ClipRect(CRect& rect, const CRect& bounds);

// rect.x <= x < rect.x + rect.w and rect.y <= y < rect.y + rect.h.
bool PointInRect(const CRect& rect, int x, int y);

} // namespace tarn
