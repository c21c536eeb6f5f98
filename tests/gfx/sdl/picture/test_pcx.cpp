#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tests/gfx/pngfile.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/gfx/sdl/picture/picturetestfiles.h"
#include "tests/support/oddpictures.h"
#include "tests/support/processortime.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

TEST(PictureCheck, APcxMustSpanASaneSizeWithTheLinesItsWidthNeedsOtherPicturesPass)
{
    // 1 bit in 4 planes: 8 pixels a byte of each plane's line.
    std::string fourPlanes = PcxHeader(0, 0, 63, 1, 8);
    fourPlanes[3] = 1;
    fourPlanes[65] = 4;
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loadable;
    } cases[] = {
        {"an XPM", "/* XPM */\nstatic char* x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n", true},
        {"a PCX of 4 x 3", PcxHeader(0, 0, 3, 2), true},
        // SDL_image reads each line of the width's bytes from a buffer of the bytes per line.
        {"a PCX of 772 x 31 of 4 bytes per line", PcxHeader(0, 0, 771, 30, 4), false},
        {"a PCX of 772 x 31 of 771 bytes per line", PcxHeader(0, 0, 771, 30, 771), false},
        {"a PCX of 772 x 31 of 773 bytes per line", PcxHeader(0, 0, 771, 30, 773), true},
        {"a PCX of 1 bit in 4 planes of 64 x 2, 8 bytes per line", fourPlanes, true},
        {"the same of 1 byte per line", WithByte(fourPlanes, 66, 1), true},
        {"the same of no bytes per line", WithByte(fourPlanes, 66, 0), false},
        {"a PCX of a negative width", PcxHeader(256, 0, 3, 2), false},
        {"a PCX of a negative height", PcxHeader(0, 32, 3, 2), false},
        {"a PCX past the surface bounds", PcxHeader(0, 0, 16383, 0), false},
        {"a PCX of 16383 x 1", PcxHeader(0, 0, 16382, 0), true},
        {"a PCX cut in its header", PcxHeader(0, 0, 3, 2).substr(0, 100), false},
        {"a PNG",
         PngBytes(1, 1,
                  [](int, int) {
                      return Rgba{1, 2, 3, 255};
                  }),
         true},
        {"GIF of another version goes to the other readers", "GIF90a", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.loadable, PictureContentRefusal(c.bytes).empty()) << c.what;
}

// SDL_image takes the green and blue planes of a 24-bit PCX line from where the width, not the bytes per
// line, puts them: a picture of odd width (its lines are even) shows them slid. Pixel (x, y) is red
// 10 + x + 10 y, green 100 + x and blue 200 + y, its lines padded with a byte of 7.
TEST_F(GfxTest, ATwentyFourBitPcxOfOddWidthShowsItsPlanesInPlace)
{
    const auto pcx = [](int w, int bytesPerLine, bool encoded)
    {
        std::string data;
        for (int y = 0; y < 2; ++y)
            for (int plane = 0; plane < 3; ++plane)
            {
                std::string line(std::size_t(bytesPerLine), '\x07');
                for (int x = 0; x < w; ++x)
                    line[std::size_t(x)] = char(plane == 0   ? 10 + x + 10 * y
                                                : plane == 1 ? 100 + x
                                                             : 200 + y);
                // Encoded: the blue plane as one run of its first byte (its padding takes that value),
                // every other byte alone (all are below 0xc0).
                if (encoded && plane == 2)
                    data += std::string{char(0xc0 + bytesPerLine), line[0]};
                else
                    data += line;
            }
        std::string bytes = odd::Pcx(w, 2, bytesPerLine, data);
        bytes[2] = encoded ? 1 : 0;
        bytes[65] = 3;
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        int w;
    } cases[] = {
        {"3 wide in lines of 4, run-length", pcx(3, 4, true), 3},
        {"3 wide in lines of 4, stored", pcx(3, 4, false), 3},
        {"5 wide in lines of 8, stored", pcx(5, 8, false), 5},
        {"4 wide in lines of 4, run-length", pcx(4, 4, true), 4},
    };
    for (const Case& c : cases)
    {
        std::vector<Color> pixels;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < c.w; ++x)
                pixels.push_back(
                    Color(std::uint8_t(10 + x + 10 * y), std::uint8_t(100 + x), std::uint8_t(200 + y), 255));
        ExpectLoadsWithPixels(c.what, "planes.pcx", c.bytes, c.w, pixels);
    }
}

// The reader counts a run down from its count: a run of count 0 lasts to the end of any picture, here
// every plane of 32768 lines of 32767 bytes. Its lines are stored again at the width's bytes in a moment,
// however long they are: the runs are taken whole.
TEST_F(GfxTest, APcxRunOfCountZeroFillsThePictureAndItsLinesAreStoredAgainInAMoment)
{
    std::string bytes = odd::Pcx(3, 32768, 32767, std::string("\xc0\x55", 2));
    bytes[2] = 1;
    bytes[65] = 3;
    std::string mended = bytes;
    const double start = ThreadSeconds();
    DefineUnsetPictureValues(mended, "pcx");
    EXPECT_LT(ThreadSeconds() - start, 0.5 * kSanitizerSlowdown);
    ASSERT_EQ(128u + 3 * 3 * 32768, mended.size());
    EXPECT_EQ(std::string(3 * 3 * 32768, '\x55'), mended.substr(128));
    ExpectLoadsWithPixels("a run of count 0", "run.pcx", bytes, 3,
                          std::vector<Color>(3 * 32768, Color(85, 85, 85, 255)));
}
