#include "tarn/gfx/sdl/loadedsurface.h"
#include "tarn/gfx/sdl/picture/picturerefusal.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/pngfile.h"
#include "tests/support/childrun.h"
#include "tests/support/files.h"
#include "tests/support/libraryprobe.h"
#include "tests/support/logrecorder.h"
#include "tests/support/oddpictures.h"
#include "tests/support/scratch.h"
#include "tests/support/sdloutcome.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

std::string Chunk(const char* kind, const std::string& data)
{
    std::string out;
    png::Chunk(out, kind, data);
    return out;
}

std::string Be32(std::uint32_t value)
{
    std::string out;
    png::Put32(out, value);
    return out;
}

// A 3 x 2 RGBA picture: the signature and IHDR (33 bytes), one IDAT, IEND (the last 12 bytes).
const std::string kPlain = PngBytes(3, 2,
                                    [](int x, int y) {
                                        return Rgba{std::uint8_t(80 * x), std::uint8_t(120 * y), 200, 255};
                                    });
const std::size_t kIhdrEnd = 33;

// The chunks an image editor writes before the image data: gamma, chromaticities, background, time.
const std::string kGama = Chunk("gAMA", Be32(45455));
const std::string kChrm = Chunk("cHRM", Be32(31270) + Be32(32900) + Be32(64000) + Be32(33000) + Be32(30000) +
                                            Be32(60000) + Be32(15000) + Be32(6000));
const std::string kBkgd = Chunk("bKGD", std::string("\0\xff\0\xff\0\xff", 6));
const std::string kTime = Chunk("tIME", std::string("\x07\xe4\x01\x02\x03\x04\x05", 7));
const std::string kEditorChunks = kGama + kChrm + kBkgd + kTime;
// And after it: text.
const std::string kText = Chunk("tEXt", std::string("date:create\0002020-01-02T03:04:05+00:00", 37));

// kPlain with chunks between IHDR and IDAT and between IDAT and IEND.
std::string Png(const std::string& before, const std::string& after = "")
{
    return kPlain.substr(0, kIhdrEnd) + before + kPlain.substr(kIhdrEnd, kPlain.size() - 12 - kIhdrEnd) +
           after + kPlain.substr(kPlain.size() - 12);
}

// Where the chunk of that type starts (its length field).
std::size_t ChunkAt(const std::string& png, const char* kind)
{
    return png.find(kind) - 4;
}

// The file up to `offset` bytes past the start of its chunk of that type.
std::string CutInChunk(const std::string& png, const char* kind, std::size_t offset)
{
    return png.substr(0, ChunkAt(png, kind) + offset);
}

// A palette picture of 3 x 2: a PLTE of 4 colours and their transparency (tRNS) before the image data.
std::string PalettePng()
{
    const std::string rows("\0\0\1\2\0\1\2\3", 8);
    return kPlain.substr(0, 8) + Chunk("IHDR", Be32(3) + Be32(2) + std::string("\x08\x03\0\0\0", 5)) +
           Chunk("PLTE", std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12)) +
           Chunk("tRNS", std::string("\xff\x80", 2)) + Chunk("IDAT", png::StoredZlib(rows)) +
           Chunk("IEND", "");
}

// Where the chunk of that type ends (after its CRC).
std::size_t ChunkEnd(const std::string& png, const char* kind)
{
    const std::size_t at = ChunkAt(png, kind);
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i)
        length = length << 8 | std::uint8_t(png[at + i]);
    return at + 12 + length;
}

// A load ends within this much processor time; one that has not ended hangs (it reads the same bytes
// for ever).
const unsigned kLoadSeconds = 5;

} // namespace

