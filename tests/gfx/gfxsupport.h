// Test helpers for the graphics: a 32-bit video mode on the dummy driver with the SDL factory installed,
// surfaces of a given format, pixel reads through the surface's own format, and a factory that records
// the buffers asked of it; the two states without a screen surface.
#pragma once

#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cpixelSDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

typedef CColor<unsigned char> Color;

inline std::string ColorText(const Color& c)
{
    std::ostringstream out;
    out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    return out.str();
}

// The colour at (x, y) of a surface, read through its format.
inline Color SurfacePixel(SDL_Surface* s, int x, int y)
{
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    switch (s->format->BytesPerPixel)
    {
    case 1:
        v = *p;
        break;
    case 2:
        v = *reinterpret_cast<const Uint16*>(p);
        break;
    case 3:
        v = Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
        break;
    default:
        v = *reinterpret_cast<const Uint32*>(p);
        break;
    }
    Color c(0, 0, 0, 0);
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Channel by channel within tolerance (16-bit channels widen to 8 bits with a small error).
inline ::testing::AssertionResult ColorNear(const Color& expected, const Color& got, int tolerance)
{
    auto near = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (near(expected.r, got.r) && near(expected.g, got.g) && near(expected.b, got.b) &&
        near(expected.a, got.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << ColorText(expected) << ", got " << ColorText(got);
}

inline void FillSurface(SDL_Surface* s, const Color& c)
{
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
}

// A software surface: 32-bit ARGB with alpha, 32-bit without, 16-bit 565, 24-bit.
inline SDL_Surface* MakeSurface(int w, int h, int bpp, bool alpha = false)
{
    switch (bpp)
    {
    case 16:
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xf800, 0x07e0, 0x001f, 0);
    case 24:
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xff0000, 0xff00, 0xff, 0);
    default:
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0xff00, 0xff, alpha ? 0xff000000 : 0);
    }
}

// The SDL factory, recording the size of every buffer asked for as "W x H". A buffer of more than 4096
// pixels on a side is not made (the null image answers), so that a request that should never come does
// not allocate gigabytes.
class RecordingGfxFactory : public CGfxFactorySDL
{
public:
    IPixel* NewBufferKeyed(int w, int h, const CColor<unsigned char>& colorKey) override
    {
        return Record(w, h) ? CGfxFactorySDL::NewBufferKeyed(w, h, colorKey) : GetNullPixel();
    }
    IPixel* NewBufferAlpha(int w, int h) override
    {
        return Record(w, h) ? CGfxFactorySDL::NewBufferAlpha(w, h) : GetNullPixel();
    }

    bool Asked(int w, int h) const
    {
        for (const std::string& b : buffers)
            if (b == std::to_string(w) + " x " + std::to_string(h))
                return true;
        return false;
    }

    std::vector<std::string> buffers;

private:
    bool Record(int w, int h)
    {
        buffers.push_back(std::to_string(w) + " x " + std::to_string(h));
        return w <= 4096 && h <= 4096;
    }
};

// Sets a 32-bit video mode on the dummy driver and installs the SDL factory; undoes both afterwards.
class GfxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        screen = SDL_SetVideoMode(320, 240, 32, SDL_SWSURFACE);
        ASSERT_NE(nullptr, screen) << SDL_GetError();
        Gfx::SetBitsPerPixel(32);
        Gfx::SetFactory(new CGfxFactorySDL);
    }
    void TearDown() override
    {
        Gfx::ReleaseFactory();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Surface* screen = nullptr;
};

// The two states with no screen surface, each with the SDL factory installed: SDL's video device
// missing, as after a start with an unknown driver (SDL_VIDEODRIVER=nosuch), and video up with no mode set.
struct NoScreen
{
    const char* name;
    bool videoUp;
};

inline void PrintTo(const NoScreen& state, std::ostream* out)
{
    *out << state.name;
}

const NoScreen kNoScreens[] = {{"NoVideoDevice", false}, {"NoVideoMode", true}};

class GfxWithoutScreen : public ::testing::TestWithParam<NoScreen>
{
protected:
    void SetUp() override
    {
        if (GetParam().videoUp)
            ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        else
        {
            const char* driver = std::getenv("SDL_VIDEODRIVER");
            const std::string was = driver ? driver : "dummy";
            setenv("SDL_VIDEODRIVER", "nosuch", 1);
            const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
            setenv("SDL_VIDEODRIVER", was.c_str(), 1);
            ASSERT_EQ(-1, started) << "expected the unknown driver to fail";
        }
        ASSERT_EQ(nullptr, SDL_GetVideoSurface());
        Gfx::SetFactory(new CGfxFactorySDL);
    }
    void TearDown() override
    {
        Gfx::ReleaseFactory();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

} // namespace test
} // namespace tarn
