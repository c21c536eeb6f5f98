/*
 * Checks the images that Gfx's static calls hand back: their pixels, size, sharing and emptiness,
 * and the lines logged on the way. Most tests take one path: Gfx::LoadImage or Gfx::NewBuffer
 * makes an image, a cast to CPixelSDL reaches its surface, CTextureManager is asked what it
 * counts, and Gfx::FreeImage gives the image back. Two results without pixels are kept apart
 * throughout: the shared null image (IsNull) and an SDL image with no surface (IsEmpty but not
 * IsNull). A CLogRecorder is set up just before the call under test, because its text is compared
 * whole.
 */
#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/gridtools.h"
#include "tarn/gfx/sdl/ctexturemanager.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/pngfile.h"
#include "tests/gfx/sdl/picture/picturetestfiles.h"
#include "tests/support/addresslimit.h"
#include "tests/support/childrun.h"
#include "tests/support/files.h"
#include "tests/support/giffile.h"
#include "tests/support/logrecorder.h"
#include "tests/support/oddpictures.h"
#include "tests/support/scratch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/stat.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

// The path is also the name by which the texture manager counts the loaded surface.
const std::string sheetFile = TARN_GFX_FIXTURES "/sheet.png";
// A red picture whose alpha differs by column: row 5 reads 15 in column 0 and 255 in column 15.
const std::string alphaFile = TARN_GFX_FIXTURES "/alpha.png";

} // namespace

// A plain TEST, because it needs Gfx with no factory set. Every case must end in the null image,
// so one comparison serves them all.
TEST(GfxFacade, WithoutAFactoryEveryRequestYieldsTheNullImageAndWarnsOncePerCall)
{
    const std::string create = " - no GFXFactory given, cannot create graphics surface.";
    IPixel* image = GetNullPixel();
    struct Case
    {
        // A call that makes no image itself returns the null image when it went as expected.
        std::function<IPixel*()> call;
        std::string line; // "" for none
    };
    // The keyed NewBuffer is the one creation call here that is expected to log nothing.
    const Case cases[] = {
        {[] { return Gfx::LoadImage("a.png", kDefaultColorKey); }, "Gfx::LoadImage()" + create},
        {[] { return Gfx::NewBuffer(4, 4); }, "Gfx::NewBuffer()" + create},
        {[&] { return Gfx::NewBuffer(image); }, "Gfx::NewBuffer()" + create},
        {[] { return Gfx::NewBuffer(4, 4, kDefaultColorKey); }, ""},
        {[]
         {
             Gfx::FreeImage(GetNullPixel());
             return GetNullPixel();
         },
         "Gfx::FreeImage() - no GFXFactory given, cannot free graphics surface."},
        {[]
         {
             Gfx::ReleaseFactory();
             // A lock that succeeded would return nullptr, which fails the common comparison
             // below; the lock has to be refused.
             return Gfx::LockImage(GetNullPixel()) ? nullptr : GetNullPixel();
         },
         ""},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so that it holds the lines of that call alone.
        CLogRecorder log;
        EXPECT_EQ(GetNullPixel(), c.call());
        if (c.line.empty())
        {
            EXPECT_EQ("", log.Text());
            continue;
        }
        // ASSERT, because lines[0] and levels[0] are read next and do not exist when nothing was
        // logged.
        ASSERT_EQ(1u, log.lines.size()) << c.line;
        EXPECT_EQ(c.line, log.lines[0]);
        EXPECT_EQ(2, log.levels[0]);
    }
    // The screen image is the null image until set; null after clearing.
    EXPECT_EQ(GetNullPixel(), Gfx::GetScreen());
    // The check above has to run before this call. From here on the screen is a null pointer, and
    // GetScreenRect and GetVideoFlags must still answer, with an empty rect and 0.
    Gfx::SetScreen(nullptr);
    EXPECT_EQ(nullptr, Gfx::GetScreen());
    EXPECT_TRUE(Gfx::GetScreenRect() == CRect());
    EXPECT_EQ(32, Gfx::GetBitsPerPixel());
    EXPECT_EQ(0u, Gfx::GetVideoFlags());
}