TEST(PictureCheck, APngIsRefusedWhereACutChunkBeforeItsImageDataHangsSdlImage)
{
    const std::string editor = Png(kEditorChunks, kText + kText);
    const std::string split = []
    {
        // The image data in three IDAT chunks, the zlib stream's check value alone in the last.
        const std::size_t idat = kIhdrEnd;
        const std::string z = kPlain.substr(idat + 8, kPlain.size() - 12 - idat - 12);
        return kPlain.substr(0, idat) + Chunk("IDAT", z.substr(0, 10)) +
               Chunk("IDAT", z.substr(10, z.size() - 14)) + Chunk("IDAT", z.substr(z.size() - 4)) +
               kPlain.substr(kPlain.size() - 12);
    }();
    const std::string textBefore = Png(kText + kText);
    const std::string palette = PalettePng();
    const std::string privateBefore = Png(Chunk("prVt", std::string(40, 'x')));
    const std::string iccp =
        Png(Chunk("iCCP", std::string("profile\0\0", 9) + png::StoredZlib(std::string(200, '\0'))));
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loadable;
        Sdl sdl;
    } cases[] = {
        // Whole files, and cuts after the image data, which libpng never reads.
        {"IHDR, IDAT, IEND", kPlain, true, Sdl::Loads},
        {"an editor's chunks before and after the image data", editor, true, Sdl::Loads},
        {"the same cut in the text after the image data", CutInChunk(editor, "tEXt", 20), true, Sdl::Loads},
        {"the same cut in a chunk's length after the image data", CutInChunk(editor, "tEXt", 2), true,
         Sdl::Loads},
        {"the same cut in IEND", editor.substr(0, editor.size() - 3), true, Sdl::Loads},
        {"no IEND", editor.substr(0, editor.size() - 12), true, Sdl::Loads},
        {"text before the image data", textBefore, true, Sdl::Loads},
        {"a palette and its transparency", palette, true, Sdl::Loads},
        {"a private chunk before the image data", privateBefore, true, Sdl::Loads},
        {"an ICC profile before the image data", iccp, true, Sdl::Loads},
        {"the image data in three IDAT chunks", split, true, Sdl::Loads},

        // What SDL_image fails on: a cut signature, IHDR or image data, and cuts before the image data
        // that end in a failure (refused all the same: with no image data, nothing can load).
        {"a signature alone", kPlain.substr(0, 8), false, Sdl::Fails},
        {"a cut signature", kPlain.substr(0, 6), false, Sdl::Fails},
        {"a cut IHDR", kPlain.substr(0, 20), false, Sdl::Fails},
        {"a cut in the IDAT's type", CutInChunk(editor, "IDAT", 6), false, Sdl::Fails},
        {"a cut in the image data", CutInChunk(editor, "IDAT", 30), true, Sdl::Fails},
        {"a cut in the IDAT's CRC", editor.substr(0, ChunkEnd(editor, "IDAT") - 2), true, Sdl::Fails},
        {"a cut in the second of three IDAT chunks", CutInChunk(split, "IDAT", 22 + 8 + 3), true, Sdl::Fails},
        {"a cut in the last IDAT's CRC", split.substr(0, split.size() - 12 - 2), true, Sdl::Fails},
        {"gAMA cut after a byte of its data", CutInChunk(editor, "gAMA", 9), false, Sdl::Fails},
        {"gAMA cut in its length", CutInChunk(editor, "gAMA", 2), false, Sdl::Fails},
        {"a cut palette", CutInChunk(palette, "PLTE", 12), false, Sdl::Fails},
        {"a private chunk cut in its data", CutInChunk(privateBefore, "prVt", 20), false, Sdl::Fails},
        {"an ICC profile cut in its data", CutInChunk(iccp, "iCCP", 14), false, Sdl::Fails},
        {"a length that runs past the file", Png(Be32(100000) + "prVt" + std::string(10, 'x')), false,
         Sdl::Fails},

        // What hangs SDL_image: an ancillary chunk before the image data cut by the end of the file.
        {"gAMA cut after its type", CutInChunk(editor, "gAMA", 8), false, Sdl::Stuck},
        {"cHRM cut in its data", CutInChunk(editor, "cHRM", 20), false, Sdl::Stuck},
        {"cHRM cut in its CRC", CutInChunk(editor, "cHRM", 8 + 32 + 2), false, Sdl::Stuck},
        {"bKGD cut in its length, after a whole cHRM", CutInChunk(editor, "bKGD", 2), false, Sdl::Stuck},
        {"tIME cut in its data", CutInChunk(editor, "tIME", 10), false, Sdl::Stuck},
        {"text before the image data cut in its data", CutInChunk(textBefore, "tEXt", 30), false, Sdl::Stuck},
        {"a transparency chunk cut in its data", CutInChunk(palette, "tRNS", 9), false, Sdl::Stuck},
    };
    std::vector<std::function<std::string()>> bodies;
    for (const Case& c : cases)
        bodies.emplace_back(
            [&c]
            {
                SDL_Surface* loaded = IMG_LoadTyped_RW(
                    SDL_RWFromConstMem(c.bytes.data(), int(c.bytes.size())), 1, const_cast<char*>("PNG"));
                return std::string(loaded ? "loads" : "fails");
            });
    const std::vector<ChildResult> loads = RunChildren(bodies, kProbeChildren, kLoadSeconds);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        EXPECT_EQ(c.loadable, IsLoadablePicture(c.bytes))
            << c.what << ": expected " << (c.loadable ? "loadable" : "refused") << ", got "
            << (c.loadable ? "refused" : "loadable");
        const ChildResult& load = loads[i];
        EXPECT_TRUE(Agrees(c.sdl, Seen(load))) << c.what << ": expected SDL_image " << Name(c.sdl) << ", got "
                                               << Name(Seen(load)) << " " << load.text;
    }
}

