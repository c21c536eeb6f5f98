/*
 * Checks the TGA writer by saving small surfaces into a memory stream and comparing the bytes,
 * turned into hex text, with headers and pixel data built by hand. The run-length coder is also
 * called directly on plain rows, and its packets are decoded again to show that the pixels
 * survive. Failure tests look at the answer, 0 or -1, and for refused surfaces also at the SDL
 * error text and at the stream staying empty. The surfaces belong to the tests, so each test frees
 * its own after saving.
 */
#include "tarn/gfx/sdl/savetga.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

typedef std::vector<unsigned char> Bytes;

// Comparing text instead of vectors makes a failed check print readable bytes. The four chars of
// buf hold two digits, the space and the terminator.
std::string Hex(const Bytes& b)
{
    std::string out;
    char buf[4];
    for (unsigned char c : b)
    {
        snprintf(buf, sizeof(buf), "%02X ", c);
        out += buf;
    }
    return out;
}

// The stream's bytes after SaveTGAStream; result receives its answer.
Bytes SaveToMemory(SDL_Surface* s, int rle, int* result = nullptr, size_t capacity = 1 << 16)
{
    std::vector<unsigned char> buffer(capacity);
    // The memory stream cannot grow: a write past capacity is cut short, which is how a test
    // provokes a failing write.
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    int r = SaveTGAStream(s, out, rle);
    // The position stands for the number of bytes written, and it has to be read before
    // SDL_RWclose, which frees the stream.
    int size = SDL_RWtell(out);
    SDL_RWclose(out);
    if (result)
        *result = r;
    return Bytes(buffer.begin(), buffer.begin() + size);
}

// Builds the 18 bytes that open a TGA file. Two-byte fields are stored low byte first, so a width
// of 300 becomes 0x2C, 0x01. In the descriptor 0x20 means the top row comes first, and the low
// bits give the number of alpha bits, hence 0x28 for 32-bit pixels.
Bytes Header(int mapType, int imageType, int mapLength, int entrySize, int w, int h, int depth,
             int descriptor)
{
    return {0,
            Uint8(mapType),
            Uint8(imageType),
            0,
            0,
            Uint8(mapLength),
            Uint8(mapLength >> 8),
            Uint8(entrySize),
            0,
            0,
            0,
            0,
            Uint8(w),
            Uint8(w >> 8),
            Uint8(h),
            Uint8(h >> 8),
            Uint8(depth),
            Uint8(descriptor)};
}

// The first argument is taken by value, so appending to it leaves the caller's bytes alone.
Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Red, red, blue in a row.
SDL_Surface* RedRedBlue(int bpp, bool alpha)
{
    SDL_Surface* s = MakeSurface(3, 1, bpp, alpha);
    // For a format without an alpha mask SDL_MapRGBA drops the alpha value, so the same two calls
    // serve the 24-bit and 32-bit cases. With a mask, 200 and 100 let a test tell the alpha of the
    // two colours apart.
    Uint32 red = SDL_MapRGBA(s->format, 255, 0, 0, 200), blue = SDL_MapRGBA(s->format, 0, 0, 255, 100);
    SDL_Rect r0 = {0, 0, 2, 1}, r1 = {2, 0, 1, 1};
    SDL_FillRect(s, &r0, red);
    SDL_FillRect(s, &r1, blue);
    return s;
}

// Decodes a row of packets back into pixels.
Bytes DecodeRow(const Uint8* in, int size, int bpp)
{
    Bytes out;
    for (int i = 0; i < size;)
    {
        // The low seven bits hold the pixel count less one and the top bit marks a run. 0x81 is
        // therefore one stored pixel repeated twice, while 0x01 is followed by two separate
        // pixels.
        int n = (in[i] & 0x7f) + 1;
        if (in[i++] & 0x80)
        {
            for (int k = 0; k < n; ++k)
                out.insert(out.end(), in + i, in + i + bpp);
            i += bpp;
        }
        else
        {
            out.insert(out.end(), in + i, in + i + n * bpp);
            i += n * bpp;
        }
    }
    return out;
}

} // namespace