// The count for sheetFile goes to 2 with the loads a and b, to 3 with the copy c, back to 1 when a
// and c are freed, and its entry goes with b.
TEST_F(GfxTest, LoadsOfOnePictureShareOneSurfaceUntilTheLastIsFreed)
{
    CTextureManager* tm = CTextureManager::GetSingletonPtr();
    IPixel* a = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    IPixel* b = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    ASSERT_FALSE(a->IsEmpty());
    // Two image objects over one surface: each has its own image rect and each needs its own
    // FreeImage.
    EXPECT_NE(a, b);
    SDL_Surface* shared = static_cast<CPixelSDL*>(a)->GetRawSurface();
    EXPECT_EQ(shared, static_cast<CPixelSDL*>(b)->GetRawSurface());
    EXPECT_EQ(2, tm->GetReferenceCount(sheetFile));
    EXPECT_EQ(sheetFile, a->GetFileName());
    EXPECT_EQ(128, a->GetWidth());
    // The picture's pixel (x, y) is (2x, 8y, 100).
    EXPECT_EQ(ColorText(Color(70, 24, 100, 255)), ColorText(a->GetPixel(35, 3)));
    // Converted with alpha, and keyed.
    EXPECT_NE(0u, shared->format->Amask);
    EXPECT_TRUE(shared->flags & SDL_SRCCOLORKEY);

    // A copy of a loaded picture is a third share with the same image rect.
    a->SetImageRect(CRect(32, 0, 32, 32));
    // The rect is set on a before the copy, so c must take it over, while the surface stays the
    // shared one.
    IPixel* c = Gfx::NewBuffer(a);
    EXPECT_EQ(shared, static_cast<CPixelSDL*>(c)->GetRawSurface());
    EXPECT_TRUE(c->GetImageRect() == CRect(32, 0, 32, 32));
    EXPECT_EQ(3, tm->GetReferenceCount(sheetFile));

    // The first load and the copy made from it go first. The surface has to outlive both, since b
    // still uses it.
    Gfx::FreeImage(a);
    Gfx::FreeImage(c);
    EXPECT_TRUE(tm->Exists(sheetFile));
    Gfx::FreeImage(b);
    EXPECT_FALSE(tm->Exists(sheetFile));

    // Loaded again afterwards, the file is read again.
    IPixel* again = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    // 1 and not more: the entry starts afresh and carries nothing over from the earlier shares.
    EXPECT_EQ(1, tm->GetReferenceCount(sheetFile));
    Gfx::FreeImage(again);
}

TEST_F(GfxTest, PerPixelAlphaOfAPictureSurvivesLoading)
{
    // The load is given a colour key as well, and the key must not flatten the alpha that the file
    // stores for each pixel.
    IPixel* a = Gfx::LoadImage(alphaFile, kDefaultColorKey);
    EXPECT_EQ(ColorText(Color(255, 0, 0, 15)), ColorText(a->GetPixel(0, 5)));
    EXPECT_EQ(ColorText(Color(255, 0, 0, 255)), ColorText(a->GetPixel(15, 5)));
    Gfx::FreeImage(a);
}

TEST_F(GfxTest, AMissingPictureLogsOncePerAttemptAndIsNotRegistered)
{
    // The recorder's text ends each line with '|', so this stands for exactly two lines, the file
    // and then the reason.
    const std::string line = "CGfxFactorySDL::LoadImage() - Couldn't load image file: missing.png|"
                             "CGfxFactorySDL::LoadImage() - Why: the file is missing or cannot be opened|";
    // The second attempt must log the same two lines: a failure is not remembered, and the file is
    // tried again.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        CLogRecorder log;
        EXPECT_EQ(GetNullPixel(), Gfx::LoadImage("missing.png", kDefaultColorKey));
        EXPECT_EQ(line, log.Text());
        // Failed loads log at level 3, while the requests made without a factory log at level 2.
        EXPECT_EQ(3, log.levels[0]);
        EXPECT_EQ(3, log.levels[1]);
    }
    EXPECT_FALSE(CTextureManager::GetSingletonPtr()->Exists("missing.png"));
    // This switch belongs to Gfx and not to one image, so it has to be turned on again below, or
    // later tests that expect these lines would find none.
    Gfx::SetImageLoadErrorsLogged(false);
    CLogRecorder log;
    EXPECT_EQ(GetNullPixel(), Gfx::LoadImage("missing.png", kDefaultColorKey));
    EXPECT_EQ("", log.Text());
    Gfx::SetImageLoadErrorsLogged(true);
}

