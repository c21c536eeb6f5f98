#include "tarn/gfx/sdl/picture/picturerefusal.h"
#include "tests/gfx/pngfile.h"
#include "tests/gfx/sdl/picture/picturetestfiles.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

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
        EXPECT_EQ(c.loadable, IsLoadablePicture(c.bytes)) << c.what;
}
