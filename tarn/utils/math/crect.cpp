/*
 * Tests and clips rectangles as half-open ranges; ClipRect has RectsOverlap reject disjoint input
 * first, so trimming rectangles of non-negative size cannot leave a negative one.
 */
#include "tarn/utils/math/crect.h"

#include <cstdint>

namespace tarn
{

namespace
{
typedef std::int64_t Wide;
}

void ClearRect(CRect& rect)
{
    rect = CRect();
}

bool RectsOverlap(const CRect& a, const CRect& b)
{
    // With a.x = 0, a.w = 10 and b.x = 10, the first test is 0 > 0 and fails.
    return Wide(a.x) > Wide(b.x) - a.w && Wide(a.x) < Wide(b.x) + b.w && Wide(a.y) > Wide(b.y) - a.h &&
           Wide(a.y) < Wide(b.y) + b.h;
}

void ClipRect(CRect& rect, const CRect& bounds)
{
    if (!RectsOverlap(rect, bounds))
    {
        ClearRect(rect);
        return;
    }
    Wide x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (x < bounds.x)
    {
        // Needs the old x, so it precedes the move: x = -5, w = 20 against bounds.x = 0 gives w =
        // 15.
        w -= bounds.x - x;
        x = bounds.x;
    }
    if (y < bounds.y)
    {
        h -= bounds.y - y;
        y = bounds.y;
    }
    if (x + w > Wide(bounds.x) + bounds.w)
        w = Wide(bounds.x) + bounds.w - x;
    if (y + h > Wide(bounds.y) + bounds.h)
        h = Wide(bounds.y) + bounds.h - y;
    rect = CRect(int(x), int(y), int(w), int(h));
}

bool PointInRect(const CRect& rect, int x, int y)
{
    return rect.x <= x && Wide(x) < Wide(rect.x) + rect.w && rect.y <= y && Wide(y) < Wide(rect.y) + rect.h;
}

} // namespace tarn
