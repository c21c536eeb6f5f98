// World units to screen pixels.
#include "game/cworldtoscreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarn
{
namespace
{

// The expected points follow from 12 pixels per unit and a shift of (400, 500). For -1 that is -12
// + 0.5 = -11.5, truncated to -11, hence 389 and not 388. A NaN component counts as 0 on its own,
// so (nan, 2) still gets y = 500 + 24. The bound of 1000000 holds for the final coordinate: the
// shift does not carry it to 1000400.
TEST(WorldToScreen, ScalesShiftsTruncatesTowardZeroAndStaysBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        CVector2 world;
        CPoint expected;
    } cases[] = {
        {CVector2(0, 0), CPoint(400, 500)},
        {CVector2(1, 1), CPoint(412, 512)},
        {CVector2(-1, -1), CPoint(389, 489)},
        // -11.7 + 0.5 truncates to -11, 11.7 + 0.5 to 12.
        {CVector2(-0.975f, 0), CPoint(389, 500)},
        {CVector2(0.975f, 0), CPoint(412, 500)},
        {CVector2(1e9f, -1e9f), CPoint(1000000, -1000000)},
        {CVector2(inf, -inf), CPoint(1000000, -1000000)},
        {CVector2(nan, 2), CPoint(400, 524)},
        {CVector2(nan, nan), CPoint(400, 500)},
    };
    const CWorldToScreen* transform = CWorldToScreen::GetSingletonPtr();
    for (const Case& c : cases)
    {
        const CPoint got = transform->ToScreen(c.world);
        EXPECT_TRUE(got.x == c.expected.x && got.y == c.expected.y)
            << "world (" << c.world.x << ", " << c.world.y << "): expected (" << c.expected.x << ", "
            << c.expected.y << "), got (" << got.x << ", " << got.y << ")";
    }
}

} // namespace
} // namespace tarn