TEST_F(GfxTest, APngCutBeforeItsImageDataLoadsAsAMissingPictureAndOneCutAfterItLoads)
{
    ScratchDir dir;
    const std::string editor = Png(kEditorChunks, kText);
    WriteFile("cut.png", CutInChunk(editor, "cHRM", 20));
    WriteFile("whole-pixels.png", CutInChunk(editor, "tEXt", 20));
    CLogRecorder log;
    EXPECT_EQ(GetNullPixel(), Gfx::LoadImage("cut.png", kDefaultColorKey));
    EXPECT_EQ(
        "CGfxFactorySDL::LoadImage() - Couldn't load image file: cut.png|"
        "CGfxFactorySDL::LoadImage() - Why: PNG chunk at byte 49 of 32 bytes runs past the end of the file "
        "before the image data|",
        log.Text());
    IPixel* picture = Gfx::LoadImage("whole-pixels.png", kDefaultColorKey);
    ASSERT_EQ(3, picture->GetWidth());
    EXPECT_EQ(2, picture->GetHeight());
    EXPECT_EQ(ColorText(Color(160, 120, 200, 255)), ColorText(picture->GetPixel(2, 1)));
    Gfx::FreeImage(picture);
}

namespace
{

std::string Be(std::uint32_t value, int n)
{
    return BigEndian(value, n);
}

// An XCF of w x h of one layer of one level of one tile, with the header's image type, compression
// and colour map (a count, or none when negative), the hierarchy's bytes a pixel, the level's size and
// the tile's bytes as given (by default w x h pixels of bpp bytes, or one run a channel).
struct XcfLayout
{
    std::uint32_t w = 3, h = 2;
    std::uint32_t type = 0;
    std::uint8_t compression = 0;
    int colours = -1;
    std::uint32_t bpp = 3;
    std::uint32_t levelW = 3, levelH = 2;
    std::string tile;
    std::string props; // more header properties
    bool defaultTile = true;
};

std::string Xcf(const XcfLayout& x)
{
    std::string props = Be(17, 4) + Be(1, 4) + std::string(1, char(x.compression));
    if (x.colours >= 0)
        props += Be(1, 4) + Be(4 + 3 * x.colours, 4) + Be(x.colours, 4) + std::string(3 * x.colours, '\x70');
    props += x.props + Be(0, 4) + Be(0, 4);
    const std::string header =
        std::string("gimp xcf file\0", 14) + Be(x.w, 4) + Be(x.h, 4) + Be(x.type, 4) + props;
    const std::uint32_t layer = std::uint32_t(header.size() + 12);
    const std::string layerBytes = Be(x.w, 4) + Be(x.h, 4) + Be(0, 4) + Be(2, 4) + std::string("L\0", 2) +
                                   Be(8, 4) + Be(4, 4) + Be(1, 4) + Be(15, 4) + Be(8, 4) + Be(0, 4) +
                                   Be(0, 4) + Be(0, 4) + Be(0, 4);
    const std::uint32_t hierarchy = layer + std::uint32_t(layerBytes.size()) + 8;
    const std::uint32_t level = hierarchy + 20;
    const std::uint32_t tileAt = level + 16;
    std::string tile = x.tile;
    if (x.defaultTile)
    {
        const std::uint32_t pixels = x.levelW * x.levelH;
        for (std::uint32_t c = 0; c < x.bpp; ++c)
            tile += x.compression == 1 ? std::string(1, char(pixels - 1)) + char(0x20 + c)
                                       : std::string(pixels, char(0x20 + c));
        if (x.compression == 0)
        {
            // Pixel-interleaved: channel c of each pixel.
            tile.clear();
            for (std::uint32_t p = 0; p < pixels; ++p)
                for (std::uint32_t c = 0; c < x.bpp; ++c)
                    tile += char(0x20 + c);
        }
    }
    return header + Be(layer, 4) + Be(0, 4) + Be(0, 4) + layerBytes + Be(hierarchy, 4) + Be(0, 4) +
           Be(x.levelW, 4) + Be(x.levelH, 4) + Be(x.bpp, 4) + Be(level, 4) + Be(0, 4) + Be(x.levelW, 4) +
           Be(x.levelH, 4) + Be(tileAt, 4) + Be(0, 4) + tile;
}

XcfLayout With(std::function<void(XcfLayout&)> change)
{
    XcfLayout x;
    change(x);
    return x;
}

// Whether SDL_image loads the bytes, and the picture's pixels as the engine loads them equal its own.
void ExpectLoadsAsSdlImageLoadsIt(const std::string& what, const std::string& bytes, const char* type)
{
    SDL_Surface* own =
        IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, const_cast<char*>(type));
    ASSERT_TRUE(own) << what << ": " << IMG_GetError();
    ScratchDir dir;
    const std::string file = std::string("picture.") + type;
    WriteFile(file, bytes);
    CLogRecorder log;
    IPixel* picture = Gfx::LoadImage(file, kDefaultColorKey);
    EXPECT_EQ("", log.Text()) << what;
    EXPECT_EQ(own->w, picture->GetWidth()) << what;
    EXPECT_EQ(own->h, picture->GetHeight()) << what;
    for (int y = 0; y < std::min(own->h, picture->GetHeight()); ++y)
        for (int x = 0; x < std::min(own->w, picture->GetWidth()); ++x)
        {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            const Uint8* at =
                static_cast<const Uint8*>(own->pixels) + y * own->pitch + x * own->format->BytesPerPixel;
            Uint32 pixel = 0;
            std::memcpy(&pixel, at, own->format->BytesPerPixel);
            SDL_GetRGBA(pixel, own->format, &r, &g, &b, &a);
            const Color got = picture->GetPixel(x, y);
            // A pixel of the colour key is transparent, whatever its colour.
            if (own->flags & SDL_SRCCOLORKEY && pixel == own->format->colorkey)
                EXPECT_EQ(0, got.a) << what << " at " << x << ", " << y;
            else
                EXPECT_EQ(ColorText(Color(r, g, b, a)), ColorText(got)) << what << " at " << x << ", " << y;
        }
    Gfx::FreeImage(picture);
    SDL_FreeSurface(own);
}