TEST(SaveTGA, TrueColourRowsRawAndRunLength)
{
    struct Case
    {
        int bpp;
        bool alpha;
        int rle;
        Bytes expected;
    };
    // Image type 2 is raw true colour and 10 its run-length form. Pixels are stored blue, green,
    // red, so red reads 0, 0, 255. In the coded rows 0x81 covers the two red pixels and 0x80 the
    // single blue one.
    const Case cases[] = {
        {24, false, 0, Join(Header(0, 2, 0, 0, 3, 1, 24, 0x20), {0, 0, 255, 0, 0, 255, 255, 0, 0})},
        {24, false, 1, Join(Header(0, 10, 0, 0, 3, 1, 24, 0x20), {0x81, 0, 0, 255, 0x80, 255, 0, 0})},
        // 32-bit without an alpha mask is written as 24-bit.
        {32, false, 0, Join(Header(0, 2, 0, 0, 3, 1, 24, 0x20), {0, 0, 255, 0, 0, 255, 255, 0, 0})},
        {32, true, 0,
         Join(Header(0, 2, 0, 0, 3, 1, 32, 0x28), {0, 0, 255, 200, 0, 0, 255, 200, 255, 0, 0, 100})},
        {32, true, 1,
         Join(Header(0, 10, 0, 0, 3, 1, 32, 0x28), {0x81, 0, 0, 255, 200, 0x80, 255, 0, 0, 100})},
    };
    for (const Case& c : cases)
    {
        SDL_Surface* s = RedRedBlue(c.bpp, c.alpha);
        // Neither success nor failure, so a leftover value could not pass for an answer.
        int result = -2;
        Bytes got = SaveToMemory(s, c.rle, &result);
        EXPECT_EQ(0, result);
        EXPECT_EQ(Hex(c.expected), Hex(got)) << "bpp " << c.bpp << " alpha " << c.alpha << " rle " << c.rle;
        SDL_FreeSurface(s);
    }
}

TEST(SaveTGA, PalettedSurfaceWritesItsColourMapWithTheKeyTransparent)
{
    struct Case
    {
        bool keyed;
        // A keyed palette needs a fourth byte in each entry for alpha, which makes 32 bits instead
        // of 24.
        int entrySize;
    };
    for (const Case& c : {Case{true, 32}, Case{false, 24}})
    {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 8, 0, 0, 0, 0);
        SDL_Color colors[16];
        // The three channels grow at different rates, so swapped channels would show: entry 5 is
        // red 50, green 25, blue 5 and is expected in the file as 5, 25, 50.
        for (int i = 0; i < 16; ++i)
            colors[i] = SDL_Color{Uint8(i * 10), Uint8(i * 5), Uint8(i), 0};
        SDL_SetColors(s, colors, 0, 16);
        // The header's map length and the number of entries written are both expected to follow
        // this count.
        s->format->palette->ncolors = 16; // SDL gives every 8-bit surface 256 entries
        static_cast<Uint8*>(s->pixels)[0] = 5;
        static_cast<Uint8*>(s->pixels)[1] = 9;
        if (c.keyed)
            SDL_SetColorKey(s, SDL_SRCCOLORKEY, 5);
        Bytes got = SaveToMemory(s, 0);
        Bytes expected = Header(1, 1, 16, c.entrySize, 2, 1, 8, 0x20);
        for (int i = 0; i < 16; ++i)
        {
            Bytes entry = {Uint8(i), Uint8(i * 5), Uint8(i * 10)};
            if (c.keyed)
                entry.push_back(i == 5 ? 0 : 255);
            expected = Join(expected, entry);
        }
        // After the map come the pixels as plain palette indices, the keyed index 5 included;
        // transparency lives in the map alone.
        expected = Join(expected, {5, 9});
        EXPECT_EQ(Hex(expected), Hex(got)) << "keyed " << c.keyed;
        // The key is switched back on afterwards.
        EXPECT_EQ(c.keyed, (s->flags & SDL_SRCCOLORKEY) != 0);
        if (c.keyed)
        {
            EXPECT_EQ(5u, s->format->colorkey);
        }
        SDL_FreeSurface(s);
    }
}

