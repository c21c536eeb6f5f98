#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/gridtools.h"
#include "tarn/gfx/sdl/ctexturemanager.h"
#include "tarn/gfx/sdl/picturecheck.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/files.h"
#include "tests/support/giffile.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <sys/stat.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

const std::string sheetFile = TARN_GFX_FIXTURES "/sheet.png";
const std::string alphaFile = TARN_GFX_FIXTURES "/alpha.png";

} // namespace

TEST(GfxFacade, WithoutAFactoryEveryRequestYieldsTheNullImageAndWarnsOncePerCall)
{
    const std::string create = " - no GFXFactory given, cannot create graphics surface.";
    IPixel* image = GetNullPixel();
    struct Case
    {
        std::function<IPixel*()> call;
        std::string line; // "" for none
    };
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
             return Gfx::LockImage(GetNullPixel()) ? nullptr : GetNullPixel();
         },
         ""},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        EXPECT_EQ(GetNullPixel(), c.call());
        if (c.line.empty())
        {
            EXPECT_EQ("", log.Text());
            continue;
        }
        ASSERT_EQ(1u, log.lines.size()) << c.line;
        EXPECT_EQ(c.line, log.lines[0]);
        EXPECT_EQ(2, log.levels[0]);
    }
    // The screen image is the null image until set; null after clearing.
    EXPECT_EQ(GetNullPixel(), Gfx::GetScreen());
    Gfx::SetScreen(nullptr);
    EXPECT_EQ(nullptr, Gfx::GetScreen());
    EXPECT_TRUE(Gfx::GetScreenRect() == CRect());
    EXPECT_EQ(32, Gfx::GetBitsPerPixel());
    EXPECT_EQ(0u, Gfx::GetVideoFlags());
}

TEST_F(GfxTest, LoadsOfOnePictureShareOneSurfaceUntilTheLastIsFreed)
{
    CTextureManager* tm = CTextureManager::GetSingletonPtr();
    IPixel* a = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    IPixel* b = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    ASSERT_FALSE(a->IsEmpty());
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
    IPixel* c = Gfx::NewBuffer(a);
    EXPECT_EQ(shared, static_cast<CPixelSDL*>(c)->GetRawSurface());
    EXPECT_TRUE(c->GetImageRect() == CRect(32, 0, 32, 32));
    EXPECT_EQ(3, tm->GetReferenceCount(sheetFile));

    Gfx::FreeImage(a);
    Gfx::FreeImage(c);
    EXPECT_TRUE(tm->Exists(sheetFile));
    Gfx::FreeImage(b);
    EXPECT_FALSE(tm->Exists(sheetFile));

    // Loaded again afterwards, the file is read again.
    IPixel* again = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    EXPECT_EQ(1, tm->GetReferenceCount(sheetFile));
    Gfx::FreeImage(again);
}

TEST_F(GfxTest, PerPixelAlphaOfAPictureSurvivesLoading)
{
    IPixel* a = Gfx::LoadImage(alphaFile, kDefaultColorKey);
    EXPECT_EQ(ColorText(Color(255, 0, 0, 15)), ColorText(a->GetPixel(0, 5)));
    EXPECT_EQ(ColorText(Color(255, 0, 0, 255)), ColorText(a->GetPixel(15, 5)));
    Gfx::FreeImage(a);
}

TEST_F(GfxTest, AMissingPictureLogsOncePerAttemptAndIsNotRegistered)
{
    const std::string line = "CGfxFactorySDL::LoadImage() - Couldn't load image file: missing.png";
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        CLogRecorder log;
        EXPECT_EQ(GetNullPixel(), Gfx::LoadImage("missing.png", kDefaultColorKey));
        EXPECT_EQ(line + "|", log.Text());
        EXPECT_EQ(3, log.levels[0]);
    }
    EXPECT_FALSE(CTextureManager::GetSingletonPtr()->Exists("missing.png"));
    Gfx::SetImageLoadErrorsLogged(false);
    CLogRecorder log;
    EXPECT_EQ(GetNullPixel(), Gfx::LoadImage("missing.png", kDefaultColorKey));
    EXPECT_EQ("", log.Text());
    Gfx::SetImageLoadErrorsLogged(true);
}