// A layout the check refuses with its reason, or one that loads as SDL_image loads it.
struct LayoutCase
{
    const char* what;
    std::string bytes;
    const char* reason; // "" where it loads
};

template <std::size_t N>
void ExpectEachRefusedWithItsReasonOrLoadedAsSdlImageLoadsIt(const LayoutCase (&cases)[N], const char* type)
{
    for (const LayoutCase& c : cases)
    {
        const std::string why = PictureContentRefusal(c.bytes);
        if (*c.reason)
            EXPECT_NE(std::string::npos, why.find(c.reason)) << c.what << ": " << why;
        else
        {
            EXPECT_EQ("", why) << c.what;
            ExpectLoadsAsSdlImageLoadsIt(c.what, c.bytes, type);
        }
    }
}

} // namespace

TEST_F(GfxTest, AnXpmIsRefusedOnlyWhereItsStringsFallShortOfWhatItsValuesDeclare)
{
    const std::string colours = "\"a c #ff0000\",\n\"b c None\",\n";
    auto xpm = [](const std::string& values, const std::string& rest)
    { return "/* XPM */\nstatic char* x[] = {\n\"" + values + "\",\n" + rest + "};\n"; };
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "\"" + std::string(1, char('A' + i % 50)) + char('A' + i / 50) + " c #0000" +
                "0123456789abcdef"[i % 16] + "0\",\n";
    const LayoutCase cases[] = {
        {"3 x 2 of 1 character a pixel", odd::Xpm(3, 2, {"aba", "bab"}), ""},
        {"2 characters a pixel",
         xpm("2 2 2 2", "\"aa c #00ff00\",\n\"bb c #0000ff\",\n\"aabb\",\n\"bbaa\",\n"), ""},
        {"300 colours (a 32-bit surface)", xpm("2 1 300 2", many + "\"AAAB\",\n"), ""},
        {"a character no colour has, 2 a pixel", xpm("2 1 2 2", "\"aa c red\",\n\"bb c blue\",\n\"aazz\",\n"),
         ""},
        {"a hot spot after the values", xpm("3 1 2 1 1 0", colours + "\"aba\",\n"), ""},
        {"a row missing", odd::Xpm(3, 3, {"aba", "bab"}), "declaring 3 rows holds 2"},
        {"the last row cut by the end of the file", "/* XPM */\n\"3 1 2 1\"" + colours + "\"ab",
         "row 1 is cut"},
        {"a character no colour has, 1 a pixel", odd::Xpm(3, 1, {"abz"}), "holds 'z', no colour's character"},
        {"a row's closing quote where a pixel should be, 1 a pixel", odd::Xpm(3, 2, {"ab", "aba"}),
         "row 1 holds '\"', no colour's character"},
        {"a colour line as short as its characters a pixel",
         xpm("2 1 2 2", "\"aa\",\n\"bb c red\",\n\"aabb\",\n"), "colour line 1 of 2 characters"},
        {"a width past an int", xpm("4294967297 1 2 1", colours + "\"a\",\n"), "width of 4294967297"},
        {"a width past the widest surface",
         xpm("16384 1 2 1", colours + "\"" + std::string(16384, 'a') + "\",\n"), "a width of 16384"},
    };
    ExpectEachRefusedWithItsReasonOrLoadedAsSdlImageLoadsIt(cases, "xpm");
    // What SDL_image fails on by itself passes to it, and its reason is logged: a colour it cannot parse
    // ends its read before the row that is missing.
    ScratchDir dir;
    WriteFile("bad.xpm", xpm("3 2 2 1", "\"a c #ff0000\",\n\"b c red s x\",\n\"aba\",\n"));
    CLogRecorder log;
    EXPECT_EQ(GetNullPixel(), Gfx::LoadImage("bad.xpm", kDefaultColorKey));
    EXPECT_EQ("CGfxFactorySDL::LoadImage() - Couldn't load image file: bad.xpm|"
              "CGfxFactorySDL::LoadImage() - Why: SDL_image: colour parse error|",
              log.Text());
}

