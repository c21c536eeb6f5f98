#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarn;
using namespace tarn::test;

// SDL_image makes a 32-bit icon's alpha of its mask alone; its pixels' own alpha holds where any of them
// has one.
TEST_F(GfxTest, AThirtyTwoBitIconShowsItsPixelsAlpha)
{
    // An icon of 2 x 1: blue, green, red and alpha a pixel, then the mask's row (its first bits).
    const auto icon = [](const std::string& pixels, char mask)
    {
        const std::string image = LittleEndian(40, 4) + LittleEndian(2, 4) + LittleEndian(2, 4) +
                                  LittleEndian(1, 2) + LittleEndian(32, 2) + std::string(24, '\0') + pixels +
                                  std::string{mask, 0, 0, 0};
        return LittleEndian(0, 2) + LittleEndian(1, 2) + LittleEndian(1, 2) + std::string{2, 1, 0, 0} +
               LittleEndian(1, 2) + LittleEndian(32, 2) + LittleEndian(image.size(), 4) +
               LittleEndian(22, 4) + image;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        Color left, right;
    } cases[] = {
        {"alphas 0x80 and 0, the mask opaque", icon(std::string("\x30\x20\x10\x80\x60\x50\x40\x00", 8), 0),
         Color(0x10, 0x20, 0x30, 0x80), Color(0x40, 0x50, 0x60, 0)},
        {"alphas 0xff and 0x40, the mask clear on the right",
         icon(std::string("\x30\x20\x10\xff\x60\x50\x40\x40", 8), 0x40), Color(0x10, 0x20, 0x30, 0xff),
         Color(0x40, 0x50, 0x60, 0x40)},
        {"no alpha, the mask clear on the right",
         icon(std::string("\x30\x20\x10\x00\x60\x50\x40\x00", 8), 0x40), Color(0x10, 0x20, 0x30, 0xff),
         Color(0x40, 0x50, 0x60, 0)},
    };
    for (const Case& c : cases)
        ExpectLoadsWithPixels(c.what, "alpha.ico", c.bytes, 2, {c.left, c.right});
}