TEST_F(GfxTest, BuffersAndCopies)
{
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
    EXPECT_EQ(SDL_MapRGB(ks->format, 255, 0, 255), ks->format->colorkey);
    EXPECT_EQ(ColorText(Color(0, 0, 0, 255)), ColorText(keyed->GetPixel(1, 1)));
    EXPECT_FALSE(CTextureManager::GetSingletonPtr()->Exists(""));

    // Copying a buffer gives a separate clone (and the manager says it does not know the surface).
    keyed->PutPixel(1, 1, Color(9, 8, 7, 255));
    CLogRecorder log;
    IPixel* copy = Gfx::NewBuffer(keyed);
    EXPECT_EQ(
        "CTextureManager::AddReference() - trying add a reference to a pointer no longer in the memory: |",
        log.Text());
    EXPECT_NE(ks, static_cast<CPixelSDL*>(copy)->GetRawSurface());
    EXPECT_EQ(ColorText(Color(9, 8, 7, 255)), ColorText(copy->GetPixel(1, 1)));
    EXPECT_EQ(GetNullPixel(), Gfx::NewBuffer(GetNullPixel()));
    EXPECT_EQ(GetNullPixel(), Gfx::NewBuffer(nullptr));

    Gfx::FreeImage(GetNullPixel());
    Gfx::FreeImage(alpha);
    Gfx::FreeImage(keyed);
    Gfx::FreeImage(copy);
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
    EXPECT_TRUE(FindContentColumns(sheet, CRect(0, 0, 4, 2), 0) == CRect(1, 0, 2, 2));
    EXPECT_TRUE(FindContentColumns(sheet, CRect(4, 0, 4, 2), 0) == CRect(7, 0, 1, 2));
    EXPECT_TRUE(FindContentColumns(sheet, CRect(3, 0, 1, 2), 0) == CRect());

    IPixel* packed = PackGridCells(sheet, CPoint(4, 2), 1);
    EXPECT_EQ(ColorText(Color(255, 0, 0, 255)), ColorText(packed->GetPixel(1, 0)));
    EXPECT_EQ(ColorText(Color(0, 255, 0, 255)), ColorText(packed->GetPixel(2, 1)));
    EXPECT_EQ(ColorText(Color(0, 0, 255, 255)), ColorText(packed->GetPixel(5, 0)));
    EXPECT_EQ(0, packed->GetPixel(7, 0).a);

    IPixel* regrid = RegridImage(sheet, CPoint(4, 2), CPoint(6, 3));
    EXPECT_EQ(12, regrid->GetWidth());
    EXPECT_EQ(3, regrid->GetHeight());
    EXPECT_EQ(ColorText(Color(0, 0, 255, 255)), ColorText(regrid->GetPixel(9, 1)));
    for (IPixel* i : {sheet, packed, regrid})
        Gfx::FreeImage(i);
}

TEST(GfxNoVideo, WithoutAVideoModeBuffersAndPicturesAreEmptyAndNothingIsRegistered)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO));
    Gfx::SetFactory(new CGfxFactorySDL);
    IPixel* buffer = Gfx::NewBuffer(4, 4);
    IPixel* keyed = Gfx::NewBuffer(4, 4, kDefaultColorKey);
    IPixel* picture = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    for (IPixel* i : {buffer, keyed, picture})
    {
        EXPECT_FALSE(i->IsNull());
        EXPECT_TRUE(i->IsEmpty());
        EXPECT_TRUE(i->Blit(buffer)); // an SDL image, so the blit "succeeds" and draws nothing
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
    ASSERT_NE(nullptr, SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE));
    IPixel* loaded = Gfx::LoadImage(sheetFile, kDefaultColorKey);
    EXPECT_FALSE(loaded->IsEmpty());
    Gfx::FreeImage(loaded);
    Gfx::ReleaseFactory();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace
{

// A 1 x 1 GIF: header, a two-colour global table, a graphic control extension, one image, the trailer.
const std::string kSmallGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                            "!\xf9\x04\x00\x00\x00\x00\x00"
                            ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                            43);

