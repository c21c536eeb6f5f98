/*
 * Checks the SDL-backed image class, the null image and the free blit helpers against real SDL 1.2
 * surfaces, reading raw surface pixels back to see where each operation landed. The parameterised
 * cases run once per surface depth, because 32-bit and 16-bit surfaces differ in rounding and in
 * what Fill supports; the plain fixture cases need one particular format. A typical case wraps a
 * bare surface in an image, narrows the image rect, calls the operation and compares both the
 * returned value and the surface. Later cases cover inputs without pixels through a table of
 * operations crossed with a table of image kinds, and then the size and byte plans for Resize and
 * Rotate. Surfaces given to an image are not freed here, while bare ones are released with
 * SDL_FreeSurface.
 */
#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/sdl/ctexturemanager.h"
#include "tarn/gfx/sdl/gfx_macro.h"
#include "tarn/gfx/sdl/pixelroutinesSDL.h"
#include "tarn/gfx/sdl/sdlvideo.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/expectasserts.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Channels are 0 or 255 so that the colours survive a 565 surface unchanged. Magenta doubles as
// the key colour in the keyed cases.
const Color red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255),
    black(0, 0, 0, 255), magenta(255, 0, 255, 255);

// Every case runs on a 32-bit surface with the red mask 0x00FF0000 and on a 16-bit 565 one.
class Pixel : public GfxTest, public ::testing::WithParamInterface<int>
{
protected:
    // The test parameter is the bit depth handed to MakeSurface, so a case that builds its
    // surfaces here or with GetParam() runs unchanged on both formats.
    std::unique_ptr<CPixelSDL> Image(int w, int h)
    {
        return std::unique_ptr<CPixelSDL>(new CPixelSDL(MakeSurface(w, h, GetParam())));
    }
};

} // namespace

TEST_P(Pixel, WritesReadBackThroughTheSurfaceFormat)
{
    auto image = Image(8, 4);
    // The 4 x 2 rect at (2, 1) leaves a border on every side of the 8 x 4 surface. A write just
    // outside the rect therefore still has a real pixel it could hit by mistake: (4, 0) would be
    // surface pixel (6, 1).
    image->SetImageRect(CRect(2, 1, 4, 2));
    struct Case
    {
        int x, y;
        Color written;
        bool stored;
    };
    // The first four points lie inside the rect; the other four are one step past its right,
    // bottom, left and top edges.
    const Case cases[] = {
        {0, 0, red, true},  {3, 1, green, true}, {1, 1, blue, true},  {2, 0, white, true},
        {4, 0, red, false}, {0, 2, red, false},  {-1, 0, red, false}, {0, -1, red, false},
    };
    for (const Case& c : cases)
    {
        // Clearing before each case lets the count below see the current write alone.
        FillSurface(image->GetRawSurface(), black);
        image->PutPixel(c.x, c.y, c.written);
        // Reading outside the rect is expected to give opaque black, the same answer as an
        // unwritten pixel.
        Color expected = c.stored ? c.written : black;
        EXPECT_EQ(ColorText(expected), ColorText(image->GetPixel(c.x, c.y))) << "at " << c.x << ", " << c.y;
        // The write landed at the image rect's origin plus (x, y) of the surface, or nowhere.
        int written = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                written += !(SurfacePixel(image->GetRawSurface(), x, y) == black);
        // A black write could not be told from the background, so it would count as 0; none of the
        // current cases writes black.
        EXPECT_EQ(c.stored && !(c.written == black) ? 1 : 0, written);
        if (c.stored)
        {
            EXPECT_EQ(ColorText(c.written),
                      ColorText(SurfacePixel(image->GetRawSurface(), c.x + 2, c.y + 1)));
        }
    }
}

// An alpha below 255 mixes the written colour into what is there. In five bits 127 becomes 15, and
// 15 << 3 = 120, which is 7 lower, so the tolerance of 8 covers the 16-bit surface.
TEST_P(Pixel, BlendedWriteMovesEachChannelByAlpha)
{
    auto image = Image(2, 2);
    FillSurface(image->GetRawSurface(), black);
    image->PutPixel(0, 0, Color(255, 0, 255, 128));
    Color got = image->GetPixel(0, 0);
    // 255 * 128 >> 8 = 127, then through the surface's channel precision.
    EXPECT_NEAR(127, got.r, 8);
    // Green is 0 in both the written colour and the background, so no rounding can move it.
    EXPECT_EQ(0, got.g);
    EXPECT_NEAR(127, got.b, 8);
}

TEST_P(Pixel, FillIsCutToTheImageRectAndNeedsFourBytesPerPixel)
{
    auto image = Image(8, 8);
    FillSurface(image->GetRawSurface(), black);
    image->SetImageRect(CRect(2, 2, 4, 4));
    // Parameter 4 carries the fill colour and has to be set before Fill, which takes just the
    // rectangle.
    image->SetParam(4, CAnyContainer(red));
    // The rectangle is relative to the image rect: it starts at surface (4, 4) and is cut where
    // the image rect ends, at 6, which leaves 2 x 2 = 4 pixels.
    image->Fill(CRect(2, 2, 10, 10)); // half outside
    int filled = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            bool isRed = SurfacePixel(image->GetRawSurface(), x, y) == red;
            filled += isRed;
            if (isRed)
            {
                EXPECT_TRUE(x >= 4 && x < 6 && y >= 4 && y < 6) << x << ", " << y;
            }
        }
    // At 16 bits the same call leaves the surface black, so callers cannot rely on Fill there.
    EXPECT_EQ(GetParam() == 32 ? 4 : 0, filled);
}