TEST_F(GfxTest, BuffersAndCopies)
{
    // Without a colour key the buffer has per-pixel alpha and starts with each pixel 0, so it is
    // transparent until drawn on.
    IPixel* alpha = Gfx::NewBuffer(4, 3);
    ASSERT_FALSE(alpha->IsEmpty());
    EXPECT_EQ(4, alpha->GetWidth());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(0u, static_cast<CPixelSDL*>(alpha)->GetPixel(x, y).Get32()) << x << ", " << y;
    EXPECT_TRUE(static_cast<CPixelSDL*>(alpha)->IsRawCopy());

    IPixel* keyed = Gfx::NewBuffer(4, 3, kDefaultColorKey);
    SDL_Surface* ks = static_cast<CPixelSDL*>(keyed)->GetRawSurface();
    EXPECT_TRUE(ks->flags & SDL_SRCCOLORKEY);
    // SDL compares raw pixel values with the key, so the key must be stored as magenta mapped to
    // this surface's own format.
    EXPECT_EQ(SDL_MapRGB(ks->format, 255, 0, 255), ks->format->colorkey);
    // A keyed buffer starts as opaque black, not as its key colour: undrawn parts of it show.
    EXPECT_EQ(ColorText(Color(0, 0, 0, 255)), ColorText(keyed->GetPixel(1, 1)));
    EXPECT_FALSE(CTextureManager::GetSingletonPtr()->Exists(""));

    // Copying a buffer gives a separate clone (and the manager says it does not know the surface).
    keyed->PutPixel(1, 1, Color(9, 8, 7, 255));
    // Recorded from here so that the text holds only what the copy logs. NewBuffer asks the
    // manager for another share first, and clones when the manager does not know the surface.
    CLogRecorder log;
    IPixel* copy = Gfx::NewBuffer(keyed);
    EXPECT_EQ(
        "CTextureManager::AddReference() - trying add a reference to a pointer no longer in the memory: |",
        log.Text());
    EXPECT_NE(ks, static_cast<CPixelSDL*>(copy)->GetRawSurface());
    // The pixel written before the copy shows that the clone took the contents over and is not a
    // new blank buffer.
    EXPECT_EQ(ColorText(Color(9, 8, 7, 255)), ColorText(copy->GetPixel(1, 1)));
    // Both the null image and a null pointer as the source give the null image.
    EXPECT_EQ(GetNullPixel(), Gfx::NewBuffer(GetNullPixel()));
    EXPECT_EQ(GetNullPixel(), Gfx::NewBuffer(nullptr));

    Gfx::FreeImage(GetNullPixel());
    Gfx::FreeImage(alpha);
    Gfx::FreeImage(keyed);
    Gfx::FreeImage(copy);
}

