#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/sdl/picture/picturetestfiles.h"
#include "tests/support/files.h"
#include "tests/support/giffile.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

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

// What SDL_image's GIF reader does with a file: loads it, fails, or is never given it here (it would
// hang, crash or read memory it never loaded).
enum class Reader
{
    Loads,
    Fails,
    NotTried,
};

// A file of one image whose flags byte (after the global table of 2 ^ codeSize colours) says interlaced.
std::string Interlaced(std::string gif, int codeSize)
{
    gif[13 + 3 * (1 << codeSize) + 9] = '\x40';
    return gif;
}

} // namespace

TEST(PictureCheck, AGifIsRefusedOnlyWhereSdlImageCannotFinishIt)
{
    // Code size 2: colours 0 to 3, clear code 4, end code 5, the table's first free entry 6.
    const std::vector<int> threeByTwo = Compress(2, {0, 0, 0, 1, 1, 1});
    const std::vector<int> cutThreeByTwo(threeByTwo.begin(), threeByTwo.end() - 1);
    const std::string image = GifImage(3, 1, 2, PackCodes(2, {4, 0, 6, 5}));
    std::string thousandImages;
    for (int i = 0; i < 1000; ++i)
        thousandImages += GifImage(3, 1, 2, PackCodes(2, {4, 0, 7, 5}));
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loadable;
        Reader reader;
    } cases[] = {
        // Whole files, and what SDL_image reads past.
        {"a whole GIF", kSmallGif, true, Reader::Loads},
        {"a GIF without its trailer", kSmallGif.substr(0, 42), true, Reader::Loads},
        {"GIF87a", WithByte(kSmallGif, 4, '7'), true, Reader::Loads},
        {"a 3 x 2 picture", CodedGif(3, 2, 2, threeByTwo), true, Reader::Loads},
        {"a 64 x 64 picture whose codes fill the table", NoisyGif(), true, Reader::Loads},
        {"the same in sub-blocks of 2 bytes", NoisyGif(2), true, Reader::Loads},
        {"three clear codes before the picture", CodedGif(1, 1, 2, {4, 4, 4, 0, 5}), true, Reader::Loads},
        {"5000 clear codes before the picture", CodedGif(1, 1, 2, Repeated(4, 5000) + std::vector<int>{0, 5}),
         true, Reader::Loads},
        {"clear codes up to the end of the sub-blocks", CodedGif(1, 1, 2, Repeated(4, 3000)), true,
         Reader::Loads},
        // 9-bit codes in whole sub-blocks: read again, the last one gives other codes (2040 bits are no
        // whole number of codes).
        {"clear codes up to the end of the file, then read out of step",
         WithoutItsEnd(CodedGif(8, 6, 8, Repeated(256, 255 * 8 * 4 / 9))), true, Reader::Loads},
        {"more codes than pixels",
         CodedGif(1, 1, 2, std::vector<int>{4} + Repeated(0, 5000) + std::vector<int>{5}), true,
         Reader::Loads},
        {"no end code once the pixels are given", CodedGif(3, 1, 2, {4, 0, 6}), true, Reader::Loads},
        {"the same, the file ending with the pixels' data", WithoutItsEnd(CodedGif(3, 1, 2, {4, 0, 6})), true,
         Reader::Loads},
        {"a stream that ends before its pixels", CodedGif(3, 2, 2, cutThreeByTwo), true, Reader::Loads},
        {"no stream", CodedGif(1, 1, 2, {}), true, Reader::Loads},
        {"two clear codes after the first colour", CodedGif(3, 1, 2, {4, 0, 4, 4, 0, 5}), true,
         Reader::Loads},
        {"an end code right after a clear code", CodedGif(3, 1, 2, {4, 0, 4, 5}), true, Reader::Loads},
        {"an end code as the first colour", CodedGif(3, 1, 2, {4, 5, 0, 5}), true, Reader::Loads},
        {"an LZW code size of 12", WithByte(kSmallGif, 37, '\x0c'), true, Reader::Loads},
        {"an LZW code size of 0", Gif(3, 1, 2, GifImage(3, 1, 0, PackCodes(0, {1, 0, 0, 0, 2}))), true,
         Reader::Loads},
        {"a fault in a later image", Gif(3, 1, 2, image + GifImage(3, 1, 2, PackCodes(2, {4, 0, 7, 5}))),
         true, Reader::Loads},
        {"a thousand faulty images after the first", Gif(3, 1, 2, image + thousandImages), true,
         Reader::Loads},
        {"a stray byte between blocks", Gif(3, 1, 2, std::string("\x07\0", 2) + image), true, Reader::Loads},
        {"a stray byte where the extension began", WithByte(kSmallGif, 19, '\x07'), true, Reader::Loads},
        {"a graphic control extension before the image",
         Gif(3, 1, 2, std::string("!\xf9\x04\x01\0\0\x02\0", 8) + image), true, Reader::Loads},
        {"a first sub-block cut after the pixel it gives", WithByte(kSmallGif, 38, '\x40'), true,
         Reader::Loads},
        // An interlaced image of 3 rows: the reader fills its first row only.
        {"a code above the next free entry after the rows read",
         Interlaced(CodedGif(1, 3, 2, {4, 0, 7, 5}), 2), true, Reader::Loads},
        {"an image of 16383 x 1", Gif(3, 1, 2, GifImage(16383, 1, 2, PackCodes(2, {4, 0, 5}))), true,
         Reader::Loads},

        // What SDL_image fails on.
        {"a GIF cut in its header", kSmallGif.substr(0, 10), false, Reader::Fails},
        {"a GIF whose global table runs past the end", WithByte(kSmallGif, 10, '\x87'), false, Reader::Fails},
        {"no image before the end", kSmallGif.substr(0, 27), false, Reader::Fails},
        {"a trailer before the first image", Gif(3, 1, 2, ";" + image), false, Reader::Fails},
        {"an LZW code size of 13", WithByte(kSmallGif, 37, '\x0d'), false, Reader::Fails},

        // What would hang or crash SDL_image, or make it read bytes it never loaded.
        {"a graphic control extension without its block",
         kSmallGif.substr(0, 19) + "!\xf9" + kSmallGif.substr(26), false, Reader::NotTried},
        {"an extension cut by the end of the file",
         Gif(3, 1, 2,
             "!\xfe\x10"
             "abc")
             .substr(0, 34),
         false, Reader::NotTried},
        // 3-bit codes in whole sub-blocks of 255 bytes: read again from the start, the last one holds
        // nothing but clear codes.
        {"clear codes up to the end of the file", WithoutItsEnd(CodedGif(1, 1, 2, Repeated(4, 680 * 2))),
         false, Reader::NotTried},
        {"an image of width 0", WithByte(kSmallGif, 32, '\0'), false, Reader::NotTried},
        {"an image of height 0", WithByte(kSmallGif, 34, '\0'), false, Reader::NotTried},
        {"a GIF cut before its image data", kSmallGif.substr(0, 38), false, Reader::NotTried},
        // 9-bit codes: the reader would take the rest of each code from bytes it never loaded.
        {"sub-blocks of 1 byte", NoisyGif(1), false, Reader::NotTried},

        // What the reader decodes, but with a table that could come to point back into itself.
        {"a code above the next free entry", CodedGif(3, 1, 2, {4, 0, 7, 5}), false, Reader::Loads},
        {"a first code above the table", CodedGif(3, 1, 2, {4, 6, 5}), false, Reader::Loads},
        {"a first code above the table after a clear code", CodedGif(3, 1, 2, {4, 0, 4, 6, 5}), false,
         Reader::Loads},
        // Past the surfaces the factory makes (SDL_image crashes on it too).
        {"an image of 16384 x 1", Gif(3, 1, 2, GifImage(16384, 1, 2, PackCodes(2, {4, 0, 5}))), false,
         Reader::NotTried},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.loadable, PictureContentRefusal(c.bytes).empty())
            << c.what << ": expected " << (c.loadable ? "loadable" : "refused") << ", got "
            << (c.loadable ? "refused" : "loadable");
        if (c.reader == Reader::NotTried)
            continue;
        SDL_Surface* loaded = IMG_LoadTyped_RW(SDL_RWFromConstMem(c.bytes.data(), int(c.bytes.size())), 1,
                                               const_cast<char*>("GIF"));
        EXPECT_EQ(c.reader == Reader::Loads, loaded != nullptr)
            << c.what << ": expected SDL_image to " << (c.reader == Reader::Loads ? "load" : "fail on")
            << " it, got " << (loaded ? "a picture" : IMG_GetError());
        SDL_FreeSurface(loaded);
    }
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

