// Frame cost on an 800 x 600 x 32 screen with sprites (keyed, per-pixel alpha, opaque) at random depths:
// the screen layer's Update after some sprites moved, beside a full redraw of the same sprites with plain
// SDL blits (background, then every sprite back to front). 200 sprites of 32 x 32 to 128 x 128, with 10
// movers in front of the rest, 10 at random depths, and all moving; then 1,000, 3,000 and 5,000 small
// sprites (8 to 23 pixels a side), all moving in an order unrelated to their depths, with the cost per
// sprite and how it grows from 1,000 to 5,000; then 1,000 and 5,000 small sprites that all take a new
// depth each frame (0 to 599, as a game that sorts by y), beside a full redraw that sorts them too, and
// that have a tenth of them hidden or shown each frame; then 5,000 all at one depth, all to the front,
// all to the back, and all hidden and then all shown in one frame; last, sprites listed twice in the layer
// (one of 1,000 or 5,000, or a tenth of 5,000) while all take new depths, go to the front or move.
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cpixelSDL.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/gfx/sdl/gfx_macro.h"

#include "bench/gfxbench.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace tarn;

namespace
{

const int frames = 300;
const int smallFrames = 40;
// Fewer for 5,000 new depths: a whole re-sort for each change takes seconds a frame.
const int depthFrames = 12;
// Fewer still where a sprite is listed twice: a whole re-sort and re-index for each change there.
const int twiceFrames = 5;

// A w x h picture: 0 keyed, 1 per-pixel alpha, 2 opaque.
IPixel* Picture(int kind, int w, int h, std::mt19937& random)
{
    Uint8 r = Uint8(random() % 200 + 30), g = Uint8(random() % 200 + 30), b = Uint8(random() % 200 + 30);
    SDL_Surface* raw = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0xff00, 0xff, 0xff000000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            bool corner = (x < w / 4 || x >= 3 * w / 4) && (y < h / 4 || y >= 3 * h / 4);
            Uint8 a = kind == 1 ? Uint8(255 * x / w) : 255;
            Uint32 p = kind == 0 && corner ? SDL_MapRGBA(raw->format, 255, 0, 255, 255)
                                           : SDL_MapRGBA(raw->format, r, Uint8(g + y % 20), b, a);
            static_cast<Uint32*>(raw->pixels)[y * (raw->pitch / 4) + x] = p;
        }
    SDL_Surface* converted = kind == 1 ? SDL_DisplayFormatAlpha(raw) : SDL_DisplayFormat(raw);
    SDL_FreeSurface(raw);
    if (kind == 0)
        return new CPixelSDL(converted, kDefaultColorKey, "");
    return new CPixelSDL(converted);
}

struct Scene
{
    std::vector<std::unique_ptr<CSprite>> sprites; // ascending Z: front-most first
    std::vector<CSprite*> movers;
    std::vector<char> hidden; // by place in sprites
    std::vector<CSprite*> listedTwice;
};

// Lists every every-th sprite a second time in the screen layer.
void ListTwice(Scene& scene, size_t every)
{
    for (size_t i = 0; i < scene.sprites.size(); i += every)
    {
        CScreenLayer::GetSingletonPtr()->AddSprite(scene.sprites[i].get());
        scene.listedTwice.push_back(scene.sprites[i].get());
    }
}

// Takes the second entries out again, before the sprites go.
void UnlistTwice(Scene& scene)
{
    for (CSprite* s : scene.listedTwice)
        CScreenLayer::GetSingletonPtr()->RemoveSprite(s);
    scene.listedTwice.clear();
}

// count sprites of minSize to maxSize pixels a side, at distinct random depths.
void Build(Scene& scene, int count, int minSize, int maxSize, std::mt19937& random)
{
    std::vector<int> depths(count);
    for (int i = 0; i < count; ++i)
        depths[i] = i * 10;
    std::shuffle(depths.begin(), depths.end(), random);
    const int span = maxSize - minSize + 1;
    for (int i = 0; i < count; ++i)
    {
        int w = minSize + int(random() % span), h = minSize + int(random() % span);
        CSprite* s = new CSprite(Picture(i % 3, w, h, random));
        s->SetZ(depths[i]);
        s->MoveTo(int(random() % (800 - w)), int(random() % (600 - h)));
        s->SetLayer(CScreenLayer::GetSingletonPtr());
        scene.sprites.emplace_back(s);
    }
    scene.hidden.assign(size_t(count), 0);
    std::sort(scene.sprites.begin(), scene.sprites.end(),
              [](const std::unique_ptr<CSprite>& a, const std::unique_ptr<CSprite>& b)
              { return a->GetZ() < b->GetZ(); });
}