// A keyed buffer is made straight in the display format: at each screen depth it is what SDL_DisplayFormat
// makes of a new surface of the screen's format, in its format, flags, per-surface alpha and pixels.
TEST(GfxFactory, AKeyedBufferIsWhatTheDisplayFormatMakesOfANewSurfaceAtEachDepth)
{
    // Each depth starts and stops video and sets its own factory, hence a plain TEST. The list
    // ends with 32, which leaves Gfx at the depth that the first test reads.
    for (int depth : {8, 16, 24, 32})
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        SDL_Surface* screen = SDL_SetVideoMode(64, 48, depth, SDL_SWSURFACE);
        ASSERT_NE(nullptr, screen) << depth;
        // Gfx keeps a bit depth apart from SDL's screen, so the two are set to agree before the
        // factory makes a buffer.
        Gfx::SetBitsPerPixel(depth);
        Gfx::SetFactory(new CGfxFactorySDL);
        const SDL_PixelFormat* f = screen->format;
        // SDL clears the pixels of a new surface, so its converted copy shows what blank pixels
        // look like in the display format. At 8 bits that goes through the palette.
        SDL_Surface* fresh =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, depth, f->Rmask, f->Gmask, f->Bmask, f->Amask);
        SDL_Surface* expected = SDL_DisplayFormat(fresh);
        IPixel* keyed = Gfx::NewBuffer(5, 3, kDefaultColorKey);
        SDL_Surface* got = static_cast<CPixelSDL*>(keyed)->GetRawSurface();
        ASSERT_NE(nullptr, got) << depth;
        const SDL_PixelFormat* g = got->format;
        const SDL_PixelFormat* e = expected->format;
        // Only these flags are compared. SDL_SRCCOLORKEY has to differ, since the keyed buffer
        // carries a key and the converted surface has none.
        const Uint32 kept = SDL_HWSURFACE | SDL_SRCALPHA | SDL_PREALLOC;
        // Compared as one list, so that a failure prints all the fields of both surfaces together.
        EXPECT_EQ(std::vector<Uint32>({e->BitsPerPixel, e->Rmask, e->Gmask, e->Bmask, e->Amask, e->alpha,
                                       expected->flags & kept, Uint32(expected->w), Uint32(expected->h)}),
                  std::vector<Uint32>({g->BitsPerPixel, g->Rmask, g->Gmask, g->Bmask, g->Amask, g->alpha,
                                       got->flags & kept, Uint32(got->w), Uint32(got->h)}))
            << depth << " bits";
        // Row by row and without the padding, which may hold anything: at 24 bits a row is 5 * 3 =
        // 15 bytes, while SDL rounds the pitch up to 16.
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(static_cast<Uint8*>(expected->pixels) + y * expected->pitch,
                                     static_cast<Uint8*>(got->pixels) + y * got->pitch, 5 * e->BytesPerPixel))
                << depth << " bits, row " << y;
        // The image and the surfaces go before the factory, and the factory before video stops, so
        // nothing is freed through something already gone.
        Gfx::FreeImage(keyed);
        SDL_FreeSurface(expected);
        SDL_FreeSurface(fresh);
        Gfx::ReleaseFactory();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// A buffer of width or height 0 (or less) is not made: an empty SDL image, as when the conversion fails,
// with the raw-copy flag of an alpha buffer; what is done with it gives empty images and draws nothing.
TEST_F(GfxTest, BuffersWithoutPixelsAreEmptyImages)
{
    struct Case
    {
        int w, h;
    };
    // Both sides 0, each side 0 alone, and a negative width beside a usable height.
    for (const Case& c : {Case{0, 0}, Case{0, 4}, Case{4, 0}, Case{-2, 4}})
    {
        const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h);
        IPixel* alpha = Gfx::NewBuffer(c.w, c.h);
        IPixel* keyed = Gfx::NewBuffer(c.w, c.h, kDefaultColorKey);
        EXPECT_TRUE(static_cast<CPixelSDL*>(alpha)->IsRawCopy()) << what;
        for (IPixel* buffer : {alpha, keyed})
        {
            // ASSERT, since the checks below are about an SDL image without a surface, not the
            // null image.
            ASSERT_FALSE(buffer->IsNull()) << what;
            EXPECT_TRUE(buffer->IsEmpty()) << what;
            // The size asked for must not show through: a request for 0 x 4 reports 0 x 0.
            EXPECT_EQ(0, buffer->GetWidth() + buffer->GetHeight()) << what;
            // Each operation returns a new image of its own, even from an empty source, so each
            // result is freed separately.
            for (IPixel* made :
                 {buffer->Rotate(0), buffer->Resize(2, 2), buffer->Clone(), buffer->WithAlpha(9)})
            {
                EXPECT_FALSE(made->IsNull()) << what;
                EXPECT_TRUE(made->IsEmpty()) << what;
                Gfx::FreeImage(made);
            }
            // The copy of an image without a surface.
            EXPECT_EQ(GetNullPixel(), Gfx::NewBuffer(buffer)) << what;
        }
        Gfx::FreeImage(alpha);
        Gfx::FreeImage(keyed);
    }
}