TEST_P(Pixel, SubImageOfASheetIsBlittedAndCopiedFromItsRect)
{
    // A 128 x 32 sheet whose pixel (x, y) is (2x, 8y, 96).
    SDL_Surface* sheetSurface = MakeSurface(128, 32, GetParam());
    // The largest channels are 2 * 127 = 254 and 8 * 31 = 248, so nothing wraps in Uint8. In 565
    // the red value loses three bits, so four neighbouring columns share one red there, while each
    // row keeps its own green.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
        {
            SDL_Rect r = {Sint16(x), Sint16(y), 1, 1};
            SDL_FillRect(sheetSurface, &r, SDL_MapRGB(sheetSurface->format, Uint8(2 * x), Uint8(8 * y), 96));
        }
    CPixelSDL sheet(sheetSurface);
    sheet.SetImageRect(CRect(32, 0, 32, 32));
    EXPECT_TRUE(sheet.IsSubRect());
    EXPECT_EQ(32, sheet.GetWidth());

    auto target = Image(40, 40);
    FillSurface(target->GetRawSurface(), black);
    // The target rect is 36 wide and the sheet's rect 32, so the blit covers surface columns 4 to
    // 35 and column 36 has to stay black although it is inside the target rect.
    target->SetImageRect(CRect(4, 4, 36, 36));
    ASSERT_TRUE(sheet.Blit(target.get()));
    // Expected colours are read back from the sheet, not computed, so they carry the same rounding
    // as the surface's format.
    Color expect = SurfacePixel(sheetSurface, 32, 0);
    EXPECT_EQ(ColorText(expect), ColorText(SurfacePixel(target->GetRawSurface(), 4, 4)));
    EXPECT_EQ(ColorText(SurfacePixel(sheetSurface, 63, 31)),
              ColorText(SurfacePixel(target->GetRawSurface(), 35, 35)));
    EXPECT_EQ(ColorText(black), ColorText(SurfacePixel(target->GetRawSurface(), 36, 4)));

    // BlitRect takes both rectangles relative to the image rects.
    FillSurface(target->GetRawSurface(), black);
    // Source (1, 2) plus the sheet's origin (32, 0) is (33, 2); target (10, 10) plus its origin
    // (4, 4) is (14, 14).
    ASSERT_TRUE(sheet.BlitRect(target.get(), CRect(1, 2, 3, 3), CRect(10, 10, 3, 3)));
    EXPECT_EQ(ColorText(SurfacePixel(sheetSurface, 33, 2)),
              ColorText(SurfacePixel(target->GetRawSurface(), 14, 14)));

    // For a sub-rect the image answers with a separate surface that holds just that part, so its
    // (0, 0) is the sheet's (32, 0).
    SDL_Surface* copy = sheet.GetSDLSurface();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(sheetSurface, copy);
    EXPECT_EQ(32, copy->w);
    EXPECT_EQ(ColorText(expect), ColorText(SurfacePixel(copy, 0, 0)));
    // Another rect of the same size keeps the first copy.
    sheet.SetImageRect(CRect(64, 0, 32, 32));
    // The pointer stays the same although the rect moved: after SetImageRect with an equal size,
    // this surface does not follow the new position.
    EXPECT_EQ(copy, sheet.GetSDLSurface());

    // A clone has the full surface size and the same sub-rect, and holds the same pixels.
    sheet.SetImageRect(CRect(32, 0, 32, 32));
    std::unique_ptr<IPixel> clone(sheet.Clone());
    EXPECT_EQ(128, clone->GetSurfaceWidth());
    EXPECT_EQ(32, clone->GetSurfaceHeight());
    EXPECT_TRUE(clone->GetImageRect() == CRect(32, 0, 32, 32));
    EXPECT_TRUE(ColorNear(expect, clone->GetPixel(0, 0), 3));
    // Clone pixel (8, 9) is relative to the copied sub-rect: 32 + 8 = 40 across, row 9. The
    // tolerance of 3 allows for a change of pixel format in the clone.
    EXPECT_TRUE(ColorNear(SurfacePixel(sheetSurface, 40, 9), clone->GetPixel(8, 9), 3));
}

TEST_P(Pixel, ColourKeyAndSurfaceAlphaBlits)
{
    auto target = Image(4, 1);
    struct Case
    {
        bool keyed;
        int surfaceAlpha; // -1: none
        Color expected;
    };
    // Half of magenta over white leaves red and blue at 255 and brings green from 255 to about
    // 128.
    const Case cases[] = {
        {false, -1, magenta}, // no key: the magenta pixel is drawn
        {true, -1, white},    // keyed: it is not
        {false, 128, Color(255, 128, 255, 255)},
    };
    for (const Case& c : cases)
    {
        FillSurface(target->GetRawSurface(), white);
        // Each case gets a new source surface, so a key or a surface alpha set for one does not
        // carry over to the next.
        SDL_Surface* s = MakeSurface(1, 1, GetParam());
        FillSurface(s, magenta);
        std::unique_ptr<CPixelSDL> source(c.keyed ? new CPixelSDL(s, kDefaultColorKey, "")
                                                  : new CPixelSDL(s));
        // The alpha is set on the raw surface after the image was built around it, so Blit has to
        // honour the surface's state at the time of the call.
        if (c.surfaceAlpha >= 0)
            SDL_SetAlpha(s, SDL_SRCALPHA, Uint8(c.surfaceAlpha));
        ASSERT_TRUE(source->Blit(target.get()));
        EXPECT_TRUE(ColorNear(c.expected, SurfacePixel(target->GetRawSurface(), 0, 0), 8))
            << "keyed " << c.keyed << " alpha " << c.surfaceAlpha;
    }
}