void Move(const std::vector<CSprite*>& movers, std::mt19937& random)
{
    for (CSprite* s : movers)
    {
        int x = s->GetX() + int(random() % 9) - 4, y = s->GetY() + int(random() % 9) - 4;
        s->MoveTo(std::max(0, std::min(800 - s->GetRect().w, x)),
                  std::max(0, std::min(600 - s->GetRect().h, y)));
    }
}

void FullRedraw(const Scene& scene, SDL_Surface* background, SDL_Surface* target)
{
    SDL_BlitSurface(background, nullptr, target, nullptr);
    for (size_t i = scene.sprites.size(); i-- > 0;)
    {
        if (scene.hidden[i])
            continue;
        CSprite* s = scene.sprites[i].get();
        SDL_Rect to = {Sint16(s->GetX()), Sint16(s->GetY()), 0, 0};
        SDL_BlitSurface(CastToPixelSDL(s->GetImage(s))->GetRawSurface(), nullptr, target, &to);
    }
}

void RedrawAllOnce(SDL_Surface* background, SDL_Surface* video)
{
    SDL_BlitSurface(background, nullptr, video, nullptr);
    CScreenLayer::GetSingletonPtr()->RedrawAll();
    CScreenLayer::GetSingletonPtr()->Update();
}

bench::Medians Run(const char* name, int frameCount, Scene& scene, SDL_Surface* background,
                   SDL_Surface* video, std::mt19937& random)
{
    RedrawAllOnce(background, video);
    return bench::CompareFrames(
        name, "layer", frameCount, [&](int) { Move(scene.movers, random); },
        [&] { FullRedraw(scene, background, video); });
}

// Every sprite, in an order unrelated to the depths, takes the depth depthOf(frame) gives it; the full
// redraw sorts the sprites by depth first.
template <typename DepthOf>
void RunNewDepths(const char* name, int frameCount, Scene& scene, SDL_Surface* background, SDL_Surface* video,
                  std::mt19937& random, DepthOf depthOf)
{
    RedrawAllOnce(background, video);
    std::vector<CSprite*> order;
    for (const std::unique_ptr<CSprite>& s : scene.sprites)
        order.push_back(s.get());
    std::shuffle(order.begin(), order.end(), random);
    bench::CompareFrames(
        name, "layer", frameCount,
        [&](int frame)
        {
            for (CSprite* s : order)
                s->SetZ(depthOf(frame));
        },
        [&]
        {
            std::stable_sort(scene.sprites.begin(), scene.sprites.end(),
                             [](const std::unique_ptr<CSprite>& a, const std::unique_ptr<CSprite>& b)
                             { return a->GetZ() < b->GetZ(); });
            FullRedraw(scene, background, video);
        });
}

// A tenth of the sprites, chosen afresh each frame, hidden when shown and shown when hidden.
void RunToggles(const char* name, int frameCount, Scene& scene, SDL_Surface* background, SDL_Surface* video,
                std::mt19937& random)
{
    RedrawAllOnce(background, video);
    std::vector<size_t> places(scene.sprites.size());
    for (size_t i = 0; i < places.size(); ++i)
        places[i] = i;
    bench::CompareFrames(
        name, "layer", frameCount,
        [&](int)
        {
            std::shuffle(places.begin(), places.end(), random);
            for (size_t k = 0; k < places.size() / 10; ++k)
            {
                const size_t i = places[k];
                scene.hidden[i] = !scene.hidden[i];
                scene.sprites[i]->SetVisible(!scene.hidden[i]);
            }
        },
        [&] { FullRedraw(scene, background, video); });
}

// Each frame every sprite is hidden and then every sprite shown, each time in an order of its own.
void RunHideShowAll(const char* name, int frameCount, Scene& scene, SDL_Surface* background,
                    SDL_Surface* video, std::mt19937& random)
{
    RedrawAllOnce(background, video);
    std::vector<CSprite*> order;
    for (const std::unique_ptr<CSprite>& s : scene.sprites)
        order.push_back(s.get());
    bench::CompareFrames(
        name, "layer", frameCount,
        [&](int)
        {
            for (bool visible : {false, true})
            {
                std::shuffle(order.begin(), order.end(), random);
                for (CSprite* s : order)
                    s->SetVisible(visible);
            }
        },
        [&] { FullRedraw(scene, background, video); });
}

} // namespace