TEST_F(GfxTest, GridToolsRepackCells)
{
    // Two 4 x 2 cells; the first has content in its columns 1 and 2, the second in column 3.
    IPixel* sheet = Gfx::NewBuffer(8, 2);
    for (int y = 0; y < 2; ++y)
    {
        sheet->PutPixel(1, y, Color(255, 0, 0, 255));
        sheet->PutPixel(2, y, Color(0, 255, 0, 255));
        sheet->PutPixel(7, y, Color(0, 0, 255, 255));
    }
    // The result is in the sheet's coordinates, not the cell's: the second cell starts at x = 4
    // and its column 3 is reported as x = 7. The height stays that of the cell, and an area
    // without content gives the default rect.
    EXPECT_TRUE(FindContentColumns(sheet, CRect(0, 0, 4, 2), 0) == CRect(1, 0, 2, 2));
    EXPECT_TRUE(FindContentColumns(sheet, CRect(4, 0, 4, 2), 0) == CRect(7, 0, 1, 2));
    EXPECT_TRUE(FindContentColumns(sheet, CRect(3, 0, 1, 2), 0) == CRect());

    // With 1 as the last argument the content gets a clear column on each side. The first cell's
    // two columns land at x = 1 and 2 and its cell ends at 1 + 2 + 1 = 4; the second cell's single
    // column follows at 4 + 1 = 5, and x = 7 stays transparent.
    IPixel* packed = PackGridCells(sheet, CPoint(4, 2), 1);
    EXPECT_EQ(ColorText(Color(255, 0, 0, 255)), ColorText(packed->GetPixel(1, 0)));
    EXPECT_EQ(ColorText(Color(0, 255, 0, 255)), ColorText(packed->GetPixel(2, 1)));
    EXPECT_EQ(ColorText(Color(0, 0, 255, 255)), ColorText(packed->GetPixel(5, 0)));
    EXPECT_EQ(0, packed->GetPixel(7, 0).a);

    // Cells of 4 x 2 grow to 6 x 3, so two cells side by side make 12 x 3. Content keeps its place
    // from the cell's top left corner: column 3 of the second cell moves from x = 7 to 6 + 3 = 9.
    IPixel* regrid = RegridImage(sheet, CPoint(4, 2), CPoint(6, 3));
    EXPECT_EQ(12, regrid->GetWidth());
    EXPECT_EQ(3, regrid->GetHeight());
    EXPECT_EQ(ColorText(Color(0, 0, 255, 255)), ColorText(regrid->GetPixel(9, 1)));
    for (IPixel* i : {sheet, packed, regrid})
        Gfx::FreeImage(i);
}

// Runs once for each state in kNoScreens. A picture that exists gives an empty SDL image here, not
// the null image that a missing file gives.
TEST_P(GfxWithoutScreen, BuffersAndPicturesAreEmptyAndNothingIsRegistered)
{
    IPixel* buffer = Gfx::NewBuffer(4, 4);
    IPixel* keyed = Gfx::NewBuffer(4, 4, kDefaultColorKey);
    IPixel* picture = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    for (IPixel* i : {buffer, keyed, picture})
    {
        EXPECT_FALSE(i->IsNull());
        EXPECT_TRUE(i->IsEmpty());
        EXPECT_TRUE(i->Blit(buffer)); // an SDL image, so the blit "succeeds" and draws nothing
        // Drawing on an image without a surface is dropped, and reading it back gives opaque black
        // whatever was written.
        i->PutPixel(0, 0, Color(1, 2, 3, 255));
        i->Fill(CRect(0, 0, 2, 2));
        EXPECT_EQ(ColorText(Color(0, 0, 0, 255)), ColorText(i->GetPixel(0, 0)));
        IPixel* clone = i->Clone();
        EXPECT_TRUE(clone->IsEmpty());
        Gfx::FreeImage(clone);
    }
    // Not registered: a later load, with video, tries the file again.
    EXPECT_FALSE(CTextureManager::GetSingletonPtr()->Exists(sheetFile));
    for (IPixel* i : {buffer, keyed, picture})
        Gfx::FreeImage(i);
    // Without video, SDL_SetVideoMode starts it (on the dummy driver) first.
    ASSERT_NE(nullptr, SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE));
    IPixel* loaded = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    EXPECT_FALSE(loaded->IsEmpty());
    Gfx::FreeImage(loaded);
}

