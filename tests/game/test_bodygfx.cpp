// The body listener: the sprite follows the body, impulses go on to the collision listener.
#include "game/bodygeometry.h"
#include "game/cbodygfx.h"
#include "game/cbodygfxfactory.h"
#include "game/icollisionlistener.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/physics/body.h"
#include "tests/game/gamesupport.h"
#include "tests/support/expectasserts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

namespace tarn
{
namespace test
{
namespace
{

// Records the calls that place the sprite: "rot(r)" and "centre(x,y)".
class PlacedSprite : public CSprite
{
public:
    explicit PlacedSprite(IPixel* image) : CSprite(image) {}
    void RotateAroundCenter(float radians) override
    {
        // A stream prints 0.5 as "0.5" and 0 as "0", the form the expected texts use;
        // std::to_string would give "0.500000".
        std::ostringstream text;
        text << "rot(" << radians << ") ";
        calls += text.str();
        CSprite::RotateAroundCenter(radians);
    }
    void MoveCenterTo(int x, int y) override
    {
        calls += "centre(" + std::to_string(x) + "," + std::to_string(y) + ") ";
        CSprite::MoveCenterTo(x, y);
    }
    std::string calls;
};

// Writes the impulse and both addresses in argument order, so a swapped pair of bodies changes the
// text.
class RecordingCollisions : public ICollisionListener
{
public:
    void OnCollision(float impulse, Body* body, Body* other) override
    {
        std::ostringstream text;
        text << impulse << "," << body << "," << other << " ";
        calls += text.str();
    }
    std::string calls;
};

IPixel* RedPicture(int w, int h)
{
    // The colour has to be set before Fill, which is handed nothing but the rectangle.
    IPixel* image = Gfx::NewBuffer(w, h);
    image->SetParam(4, CAnyContainer(Color(255, 0, 0, 255)));
    image->Fill(CRect(0, 0, w, h));
    return image;
}

// Gives these tests the graphics set-up under a suite name of their own. Tests that need no
// graphics use TEST with the name BodyGfx, because GoogleTest doesn't allow TEST and TEST_F in one
// suite.
class BodyGfxTest : public GameGfxTest
{
};

// Position (0, 0) belongs to pixel (400, 500), (1, 1) to (412, 512) and (-1, -1) to (389, 489). A
// change of either position or angle repeats both calls, first the rotation and then the centring.
TEST_F(BodyGfxTest, TheSpriteIsPlacedOnlyWhenTheBodyMovesOrTurns)
{
    // One OnMove call and the calls it must cause on the sprite; an empty text means that the
    // sprite is left alone.
    struct Report
    {
        CVector2 position;
        float rotation;
        const char* expected;
    };
    struct Case
    {
        const char* what;
        // Sent in order to the same listener, since each report is judged against the one before
        // it.
        std::vector<Report> reports;
    } cases[] = {
        {"resting body",
         {{CVector2(1, 1), 0, "rot(0) centre(412,512) "}, {CVector2(1, 1), 0, ""}, {CVector2(1, 1), 0, ""}}},
        {"turning body",
         {{CVector2(1, 1), 0, "rot(0) centre(412,512) "},
          {CVector2(1, 1), 0.5f, "rot(0.5) centre(412,512) "},
          {CVector2(1, 1), 1.5f, "rot(1.5) centre(412,512) "}}},
        {"moving body",
         {{CVector2(-1, -1), 0.25f, "rot(0.25) centre(389,489) "},
          {CVector2(0, -1), 0.25f, "rot(0.25) centre(400,489) "}}},
        // The stored start: position (0, 0), rotation 1.0.
        {"first report (0, 0) at 1.0",
         {{CVector2(0, 0), 1.0f, ""}, {CVector2(0, 0), 0, "rot(0) centre(400,500) "}}},
    };
    for (const Case& c : cases)
    {
        // The raw pointer is kept to read the recorded calls; it is good for as long as gfx holds
        // the sprite.
        PlacedSprite* sprite = new PlacedSprite(RedPicture(9, 15));
        CBodyGfx gfx{CSmartPtr<CSprite>(sprite)};
        for (size_t i = 0; i < c.reports.size(); ++i)
        {
            sprite->calls.clear();
            gfx.OnMove(c.reports[i].position, c.reports[i].rotation, CVector2(9, 9));
            EXPECT_EQ(c.reports[i].expected, sprite->calls) << c.what << ", report " << i;
        }
    }
}

TEST_F(BodyGfxTest, ATurnedSpriteKeepsItsCentreOnTheBodysPixel)
{
    CSprite* sprite = new CSprite(RedPicture(6, 16));
    CBodyGfx gfx{CSmartPtr<CSprite>(sprite)};
    for (float rotation : {0.0f, 0.4f, 1.2f, 2.0f, 3.0f})
    {
        gfx.OnMove(CVector2(1, 1), rotation, CVector2());
        const CRect r = sprite->GetRect();
        // Whole-number halves lose half a pixel when a side is odd (7 / 2 is 3), hence the
        // tolerance of one pixel below.
        const int cx = r.x + r.w / 2;
        const int cy = r.y + r.h / 2;
        EXPECT_LE(std::abs(cx - 412), 1) << "rotation " << rotation << ": centre x " << cx;
        EXPECT_LE(std::abs(cy - 512), 1) << "rotation " << rotation << ": centre y " << cy;
    }
}

TEST_F(BodyGfxTest, DrawIntoPaintsTheSpriteAtTheBodysPixel)
{
    CSmartPtr<CSprite> target(new CSprite(Gfx::NewBuffer(800, 600)));
    CBodyGfx gfx{CSmartPtr<CSprite>(new CSprite(RedPicture(4, 4)))};
    gfx.OnMove(CVector2(1, 1), 0, CVector2());
    gfx.DrawInto(target);
    IPixel* canvas = target->GetImage(target.Get());
    struct Case
    {
        int x, y;
        // The 4 x 4 picture around (412, 512) gives 255 inside and 0 on the untouched canvas.
        // Pixel (400, 500) would be painted if the body's position were ignored.
        int alpha;
    } cases[] = {{412, 512, 255}, {411, 511, 255}, {405, 512, 0}, {412, 520, 0}, {400, 500, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.alpha, canvas->GetPixel(c.x, c.y).a) << "pixel (" << c.x << ", " << c.y << ")";

    // Without a sprite nothing is drawn.
    CSmartPtr<CSprite> empty(new CSprite(Gfx::NewBuffer(800, 600)));
    CBodyGfx bare{CSmartPtr<CSprite>()};
    // Angle 0 differs from the stored start of 1.0, so this report counts as a change and OnMove
    // has to cope with the missing sprite too.
    bare.OnMove(CVector2(0, 0), 0, CVector2());
    bare.DrawInto(empty);
    // This is the pixel of position (0, 0), where a sprite would have been painted.
    EXPECT_EQ(0, empty->GetImage(empty.Get())->GetPixel(400, 500).a);
}

TEST(BodyGfx, ImpulsesReachTheCollisionListenerWithBothBodies)
{
    Body body, other;
    RecordingCollisions listener;
    CBodyGfx gfx{CSmartPtr<CSprite>()};
    gfx.SetBody(&body);
    // No collision listener: dropped.
    gfx.OnImpulse(2.5f, &other);
    gfx.SetCollisionListener(&listener);
    gfx.OnImpulse(2.5f, &other);
    // A null partner is passed on like any other and not filtered out.
    gfx.OnImpulse(0.25f, nullptr);
    // Built with the same stream operators as the recorder, because the printed form of a pointer,
    // null included, depends on the library.
    std::ostringstream expected;
    expected << 2.5f << "," << &body << "," << &other << " " << 0.25f << "," << &body << ","
             << static_cast<Body*>(nullptr) << " ";
    EXPECT_EQ(expected.str(), listener.calls);
    // Taking the listener away again must stop the reports, so the text stays as it was.
    gfx.SetCollisionListener(nullptr);
    gfx.OnImpulse(1, &other);
    EXPECT_EQ(expected.str(), listener.calls);
}

TEST_F(BodyGfxTest, BuildersBindTheBodyItsShapeAndTheSpriteOfItsIndex)
{
    // A circle for each index shows that the shape is read from the body and not derived from the
    // index.
    Body circle;
    circle.Init(CVector2(1, 1), 1, Body::kCircle);
    struct Case
    {
        // 0 to 4 select a sprite file. Any other index tried here still gives a listener bound to
        // the body, but without a sprite.
        int index;
        const char* sprite; // name of the sprite loaded, "" for none
    } cases[] = {
        {0, "data/gfx/swing.xml"},
        {1, "data/gfx/rag_torso.xml"},
        {2, "data/gfx/rag_legs.xml"},
        {3, "data/gfx/rag_arms.xml"},
        {4, "data/gfx/rag_head.xml"},
        {5, ""},
        {-1, ""},
        {8, ""},
    };
    for (const Case& c : cases)
    {
        // The sprite files are not in this test's folder: their loads may cross the factory's assertion
        // that a sprite file has a root element.
        std::unique_ptr<IBodyListener> listener;
        FailedAssertions([&] { listener.reset(CreateBodyGfx(&circle, c.index)); });
        CBodyGfx* gfx = dynamic_cast<CBodyGfx*>(listener.get());
        ASSERT_NE(nullptr, gfx) << "index " << c.index;
        EXPECT_EQ(&circle, gfx->GetBody()) << "index " << c.index;
        EXPECT_EQ(Body::kCircle, gfx->GetShape()) << "index " << c.index;
        // The sprite carries the name of its file even when that file can't be read, so the name
        // tells which file was asked for.
        const std::string name = gfx->GetSprite().IsValid() ? gfx->GetSprite()->GetName() : "";
        EXPECT_EQ(c.sprite, name) << "index " << c.index;
    }

    // The factory is given no index, so its listener has the body and the shape but no sprite. The
    // caller owns what Create returns.
    CBodyGfxFactory factory;
    std::unique_ptr<IBodyListener> made(factory.Create(&circle));
    CBodyGfx* gfx = dynamic_cast<CBodyGfx*>(made.get());
    ASSERT_NE(nullptr, gfx);
    EXPECT_EQ(&circle, gfx->GetBody());
    EXPECT_EQ(Body::kCircle, gfx->GetShape());
    EXPECT_TRUE(gfx->GetSprite().IsNull());
}

} // namespace
} // namespace test
} // namespace tarn
