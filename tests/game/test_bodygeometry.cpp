// Bar ends, grips and their one-step predictions.
#include "game/bodygeometry.h"
#include "game/gamestate.h"
#include "tarn/physics/body.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarn
{
namespace
{

const float kPi = 3.14159265f;

// Start values for one body, written in field order by the braced initialisers of the cases:
// centre, angle in radians, velocity per second, angular velocity in radians per second.
struct BodyState
{
    CVector2 position;
    float rotation;
    CVector2 velocity;
    float angularVelocity;
};

// The state is assigned after Init, so nothing Init sets there can replace the values of the case.
// The caller owns the body and gets a new one on each call.
std::unique_ptr<Body> MakeBody(const CVector2& size, const BodyState& s)
{
    std::unique_ptr<Body> body(new Body);
    body->Init(size, 1.0f, Body::kBox);
    body->position = s.position;
    body->rotation = s.rotation;
    body->velocity = s.velocity;
    body->angularVelocity = s.angularVelocity;
    return body;
}

::testing::AssertionResult Near(const CVector2& expected, const CVector2& got)
{
    // The tolerance applies to each axis and absorbs the rounding of kPi and of sines and cosines.
    // A NaN makes the comparisons false and so ends in the failure branch.
    if (std::abs(expected.x - got.x) < 1e-4f && std::abs(expected.y - got.y) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << expected.x << ", " << expected.y << "), got (" << got.x << ", " << got.y << ")";
}

TEST(BodyGeometry, EndsOfAStraightAndATurnedBar)
{
    // Half of the 7.5 height is 3.75, so an upright bar centred at y = -10 ends at -13.75 and
    // -6.25. The upper end has the smaller y.
    const CVector2 bar(0.25f, 7.5f);
    struct Case
    {
        // "Upper" and "lower" belong to the bar, not to the screen: after a half turn UpperEnd
        // returns the point with the larger y, -6.25.
        float rotation;
        CVector2 upper;
        CVector2 lower;
    } cases[] = {
        {0, CVector2(-10, -13.75f), CVector2(-10, -6.25f)},
        // A quarter turn carries the lower end to the left of the centre (x' = -sin * y).
        {kPi / 2, CVector2(-6.25f, -10), CVector2(-13.75f, -10)},
        {kPi, CVector2(-10, -6.25f), CVector2(-10, -13.75f)},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Body> b = MakeBody(bar, {CVector2(-10, -10), c.rotation, CVector2(), 0});
        EXPECT_TRUE(Near(c.upper, UpperEnd(b.get()))) << "upper end at rotation " << c.rotation;
        EXPECT_TRUE(Near(c.lower, LowerEnd(b.get()))) << "lower end at rotation " << c.rotation;
    }
}

TEST(BodyGeometry, GripOffsetsNowAndOneStepAheadOfAMovingTurningPair)
{
    // One step is 1/60 s: a velocity of 6 moves 0.1, an angular velocity of 30 pi turns a quarter.
    const BodyState barStill = {CVector2(0, 0), 0, CVector2(0, 0), 0};
    const BodyState barMoving = {CVector2(0, 0), 0, CVector2(6, 0), 0};
    const BodyState barTurning = {CVector2(0, 0), 0, CVector2(6, 0), 30 * kPi};
    // The offset runs from the body's centre to the bar's lower end: (0, 3.75) - (1, 1) = (-1,
    // 2.75). One step later the arms are at (1, 0.9), which gives (-1, 2.85). Their own angle and
    // turning are non-zero here to show that they don't enter the result.
    const BodyState arms = {CVector2(1, 1), 0.3f, CVector2(0, -6), 5};
    struct Case
    {
        const char* what;
        BodyState bar;
        CVector2 now;
        CVector2 predicted;
    } cases[] = {
        {"still bar", barStill, CVector2(-1, 2.75f), CVector2(-1, 2.85f)},
        {"moving bar", barMoving, CVector2(-1, 2.75f), CVector2(-0.9f, 2.85f)},
        // The bar's lower end goes from (0.1, 3.75) to (0.1 - 3.75, 0) relative to its new centre.
        {"turning bar", barTurning, CVector2(-1, 2.75f), CVector2(-4.65f, -0.9f)},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Body> bar = MakeBody(CVector2(0.25f, 7.5f), c.bar);
        std::unique_ptr<Body> body = MakeBody(CVector2(0.25f, 1), arms);
        EXPECT_TRUE(Near(c.now, GripOffset(bar.get(), body.get()))) << c.what;
        EXPECT_TRUE(Near(c.predicted, PredictedGripOffset(bar.get(), body.get()))) << c.what;
        // Predictions leave both bodies as they were.
        EXPECT_TRUE(Near(c.bar.position, bar->position)) << c.what;
        // Rotation is compared exactly, since a value that nobody wrote to is still the very float
        // that was assigned.
        EXPECT_EQ(c.bar.rotation, bar->rotation) << c.what;
        EXPECT_TRUE(Near(arms.position, body->position)) << c.what;
        EXPECT_EQ(arms.rotation, body->rotation) << c.what;
    }
}

// The motion is the lower end's place relative to the centre after one step, minus the place now.
// A quarter turn takes it from (0, 3.75) to (-3.75, 0), a difference of (-3.75, -3.75). The
// centre's velocity must drop out.
TEST(BodyGeometry, BarEndMotionComesFromTurningAlone)
{
    struct Case
    {
        const char* what;
        BodyState bar;
        CVector2 expected;
    } cases[] = {
        {"resting", {CVector2(-10, -10), 0, CVector2(), 0}, CVector2(0, 0)},
        {"moving without turning", {CVector2(-10, -10), 0.7f, CVector2(30, -12), 0}, CVector2(0, 0)},
        {"quarter turn", {CVector2(3, 4), 0, CVector2(30, -12), 30 * kPi}, CVector2(-3.75f, -3.75f)},
        {"quarter turn back", {CVector2(3, 4), 0, CVector2(), -30 * kPi}, CVector2(3.75f, -3.75f)},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Body> bar = MakeBody(CVector2(0.25f, 7.5f), c.bar);
        const CVector2 got = BarEndMotion(bar.get());
        EXPECT_TRUE(Near(c.expected, got)) << c.what;
        EXPECT_EQ(c.bar.rotation, bar->rotation) << c.what;
    }
    // Exactly zero, not merely small, for a bar that does not turn.
    std::unique_ptr<Body> still =
        MakeBody(CVector2(0.25f, 7.5f), {CVector2(-10, -10), 0.7f, CVector2(3, 1), 0});
    // At 0.7 radians the sine and cosine are rounded values, so zero comes out only if both places
    // are computed alike and cancel. Near would let a small remainder pass.
    EXPECT_EQ(0.0f, BarEndMotion(still.get()).x);
    EXPECT_EQ(0.0f, BarEndMotion(still.get()).y);
}

} // namespace
} // namespace tarn