// Without a video device SDL_DisplayFormat and SDL_DisplayFormatAlpha dereference the missing device.
TEST_P(GfxWithoutScreen, EveryEntryPointGivesAnImageThatDrawsNothingAndOnlyFailedLoadsAreLogged)
{
    // The end of the conversion message depends on the state under test: video running without a
    // screen, or no video at all.
    const std::string unconverted = std::string(GetParam().videoUp ? "no screen surface" : "no video") + ")|";
    // A plain surface the texture manager does not count: a copy of it is a clone in the display format.
    IPixel* plain = new CPixelSDL(MakeSurface(4, 4, 32, true));
    struct Case
    {
        const char* what;
        std::function<IPixel*()> call;
        bool null;        // the null image, else an SDL image with no surface
        std::string line; // the log's lines, "" for none
    };
    const Case cases[] = {
        {"keyed buffer", [] { return Gfx::NewBuffer(4, 4, kDefaultColorKey); }, false, ""},
        {"alpha buffer", [] { return Gfx::NewBuffer(4, 4); }, false, ""},
        {"picture", [] { return Gfx::LoadImage(sheetFile, kDefaultColorKey); }, false,
         "CGfxFactorySDL::LoadImage() - Couldn't convert image file to the display format: " + sheetFile +
             " (" + unconverted},
        {"picture with alpha", [] { return Gfx::LoadImage(alphaFile, kDefaultColorKey); }, false,
         "CGfxFactorySDL::LoadImage() - Couldn't convert image file to the display format: " + alphaFile +
             " (" + unconverted},
        {"missing picture", [] { return Gfx::LoadImage("no/such.png", kDefaultColorKey); }, true,
         "CGfxFactorySDL::LoadImage() - Couldn't load image file: no/such.png|"
         "CGfxFactorySDL::LoadImage() - Why: the file is missing or cannot be opened|"},
        // The texture manager's line for any image it does not count, screen or not.
        {"copy of a plain image", [&] { return Gfx::NewBuffer(plain); }, false,
         "CTextureManager::AddReference() - trying add a reference to a pointer no longer in the memory: |"},
        {"clone", [&] { return plain->Clone(); }, false, ""},
        {"image with alpha", [&] { return plain->WithAlpha(100); }, false, ""},
        {"copy of an empty image",
         []
         {
             // The empty source is freed inside the call, because only the returned image is freed
             // by the loop. The copy logs nothing: the manager is not asked about a surface that
             // does not exist.
             IPixel* empty = Gfx::NewBuffer(4, 4);
             IPixel* copy = Gfx::NewBuffer(empty);
             Gfx::FreeImage(empty);
             return copy;
         },
         true, ""},
        {"copy of the null image", [] { return Gfx::NewBuffer(GetNullPixel()); }, true, ""},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        IPixel* got = c.call();
        // IsEmpty alone would not tell the two results apart, so IsNull is checked first against
        // the case.
        EXPECT_EQ(c.null, got->IsNull())
            << c.what << ": expected " << (c.null ? "the null image" : "an SDL image");
        EXPECT_TRUE(got->IsEmpty()) << c.what << ": expected no surface, got " << got->GetSurfaceWidth()
                                    << " x " << got->GetSurfaceHeight();
        EXPECT_EQ(c.line, log.Text()) << c.what;
        Gfx::FreeImage(got);
    }
    // Checked after all the cases, so that neither the failed loads nor the later copies may have
    // left an entry.
    for (const std::string& file : {sheetFile, alphaFile})
        EXPECT_FALSE(CTextureManager::GetSingletonPtr()->Exists(file))
            << file << ": expected it unregistered";
    Gfx::FreeImage(plain);
}

// The states' names become part of the test names, where gtest accepts only letters, digits and
// underscores and no name twice.
INSTANTIATE_TEST_SUITE_P(States, GfxWithoutScreen, ::testing::ValuesIn(kNoScreens),
                         [](const ::testing::TestParamInfo<NoScreen>& info)
                         { return std::string(info.param.name); });