std::string WithByte(std::string bytes, size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

// The colour of index i in the pictures that Gif makes.
Color GifColor(int i)
{
    const GifRgb c = GifColour(i);
    return Color(c.r, c.g, c.b, 255);
}

// 64 x 64 colour indices of 8 bits with few repeats: their codes fill the table and clear it again.
std::vector<int> NoisyPixels()
{
    std::vector<int> pixels;
    std::uint32_t state = 12345;
    for (int i = 0; i < 64 * 64; ++i)
    {
        state = state * 1103515245u + 12345u;
        pixels.push_back(int(state >> 16) & 0xff);
    }
    return pixels;
}

std::string NoisyGif(size_t blockSize = 255)
{
    return CodedGif(64, 64, 8, Compress(8, NoisyPixels()), blockSize);
}

// n codes of the same value.
std::vector<int> Repeated(int code, int n)
{
    return std::vector<int>(n, code);
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A 128-byte PCX header, 8 bits, one plane, spanning the given corners.
std::string PcxHeader(int xmin, int ymin, int xmax, int ymax)
{
    std::string bytes(128, '\0');
    bytes[0] = 0x0a;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    const int corners[] = {xmin, ymin, xmax, ymax};
    for (int i = 0; i < 4; ++i)
    {
        bytes[4 + 2 * i] = static_cast<char>(corners[i] & 0xff);
        bytes[5 + 2 * i] = static_cast<char>((corners[i] >> 8) & 0xff);
    }
    bytes[65] = 1;
    bytes[66] = 4;
    return bytes;
}

} // namespace

TEST(PictureCheck, XpmIsRefusedAGifMustBeWholeAndAPcxOfASaneSizeOtherPicturesPass)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loadable;
    } cases[] = {
        {"a whole GIF", kSmallGif, true},
        {"a GIF without its trailer", kSmallGif.substr(0, 42), true},
        {"GIF87a", WithByte(kSmallGif, 4, '7'), true},
        {"an XPM", "/* XPM */\nstatic char* x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n", false},
        {"a GIF cut in its image data", kSmallGif.substr(0, 38), false},
        {"a GIF cut in its header", kSmallGif.substr(0, 10), false},
        {"a GIF whose global table runs past the end", WithByte(kSmallGif, 10, '\x87'), false},
        {"a sub-block running past the end", WithByte(kSmallGif, 38, '\x40'), false},
        {"an image of width 0", WithByte(kSmallGif, 32, '\0'), false},
        {"an image of 65535 x 1", WithByte(WithByte(kSmallGif, 32, '\xff'), 33, '\xff'), false},
        {"an LZW code size of 12", WithByte(kSmallGif, 37, '\x0c'), false},
        {"an unknown block", WithByte(kSmallGif, 19, '\x07'), false},
        {"no image before the end", kSmallGif.substr(0, 27), false},
        {"a graphic control extension without its block",
         kSmallGif.substr(0, 19) + "!\xf9" + kSmallGif.substr(26), false},
        {"a PCX of 4 x 3", PcxHeader(0, 0, 3, 2), true},
        {"a PCX of a negative width", PcxHeader(256, 0, 3, 2), false},
        {"a PCX of a negative height", PcxHeader(0, 32, 3, 2), false},
        {"a PCX cut in its header", PcxHeader(0, 0, 3, 2).substr(0, 100), false},
        {"a PNG", std::string("\x89PNG\r\n\x1a\n", 8), true},
        {"GIF of another version goes to the other readers", "GIF90a", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.loadable, IsLoadablePicture(c.bytes)) << c.what;
}