TEST(SaveTGA, RunLengthCodingOfEqualAndOfAllDifferentRows)
{
    struct Case
    {
        int width;
        int bpp;
        bool equal;
        Bytes headers; // packet header bytes in order, when checked
    };
    // A packet holds at most 128 pixels. 300 equal ones split into 128 + 128 + 44, giving 0xff
    // twice and then 0x80 + 43. With 130 different ones, 128 go into the first raw packet, one
    // into the second (header 0) and the last into a run of one.
    const Case cases[] = {
        {300, 3, true, {0xff, 0xff, 0x80 + 43}},
        {300, 1, true, {0xff, 0xff, 0x80 + 43}},
        // All different: raw packets of 128 and the closing run packet of one pixel.
        {100, 4, false, {98, 0x80}},
        {129, 3, false, {127, 0x80}},
        {130, 1, false, {127, 0, 0x80}},
        {1, 4, false, {0x80}},
        {256, 2, false, {127, 126, 0x80}},
        {385, 4, false, {127, 127, 127, 0x80}},
    };
    for (const Case& c : cases)
    {
        Bytes row(size_t(c.width) * c.bpp);
        // For different pixels the first byte works out as 2x modulo 256, so neighbours differ
        // even at one byte per pixel and no run can start by accident.
        for (int x = 0; x < c.width; ++x)
            for (int b = 0; b < c.bpp; ++b)
                row[x * c.bpp + b] = c.equal ? 7 : Uint8((x >> (8 * b)) + b * 31 + (b == 0 ? x : 0));
        // Exactly the size the writer reserves, so a coder that runs past it shows under ASan.
        std::vector<Uint8> out(TGARunLengthBufferSize(c.width, c.bpp));
        int size = EncodeTGARunLength(row.data(), out.data(), c.width, c.bpp);
        ASSERT_LE(size, int(out.size()));
        EXPECT_EQ(Hex(row), Hex(DecodeRow(out.data(), size, c.bpp))) << "width " << c.width;
        Bytes headers;
        for (int i = 0; i < size;)
        {
            headers.push_back(out[i]);
            // Steps from header to header: a run is followed by one pixel, a raw packet by its
            // full count. Header 98 at four bytes per pixel moves on by 1 + 99 * 4 = 397 bytes.
            i += 1 + ((out[i] & 0x80) ? 1 : (out[i] & 0x7f) + 1) * c.bpp;
        }
        EXPECT_EQ(Hex(c.headers), Hex(headers)) << "width " << c.width << " bpp " << c.bpp;
    }
}

TEST(SaveTGA, RunsAreCodedFromTwoPixelsAtThreeBytesAndThreeAtOne)
{
    struct Case
    {
        int bpp;
        Bytes row;
        Bytes expected;
    };
    // Two equal one-byte pixels take two bytes as a run, no less than as raw data, and stay in the
    // raw packet; three become 0x82. At three bytes a pair shrinks from six bytes to four, so it
    // is already a run. The last row ends in a run, so no closing packet of one pixel follows.
    const Case cases[] = {
        {1, {1, 1, 2}, {0x01, 1, 1, 0x80, 2}},
        {1, {1, 1, 1, 2}, {0x82, 1, 0x80, 2}},
        {3, {1, 1, 1, 1, 1, 1, 2, 2, 2}, {0x81, 1, 1, 1, 0x80, 2, 2, 2}},
        {1, {3, 4, 4, 4}, {0x00, 3, 0x82, 4}},
    };
    for (const Case& c : cases)
    {
        int width = int(c.row.size()) / c.bpp;
        std::vector<Uint8> out(TGARunLengthBufferSize(width, c.bpp));
        int size = EncodeTGARunLength(c.row.data(), out.data(), width, c.bpp);
        EXPECT_EQ(Hex(c.expected), Hex(Bytes(out.begin(), out.begin() + size)));
    }
}