TEST_F(GfxTest, PathsThatAreNotFilesAndPicturesThatFailTheCheckLoadAsAMissingPictureWithTheirReason)
{
    // The files below have relative names, so the scratch directory comes first and stays until
    // the last load.
    ScratchDir dir;
    // Opening a pipe for reading waits until someone writes to it, so this file has to be refused
    // by its kind before an ordinary open.
    ASSERT_EQ(0, mkfifo("pipe.png", 0600));
    mkdir("folder.png", 0755);
    WriteFile("small.gif", kSmallGif);
    WriteFile("cut.gif", kSmallGif.substr(0, 38));
    WriteFile("x.xpm", "/* XPM */\nstatic char* x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n");
    WriteFile("endless.gif", WithoutItsEnd(CodedGif(1, 1, 2, Repeated(4, 680 * 2))));
    // An XCF of 3 x 2 and no layers or channels, which SDL_image loads whole and reads on for ever when cut.
    const std::string xcf = std::string("gimp xcf file\0\0\0\0\x03\0\0\0\x02", 22) + std::string(20, '\0');
    // 42 bytes: 14 of signature, 4 each of width and height, then 20 zeros for the image type (4),
    // the end property (8) and the ends of the empty layer and channel lists (4 each).
    WriteFile("whole.xcf", xcf);
    // The height starts at byte 14 + 4 = 18 and loses two of its four bytes. The file is named as
    // a PNG, yet the reason speaks of an XCF: the content decides, not the extension.
    WriteFile("cut-xcf.png", xcf.substr(0, 20));
    // A BMP cut after its file size (16383): SDL_image takes the stale size for the info header's fields
    // and makes a surface of 16383 x 16383.
    WriteFile("cut.bmp", std::string("BM\xff\x3f\0\0\0\0\0\0", 10));
    // A PCX SDL_image fails on with its own reason.
    std::string pcx = PcxHeader(0, 0, 3, 2);
    // A header with no pixel data after it. It passes the picture check, so the reason logged is
    // the library's own, marked by "SDL_image: ".
    WriteFile("short.pcx", pcx);
    const struct
    {
        const char* file;
        // Looked for within the logged reason, so it may be just a part of it.
        const char* reason;
    } refused[] = {
        {"pipe.png", "not a regular file"},
        {"folder.png", "not a regular file"},
        {"cut.gif", "GIF whose LZW data SDL_image's reader cannot finish"},
        {"endless.gif", "GIF whose LZW data SDL_image's reader cannot finish"},
        {"cut-xcf.png", "XCF: the canvas at byte 18 runs past the end of the file"},
        {"cut.bmp", "BMP cut before its info header's size"},
        {"short.pcx", "SDL_image: file truncated"},
    };
    for (const auto& r : refused)
    {
        CLogRecorder log;
        EXPECT_EQ(GetNullPixel(), Gfx::LoadImage(r.file, kDefaultColorKey)) << r.file;
        const std::string text = log.Text();
        const std::string line = std::string("CGfxFactorySDL::LoadImage() - Couldn't load image file: ") +
                                 r.file + "|CGfxFactorySDL::LoadImage() - Why: ";
        // Only the start is compared here. The reason is then searched for past that start, so
        // that a file's name cannot match in its place.
        EXPECT_EQ(line, text.substr(0, line.size())) << r.file;
        EXPECT_NE(std::string::npos, text.find(r.reason, line.size())) << r.file << ": " << text;
        EXPECT_EQ(2u, log.levels.size()) << r.file << ": " << text;
    }
    // The same kinds of file left whole must load silently, which shows that the refusals above
    // come from the cuts. The XCF has no layers, so only its width is checked and not a pixel.
    for (const char* file : {"small.gif", "x.xpm", "whole.xcf"})
    {
        CLogRecorder log;
        IPixel* picture = Gfx::LoadImage(file, kDefaultColorKey);
        EXPECT_EQ("", log.Text()) << file;
        EXPECT_EQ(std::string(file) == "whole.xcf" ? 3 : 1, picture->GetWidth()) << file;
        if (std::string(file) != "whole.xcf")
        {
            EXPECT_EQ(ColorText(Color(255, 0, 0, 255)), ColorText(picture->GetPixel(0, 0))) << file;
        }
        Gfx::FreeImage(picture);
    }
}