TEST_F(GfxTest, AnXcfIsRefusedOnlyWhereItsReaderWouldReadOrWritePastWhatItHas)
{
    const LayoutCase cases[] = {
        {"3 x 2 RGB", Xcf(XcfLayout()), ""},
        {"RGBA", Xcf(With([](XcfLayout& x) { x.bpp = 4; })), ""},
        {"run-length RGB", Xcf(With([](XcfLayout& x) { x.compression = 1; })), ""},
        {"grey", Xcf(With([](XcfLayout& x) { x.type = 1, x.bpp = 1; })), ""},
        {"indexed of 256 colours", Xcf(With([](XcfLayout& x) { x.type = 2, x.bpp = 1, x.colours = 256; })),
         ""},
        {"a level smaller than the canvas", Xcf(With([](XcfLayout& x) { x.w = 5, x.h = 4; })), ""},
        {"5 bytes a pixel, which the reader does not draw", Xcf(With([](XcfLayout& x) { x.bpp = 5; })), ""},
        {"the layer past the end of the file", odd::Xcf(100000), "a layer at byte"},
        // Debian's reader checks these (measured under valgrind).
        {"a level wider than the canvas", Xcf(With([](XcfLayout& x) { x.levelW = 200; })), ""},
        {"indexed without a colour map", Xcf(With([](XcfLayout& x) { x.type = 2, x.bpp = 1; })),
         "pixel of colour 32 in an indexed picture of 0 colours"},
        {"indexed, a pixel past the colour map",
         Xcf(With([](XcfLayout& x) { x.type = 2, x.bpp = 1, x.colours = 16; })), "of 16 colours"},
        {"a run past the tile's pixels",
         Xcf(With(
             [](XcfLayout& x)
             {
                 x.compression = 1, x.defaultTile = false;
                 // 127: a run whose length (0x2005) follows.
                 x.tile = std::string("\x7f\x20\x05\x21", 4);
             })),
         ""},
        {"a run-length tile cut by the end of the file",
         Xcf(With([](XcfLayout& x) { x.compression = 1, x.defaultTile = false, x.tile = "\x05"; })),
         "ends before its pixels"},
        {"a tile shorter than its pixels",
         Xcf(With([](XcfLayout& x) { x.defaultTile = false, x.tile = "abc"; })),
         "runs past the end of the file"},
        {"a colour property of 100 bytes",
         Xcf(With([](XcfLayout& x) { x.props = Be(16, 4) + Be(100, 4) + std::string(100, '\0'); })), ""},
        // The reader reads 24 bytes of a colour or compression property and the rest as the next
        // property, here one whose length leads past the end of the file.
        {"a colour property of 40 bytes, its last 16 a property leading past the end",
         Xcf(With(
             [](XcfLayout& x)
             {
                 x.props = Be(16, 4) + Be(40, 4) + std::string(24, '\0') + Be(99, 4) + Be(0x100000, 4) +
                           std::string(8, '\0');
             })),
         "a property at byte"},
        {"a property whose length leads back to itself",
         Xcf(With([](XcfLayout& x) { x.props = Be(99, 4) + Be(0xfffffff8u, 4); })), "steps"},
    };
    ExpectEachRefusedWithItsReasonOrLoadedAsSdlImageLoadsIt(cases, "xcf");
}