TEST(PictureCheck, AGifsLzwDataMustReachItsEndCodeWithinItsPixelsAsSdlImageReadsIt)
{
    // Code size 2: colours 0 to 3, clear code 4, end code 5, the table's first free entry 6.
    const std::vector<int> threeByTwo = Compress(2, {0, 0, 0, 1, 1, 1});
    const std::vector<int> cutThreeByTwo(threeByTwo.begin(), threeByTwo.end() - 1);
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loadable;
    } cases[] = {
        // Codes 6 and 8, each the next free entry when read.
        {"a 3 x 2 picture", CodedGif(3, 2, 2, threeByTwo), true},
        {"a 64 x 64 picture whose codes fill the table", NoisyGif(), true},
        {"the same in sub-blocks of 2 bytes", NoisyGif(2), true},
        {"three clear codes before the picture", CodedGif(1, 1, 2, {4, 4, 4, 0, 5}), true},
        {"4000 pixels beyond the picture's one",
         CodedGif(1, 1, 2, std::vector<int>{4} + Repeated(0, 4001) + std::vector<int>{5}), true},
        {"a code above the next free entry", CodedGif(3, 1, 2, {4, 0, 7, 5}), false},
        {"a code above the next free entry in a later image",
         Gif(3, 1, 2,
             GifImage(3, 1, 2, PackCodes(2, {4, 0, 6, 5})) + GifImage(3, 1, 2, PackCodes(2, {4, 0, 7, 5}))),
         false},
        {"a first code that is no colour", CodedGif(3, 1, 2, {4, 6, 5}), false},
        {"two clear codes after the first colour", CodedGif(3, 1, 2, {4, 0, 4, 4, 0, 5}), false},
        {"endless clear codes", CodedGif(1, 1, 2, Repeated(4, 3000)), false},
        {"5000 clear codes before the picture", CodedGif(1, 1, 2, Repeated(4, 5000) + std::vector<int>{0, 5}),
         false},
        {"endless pixels", CodedGif(1, 1, 2, std::vector<int>{4} + Repeated(0, 5000) + std::vector<int>{5}),
         false},
        {"a stream cut before its end code", CodedGif(3, 2, 2, cutThreeByTwo), false},
        {"no stream", CodedGif(1, 1, 2, {}), false},
        // 9-bit codes: SDL_image would take the rest of a code from an earlier sub-block.
        {"sub-blocks of 1 byte", NoisyGif(1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.loadable, IsLoadablePicture(c.bytes))
            << c.what << ": expected " << (c.loadable ? "loadable" : "refused") << ", got "
            << (c.loadable ? "refused" : "loadable");
}

TEST_F(GfxTest, PathsThatAreNotFilesAndPicturesThatFailTheCheckLoadAsAMissingPicture)
{
    ScratchDir dir;
    ASSERT_EQ(0, mkfifo("pipe.png", 0600));
    mkdir("folder.png", 0755);
    WriteFile("small.gif", kSmallGif);
    WriteFile("cut.gif", kSmallGif.substr(0, 38));
    WriteFile("x.xpm", "/* XPM */\nstatic char* x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n");
    WriteFile("endless.gif", CodedGif(1, 1, 2, Repeated(4, 3000)));
    // An XCF of 3 x 2 and no layers, which SDL_image loads whole and reads on for ever when cut.
    const std::string xcf = std::string("gimp xcf file\0\0\0\0\x03\0\0\0\x02", 22) + std::string(16, '\0');
    WriteFile("whole.xcf", xcf);
    WriteFile("cut-xcf.png", xcf.substr(0, 20));
    for (const char* file :
         {"pipe.png", "folder.png", "cut.gif", "x.xpm", "endless.gif", "whole.xcf", "cut-xcf.png"})
    {
        CLogRecorder log;
        EXPECT_EQ(GetNullPixel(), Gfx::LoadImage(file, kDefaultColorKey)) << file;
        EXPECT_EQ(std::string("CGfxFactorySDL::LoadImage() - Couldn't load image file: ") + file + "|",
                  log.Text());
    }
    IPixel* gif = Gfx::LoadImage("small.gif", kDefaultColorKey);
    EXPECT_EQ(1, gif->GetWidth());
    EXPECT_EQ(ColorText(Color(255, 0, 0, 255)), ColorText(gif->GetPixel(0, 0)));
    Gfx::FreeImage(gif);
}

TEST_F(GfxTest, AGifWhoseCodesFillTheTableLoadsPixelForPixel)
{
    ScratchDir dir;
    WriteFile("noisy.gif", NoisyGif());
    IPixel* gif = Gfx::LoadImage("noisy.gif", kDefaultColorKey);
    ASSERT_EQ(64, gif->GetWidth());
    ASSERT_EQ(64, gif->GetHeight());
    const std::vector<int> pixels = NoisyPixels();
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (ColorText(GifColor(pixels[y * 64 + x])) != ColorText(gif->GetPixel(x, y)) && ++wrong <= 3)
                ADD_FAILURE() << "(" << x << ", " << y << "): expected "
                              << ColorText(GifColor(pixels[y * 64 + x])) << ", got "
                              << ColorText(gif->GetPixel(x, y));
    EXPECT_EQ(0, wrong);
    Gfx::FreeImage(gif);
}
