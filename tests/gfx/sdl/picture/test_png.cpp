#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/pngfile.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/support/childrun.h"
#include "tests/support/files.h"
#include "tests/support/libraryprobe.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"
#include "tests/support/sdloutcome.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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
        EXPECT_EQ(c.loadable, PictureContentRefusal(c.bytes).empty())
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

// A PNG of one row of grey (colour type 0) or grey and alpha (4) of the depth given, its samples packed
// from the left, with a tRNS chunk of the transparent grey where it is 0 or more.
std::string GreyPng(int type, int depth, const std::vector<int>& samples, int transparent)
{
    const int channels = type == 4 ? 2 : 1;
    const int w = int(samples.size()) / channels;
    std::string row(1 + (samples.size() * depth + 7) / 8, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        if (depth == 16)
            row.replace(1 + 2 * i, 2, Be(std::uint32_t(samples[i]), 2));
        else
            row[1 + i * depth / 8] = char(row[1 + i * depth / 8] | samples[i] << (8 - depth - i * depth % 8));
    }
    return kPlain.substr(0, 8) +
           Chunk("IHDR", Be32(std::uint32_t(w)) + Be32(1) + std::string{char(depth), char(type), 0, 0, 0}) +
           (transparent >= 0 ? Chunk("tRNS", Be(std::uint32_t(transparent), 2)) : "") +
           Chunk("IDAT", png::StoredZlib(row)) + Chunk("IEND", "");
}

} // namespace

// SDL_image makes a grey PNG with a transparent grey two bytes of grey and alpha a pixel, in a surface
// that reads them as red and green: the engine shows its greys, and the transparent one transparent.
TEST_F(GfxTest, AGreyPngShowsItsGreysAndItsTransparentGreyTransparent)
{
    const auto grey = [](int v, int a)
    { return Color(std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), std::uint8_t(a)); };
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<Color> pixels;
    } cases[] = {
        {"8 bits, grey 40 transparent",
         GreyPng(0, 8, {161, 40, 200}, 40),
         {grey(161, 255), grey(40, 0), grey(200, 255)}},
        {"16 bits, grey 0x2829 transparent",
         GreyPng(0, 16, {0xa1a1, 0x2829, 0x2828}, 0x2829),
         {grey(161, 255), grey(40, 0), grey(40, 255)}},
        {"2 bits, grey 1 transparent",
         GreyPng(0, 2, {3, 1, 0}, 1),
         {grey(255, 255), grey(85, 0), grey(0, 255)}},
        {"8 bits, none transparent",
         GreyPng(0, 8, {161, 40, 200}, -1),
         {grey(161, 255), grey(40, 255), grey(200, 255)}},
        {"8 bits of grey and alpha",
         GreyPng(4, 8, {161, 255, 40, 0, 200, 128}, -1),
         {grey(161, 255), grey(40, 0), grey(200, 128)}},
    };
    for (const Case& c : cases)
        ExpectLoadsWithPixels(c.what, "grey.png", c.bytes, int(c.pixels.size()), c.pixels);
}

namespace
{

// A PNG of one row of 16-bit RGB pixels, stored as given or interlaced (Adam7 takes columns 0, 2, then
// 1 and 3 of a row of 4), with a tRNS chunk of the transparent colour.
std::string Rgb16Png(const std::vector<std::array<int, 3>>& pixels, const std::array<int, 3>& transparent,
                     bool interlaced)
{
    const auto pixel = [](const std::array<int, 3>& p)
    { return Be(std::uint32_t(p[0]), 2) + Be(std::uint32_t(p[1]), 2) + Be(std::uint32_t(p[2]), 2); };
    std::string rows(1, '\0');
    if (interlaced)
        rows += pixel(pixels[0]) + std::string(1, '\0') + pixel(pixels[2]) + std::string(1, '\0') +
                pixel(pixels[1]) + pixel(pixels[3]);
    else
        for (const auto& p : pixels)
            rows += pixel(p);
    const std::string header = Be32(std::uint32_t(pixels.size())) + Be32(1) + std::string{16, 2, 0, 0, 0};
    return kPlain.substr(0, 8) +
           Chunk("IHDR", header.substr(0, 12) + std::string(1, char(interlaced ? 1 : 0))) +
           Chunk("tRNS", pixel(transparent)) + Chunk("IDAT", png::StoredZlib(rows)) + Chunk("IEND", "");
}

} // namespace

// SDL_image cuts a 16-bit RGB PNG to 8 bits a channel and keys it on the low bytes of its transparent
// colour: the engine shows exactly the pixels of that colour, all 16 bits of it, transparent.
TEST_F(GfxTest, ASixteenBitRgbPngShowsExactlyItsTransparentColourTransparent)
{
    const std::array<int, 3> key = {0x1234, 0x5678, 0x9abc};
    // The key; its high bytes with other low bytes; its low bytes as high bytes; another colour.
    const std::vector<std::array<int, 3>> pixels = {
        key, {0x1299, 0x5699, 0x9a99}, {0x3400, 0x7800, 0xbc00}, {0xff00, 0x0000, 0x8000}};
    const std::vector<Color> shown = {Color(0x12, 0x56, 0x9a, 0), Color(0x12, 0x56, 0x9a, 255),
                                      Color(0x34, 0x78, 0xbc, 255), Color(0xff, 0x00, 0x80, 255)};
    for (const bool interlaced : {false, true})
        ExpectLoadsWithPixels(interlaced ? "interlaced" : "stored", "rgb16.png",
                              Rgb16Png(pixels, key, interlaced), 4, shown);
}

// libpng inflates each compressed text chunk before the image data, up to 8,000,000 bytes a chunk and
// 1032 times its compressed bytes: more than 2e9 bytes of that in all are refused, uncompressed text and
// text after the image data (which SDL_image's reader never reaches) pass.
TEST(PictureCheck, APngIsRefusedWhereLibpngWouldInflateMoreThanItsBoundOfText)
{
    const std::string data(7800, 'x');
    const auto chunks = [](const std::string& chunk, int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += chunk;
        return out;
    };
    const std::string ztxt = Chunk("zTXt", std::string("k\0\0", 3) + data);
    const std::string itxt = Chunk("iTXt", std::string("k\0\x01\0\0\0", 6) + data);
    const std::string plain = Chunk("iTXt", std::string("k\0\0\0\0\0", 6) + data);
    const struct
    {
        const char* what;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"250 zTXt chunks", Png(chunks(ztxt, 250)), false},
        {"251 zTXt chunks", Png(chunks(ztxt, 251)), true},
        {"125 zTXt and 126 compressed iTXt chunks", Png(chunks(ztxt, 125) + chunks(itxt, 126)), true},
        {"1000 uncompressed iTXt chunks", Png(chunks(plain, 1000)), false},
        {"1000 zTXt chunks after the image data", Png("", chunks(ztxt, 1000)), false},
    };
    const std::string refused = "PNG whose compressed text chunks before its image data libpng could inflate "
                                "to more than 2000000000 bytes";
    for (const auto& c : cases)
    {
        const std::string why = PictureContentRefusal(c.bytes);
        EXPECT_EQ(c.refused ? refused : "", why.substr(0, c.refused ? refused.size() : why.size()))
            << c.what << ": " << why;
    }
}
