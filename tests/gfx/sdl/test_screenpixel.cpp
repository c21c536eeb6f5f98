/*
 * Exercises the screen image over SDL surfaces: which reported rectangles are queued for the next
 * flip, when the queue gives way to a full flip, and what Flip clears. The fixture puts a fresh
 * image over the shared screen surface and flips once, because a newly set surface leaves a full
 * flip pending and reports are ignored while one is. Console variables set the queue limit and
 * keep their values when an image is destroyed. Further tests cover missing or empty surfaces,
 * drawing, and who frees which surface.
 */
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/gfx/sdl/ctexturemanager.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/utils/console/cconsole.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/logrecorder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tarn;
using namespace tarn::test;

namespace
{

std::string RectText(const CRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

// Each rectangle is followed by a space, so expected texts end in one and an empty queue gives an
// empty string.
std::string DirtyText(const CScreenPixelSDL& s)
{
    std::string out;
    for (const CRect& r : s.GetDirtyRects())
        out += RectText(r) + " ";
    return out;
}

void Console(const std::string& line)
{
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine(line, false);
}

class Screen : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        image.reset(new CScreenPixelSDL);
        image->SetSurface(screen);
        // Clears the full flip that SetSurface asks for; without this the tests would start with
        // their reports ignored.
        image->Flip();
    }
    // Held by pointer so that a test can destroy the image early and look at what remains.
    std::unique_ptr<CScreenPixelSDL> image;
};

} // namespace

TEST_F(Screen, SetSurfaceLogsTheSizeAndForcesAFullFlip)
{
    SDL_Surface* other = MakeSurface(640, 480, 32);
    // Created right before the call under test, so the recorded text holds just the two size
    // lines, each closed by a bar.
    CLogRecorder log;
    image->SetSurface(other);
    EXPECT_EQ("myWidth = 640|myHeight = 480|", log.Text());
    EXPECT_EQ(1, log.levels[0]);
    EXPECT_TRUE(image->IsFullFlip());
    EXPECT_EQ(640, image->GetWidth());
    EXPECT_FALSE(image->IsSubRect());
    // Through the image slot too: the old surface is not given back.
    static_cast<CPixelSDL*>(image.get())->SetSurface(screen, true);
    EXPECT_EQ(320, image->GetWidth());
    image.reset(); // leaves the surface alone
    // Neither replacing the surface nor destroying the image may release it. The count is still
    // the test's own reference, which the next line gives up.
    EXPECT_EQ(1, other->refcount);
    SDL_FreeSurface(other);
}

TEST_F(Screen, DirtyRectanglesAreClippedAndLimited)
{
    struct Case
    {
        std::vector<CRect> reported;
        std::string queued;
        bool full;
    };
    // The screen is 320 x 240. The rectangle at 300,230 with sides of 40 would reach 340 and 270,
    // so it is cut to 20 x 10.
    const Case cases[] = {
        {{CRect(10, 10, 20, 20), CRect(300, 230, 40, 40)}, "10,10,20,20 300,230,20,10 ", false},
        // Off screen: queued as an empty rectangle.
        {{CRect(400, 300, 10, 10)}, "0,0,0,0 ", false},
        // The whole screen: a full flip, nothing queued, later reports ignored.
        {{CRect(0, 0, 320, 240), CRect(1, 1, 1, 1)}, "", true},
        {{CRect(1, 1, 1, 1), CRect(0, 0, 320, 240), CRect(2, 2, 2, 2)}, "1,1,1,1 ", true},
    };
    for (const Case& c : cases)
    {
        for (const CRect& r : c.reported)
            image->AddDirtyRect(r);
        EXPECT_EQ(c.queued, DirtyText(*image));
        EXPECT_EQ(c.full, image->IsFullFlip());
        // The cases share one image, so this flip also empties the queue and clears the full flip
        // for the next round.
        image->Flip();
        EXPECT_EQ("", DirtyText(*image));
        EXPECT_FALSE(image->IsFullFlip());
    }
}

TEST_F(Screen, TheLimitComesFromTheConsoleVariable)
{
    struct Case
    {
        const char* line;
        int reports;
        size_t queued;
        bool full;
    };
    // Settings carry over from case to case. The default limit takes 75 rectangles, and the 76th
    // is not queued but turns the update into a full flip. A limit of 0 means no limit, and it
    // still holds in the last case, which changes another variable.
    const Case cases[] = {
        {nullptr, 75, 75, false},
        {nullptr, 76, 75, true},
        {"gfx_flip_rects_size = 3", 4, 3, true},
        {"gfx_flip_rects_size = 0", 500, 500, false},
        {"gfx_flip_debug_rects = 1", 500, 500, false},
    };
    for (const Case& c : cases)
    {
        if (c.line)
            Console(c.line);
        // The modulo keeps the right edge at 303 or less, inside the screen. From report 300 on
        // the same rectangles come round again and still count, as the expected 500 shows.
        for (int i = 0; i < c.reports; ++i)
            image->AddDirtyRect(CRect(i % 300, 0, 4, 4));
        EXPECT_EQ(c.queued, image->GetDirtyRects().size()) << (c.line ? c.line : "default");
        EXPECT_EQ(c.full, image->IsFullFlip()) << (c.line ? c.line : "default");
        image->Flip();
    }
}

TEST_F(Screen, TheVariablesOutliveTheScreenImage)
{
    // The variable is set while the fixture's image is gone, and a new image must pick it up: the
    // third report exceeds the limit of 2.
    image.reset();
    Console("gfx_flip_rects_size = 2");
    EXPECT_EQ("2", CCommandSystem::GetSingletonPtr()->GetBasicConsole()->GetVariable("gfx_flip_rects_size"));
    CScreenPixelSDL second;
    second.SetSurface(screen);
    second.Flip();
    for (int i = 0; i < 3; ++i)
        second.AddDirtyRect(CRect(i, i, 1, 1));
    EXPECT_EQ(2u, second.GetDirtyRects().size());
    EXPECT_TRUE(second.IsFullFlip());
}

