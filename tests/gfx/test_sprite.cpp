/*
 * Changes a sprite's place, size, turn, alpha, depth and clipping, and checks the result in its
 * rectangle, its dirty state, the picture it holds and the pixels that reach the target. A sprite
 * keeps a base picture and makes resized, turned or faded ones from it, so many tests compare
 * picture pointers to see whether a new one was made. Where a layer is involved, the sprite is
 * given to it first, and an update or redraw must follow a change before pixels are read or the
 * next change is judged. The XML tests go through a node tree in memory, and use files just for
 * the pictures.
 */
#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/cspritelayer.h"
#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/xml/xmlfile.h"
#include "tests/gfx/spritesupport.h"
#include "tests/support/expectasserts.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

using namespace tarn;
using namespace tarn::test;

namespace
{

// The three channels of red differ from each other, so a picture or file that swapped two of them
// would fail the colour checks.
const Color red(255, 40, 0, 255), grey(90, 90, 90, 255), black(0, 0, 0, 255);

// Gives x, y, w, h in that order, so that rectangles can be compared with literals and a failure
// prints both.
std::string RectText(const CRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

// The sprite written as XML text under a root element.
std::string XmlText(CSprite& sprite)
{
    // The node tree belongs to the caller and is deleted once it is written.
    CXmlNode* node = XmlConvertTo(sprite, "Sprite");
    std::ostringstream out;
    CXmlWriter writer;
    writer.WriteNode(node, out);
    delete node;
    return out.str();
}

// Reads a sprite's fields from XML text.
void ReadXml(CSprite& sprite, const std::string& text)
{
    // The parser takes one line at a time and reports to the builder, which grows the tree. The
    // handler must be set before the first line, or the tree would miss what was parsed until
    // then. The root is deleted here, after the sprite has read it.
    CXmlParser parser;
    CXmlTreeBuilder builder;
    parser.SetHandler(&builder);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        parser.ParseLine(line);
    CXmlNode* root = builder.GetRoot();
    XmlConvertFrom(root, &sprite);
    delete root;
}

class Sprites : public ScreenTest
{
};

} // namespace

// An empty sprite has no picture at all, while one on the null picture counts as not empty; yet
// neither draws nor restores anything.
TEST_F(Sprites, EmptyAndNullPictureSprites)
{
    CSprite empty;
    CSprite onNull(GetNullPixel());
    CSprite target(Picture(10, 10, grey));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(onNull.IsEmpty());
    for (CSprite* s : {&empty, &onNull})
    {
        // With a rectangle that lies on the target, the false answers below come from the missing
        // picture and not from a lack of area.
        s->SetRect(CRect(0, 0, 5, 5));
        EXPECT_FALSE(s->Draw(&target));
        EXPECT_FALSE(s->DrawClipped(&target, CRect(0, 0, 5, 5)));
        EXPECT_FALSE(s->RestoreBackground(&target));
    }
    EXPECT_FALSE(empty.SaveBackground(&target));
    EXPECT_FALSE(empty.Redraw(&target));
    // Peeling an empty sprite answers false; the first peel of the null-picture sprite has no background
    // to put back; once peeled, a sprite answers true.
    EXPECT_FALSE(empty.RestoreIfOverlapping(&target));
    EXPECT_FALSE(onNull.RestoreIfOverlapping(&target));
    EXPECT_TRUE(onNull.RestoreIfOverlapping(&target));
    // Resize and rotate state that the sprite has an image.
    EXPECT_EQ(IfAssertionsOn({"!IsEmpty()", "!IsEmpty()"}), FailedAssertions(
                                                                [&]
                                                                {
                                                                    // Two failures are expected from three calls, so at
                                                                    // least one of the calls gets by without the
                                                                    // assertion.
                                                                    empty.Resize(4, 4);
                                                                    empty.Rotate(30);
                                                                    empty.RotateAroundCenter(1);
                                                                }));
    // Still the rectangle from SetRect: the Resize to 4 x 4 had no effect on a sprite without a
    // picture.
    EXPECT_EQ("0,0,5,5", RectText(empty.GetRect()));
    EXPECT_EQ(0, empty.GetSpriteType());
}

// State 0 means no change, 1 a change that leaves the rectangle alone, such as alpha or clipping,
// and 2 a new place or size. The cases build on each other: SetY(3) starts from the place that
// MoveTo(12, 10) left.
TEST_F(Sprites, SettersReportAChangeOnceAndOnlyWhenSomethingChanges)
{
    CSprite* s = new CSprite(Picture(20, 20, red));
    std::unique_ptr<CSprite> owner(s);
    s->MoveTo(10, 10);
    s->SetLayer(Layer());
    // Clears what the move and the joining of the layer reported, so that the first case starts
    // from 0.
    Layer()->Update();
    struct Case
    {
        std::function<void()> change;
        int dirtyState;
    };
    // The first six set what the sprite already has, among them the starting alpha of 255 and
    // depth of 100.
    const Case cases[] = {
        {[&] { s->MoveTo(10, 10); }, 0},
        {[&] { s->SetX(10); }, 0},
        {[&] { s->SetAlpha(255); }, 0},
        {[&] { s->SetZ(100); }, 0},
        {[&] { s->Resize(20, 20); }, 0},
        {[&] { s->SetRect(CRect(10, 10, 20, 20)); }, 0},
        {[&] { s->SetAlpha(100); }, 1},
        {[&] { s->MoveTo(12, 10); }, 2},
        {[&] { s->SetY(3); }, 2},
        {[&] { s->Resize(30, 20); }, 2},
        {[&] { s->SetImageRect(CRect(0, 0, 10, 10)); }, 2},
        {[&] { s->SetScrollRect(CRect(0, 0, 100, 100)); }, 1},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        c.change();
        EXPECT_EQ(c.dirtyState, s->GetDirtyState()) << "case " << i;
        if (c.dirtyState == 2)
        {
            // Draw rectangle 0 is the current one and 1 still differs from it: after MoveTo(12,
            // 10), rectangle 0 starts at x 12 and rectangle 1 does not equal it.
            EXPECT_EQ(RectText(s->GetRect()), RectText(s->GetDrawRect(0)));
            EXPECT_NE(RectText(s->GetRect()), RectText(s->GetDrawRect(1)));
        }
        // Resets the state for the next case; otherwise the 2 of a move could still be there when
        // the last case expects 1.
        Layer()->Update();
        ++i;
    }
}

TEST_F(Sprites, RotationIgnoresSmallChanges)
{
    CSprite s(Picture(20, 10, red));
    struct Case
    {
        std::function<void()> turn;
        bool changes;
    };
    const Case cases[] = {
        {[&] { s.Rotate(10.0f); }, true},
        {[&] { s.Rotate(10.9f); }, false},
        {[&] { s.Rotate(11.0f); }, true},
        {[&] { s.Rotate(10.5f); }, false},
        {[&] { s.RotateAroundCenter(1.0f); }, true},
        {[&] { s.RotateAroundCenter(1.0075f); }, false},
        {[&] { s.RotateAroundCenter(1.02f); }, true},
    };
    for (const Case& c : cases)
    {
        // A turn that is carried out puts another picture in the sprite, so a changed address is
        // the sign of it.
        IPixel* before = s.GetImage(&s);
        c.turn();
        EXPECT_EQ(c.changes, before != s.GetImage(&s));
    }
}

// A quarter turn makes 40 x 20 into about 20 x 40, and the corner must move to about 110, 90 for
// the middle to stay at 120, 110. The tolerances leave room for the rounding of the turned
// picture's size.
TEST_F(Sprites, RotatingAboutTheMiddleKeepsTheMiddleInPlace)
{
    CSprite s(Picture(40, 20, red));
    s.MoveTo(100, 100); // middle at (120, 110)
    s.RotateAroundCenter(3.14159265f / 2);
    CRect r = s.GetRect();
    EXPECT_NEAR(20, r.w, 2);
    EXPECT_NEAR(40, r.h, 2);
    EXPECT_NEAR(120, r.x + r.w / 2, 1);
    EXPECT_NEAR(110, r.y + r.h / 2, 1);
    // MoveCenterTo puts the pivot where it is asked.
    CSprite t(Picture(20, 20, red));
    // The pivot starts in the middle of the picture, 10 pixels in, so the corner lands at 50 - 10
    // = 40.
    t.MoveCenterTo(50, 50);
    EXPECT_EQ("40,40,20,20", RectText(t.GetRect()));
    // The pivot counts from the sprite's corner: 50 - 5 = 45.
    t.SetCenterPoint(5, 5);
    t.MoveCenterTo(50, 50);
    EXPECT_EQ("45,45,20,20", RectText(t.GetRect()));
}

TEST_F(Sprites, DerivedPicturesComeFromTheBasePicture)
{
    IPixel* base = Picture(20, 20, red);
    CSprite s(base);
    // Makes a second picture of the new size; the base stays as it was and can be set again below.
    s.Resize(40, 40);
    EXPECT_NE(base, s.GetImage(&s));
    EXPECT_EQ("0,0,40,40", RectText(s.GetRect()));
    s.SetImage(base); // back to the base picture, the rectangle keeps its size
    EXPECT_EQ(base, s.GetImage(&s));
    EXPECT_EQ("0,0,40,40", RectText(s.GetRect()));
    s.SetAlpha(128);
    // The faded picture is made from the base, so it is 20 wide although the rectangle is 40.
    EXPECT_EQ(128, s.GetImage(&s)->GetPixel(1, 1).a);
    EXPECT_EQ(20, s.GetImage(&s)->GetWidth());
    // A new picture replaces both and gives the rectangle its size.
    s.SetImage(Picture(8, 6, grey));
    EXPECT_EQ("0,0,8,6", RectText(s.GetRect()));
}

// Without a layer there is no drawing order to renew, so even a new depth leaves the dirty state
// at 0.
TEST_F(Sprites, DepthWithoutALayerIsOnlyStored)
{
    CSprite s(Picture(4, 4, red));
    s.SetZ(7);
    EXPECT_EQ(7, s.GetZ());
    EXPECT_EQ(0, s.GetDirtyState());
}

// The sprite covers pixels 10 to 29 on both axes. With a scroll rect that starts at x 15, the
// pixel at 12 stays black while those at 16 and 29 are red.
TEST_F(Sprites, TheScrollRectClipsDrawingSavingAndRestoring)
{
    FillSurface(screen, black);
    struct Case
    {
        CRect scroll;
        std::vector<std::pair<CPoint, Color>> expected;
    };
    // The last case shows that an empty scroll rect, once set, hides the whole sprite. A sprite
    // that was never given one also reports 0,0,0,0, but is drawn in full.
    const Case cases[] = {
        {CRect(15, 0, 100, 100), {{CPoint(12, 12), black}, {CPoint(16, 12), red}, {CPoint(29, 29), red}}},
        {CRect(100, 100, 10, 10), {{CPoint(12, 12), black}, {CPoint(20, 20), black}}},
        {CRect(0, 0, 0, 0), {{CPoint(12, 12), black}, {CPoint(20, 20), black}}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CSprite> s(new CSprite(Picture(20, 20, red)));
        s->MoveTo(10, 10);
        s->SetScrollRect(c.scroll);
        s->SetLayer(Layer());
        Layer()->Update();
        for (auto& e : c.expected)
            EXPECT_EQ(ColorText(e.second), ColorText(ScreenPixel(e.first.x, e.first.y)))
                << RectText(c.scroll) << " at " << e.first.x << ", " << e.first.y;
        // The sprite is deleted while it is in the layer, and the update after it must bring the
        // black back.
        s.reset(); // restores what it covered
        Layer()->Update();
        EXPECT_EQ(ColorText(black), ColorText(ScreenPixel(20, 20)));
    }
}

// The XML holds the picture's file name and not its pixels, so the sprite needs a picture loaded
// from a file. The text is the measure of the round trip: a copy read from it must write the same
// text again.
TEST_F(Sprites, XmlRoundTripAndReadingRules)
{
    ScratchDir dir;
    IPixel* base = Picture(6, 6, red);
    ASSERT_TRUE(base->Save("red.bmp"));
    Gfx::FreeImage(base);
    CSprite original(Gfx::LoadImage("red.bmp", kDefaultColorKey));
    original.MoveTo(3, 4);
    original.SetZ(42);
    original.SetAlpha(200);
    original.SetScrollRect(CRect(1, 2, 30, 40));
    std::string written = XmlText(original);
    EXPECT_NE(std::string::npos, written.find("type=\"sprite_base\""));
    EXPECT_LT(written.find("ImageFilename"), written.find("ScrollRect"));
    EXPECT_LT(written.find("ScrollRect"), written.find("ImageRect"));
    EXPECT_LT(written.find("<Z>"), written.find("<Alpha>"));
    // The element is left out while the sprite has the default setting.
    EXPECT_EQ(std::string::npos, written.find("BackgroundUsage"));

    CSprite copy;
    ReadXml(copy, written);
    EXPECT_EQ(written, XmlText(copy));
    EXPECT_EQ(200, copy.GetAlpha());
    // Reading the alpha also fades the picture: its pixels carry 200, with the colour unchanged.
    EXPECT_EQ(ColorText(Color(255, 40, 0, 200)), ColorText(copy.GetImage(&copy)->GetPixel(1, 1)));

    struct Case
    {
        std::string body;
        std::string rect;
        int alpha;
        std::string scroll;
    };
    // An alpha outside 0 to 255 is moved to the nearer end: 300 gives 255 and -5 gives 0. An
    // ImageRect sets the rectangle even without a picture. Each body is read into a new sprite, so
    // what it does not name shows the default.
    const Case cases[] = {
        {"<Z>5</Z>", "0,0,0,0", 255, "0,0,0,0"},
        {"<Alpha>300</Alpha>", "0,0,0,0", 255, "0,0,0,0"},
        {"<Alpha>-5</Alpha>", "0,0,0,0", 0, "0,0,0,0"},
        {"<ScrollRect x=\"0\" y=\"0\" w=\"0\" h=\"0\" ></ScrollRect>", "0,0,0,0", 255, "0,0,0,0"},
        {"<ImageRect x=\"1\" y=\"2\" w=\"3\" h=\"4\" ></ImageRect>", "1,2,3,4", 255, "0,0,0,0"},
    };
    for (const Case& c : cases)
    {
        CSprite s;
        ReadXml(s, "<Sprite>\n" + c.body + "\n</Sprite>");
        EXPECT_EQ(c.rect, RectText(s.GetRect())) << c.body;
        EXPECT_EQ(c.alpha, s.GetAlpha()) << c.body;
        EXPECT_EQ(c.scroll, RectText(s.GetScrollRect())) << c.body;
    }
}

TEST_F(Sprites, ASpriteFilePutsBackWhatLayUnderItUnlessItTurnsThatOff)
{
    ScratchDir dir;
    IPixel* picture = Picture(6, 6, red);
    ASSERT_TRUE(picture->Save("red.bmp"));
    Gfx::FreeImage(picture);
    struct Case
    {
        std::string usage;
        bool restored;
    };
    const Case cases[] = {{"", true},
                          {"<BackgroundUsage>1</BackgroundUsage>", true},
                          {"<BackgroundUsage>0</BackgroundUsage>", false}};
    for (const Case& c : cases)
    {
        // Declared in this order so that they go in reverse: the sprite first, then the layer it
        // is in, then the target the layer draws on.
        CSprite target(Picture(40, 40, grey));
        CSpriteLayer layer;
        layer.SetTarget(&target);
        CSprite s;
        ReadXml(s, "<Sprite>\n<ImageFilename>red.bmp</ImageFilename>\n" + c.usage +
                       "\n<ImageRect x=\"5\" y=\"5\" w=\"6\" h=\"6\" ></ImageRect>\n</Sprite>");
        s.SetLayer(&layer);
        // The first redraw paints the sprite at 5, 5 to 10, 10. The second, after the move, either
        // puts the grey back there or leaves the red, which the pixel at 7, 7 tells. The pixel at
        // 21, 21 lies in the new place and is red either way.
        layer.Redraw(&target);
        s.MoveTo(20, 20);
        layer.Redraw(&target);
        const Color expected = c.restored ? grey : red;
        EXPECT_EQ(ColorText(expected), ColorText(target.GetImage(&target)->GetPixel(7, 7)))
            << "the old place, " << (c.usage.empty() ? "no BackgroundUsage" : c.usage);
        EXPECT_EQ(ColorText(red), ColorText(target.GetImage(&target)->GetPixel(21, 21))) << c.usage;
    }
}

namespace
{

// A picture that says its surface is w x h: what the sprite holds is counted by what its pictures say.
class ClaimingPicture : public CPixelSDL
{
public:
    // The surface keeps its real size and just the answers differ. A claim of 16000 x 16000 at 4
    // bytes a pixel is 1024000000 bytes, past the bound of 536870912, without using that memory.
    ClaimingPicture(SDL_Surface* surface, int w, int h) : CPixelSDL(surface), myW(w), myH(h) {}
    int GetSurfaceWidth() const override { return myW; }
    int GetSurfaceHeight() const override { return myH; }

private:
    int myW, myH;
};

// A picture whose plan of a turn promises a small one, so that the sprite asks SDL for what it cannot make.
class PromisingPicture : public CPixelSDL
{
public:
    explicit PromisingPicture(SDL_Surface* surface) : CPixelSDL(surface) {}
    // The plan ignores the angle, so a check of sizes lets the turn through and SDL itself has to
    // refuse it.
    CImagePlan PlanRotate(float) override { return CImagePlan{8, 8, 256}; }
};

SDL_Surface* RedSurface(int w, int h)
{
    SDL_Surface* s = MakeSurface(w, h, 32, true);
    FillSurface(s, red);
    return s;
}

// The expected size is taken from the picture's own plan, so the log text follows the way the turn
// is computed.
std::string TurnedSize(IPixel* picture, float degrees)
{
    const CImagePlan plan = picture->PlanRotate(degrees);
    return std::to_string(plan.w) + " x " + std::to_string(plan.h);
}

} // namespace

// A picture that a sprite would make while it is shown and that is wider than an SDL 1.2 row, taller than
// a blit reaches, past the picture bound with what the sprite holds, or that SDL cannot make, is not made:
// the sprite keeps its last one and shows it as before, and logs why once for each kind and cause.
TEST_F(Sprites, APictureItCannotMakeWhileShownIsLoggedOnceAndTheLastOneStays)
{
    const std::string bar = "Sprite without a name: ";
    const std::string kept = "; the sprite keeps its last one";
    const std::string wide = " not made, wider than the 16383 pixels of an SDL 1.2 surface's row" + kept;
    const std::string bound = " not made, with it the sprite would hold ";
    struct Case
    {
        const char* name;
        std::function<IPixel*()> picture;
        // k makes the second change differ from the first, so it is a new attempt and not a repeat
        // that the sprite would ignore.
        std::function<void(CSprite&, int)> change;  // the k-th of two
        std::function<std::string(IPixel*)> logged; // the start of the one line, and its end
        std::string end;
        CRect rect; // after both
    };
    // The bar is as wide as a row may be, so even one degree is too much: 16383 x cos 1 + 400 x
    // sin 1 is about 16387. In the last case it is the buffer that fails and not the picture, so
    // there the rectangle does take the size asked for, 20001 after both changes.
    const Case cases[] = {
        {"turned wider than a row", [] { return new CPixelSDL(RedSurface(16383, 400)); },
         [](CSprite& s, int k) { s.Rotate(1.0f + k); },
         [&](IPixel* p) { return bar + "a turned picture of " + TurnedSize(p, 1.0f); }, wide,
         CRect(0, 0, 16383, 400)},
        {"turned about its centre, as the rotation tester turns its bar",
         [] { return new CPixelSDL(RedSurface(16383, 400)); },
         [](CSprite& s, int k)
         {
             // RotateAroundCenter turns the other way round from Rotate, which is why the expected
             // size is planned for 360 degrees less the angle: 0.02 radians is about 1.15, so
             // about 358.85.
             s.SetCenterPoint(0, 100);
             s.RotateAroundCenter(0.02f + 0.01f * k);
         },
         [&](IPixel* p) { return bar + "a turned picture of " + TurnedSize(p, 360.0f - 0.02f * 57.29578f); },
         wide, CRect(0, 0, 16383, 400)},
        {"resized taller than a blit reaches", [] { return new CPixelSDL(RedSurface(10, 10)); },
         [](CSprite& s, int k) { s.Resize(10, 40000 + k); },
         [&](IPixel*) { return bar + "a resized picture of 10 x 40000"; },
         " not made, taller than the 32768 rows an SDL 1.2 blit reaches" + kept, CRect(0, 0, 10, 10)},
        {"turned past the picture bound",
         [] { return new ClaimingPicture(RedSurface(40, 20), 16000, 16000); },
         [](CSprite& s, int k) { s.Rotate(45.0f + 10 * k); },
         [&](IPixel* p) { return bar + "a turned picture of " + TurnedSize(p, 45.0f) + bound; },
         " bytes of pictures at its peak, past the bound of 536870912" + kept, CRect(0, 0, 40, 20)},
        {"faded past the picture bound", [] { return new ClaimingPicture(RedSurface(40, 20), 16000, 16000); },
         [](CSprite& s, int k) { s.SetAlpha(static_cast<unsigned char>(100 + k)); },
         [&](IPixel*) { return bar + "a faded picture of 16000 x 16000" + bound; },
         " bytes of pictures at its peak, past the bound of 536870912" + kept, CRect(0, 0, 40, 20)},
        {"turned where SDL cannot", [] { return new PromisingPicture(RedSurface(16383, 400)); },
         [](CSprite& s, int k) { s.Rotate(1.0f + k); },
         [&](IPixel*)
         { return bar + "a turned picture of 8 x 8 not made, SDL: Width or height is too large"; },
         kept, CRect(0, 0, 16383, 400)},
        {"a background buffer wider than a row", [] { return new CPixelSDL(RedSurface(10, 10)); },
         [](CSprite& s, int k) { s.SetRect(CRect(0, 0, 20000 + k, 10)); },
         [&](IPixel*) { return bar + "a background buffer of 20000 x 10"; }, wide, CRect(0, 0, 20001, 10)},
    };
    for (const Case& c : cases)
    {
        IPixel* picture = c.picture();
        // Planned on the picture as it was loaded, before the sprite gets to change anything.
        const std::string start = c.logged(picture);
        CSprite s(picture);
        s.SetLayer(Layer());
        // Shows the sprite once, so that it has a last picture to keep. The recorder starts after
        // this and sees just the lines of the two changes.
        Frame();
        CLogRecorder log;
        for (int k = 0; k < 2; ++k)
        {
            c.change(s, k);
            Frame();
        }
        // Two failed attempts of the same kind and cause share one line.
        ASSERT_EQ(1u, log.lines.size()) << c.name << ": " << log.Text();
        const std::string& line = log.lines[0];
        // Start and end are compared apart, because the lines about the picture bound have a byte
        // count between them. The min keeps substr within the line when it is shorter than
        // expected, so that case fails as a comparison and does not throw.
        EXPECT_EQ(start, line.substr(0, std::min(line.size(), start.size()))) << c.name;
        EXPECT_EQ(c.end, line.substr(line.size() - std::min(line.size(), c.end.size()))) << c.name;
        EXPECT_EQ(RectText(c.rect), RectText(s.GetRect())) << c.name;
        EXPECT_EQ(picture, s.GetImage(&s)) << c.name << ": the picture as loaded";
        // A fade that could not be made leaves the alpha at its old value too.
        EXPECT_EQ(255, s.GetAlpha()) << c.name;
        EXPECT_EQ(ColorText(red), ColorText(ScreenPixel(5, 5))) << c.name;
    }
}