TEST_P(Pixel, CloneAndWithAlphaCopyThePixels)
{
    // A surface without an alpha channel: its pixels come out opaque, its keyed pixels transparent.
    SDL_Surface* s = MakeSurface(3, 1, GetParam());
    FillSurface(s, green);
    // Pixel 2 gets the key colour and pixels 0 and 1 stay green, so one row shows both outcomes.
    SDL_Rect keyed = {2, 0, 1, 1};
    SDL_FillRect(s, &keyed, SDL_MapRGB(s->format, 255, 0, 255));
    CPixelSDL image(s, kDefaultColorKey, "");
    std::unique_ptr<IPixel> clone(image.Clone());
    std::unique_ptr<IPixel> faded(image.WithAlpha(128));
    struct Case
    {
        IPixel* image;
        int x;
        Color expected;
    };
    // Keyed pixels are expected as (0, 0, 0, 0), not as magenta with alpha 0, so the key colour
    // does not survive in the copy.
    const Case cases[] = {
        {clone.get(), 0, green},
        {clone.get(), 2, Color(0, 0, 0, 0)},
        {faded.get(), 1, Color(0, 255, 0, 128)},
        {faded.get(), 2, Color(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // GetPixel on an image without a surface would answer opaque black, so emptiness is ruled
        // out first to make a failure readable.
        ASSERT_FALSE(c.image->IsEmpty());
        EXPECT_TRUE(ColorNear(c.expected, c.image->GetPixel(c.x, 0), 3)) << "x " << c.x;
    }
}

// Each TEST_P above runs once with 32 and once with 16; the TEST_F cases below are not affected.
INSTANTIATE_TEST_SUITE_P(Formats, Pixel, ::testing::Values(32, 16));

TEST_F(GfxTest, WithAlphaScalesAlphaAndKeepsZeroPixels)
{
    CPixelSDL image(MakeSurface(3, 1, 32, true));
    // Pixels are written directly as 0xAARRGGBB words, which relies on the alpha surface having
    // that channel layout.
    Uint32* p = static_cast<Uint32*>(image.GetRawSurface()->pixels);
    p[0] = 0xffff0000; // opaque red
    p[1] = 0;          // nothing
    p[2] = 0x80ff0000; // half red
    std::unique_ptr<IPixel> faded(image.WithAlpha(128));
    EXPECT_EQ(ColorText(Color(255, 0, 0, 128)), ColorText(faded->GetPixel(0, 0)));
    EXPECT_EQ(ColorText(Color(0, 0, 0, 0)), ColorText(faded->GetPixel(1, 0)));
    // The pixel's own alpha is scaled, not replaced: 0x80 is 128, and 128 * 128 / 255 gives 64
    // after truncation.
    EXPECT_EQ(64, faded->GetPixel(2, 0).a);
}

TEST_F(GfxTest, RawCopyAndAccumulatingTargetsIgnoreKeyAndBlending)
{
    CPixelSDL source(MakeSurface(2, 1, 32, true), kDefaultColorKey, "");
    Uint32* s = static_cast<Uint32*>(source.GetRawSurface()->pixels);
    // Full alpha on the key colour separates the two effects: if the key were honoured, the first
    // target pixel would keep its old value.
    s[0] = SDL_MapRGBA(source.GetRawSurface()->format, 255, 0, 255, 255); // the key colour
    s[1] = SDL_MapRGBA(source.GetRawSurface()->format, 10, 20, 30, 100);

    struct Case
    {
        int param;
        Color first, second;
    };
    // Accumulation keeps the target's red, green and blue and moves its alpha. In the second sum
    // 100 / 255 * 50 is 19.6, cut to 19, hence 69.
    const Case cases[] = {
        // Raw copy: both pixels verbatim, the keyed one too.
        {0, magenta, Color(10, 20, 30, 100)},
        // Accumulation over alpha 50: 50 + 255/255 * 205 = 255; 100 > 50: 50 + 100/255 * 50 = 69.
        {1, Color(1, 2, 3, 255), Color(1, 2, 3, 69)},
    };
    for (const Case& c : cases)
    {
        CPixelSDL target(MakeSurface(2, 1, 32, true));
        FillSurface(target.GetRawSurface(), Color(1, 2, 3, 50));
        // Parameter 0 switches the target to raw copying and 1 to alpha accumulation. The mode
        // belongs to the target, although Blit is called on the source.
        target.SetParam(c.param, true);
        ASSERT_TRUE(source.Blit(&target));
        EXPECT_EQ(ColorText(c.first), ColorText(target.GetPixel(0, 0))) << "param " << c.param;
        EXPECT_EQ(ColorText(c.second), ColorText(target.GetPixel(1, 0))) << "param " << c.param;
    }

    // A raw-copy target takes nothing from a surface that is not 32-bit, and still answers true.
    CPixelSDL narrow(MakeSurface(2, 1, 16));
    FillSurface(narrow.GetRawSurface(), white);
    CPixelSDL target(MakeSurface(2, 1, 32, true));
    target.SetParam(0, true);
    EXPECT_TRUE(narrow.Blit(&target));
    // The source is white, so a copied pixel would have shown red 255.
    EXPECT_EQ(0, target.GetPixel(0, 0).r);
}

TEST_F(GfxTest, ResizeAndRotateMakeNewImagesOfTheImageRect)
{
    CPixelSDL sheet(MakeSurface(128, 32, 32, true));
    FillSurface(sheet.GetRawSurface(), red);
    sheet.SetImageRect(CRect(32, 0, 32, 32));
    std::unique_ptr<IPixel> big(sheet.Resize(64, 16));
    EXPECT_EQ(64, big->GetWidth());
    // The new size replaces that of the 32 x 32 image rect; the 128 x 32 surface around it plays
    // no part.
    EXPECT_EQ(16, big->GetHeight());
    // The sub-image keeps its alpha through the copy.
    EXPECT_EQ(ColorText(red), ColorText(big->GetPixel(32, 8)));
    std::unique_ptr<IPixel> turned(sheet.Rotate(90));
    // The rotated size is rounded by the rotation code, so a 32-pixel side may come back a pixel
    // or two different.
    EXPECT_NEAR(32, turned->GetWidth(), 2);
    EXPECT_EQ(255, turned->GetPixel(turned->GetWidth() / 2, turned->GetHeight() / 2).a);

    CPixelSDL empty;
    std::unique_ptr<IPixel> none(empty.Resize(4, 4));
    EXPECT_TRUE(none->IsEmpty());
    // The failed result is an ordinary empty image and not the shared null image, so the caller
    // may own and delete it as done here.
    EXPECT_FALSE(none->IsNull());
}

// A keyed picture with an alpha channel (as pictures are loaded) turns with transparent corners, and
// the picture keeps its key.
TEST_F(GfxTest, AKeyedPictureWithAlphaTurnsWithTransparentCorners)
{
    // The picture holds no pixel of the key colour, so any transparency in the result comes from
    // the area that the turn adds around the bar.
    CPixelSDL bar(MakeSurface(4, 40, 32, true), kDefaultColorKey, "");
    FillSurface(bar.GetRawSurface(), red);
    std::unique_ptr<IPixel> turned(bar.Rotate(45));
    // A 4 x 40 bar turned by 45 degrees spans about (4 + 40) * 0.707 = 31 pixels, well above its
    // old width of 4.
    ASSERT_GT(turned->GetWidth(), 20);
    EXPECT_EQ(255, turned->GetPixel(turned->GetWidth() / 2, turned->GetHeight() / 2).a);
    EXPECT_EQ(0, turned->GetPixel(1, 1).a) << ColorText(turned->GetPixel(1, 1));
    // Rotate has to leave the source's key flag set, whatever it does while turning.
    EXPECT_TRUE(bar.GetRawSurface()->flags & SDL_SRCCOLORKEY);

    // Drawn over blue, a corner leaves the blue.
    CPixelSDL target(MakeSurface(turned->GetWidth(), turned->GetHeight(), 32));
    FillSurface(target.GetRawSurface(), Color(0, 0, 255, 255));
    EXPECT_TRUE(turned->Blit(&target));
    EXPECT_EQ(ColorText(Color(0, 0, 255, 255)), ColorText(target.GetPixel(1, 1)));
    EXPECT_EQ(255, target.GetPixel(turned->GetWidth() / 2, turned->GetHeight() / 2).r);
}

TEST_F(GfxTest, SaveChoosesTheFormatByTheLastThreeCharacters)
{
    ScratchDir dir;
    CPixelSDL image(MakeSurface(3, 2, 32));
    struct Case
    {
        std::string file;
        // The first bytes of the written file, enough to tell which writer produced it.
        std::string magic;
        bool saved;
    };
    // The match is case-sensitive, so "b.TGA" becomes a BMP, and a name shorter than three
    // characters also falls to BMP. The TGA prefix is given with its length because a plain C
    // string would end at its first zero byte. On Linux /dev/full can be opened but refuses
    // written data, which exercises a failure after opening.
    const Case cases[] = {
        {"a.tga", std::string("\0\0\2", 3), true},
        {"b.TGA", "BM", true},
        {"c.bmp", "BM", true},
        {"tg", "BM", true},
        {"missing/d.tga", "", false},
        {"missing/d.bmp", "", false},
        {"/dev/full", "", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.saved, image.Save(c.file)) << c.file;
        if (c.saved)
        {
            EXPECT_EQ(c.magic, ReadFile(c.file).substr(0, c.magic.size())) << c.file;
        }
    }
    // A symlink ending in tga to a full disk: the TGA write fails and reports it.
    ASSERT_EQ(0, symlink("/dev/full", "full.tga"));
    EXPECT_FALSE(image.Save("full.tga"));
}

TEST_F(GfxTest, TheNullImageAnswersNothingEverywhere)
{
    // Operations that normally make a new image return this same pointer, so a caller must not
    // delete such a result without checking IsNull first.
    IPixel* null = GetNullPixel();
    CPixelSDL target(MakeSurface(2, 2, 32));
    EXPECT_TRUE(null->IsNull());
    EXPECT_TRUE(null->IsEmpty());
    EXPECT_EQ(0, null->GetType());
    // The null image answers magenta here, whereas an SDL image without pixels answers opaque
    // black.
    EXPECT_EQ(ColorText(magenta), ColorText(null->GetPixel(0, 0)));
    EXPECT_EQ(null, null->Resize(2, 2));
    EXPECT_EQ(null, null->Rotate(10));
    EXPECT_EQ(null, null->WithAlpha(3));
    EXPECT_EQ(null, null->Clone());
    // Blitting from or onto the null image is a failure; an SDL image without pixels, in contrast,
    // reports true and draws nothing.
    EXPECT_FALSE(null->Blit(&target));
    EXPECT_FALSE(null->BlitRect(&target, CRect(0, 0, 1, 1), CRect(0, 0, 1, 1)));
    EXPECT_FALSE(target.Blit(null));
    EXPECT_FALSE(null->Save("x.tga"));
    EXPECT_EQ("", null->GetFileName());
    EXPECT_TRUE(null->GetImageRect() == CRect());
    EXPECT_EQ(0, null->GetWidth() + null->GetHeight() + null->GetSurfaceWidth() + null->GetImageX());
    // The cast yields nullptr in any build; where assertions are on it also fails one with exactly
    // this expression text, so rewording the condition in the cast means changing this string.
    EXPECT_EQ(IfAssertionsOn({"surface->GetType() == CPixelSDL::kSDLType"}),
              FailedAssertions([&] { EXPECT_EQ(nullptr, CastToPixelSDL(null)); }));
    EXPECT_EQ(&target, CastToPixelSDL(&target));
    EXPECT_EQ(1, target.GetType());
    // SetParam with an unknown id changes nothing.
    target.SetParam(7, 1);
    EXPECT_FALSE(target.IsRawCopy());
}

// The image rect's origin is added to the position, and the size is then limited to what remains
// of the rect.
TEST_F(GfxTest, ToSurfaceRectCutsOnlyAtTheRightAndBottom)
{
    CPixelSDL image(MakeSurface(64, 64, 32));
    image.SetImageRect(CRect(10, 20, 30, 40));
    struct Case
    {
        CRect in, out;
    };
    // Second row: x = 10 + 25 = 35 and the width drops to 30 - 25 = 5. Third row: a negative start
    // keeps its full size and lands left of and above the rect. Fourth row: 30 - 40 is negative,
    // so the width becomes 0 and not -10.
    const Case cases[] = {
        {CRect(0, 0, 5, 5), CRect(10, 20, 5, 5)},
        {CRect(25, 35, 10, 10), CRect(35, 55, 5, 5)},
        {CRect(-5, -5, 10, 10), CRect(5, 15, 10, 10)},
        {CRect(40, 50, 10, 10), CRect(50, 70, 0, 0)},
    };
    for (const Case& c : cases)
    {
        CRect got = image.ToSurfaceRect(c.in);
        EXPECT_TRUE(got == c.out) << "got " << got.x << "," << got.y << "," << got.w << "," << got.h;
    }
}

TEST_F(GfxTest, AFastBlitWhoseClippedWidthOrHeightIsZeroOrLessCopiesNothing)
{
    SDL_Surface* empty = MakeSurface(0, 2, 32); // no pixels at all
    SDL_Surface* source = MakeSurface(8, 8, 32);
    FillSurface(source, Color(200, 10, 10, 255));
    struct Case
    {
        const char* what;
        SDL_Surface* source;
        // The target rectangle supplies a position alone; its width and height stay 0 and the size
        // comes from the source rectangle.
        SDL_Rect from, to;
    } cases[] = {
        {"a source without pixels", empty, {0, 0, 0, 2}, {1, 1, 0, 0}},
        {"width 0", source, {0, 0, 0, 2}, {1, 1, 0, 0}},
        {"height 0", source, {0, 0, 4, 0}, {1, 1, 0, 0}},
        {"past the source's right edge", source, {8, 0, 4, 4}, {1, 1, 0, 0}},
        {"left of the clip", source, {0, 0, 4, 4}, {-6, 0, 0, 0}},
        {"below the target", source, {0, 0, 4, 4}, {0, 9, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SDL_Surface* target = MakeSurface(8, 8, 32);
        FillSurface(target, Color(1, 2, 3, 255));
        // True means that the fast path has dealt with the blit, not that pixels were drawn, so a
        // caller has no reason to fall back to SDL.
        EXPECT_TRUE(BlitSameFormatFast(c.source, c.from, target, c.to)) << c.what;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Color(1, 2, 3, 255).Get32(), SurfacePixel(target, x, y).Get32())
                    << c.what << " at " << x << ", " << y;
        SDL_FreeSurface(target);
    }
    SDL_FreeSurface(empty);
    SDL_FreeSurface(source);
}

// SDL_UpperBlit serves as the reference: the same blit goes to two identical targets, one by each
// route, and every pixel must agree.
TEST_F(GfxTest, TheFastSameFormatBlitDrawsWhatSDLDraws)
{
    // Random pixels, some of them the key colour, blitted with and without the key at clipped places.
    SDL_Surface* source = MakeSurface(24, 16, 32);
    Uint32* p = static_cast<Uint32*>(source->pixels);
    // The key is mapped through the source's own format because the fast blit compares raw pixel
    // words.
    const Uint32 key = SDL_MapRGB(source->format, 255, 0, 255);
    // Unsigned multiplication wraps, so the values look random but are the same in each run. The
    // mask clears the top byte, and every fifth pixel is the key.
    for (int i = 0; i < 24 * 16; ++i)
        p[i] = (i % 5 == 0) ? key : Uint32(i * 2654435761u) & 0x00ffffffu;
    struct Case
    {
        SDL_Rect from, to;
        bool keyed;
        SDL_Rect clip;
    };
    // Third row: the source x of -4 shifts the target from 30 to 34, so 6 columns and 10 rows
    // remain inside 40 x 30. Fourth row: the clip starts 3 columns and 2 rows into the blit,
    // leaving 7 x 6 pixels taken from source (8, 7). The last row lies wholly outside.
    const Case cases[] = {
        {{0, 0, 24, 16}, {3, 4, 0, 0}, true, {0, 0, 40, 30}},
        {{0, 0, 24, 16}, {-5, -3, 0, 0}, false, {0, 0, 40, 30}},
        {{-4, 2, 30, 30}, {30, 20, 0, 0}, true, {0, 0, 40, 30}},
        {{5, 5, 10, 10}, {1, 1, 0, 0}, true, {4, 3, 8, 6}},
        {{20, 10, 10, 10}, {35, 25, 0, 0}, false, {0, 0, 40, 30}},
        {{0, 0, 24, 16}, {50, 50, 0, 0}, true, {0, 0, 40, 30}},
    };
    for (const Case& c : cases)
    {
        // A flag of 0 removes the key that an earlier case may have left on the shared source.
        SDL_SetColorKey(source, c.keyed ? SDL_SRCCOLORKEY : 0, key);
        SDL_Surface* fast = MakeSurface(40, 30, 32);
        SDL_Surface* plain = MakeSurface(40, 30, 32);
        for (SDL_Surface* s : {fast, plain})
        {
            FillSurface(s, Color(1, 2, 3, 255));
            SDL_Rect clip = c.clip;
            SDL_SetClipRect(s, &clip);
        }
        ASSERT_TRUE(BlitSameFormatFast(source, c.from, fast, c.to));
        // SDL_UpperBlit writes the clipped rectangle back through its target argument, so it gets
        // copies and the case table stays as it was.
        SDL_Rect from = c.from, to = c.to;
        SDL_UpperBlit(source, &from, plain, &to);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(SurfacePixel(plain, x, y).Get32(), SurfacePixel(fast, x, y).Get32())
                    << "at " << x << ", " << y << " from " << c.from.x << "," << c.from.y << " to " << c.to.x
                    << "," << c.to.y;
        SDL_FreeSurface(fast);
        SDL_FreeSurface(plain);
    }
    // Surfaces it does not take: alpha channels, other formats, per-surface alpha.
    SDL_Surface* alpha = MakeSurface(4, 4, 32, true);
    SDL_Surface* narrow = MakeSurface(4, 4, 16);
    SDL_Surface* target = MakeSurface(4, 4, 32);
    SDL_Rect all = {0, 0, 4, 4}, at = {0, 0, 0, 0};
    EXPECT_FALSE(BlitSameFormatFast(alpha, all, target, at));
    EXPECT_FALSE(BlitSameFormatFast(narrow, all, target, at));
    // This changes the shared source, so it comes after the comparisons that need it without
    // surface alpha.
    SDL_SetAlpha(source, SDL_SRCALPHA, 128);
    EXPECT_FALSE(BlitSameFormatFast(source, all, target, at));
    for (SDL_Surface* s : {alpha, narrow, target, source})
        SDL_FreeSurface(s);
}

namespace
{

// An image without pixels: no surface at all, or a surface of width or height 0 (which SDL makes without
// pixel memory), plain or built with a colour key.
struct NoPixels
{
    // Printed in failure messages to identify the kind.
    const char* what;
    bool surface;
    // Used just when there is a surface to make.
    int w, h;
    bool keyed;
};

const NoPixels kNoPixels[] = {
    {"no surface", false, 0, 0, false}, {"no surface, keyed", false, 0, 0, true},
    {"0 x 0", true, 0, 0, false},       {"0 x 3", true, 0, 3, false},
    {"3 x 0", true, 3, 0, false},       {"0 x 0, keyed", true, 0, 0, true},
};

std::unique_ptr<CPixelSDL> NoPixelImage(const NoPixels& kind)
{
    SDL_Surface* surface = kind.surface ? MakeSurface(kind.w, kind.h, 32, true) : nullptr;
    return std::unique_ptr<CPixelSDL>(kind.keyed ? new CPixelSDL(surface, kDefaultColorKey, "")
                                                 : new CPixelSDL(surface));
}

// "empty" for an SDL image without a surface (which it frees), else what it is.
std::string Made(IPixel* image)
{
    // IsNull is asked first because the null image also reports IsEmpty. A surface of size 0 would
    // come out as "0 x 0" and not as "empty", so the two results stay distinguishable.
    const std::string text = image->IsNull()    ? "the null image"
                             : image->IsEmpty() ? "empty"
                                                : std::to_string(image->GetSurfaceWidth()) + " x " +
                                                      std::to_string(image->GetSurfaceHeight());
    // The text is complete before the image is deleted, and the shared null image is left alone.
    if (!image->IsNull())
        delete image;
    return text;
}

// A 4 x 4 picture of one colour, and whether it still is that colour everywhere.
const Color kPictureColour(10, 20, 30, 255);

// The default of -1 keeps ordinary blitting; 0 or 1 turns on raw copying or alpha accumulation.
std::unique_ptr<CPixelSDL> Picture(int param = -1)
{
    std::unique_ptr<CPixelSDL> picture(new CPixelSDL(MakeSurface(4, 4, 32, true)));
    FillSurface(picture->GetRawSurface(), kPictureColour);
    if (param >= 0)
        picture->SetParam(param, true);
    return picture;
}

// Stops at the first changed pixel in row order and names it, which gives a failure message a
// position.
std::string Untouched(CPixelSDL& picture)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (!(SurfacePixel(picture.GetRawSurface(), x, y) == kPictureColour))
                return "drawn at " + std::to_string(x) + ", " + std::to_string(y);
    return "nothing drawn";
}

// The picture comes by reference and is inspected inside the body, after the blit in the first
// argument has run, so the order of argument evaluation does not matter.
std::string Answer(bool result, CPixelSDL& picture)
{
    return std::string(result ? "true, " : "false, ") + Untouched(picture);
}

bool FileExists(const char* name)
{
    struct stat info;
    return stat(name, &info) == 0;
}

} // namespace

// Every operation of an image without pixels answers as the operation's failure does (an empty image,
// false, nothing drawn, opaque black) and hands nothing to SDL or SDL_gfx, whose zoom and whose rotate
// within 0.001 degrees of 0 (which zooms) crash on a surface of width or height 0.
TEST_F(GfxTest, AnImageWithoutPixelsAnswersEveryOperationAsItsFailure)
{
    ScratchDir dir;
    struct Operation
    {
        const char* what;
        std::function<std::string(CPixelSDL&)> run;
        std::string expected;
    };
    // Each entry turns its outcome into text, so results as different as images, flags and colours
    // can share one comparison.
    const Operation operations[] = {
        {"Rotate(0)", [](CPixelSDL& i) { return Made(i.Rotate(0)); }, "empty"},
        {"Rotate(0.0005)", [](CPixelSDL& i) { return Made(i.Rotate(0.0005f)); }, "empty"},
        {"Rotate(-0.0005)", [](CPixelSDL& i) { return Made(i.Rotate(-0.0005f)); }, "empty"},
        {"Rotate(45)", [](CPixelSDL& i) { return Made(i.Rotate(45)); }, "empty"},
        {"Rotate(360)", [](CPixelSDL& i) { return Made(i.Rotate(360)); }, "empty"},
        {"Resize(4, 4)", [](CPixelSDL& i) { return Made(i.Resize(4, 4)); }, "empty"},
        {"Resize(0, 0)", [](CPixelSDL& i) { return Made(i.Resize(0, 0)); }, "empty"},
        {"Clone", [](CPixelSDL& i) { return Made(i.Clone()); }, "empty"},
        {"WithAlpha(128)", [](CPixelSDL& i) { return Made(i.WithAlpha(128)); }, "empty"},
        {"GetSDLSurface", [](CPixelSDL& i) { return std::string(i.GetSDLSurface() ? "a surface" : "null"); },
         "null"},
        {"Blit onto a picture",
         [](CPixelSDL& i)
         {
             auto target = Picture();
             return Answer(i.Blit(target.get()), *target);
         },
         "true, nothing drawn"},
        {"BlitRect onto a picture",
         [](CPixelSDL& i)
         {
             auto target = Picture();
             return Answer(i.BlitRect(target.get(), CRect(0, 0, 2, 2), CRect(1, 1, 2, 2)), *target);
         },
         "true, nothing drawn"},
        {"Blit onto a raw-copy and an accumulating picture",
         [](CPixelSDL& i)
         {
             auto raw = Picture(0), accumulating = Picture(1);
             return Answer(i.Blit(raw.get()), *raw) + "; " +
                    Answer(i.Blit(accumulating.get()), *accumulating);
         },
         "true, nothing drawn; true, nothing drawn"},
        // Onto it, in each of its blit modes: plain, raw copy, alpha accumulation.
        {"a picture's Blit and BlitRect onto it",
         [](CPixelSDL& i)
         {
             auto source = Picture();
             std::string answers;
             for (int mode : {-1, 0, 1})
             {
                 // Both switches are set on every pass: -1 clears the two, 0 sets raw copying
                 // alone and 1 sets accumulation alone.
                 i.SetParam(0, mode == 0);
                 i.SetParam(1, mode == 1);
                 answers +=
                     std::string(source->Blit(&i) ? "true " : "false ") +
                     (source->BlitRect(&i, CRect(0, 0, 2, 2), CRect(0, 0, 2, 2)) ? "true; " : "false; ");
             }
             // The last pass ends with raw copying already off, so clearing accumulation is enough
             // to return to plain mode.
             i.SetParam(1, false);
             return answers;
         },
         "true true; true true; true true; "},
        {"PutPixel, then GetPixel",
         [](CPixelSDL& i)
         {
             i.PutPixel(0, 0, Color(1, 2, 3, 255));
             // Opaque and half-transparent writes are both tried, since a blended write also has
             // to read the old pixel.
             i.PutPixel(0, 0, Color(1, 2, 3, 100));
             return ColorText(i.GetPixel(0, 0));
         },
         "(0, 0, 0, 255)"},
        {"Fill, ScaleColors, then GetPixel",
         [](CPixelSDL& i)
         {
             i.SetParam(4, CAnyContainer(red));
             i.Fill(CRect(0, 0, 4, 4));
             const double factor[3] = {0.5, 0.5, 0.5};
             i.ScaleColors(factor);
             return ColorText(i.GetPixel(0, 0));
         },
         "(0, 0, 0, 255)"},
        {"Save",
         [](CPixelSDL& i)
         {
             std::string answers;
             // The two names reach the two writers, and neither may leave a file behind, so the
             // missing pixels have to be noticed before the file is created.
             for (const char* file : {"empty.tga", "empty.bmp"})
                 answers += std::string(i.Save(file) ? "saved" : "false") +
                            (FileExists(file) ? " with a file, " : " without a file, ");
             return answers;
         },
         "false without a file, false without a file, "},
    };
    for (const NoPixels& kind : kNoPixels)
        for (const Operation& operation : operations)
        {
            // A fresh image for each pair keeps one operation's parameters or copies from
            // influencing the next.
            auto image = NoPixelImage(kind);
            EXPECT_EQ(operation.expected, operation.run(*image)) << kind.what << ": " << operation.what;
            // Still what it was.
            EXPECT_EQ(!kind.surface, image->IsEmpty()) << kind.what << ": " << operation.what;
            EXPECT_EQ(kind.surface ? kind.w : 0, image->GetWidth()) << kind.what << ": " << operation.what;
        }
    // A surface without pixels gets no colour key either, and is not converted to the display format.
    SDL_Surface* none = MakeSurface(0, 0, 32);
    CPixelSDL keyed(none, kDefaultColorKey, "");
    EXPECT_EQ(0u, none->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(nullptr, ToDisplayFormat(none, true));
    EXPECT_EQ(nullptr, ToDisplayFormat(none, false));
}

// An image rect of width or height 0 (or less) on a picture has no pixels to turn or scale either; one
// of width or height 0 draws nothing.
TEST_F(GfxTest, AnImageRectWithoutPixelsTurnsAndScalesToEmptyImagesAndDrawsNothing)
{
    for (const CRect& rect : {CRect(1, 1, 0, 2), CRect(1, 1, 2, 0), CRect(0, 0, 0, 0), CRect(1, 1, -2, 2)})
    {
        auto picture = Picture();
        // Red differs from the target's colour, so even a single wrongly drawn pixel would be
        // noticed.
        FillSurface(picture->GetRawSurface(), red);
        picture->SetImageRect(rect);
        const std::string what = "rect " + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                                 std::to_string(rect.w) + ", " + std::to_string(rect.h);
        EXPECT_EQ(nullptr, picture->GetSDLSurface()) << what;
        // The first two angles fall in the range that SDL_gfx handles as a zoom, the third takes
        // its real rotation.
        for (float degrees : {0.0f, 0.0005f, 45.0f})
            EXPECT_EQ("empty", Made(picture->Rotate(degrees))) << what << ", " << degrees << " degrees";
        EXPECT_EQ("empty", Made(picture->Resize(4, 4))) << what;
        if (rect.w < 0)
            continue; // a negative width reaches SDL as a huge one
        auto target = Picture();
        EXPECT_EQ("true, nothing drawn", Answer(picture->Blit(target.get()), *target)) << what;
    }
}

// What Resize and Rotate will make is known before it is made: the plan's size is the made image's, and
// its bytes count the new surface (with SDL_gfx's two guard rows) and a sub-rectangle's copy still to be
// made. A turn wider than an SDL 1.2 row makes an empty image that keeps SDL's reason.
TEST_F(GfxTest, APlanGivesTheSizeSdlGfxMakesAndWhatSdlCannotMakeKeepsItsReason)
{
    CPixelSDL sheet(MakeSurface(120, 50, 32, true));
    FillSurface(sheet.GetRawSurface(), red);
    // The plan and the making capture the same angle, so the pair cannot be run with different
    // values; the resize helper does likewise for its size.
    auto turn = [](float degrees)
    {
        return std::make_pair([degrees](IPixel& p) { return p.PlanRotate(degrees); },
                              [degrees](IPixel& p) { return p.Rotate(degrees); });
    };
    auto resize = [](int w, int h)
    {
        return std::make_pair([w, h](IPixel& p) { return p.PlanResize(w, h); },
                              [w, h](IPixel& p) { return p.Resize(w, h); });
    };
    struct Making
    {
        const char* name;
        CRect imageRect;
        // Each call of the helpers above yields the same lambda types per helper but different
        // ones between them; std::function lets one table hold both.
        std::pair<std::function<CImagePlan(IPixel&)>, std::function<IPixel*(IPixel&)>> making;
    };
    const CRect whole(0, 0, 120, 50), part(10, 5, 60, 30);
    const Making makings[] = {
        {"turned by 0.0005 degrees (a zoom)", whole, turn(0.0005f)},
        {"turned by 3 degrees", whole, turn(3.0f)},
        {"turned by 45 degrees", whole, turn(45.0f)},
        {"turned by 90 degrees", whole, turn(90.0f)},
        {"turned by -137.5 degrees", whole, turn(-137.5f)},
        {"turned by 357.135 degrees", whole, turn(357.135f)},
        {"resized to 7 x 300", whole, resize(7, 300)},
        {"resized to 0 x 0", whole, resize(0, 0)},
        {"a part turned by 30 degrees", part, turn(30.0f)},
        {"a part resized to 200 x 9", part, resize(200, 9)},
    };
    bool copied = false; // the part's copy, made by the first making of the part and kept
    for (const Making& m : makings)
    {
        sheet.SetImageRect(m.imageRect);
        // The plan has to be taken before the image is made, because making it creates the
        // sub-rect's copy and the plan would then no longer count that.
        const CImagePlan plan = m.making.first(sheet);
        std::unique_ptr<IPixel> made(m.making.second(sheet));
        EXPECT_EQ(std::to_string(made->GetWidth()) + " x " + std::to_string(made->GetHeight()),
                  std::to_string(plan.w) + " x " + std::to_string(plan.h))
            << m.name;
        const bool copies = m.imageRect != whole && !copied;
        copied = copied || copies;
        // Resizing to 7 x 300 costs 4 * 7 * 302 = 8456 bytes. The first use of the part adds 4 *
        // 60 * 30 = 7200 for its copy; the later resize to 200 x 9 costs just 4 * 200 * 11 = 8800.
        EXPECT_EQ(4LL * plan.w * (plan.h + 2) + (copies ? 4LL * part.w * part.h : 0), plan.bytes) << m.name;
        EXPECT_EQ("", made->GetFailure()) << m.name;
    }

    // An SDL 1.2 surface keeps its row length in 16 bits, so 16383 pixels of four bytes is the
    // widest row. Turned by 1 degree the box needs about 16380.5 + 7 = 16387 columns.
    CPixelSDL bar(MakeSurface(16383, 400, 32, true));
    const CImagePlan wide = bar.PlanRotate(1.0f);
    // The plan still reports the size that would be needed, so a caller can see the problem before
    // trying.
    EXPECT_GT(wide.w, 16383);
    std::unique_ptr<IPixel> none(bar.Rotate(1.0f));
    EXPECT_TRUE(none->IsEmpty());
    // This is SDL's own error text, kept by the empty image so that it is still available after
    // the call.
    EXPECT_EQ("Width or height is too large", none->GetFailure());
    CPixelSDL empty;
    // With nothing to turn or scale, the plan is zero for the empty image and for the null image
    // alike.
    EXPECT_EQ(0, empty.PlanRotate(10.0f).w);
    EXPECT_EQ(0LL, GetNullPixel()->PlanResize(5, 5).bytes);
}