TEST_F(Screen, WithoutASurfaceTheScreenIsEmptyAndDoesNothing)
{
    CScreenPixelSDL none;
    EXPECT_TRUE(none.IsEmpty());
    none.AddDirtyRect(CRect(1, 1, 1, 1));
    none.Flip();
    EXPECT_TRUE(none.GetDirtyRects().empty());
    CLogRecorder log;
    // Setting a null surface is allowed and logs a size of zero. Afterwards reports are still
    // dropped, and reading a pixel gives opaque black.
    none.SetSurface(nullptr);
    EXPECT_EQ("myWidth = 0|myHeight = 0|", log.Text());
    none.AddDirtyRect(CRect(1, 1, 1, 1));
    EXPECT_TRUE(none.GetDirtyRects().empty());
    EXPECT_EQ(ColorText(Color(0, 0, 0, 255)), ColorText(none.GetPixel(0, 0)));
}

// SDL_Flip of any surface dereferences the missing video device.
TEST(ScreenWithoutVideo, FlipOverASurfaceDoesNothingAndKeepsThePendingFlip)
{
    // A plain TEST instead of the fixture, because video has to be down here; the check stops the
    // test if something left it running.
    ASSERT_EQ(0u, SDL_WasInit(SDL_INIT_VIDEO));
    SDL_Surface* surface = MakeSurface(32, 32, 32);
    {
        // The inner block destroys the image before the surface beneath it is freed.
        CScreenPixelSDL image;
        image.SetSurface(surface);
        image.Flip();
        EXPECT_TRUE(image.IsFullFlip()) << "expected the full flip still pending";
    }
    SDL_FreeSurface(surface);
}

// A surface of width or height 0 is not flipped either (with video up), nor drawn onto.
TEST_F(Screen, FlipOverASurfaceWithoutPixelsDoesNothingAndKeepsThePendingFlip)
{
    struct Case
    {
        int w, h;
    };
    for (const Case& c : {Case{0, 0}, Case{0, 4}, Case{4, 0}})
    {
        SDL_Surface* surface = MakeSurface(c.w, c.h, 32);
        {
            CScreenPixelSDL flat;
            flat.SetSurface(surface);
            flat.AddDirtyRect(CRect(0, 0, 2, 2));
            flat.Flip();
            EXPECT_TRUE(flat.IsFullFlip()) << c.w << " x " << c.h << ": expected the full flip still pending";
            CPixelSDL picture(MakeSurface(2, 2, 32));
            // Drawing onto a target without pixels counts as success, although there is nothing to
            // change.
            EXPECT_TRUE(picture.Blit(&flat)) << c.w << " x " << c.h;
        }
        SDL_FreeSurface(surface);
    }
}

TEST_F(Screen, PicturesDrawOntoTheScreenAndTheOutlineToolRestoresWhatItCovered)
{
    // A known black background lets the later checks recognise restored pixels.
    FillSurface(screen, Color(0, 0, 0, 255));
    IPixel* red = Gfx::NewBuffer(8, 8, kDefaultColorKey);
    red->SetParam(4, CAnyContainer(Color(255, 0, 0, 255)));
    red->Fill(CRect(0, 0, 8, 8));
    red->BlitRect(image.get(), CRect(0, 0, 8, 8), CRect(100, 50, 8, 8));
    // The picture covers 100,50 to 107,57, so this point lies well inside it.
    EXPECT_EQ(ColorText(Color(255, 0, 0, 255)), ColorText(image->GetPixel(104, 54)));
    Gfx::FreeImage(red);

    image->DrawOutline(CRect(98, 48, 12, 12), SDL_MapRGB(screen->format, 0, 255, 0));
    EXPECT_EQ(ColorText(Color(0, 255, 0, 255)), ColorText(image->GetPixel(98, 48)));
    // The far edge lies at x + w, 98 + 12 = 110, so the outline spans 13 pixels from edge to edge.
    EXPECT_EQ(ColorText(Color(0, 255, 0, 255)), ColorText(image->GetPixel(110, 55)));
    image->RestoreOutline(CRect(98, 48, 12, 12));
    EXPECT_EQ(ColorText(Color(0, 0, 0, 255)), ColorText(image->GetPixel(98, 48)));
    EXPECT_EQ(ColorText(Color(0, 0, 0, 255)), ColorText(image->GetPixel(110, 55)));
    // The picture's corner lies inside the outline and must come through both drawing and
    // restoring unharmed.
    EXPECT_EQ(ColorText(Color(255, 0, 0, 255)), ColorText(image->GetPixel(100, 50)));
}

TEST_F(Screen, ACopyOfASubRectangleIsFreedWithTheScreenImageAndOnANewSurface)
{
    // The leak checker of the sanitizer run catches a copy that is never freed.
    image->SetImageRect(CRect(10, 10, 40, 30));
    // Choosing a part of the screen replaces the image's surface with a copy of that size. Setting
    // a surface again drops the copy, and the second copy below is left for the destructor.
    SDL_Surface* copy = image->GetSDLSurface();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(screen, copy);
    EXPECT_EQ(40, copy->w);
    image->SetSurface(screen);
    EXPECT_EQ(screen, image->GetSDLSurface());
    image->SetImageRect(CRect(0, 0, 8, 8));
    EXPECT_NE(screen, image->GetSDLSurface());
    image.reset();
}
