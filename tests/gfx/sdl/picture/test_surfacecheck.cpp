/*
 * Builds a small surface for each row of a table of bit counts and palettes and asks
 * LoadedSurfaceRefusal about it, expecting an empty answer where the layout passes and the row's
 * phrase somewhere in the answer where it does not.
 */
#include "tarn/gfx/sdl/loadedsurface.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

using namespace tarn;

// Surfaces SDL's conversion cannot take: each is refused before any SDL call on it.
TEST(PictureCheck, ASurfaceIsConvertedOnlyWithALayoutSdlCanConvert)
{
    struct Case
    {
        const char* what;
        // SDL keeps a format's bit and byte counts in 8 bits each: 2049 becomes 1 bit, and its
        // (2049 + 7) / 8 = 257 bytes become 1.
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
            // FAIL returns from the test, so the surface has to be freed first.
            SDL_FreeSurface(surface);
            FAIL() << c.what << ": SDL gave it a palette";
        }
        if (c.palette && c.colours > 0)
        {
            // Pixel 1 of the first row takes colour 1, the last of a palette of 2 and one past a
            // palette of 1.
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