// Surfaces SDL's conversion cannot take: each is refused before any SDL call on it.
TEST(PictureCheck, ASurfaceIsConvertedOnlyWithALayoutSdlCanConvert)
{
    struct Case
    {
        const char* what;
        int depth;
        int w;
        bool palette;
        int colours;
        const char* reason; // "" where it passes
    } cases[] = {
        {"32 bits", 32, 4, false, 0, ""},
        {"24 bits", 24, 4, false, 0, ""},
        {"16 bits", 16, 4, false, 0, ""},
        {"8 bits of 256 colours", 8, 4, true, 256, ""},
        {"8 bits of 2 colours, the pixels below 2", 8, 4, true, 2, ""},
        // SDL's conversion takes a pixel past the palette's colours (measured under valgrind).
        {"8 bits of 1 colour, a pixel of colour 1", 8, 4, true, 1, ""},
        {"bit count 2049: 1 bit in 1 byte, no palette", 2049, 4, false, 0, "has no palette"},
        {"bit count 48: 6 bytes a pixel", 48, 4, false, 0, "SDL cannot convert that layout"},
        {"bit count 0", 0, 4, true, 0, "0 bits and 0 bytes a pixel"},
    };
    for (const Case& c : cases)
    {
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, c.w, 2, c.depth, 0, 0, 0, 0);
        ASSERT_TRUE(surface) << c.what;
        if (surface->format->palette && !c.palette)
        {
            SDL_FreeSurface(surface);
            FAIL() << c.what << ": SDL gave it a palette";
        }
        if (c.palette && c.colours > 0)
        {
            surface->format->palette->ncolors = c.colours;
            static_cast<Uint8*>(surface->pixels)[1] = 1;
        }
        const std::string why = LoadedSurfaceRefusal(surface);
        if (*c.reason)
            EXPECT_NE(std::string::npos, why.find(c.reason)) << c.what << ": " << why;
        else
            EXPECT_EQ("", why) << c.what;
        SDL_FreeSurface(surface);
    }
}