TEST(SaveTGA, SurfacesBelowEightBitsAreRefused)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 4, 0, 0, 0, 0);
    ASSERT_NE(nullptr, s);
    // Starts as the success value, so the check for -1 depends on the writer's own answer.
    int result = 0;
    Bytes got = SaveToMemory(s, 0, &result);
    EXPECT_EQ(-1, result);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(std::string("cannot save <8bpp images as TGA"), SDL_GetError());
    SDL_FreeSurface(s);
}

TEST(SaveTGA, SurfacesWithoutPixelsAreRefusedBeforeAnythingIsWritten)
{
    // Covers both sides zero and each side zero alone, since testing just one of them would let
    // the others through.
    for (SDL_Surface* s : {MakeSurface(0, 0, 32), MakeSurface(0, 3, 24), MakeSurface(3, 0, 16)})
    {
        ASSERT_NE(nullptr, s);
        int result = 0;
        Bytes got = SaveToMemory(s, 1, &result);
        EXPECT_EQ(-1, result) << s->w << " x " << s->h;
        EXPECT_TRUE(got.empty()) << s->w << " x " << s->h;
        EXPECT_EQ(std::string("cannot save an image without pixels as TGA"), SDL_GetError());
        SDL_FreeSurface(s);
    }
}

TEST(SaveTGA, AWriteThatFailsPartWayIsAFailure)
{
    // 3 x 2 at 24 bits: 18 header bytes and 9 per row.
    struct Case
    {
        size_t capacity;
        int expected;
    };
    // 10 bytes cut the header short, 31 end four bytes into the second row, and 36 hold the file
    // exactly, so a stream filled to its last byte must still count as success.
    for (const Case& c : {Case{10, -1}, Case{18 + 9 + 4, -1}, Case{18 + 18, 0}})
    {
        SDL_Surface* s = MakeSurface(3, 2, 24);
        int result = -2;
        SaveToMemory(s, 0, &result, c.capacity);
        EXPECT_EQ(c.expected, result) << "capacity " << c.capacity;
        SDL_FreeSurface(s);
    }
}

TEST(SaveTGA, FilesThatCannotBeWrittenAreFailures)
{
    ScratchDir dir;
    SDL_Surface* s = RedRedBlue(32, true);
    struct Case
    {
        const char* file;
        int expected;
    };
    // On Linux /dev/full opens normally but refuses the data. A file this small can sit in a stdio
    // buffer until it is flushed, so the error may not appear before the stream is closed.
    const Case cases[] = {{"/dev/full", -1}, {"missing/folder/a.tga", -1}, {"a.tga", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SaveTGAFile(s, c.file, 1)) << c.file;
    std::string text = ReadFile("a.tga");
    // The file must match what the memory stream receives for the same surface and the same rle
    // setting.
    EXPECT_EQ(Hex(SaveToMemory(s, 1)), Hex(Bytes(text.begin(), text.end())));
    SDL_FreeSurface(s);
}

TEST(SaveTGA, AlphaAndColourKeySettingsComeBackAsTheyWere)
{
    SDL_Surface* s = RedRedBlue(32, true);
    // A blit with SDL_SRCALPHA on blends instead of copying, and a colour key can leave pixels
    // out. Both are set here so that either one affecting the saved bytes would show.
    SDL_SetAlpha(s, SDL_SRCALPHA, 77);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, SDL_MapRGB(s->format, 0, 0, 255));
    Bytes got = SaveToMemory(s, 0);
    // The keyed blue pixel and the alpha channel are written as they are.
    EXPECT_EQ(Hex(Join(Header(0, 2, 0, 0, 3, 1, 32, 0x28), {0, 0, 255, 200, 0, 0, 255, 200, 255, 0, 0, 100})),
              Hex(got));
    // Saving must leave the caller's surface as it was: the flags as well as the values stored
    // with them.
    EXPECT_TRUE(s->flags & SDL_SRCALPHA);
    EXPECT_EQ(77, s->format->alpha);
    EXPECT_TRUE(s->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(SDL_MapRGB(s->format, 0, 0, 255), s->format->colorkey);
    SDL_FreeSurface(s);
}