namespace
{

// A GIF of w x h in 4-bit codes whose one sub-block holds a clear code and colour 1 in each byte, then
// the file ends: the reader goes round its buffer's bytes, emptying its table for each pixel.
std::string ClearForEachPixelGif(int w, int h)
{
    const std::string image = "," + GifNumber(0) + GifNumber(0) + GifNumber(w) + GifNumber(h) +
                              std::string("\0\x03\xff", 3) + std::string(255, '\x18');
    const std::string gif = Gif(w, h, 3, image);
    return gif.substr(0, gif.size() - 1);
}

} // namespace

TEST(PictureCheck, AGifRefusalNamesWhatTheReaderCannotFinishAndWhere)
{
    // Code size 2: the data's first byte is byte 37 (header 13, colour table 12, descriptor 10, code
    // size 1, sub-block size 1).
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"a code above the next free entry", CodedGif(3, 1, 2, {4, 0, 7, 5}),
         "GIF whose LZW data SDL_image's reader cannot finish: a code of 7 at byte 37, past its table's next "
         "free entry 6"},
        {"a first code above the table after a clear code", CodedGif(3, 1, 2, {4, 0, 4, 6, 5}),
         "GIF whose LZW data SDL_image's reader cannot finish: a code of 6 at byte 38, past its table's next "
         "free entry 6"},
        // 9-bit codes in sub-blocks of 1 byte: the first code, at byte 793, takes a bit from where the
        // reader loaded none.
        {"sub-blocks of 1 byte", NoisyGif(1),
         "GIF whose LZW data SDL_image's reader cannot finish: a code at byte 793 takes bits it did not "
         "load"},
        {"clear codes up to the end of the file", WithoutItsEnd(CodedGif(1, 1, 2, Repeated(4, 680 * 2))),
         "GIF whose LZW data SDL_image's reader cannot finish: clear codes for ever from its buffer after "
         "the "
         "end of the file at byte 548"},
        // 16383 x 4096 pixels, each after a clear code: 64 steps each; the first clear code, before the
        // first pixel, 2.
        {"a clear code for each pixel of 16383 x 4096", ClearForEachPixelGif(16383, 4096),
         "GIF: SDL_image's reader would take more than 268435456 steps on its LZW data (1 clear codes of 2 "
         "steps before its first pixel, 4129778 pixels and 4129777 clear codes after it of 64 steps each, by "
         "byte 101)"},
        // Each of the 16383 x 6553 pixels of a file of no data takes a byte read, 4 converted and 4 behind
        // it.
        {"a GIF of 16383 x 6553 and no data", CodedGif(16383, 6553, 2, {}),
         "GIF: 16383 x 6553 takes 858862392 bytes at its peak (1 a pixel read, 4 converted, 4 the sprite's "
         "background), past the bound of 536870912"},
    };
    for (const auto& c : cases)
    {
        const std::string why = PictureContentRefusal(c.bytes);
        EXPECT_EQ(0u, why.find(c.reason))
            << c.what << ": expected \"" << c.reason << "\", got \"" << why << "\"";
    }
    for (const std::string& loadable : {ClearForEachPixelGif(1000, 1000), CodedGif(16383, 4096, 2, {})})
        EXPECT_EQ("", PictureContentRefusal(loadable));
}

// A clear code for each of a million pixels lies within the bound: SDL_image reads all of them.
TEST_F(GfxTest, AGifThatClearsItsTableForEachPixelLoadsWithinTheBoundOfItsWork)
{
    ScratchDir dir;
    WriteFile("cleared.gif", ClearForEachPixelGif(1000, 1000));
    IPixel* gif = Gfx::LoadImage("cleared.gif", kDefaultColorKey);
    ASSERT_EQ(1000, gif->GetHeight());
    for (const auto& at : {std::make_pair(0, 0), std::make_pair(999, 999), std::make_pair(500, 700)})
        EXPECT_EQ(ColorText(GifColor(1)), ColorText(gif->GetPixel(at.first, at.second)));
    Gfx::FreeImage(gif);
}
