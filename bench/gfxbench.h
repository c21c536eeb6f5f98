// Helpers of the graphics benchmarks: the figures of two series measured in one run, printed as median,
// 95th percentile and the ratio of the medians.
#pragma once

#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace tarn
{
namespace bench
{

// The frame benchmarks' screen: an 800 x 600 x 32 video mode, the SDL graphics factory and the screen
// image over the video surface, installed in the facade. False, with SDL's error printed, without video.
inline bool OpenScreen(CScreenPixelSDL& screen)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE))
    {
        std::printf("no video: %s\n", SDL_GetError());
        return false;
    }
    Gfx::SetFactory(new CGfxFactorySDL);
    screen.SetSurface(SDL_GetVideoSurface());
    Gfx::SetScreen(&screen);
    return true;
}

inline double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * (v.size() - 1))];
}

// "name  <engine> median .. p95 .. | <comparator> median .. p95 .. | ratio .." in microseconds.
inline void PrintComparison(const char* name, const char* engineName, const std::vector<double>& engine,
                            const char* comparatorName, const std::vector<double>& comparator)
{
    double e = Percentile(engine, 0.5), c = Percentile(comparator, 0.5);
    std::printf("%-26s %s median %8.3f us  p95 %8.3f us | %s median %8.3f us  p95 %8.3f us | ratio %.2f\n",
                name, engineName, e, Percentile(engine, 0.95), comparatorName, c,
                Percentile(comparator, 0.95), e / c);
}

// The medians of one comparison, in microseconds.
struct Medians
{
    double engine;
    double comparator;
};

// For each frame: step(frame) and the screen layer's Update, timed beside redraw(), a full redraw by plain
// SDL; the layer then redraws all, as the reference frame overwrote the screen. Prints the comparison and
// answers its medians.
template <typename Step, typename Redraw>
Medians CompareFrames(const char* name, const char* engineName, int frames, Step step, Redraw redraw)
{
    std::vector<double> engine, plain;
    CScreenLayer* layer = CScreenLayer::GetSingletonPtr();
    for (int f = 0; f < frames; ++f)
    {
        auto start = std::chrono::steady_clock::now();
        step(f);
        layer->Update();
        auto middle = std::chrono::steady_clock::now();
        redraw();
        auto end = std::chrono::steady_clock::now();
        layer->RedrawAll();
        layer->Update();
        engine.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        plain.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    }
    PrintComparison(name, engineName, engine, "full SDL redraw", plain);
    return Medians{Percentile(engine, 0.5), Percentile(plain, 0.5)};
}

} // namespace bench
} // namespace tarn