int main()
{
    CScreenPixelSDL screen;
    if (!bench::OpenScreen(screen))
        return 1;
    SDL_Surface* video = SDL_GetVideoSurface();

    SDL_Surface* background = SDL_DisplayFormat(video);
    for (int y = 0; y < 600; ++y)
    {
        SDL_Rect row = {0, Sint16(y), 800, 1};
        SDL_FillRect(background, &row, SDL_MapRGB(background->format, Uint8(y / 3), 60, Uint8(255 - y / 3)));
    }

    std::mt19937 random(7);
    Scene scene;
    Build(scene, 200, 32, 128, random);
    struct Case
    {
        const char* name;
        int which; // 0 front-most ten, 1 ten at random depths, 2 all
    };
    for (const Case& c :
         {Case{"10 movers in front", 0}, Case{"10 movers at random depths", 1}, Case{"all 200 moving", 2}})
    {
        scene.movers.clear();
        for (size_t i = 0; i < scene.sprites.size(); ++i)
            if (c.which == 2 || (c.which == 0 && i < 10))
                scene.movers.push_back(scene.sprites[i].get());
        for (int k = 0; c.which == 1 && k < 10; ++k)
            scene.movers.push_back(scene.sprites[size_t(random() % scene.sprites.size())].get());
        Run(c.name, frames, scene, background, video, random);
    }

    // Small sprites, all moving, each frame in one order unrelated to their depths.
    std::vector<bench::Medians> perSprite;
    for (int count : {1000, 3000, 5000})
    {
        scene.sprites.clear();
        scene.movers.clear();
        Build(scene, count, 8, 23, random);
        for (const std::unique_ptr<CSprite>& s : scene.sprites)
            scene.movers.push_back(s.get());
        std::shuffle(scene.movers.begin(), scene.movers.end(), random);
        const std::string name = std::to_string(count) + " small, all moving";
        const bench::Medians m = Run(name.c_str(), smallFrames, scene, background, video, random);
        perSprite.push_back(bench::Medians{m.engine / count, m.comparator / count});
        std::printf("%-26s layer %8.3f us a sprite | full SDL redraw %8.3f us a sprite\n", "",
                    perSprite.back().engine, perSprite.back().comparator);
    }
    std::printf("%-26s layer %.2f | full SDL redraw %.2f\n", "a sprite, 5000 / 1000",
                perSprite.back().engine / perSprite.front().engine,
                perSprite.back().comparator / perSprite.front().comparator);

    for (int count : {1000, 5000})
    {
        scene.sprites.clear();
        Build(scene, count, 8, 23, random);
        const std::string depths = std::to_string(count) + " small, new depths";
        RunNewDepths(depths.c_str(), count > 1000 ? depthFrames : smallFrames, scene, background, video,
                     random, [&](int) { return int(random() % 600); });
        const std::string toggled = std::to_string(count) + " small, 10% toggled";
        RunToggles(toggled.c_str(), smallFrames, scene, background, video, random);
    }
    // The same 5,000 in shapes of their own: all at one depth, each frame another; all to the front, or to
    // the back, each frame; each frame all hidden and then all shown.
    for (size_t i = 0; i < scene.sprites.size(); ++i)
        if (scene.hidden[i])
        {
            scene.sprites[i]->SetVisible(true);
            scene.hidden[i] = 0;
        }
    struct Shape
    {
        const char* name;
        int (*depthOf)(int frame);
    };
    for (const Shape& shape : {Shape{"5000 small, one depth", [](int f) { return f % 2; }},
                               Shape{"5000 small, to the front", [](int f) { return -1 - f; }},
                               Shape{"5000 small, to the back", [](int f) { return 1000 + f; }}})
        RunNewDepths(shape.name, depthFrames, scene, background, video, random, shape.depthOf);
    RunHideShowAll("5000 small, hidden, shown", smallFrames, scene, background, video, random);

    // Sprites listed twice: one of 1,000 or 5,000, then a tenth of 5,000.
    for (int count : {1000, 5000})
    {
        scene.sprites.clear();
        Build(scene, count, 8, 23, random);
        ListTwice(scene, size_t(count));
        const std::string name = std::to_string(count) + " new depths, 1 twice";
        RunNewDepths(name.c_str(), count > 1000 ? twiceFrames : smallFrames, scene, background, video, random,
                     [&](int) { return int(random() % 600); });
        UnlistTwice(scene);
    }
    ListTwice(scene, 10);
    RunNewDepths("5000 new depths, 10% twice", twiceFrames, scene, background, video, random,
                 [&](int) { return int(random() % 600); });
    RunNewDepths("5000 to front, 10% twice", twiceFrames, scene, background, video, random,
                 [](int f) { return -1 - f; });
    scene.movers.clear();
    for (const std::unique_ptr<CSprite>& s : scene.sprites)
        scene.movers.push_back(s.get());
    std::shuffle(scene.movers.begin(), scene.movers.end(), random);
    Run("5000 moving, 10% twice", twiceFrames, scene, background, video, random);
    UnlistTwice(scene);
    scene.sprites.clear();
    CScreenLayer::Delete();
    Gfx::SetScreen(nullptr);
    SDL_FreeSurface(background);
    Gfx::ReleaseFactory();
    SDL_Quit();
    return 0;
}
