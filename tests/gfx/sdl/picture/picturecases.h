// Test helper: the picture checks' tables of layouts, each refused with its reason or loaded by the
// engine as SDL_image loads it, pixel for pixel.
//
//     const LayoutCase cases[] = {{"a cut row", bytes, "is cut by the end of the file"}, ...};
//     ExpectEachRefusedWithItsReasonOrLoadedAsSdlImageLoadsIt(cases, "xpm");
#pragma once

#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"
#include "tests/support/wavfile.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

inline std::string Be(std::uint32_t value, int n)
{
    return BigEndian(value, n);
}

// Whether SDL_image loads the bytes, and the picture's pixels as the engine loads them equal its own.
inline void ExpectLoadsAsSdlImageLoadsIt(const std::string& what, const std::string& bytes, const char* type)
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

// The engine loads the bytes as that file without a log line, its pixels those given row by row (of a
// pixel of no alpha only that).
inline void ExpectLoadsWithPixels(const std::string& what, const std::string& file, const std::string& bytes,
                                  int w, const std::vector<Color>& pixels)
{
    ScratchDir dir;
    WriteFile(file, bytes);
    CLogRecorder log;
    IPixel* picture = Gfx::LoadImage(file, kDefaultColorKey);
    EXPECT_EQ("", log.Text()) << what;
    EXPECT_EQ(w, picture->GetWidth()) << what;
    EXPECT_EQ(int(pixels.size()) / w, picture->GetHeight()) << what;
    for (int i = 0; i < int(pixels.size()) && i / w < picture->GetHeight() && w <= picture->GetWidth(); ++i)
    {
        const Color got = picture->GetPixel(i % w, i / w);
        const Color& expected = pixels[std::size_t(i)];
        if (expected.a)
            EXPECT_EQ(ColorText(expected), ColorText(got)) << what << " at " << i % w << ", " << i / w;
        else
            EXPECT_EQ(0, got.a) << what << " at " << i % w << ", " << i / w;
    }
    Gfx::FreeImage(picture);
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

} // namespace test
} // namespace tarn