TEST_F(GfxTest, AnLbmIsRefusedOnlyWhereItsReaderCrashesOrWalksItsChunksForEver)
{
    const auto bmhd = [](int planes)
    {
        return Be(16, 2) + Be(2, 2) + Be(0, 4) + char(planes) + std::string(3, '\0') + Be(0, 2) +
               std::string("\x01\x01", 2) + Be(16, 2) + Be(2, 2);
    };
    const auto form = [](const char* kind, const std::string& chunks)
    { return "FORM" + Be(4 + chunks.size(), 4) + kind + chunks; };
    const std::string cmap = odd::IffChunk("CMAP", std::string(36, '\x40'));
    const std::string body24 = odd::IffChunk("BODY", std::string(96, '\x55'));
    const LayoutCase cases[] = {
        {"an ILBM of 8 planes with a colour map", odd::Ilbm(2, 8, 12), ""},
        {"an ILBM of 24 planes without a colour map", odd::Ilbm(2, 24, 0), ""},
        // The reader makes an 8-bit PBM whatever its planes say.
        {"a PBM of 24 planes with a colour map",
         form("PBM ",
              odd::IffChunk("BMHD", bmhd(24)) + cmap + odd::IffChunk("BODY", std::string(32, '\x01'))),
         ""},
        // HAM: no palette is written, but a pixel's colour may come from past the map.
        {"a HAM ILBM of 24 planes with a colour map",
         form("ILBM", odd::IffChunk("BMHD", bmhd(24)) + odd::IffChunk("CAMG", Be(0x800, 4)) + cmap + body24),
         "takes colour 4194303 from its map of 256"},
        {"an ILBM of 24 planes with a colour map", odd::Ilbm(2, 24, 12), "24 planes with a colour map"},
        {"a HAM ILBM of 8 planes with a colour map",
         form("ILBM", odd::IffChunk("BMHD", bmhd(8)) + odd::IffChunk("CAMG", Be(0x800, 4)) + cmap +
                          odd::IffChunk("BODY", std::string(32, '\x55'))),
         ""},
        {"a HAM ILBM of 24 planes",
         form("ILBM", odd::IffChunk("BMHD", bmhd(24)) + odd::IffChunk("CAMG", Be(0x800, 4)) + body24),
         "takes colour 4194303 from its map of 256"},
        // The chunk's size, taken as an int, goes 8 bytes back to the chunk itself.
        {"a chunk whose size leads back to it",
         form("ILBM", odd::IffChunk("BMHD", bmhd(8)) + "ANNO" + Be(0xfffffff8u, 4) + body24),
         "lead back to the chunk at byte 40"},
    };
    ExpectEachRefusedWithItsReasonOrLoadedAsSdlImageLoadsIt(cases, "lbm");
}