// Memory that runs out while a picture loads refuses it with that reason, and the program goes on: here a
// BMP of 72 MiB, in a child whose address space has 16 MiB to spare (and whose malloc arenas of other
// threads, 64 MiB at most, cannot hold its bytes).
TEST_F(GfxTest, APictureMemoryCannotBeFoundForIsRefusedWithThatReasonAndTheProgramGoesOn)
{
    if (!kAddressLimitWorks)
        GTEST_SKIP() << "the sanitizers' build cannot run under a limit of its address space";
    ScratchDir dir;
    // 4096 * 4608 pixels of 4 bytes are 75497472 bytes, exactly 72 MiB, which still fits an int.
    const int w = 4096, h = 4608;
    WriteLargeFile("large.bmp", odd::Bmp(w, h, 32, 0, ""), std::size_t(4 * w * h), '\x40');
    // The limit holds for a whole process, so it is set in a child and the test's own process
    // keeps its memory.
    TimedChild child(
        []
        {
            // A limit that could not be set returns a text of its own, which fails the comparison
            // below and cannot pass for a refusal.
            if (!LimitAddressSpace(16u << 20))
                return std::string("no limit");
            // The log is recorded inside the child and returned with its result, since the parent
            // does not see what the child logs.
            CLogRecorder log;
            IPixel* picture = Gfx::LoadImage("large.bmp", kDefaultColorKey);
            const bool refused = picture == GetNullPixel();
            Gfx::FreeImage(picture);
            return (refused ? "refused|" : "loaded|") + log.Text();
        },
        20);
    const ChildResult result = child.Finish();
    ASSERT_TRUE(result.finished) << result.text;
    EXPECT_EQ(
        "refused|CGfxFactorySDL::LoadImage() - Couldn't load image file: large.bmp|"
        "CGfxFactorySDL::LoadImage() - Why: out of memory for the file's bytes, their repair or their check|",
        result.text);
    // Unlimited, it loads.
    IPixel* picture = Gfx::LoadImage("large.bmp", kDefaultColorKey);
    // The same file loads in the parent, so it is a good picture and the child refused it for want
    // of memory alone.
    EXPECT_EQ(w, picture->GetWidth());
    Gfx::FreeImage(picture);
}

// Each odd picture is refused as a missing picture, with its reason; the next load goes on.
TEST_F(GfxTest, PicturesThatCrashReadPastTheirDataOrBalloonLoadAsAMissingPictureWithTheirReason)
{
    ScratchDir dir;
    // Loaded again after each odd picture: its red pixel shows that the refusal left the loader in
    // working order.
    WriteFile("small.gif", kSmallGif);
    for (const OddPicture& odd : OddPictures())
    {
        WriteFile(odd.name, odd.bytes);
        CLogRecorder log;
        EXPECT_EQ(GetNullPixel(), Gfx::LoadImage(odd.name, kDefaultColorKey)) << odd.what;
        EXPECT_FALSE(CTextureManager::GetSingletonPtr()->Exists(odd.name)) << odd.what;
        // Taken before the GIF is loaded, so that the text holds the odd picture's lines only.
        const std::string text = log.Text();
        const std::string line = std::string("CGfxFactorySDL::LoadImage() - Couldn't load image file: ") +
                                 odd.name + "|CGfxFactorySDL::LoadImage() - Why: ";
        EXPECT_EQ(line, text.substr(0, line.size())) << odd.what;
        EXPECT_NE(std::string::npos, text.find(odd.reason, line.size())) << odd.what << ": " << text;
        IPixel* gif = Gfx::LoadImage("small.gif", kDefaultColorKey);
        EXPECT_EQ(ColorText(Color(255, 0, 0, 255)), ColorText(gif->GetPixel(0, 0))) << odd.what;
        Gfx::FreeImage(gif);
    }
}
