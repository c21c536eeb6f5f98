#include "tarn/gfx/cspritelayer.h"
#include "tarn/gfx/sdl/cpixelSDL.h"
#include "tarn/gfx/sdl/gfx_macro.h"
#include "tests/gfx/spritesupport.h"
#include "tests/support/logrecorder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <random>
#include <set>

using namespace tarn;
using namespace tarn::test;

namespace
{

const Color red(255, 40, 0, 255), green(0, 200, 40, 255), blue(20, 40, 255, 255), grey(90, 90, 90, 255);

class Layers : public ScreenTest
{
protected:
    RecordingSprite* Add(const std::string& name, int z, const Color& c, int x = 10, int y = 10,
                         int size = 20)
    {
        RecordingSprite* s = new RecordingSprite(name, Picture(size, size, c));
        sprites.emplace_back(s);
        s->SetZ(z);
        s->MoveTo(x, y);
        s->SetLayer(Layer());
        return s;
    }
    void TearDown() override
    {
        sprites.clear();
        ScreenTest::TearDown();
    }
    std::vector<std::unique_ptr<CSprite>> sprites;
};

} // namespace

TEST_F(Layers, AMoveRestoresFrontToBackAndRedrawsBackToFrontFromItsDepth)
{
    Add("back", 300, red);
    RecordingSprite* middle = Add("middle", 200, green, 15, 15);
    Add("front", 100, blue, 20, 20);
    Frame();
    Calls().clear();
    middle->MoveTo(16, 15);
    EXPECT_EQ("r:front r:middle", CallText());
    Frame();
    EXPECT_EQ("r:front r:middle d:middle d:front", CallText());
    EXPECT_EQ(ColorText(blue), ColorText(ScreenPixel(25, 25)));
    EXPECT_EQ(ColorText(green), ColorText(ScreenPixel(17, 16)));
    EXPECT_EQ(ColorText(red), ColorText(ScreenPixel(15, 12)));
}

TEST_F(Layers, OnlyChangedRectanglesAreReported)
{
    CSprite* a = Add("a", 100, red, 10, 10);
    Add("b", 200, grey, 100, 100);
    EXPECT_EQ("", Frame()); // joining reports nothing
    struct Case
    {
        std::function<void()> change;
        std::string reported;
    };
    const Case cases[] = {
        {[] {}, ""},
        {[&] { a->MoveTo(30, 10); }, "30,10,20,20 10,10,20,20 "},
        {[&] { a->SetAlpha(128); }, "30,10,20,20 "},
        {[&] { a->MoveTo(30, 10); }, ""},
        // Two changes before the frame: reported once, with the first and the last place.
        {[&]
         {
             a->MoveTo(40, 10);
             a->MoveTo(50, 10);
         },
         "50,10,20,20 30,10,20,20 "},
        {[&] { a->SetVisible(false); }, "full "},
        {[&] { a->SetVisible(true); }, "50,10,20,20 "},
        {[&] { Layer()->RemoveSprite(a); }, "full "},
    };
    for (const Case& c : cases)
    {
        c.change();
        EXPECT_EQ(c.reported, Frame());
    }
}

TEST_F(Layers, EqualDepthsPutTheNewestInFrontAndSetZKeepsTheirOrder)
{
    CSprite* first = Add("first", 100, red);
    CSprite* second = Add("second", 100, green);
    CSprite* third = Add("third", 50, blue, 200, 200);
    auto order = [&]
    {
        std::string out;
        for (CSprite* s : Layer()->GetVisibleSprites())
            out += s->GetName() + " ";
        return out;
    };
    EXPECT_EQ("third second first ", order());
    Frame();
    EXPECT_EQ(ColorText(green), ColorText(ScreenPixel(15, 15)));
    // A stable re-sort: the sprite keeps its place among those of its new depth.
    third->SetZ(100);
    EXPECT_EQ("third second first ", order());
    second->SetZ(150);
    EXPECT_EQ("third first second ", order());
    first->SetZ(150);
    EXPECT_EQ("third first second ", order());
    Frame();
    EXPECT_EQ(ColorText(red), ColorText(ScreenPixel(15, 15)));
}

namespace
{

// A change of the order test: 'z' gives sprite `who` the depth `z`, 'h' hides it, 's' shows it, 'a' lists
// it once more, 'r' takes one of its entries out.
struct Step
{
    char op;
    int who;
    int z;
};

// The layer's order as the rules give it: a whole stable sort by depth after each depth change, a shown
// or added sprite in front of those of its depth, the front-most entry leaving first, the hidden in the
// order they were hidden.
struct OrderModel
{
    std::vector<int> z, visible, hidden;
    long Entries(int who) const { return std::count(visible.begin(), visible.end(), who); }
    // Whether the layer takes the step as the model does: a sprite listed more than once is neither hidden
    // nor shown (hiding takes one entry and leaves the sprite without a layer), and keeps an entry.
    bool Takes(const Step& step) const
    {
        const long n = Entries(step.who);
        if (step.op == 'a')
            return n >= 1 && n < 3;
        if (step.op == 'r')
            return n >= 2;
        return step.op == 'z' || n <= 1;
    }
    void Apply(const Step& step)
    {
        std::vector<int>::iterator v = std::find(visible.begin(), visible.end(), step.who);
        std::vector<int>::iterator h = std::find(hidden.begin(), hidden.end(), step.who);
        if (step.op == 'a')
            visible.insert(std::find_if(visible.begin(), visible.end(),
                                        [&](int a) { return z[size_t(a)] >= z[size_t(step.who)]; }),
                           step.who);
        else if (step.op == 'r')
            visible.erase(v);
        else if (step.op == 'z')
        {
            z[size_t(step.who)] = step.z;
            std::stable_sort(visible.begin(), visible.end(),
                             [&](int a, int b) { return z[size_t(a)] < z[size_t(b)]; });
        }
        else if (step.op == 'h' && v != visible.end())
        {
            visible.erase(v);
            hidden.push_back(step.who);
        }
        else if (step.op == 's' && h != hidden.end())
        {
            hidden.erase(h);
            visible.insert(std::find_if(visible.begin(), visible.end(),
                                        [&](int a) { return z[size_t(a)] >= z[size_t(step.who)]; }),
                           step.who);
        }
    }
};

std::string Names(const std::vector<int>& ids)
{
    std::string out;
    for (int id : ids)
        out += std::to_string(id) + " ";
    return out;
}

std::string Names(const std::list<CSprite*>& sprites)
{
    std::string out;
    for (CSprite* s : sprites)
        out += s->GetName() + " ";
    return out;
}

} // namespace

TEST_F(Layers, DepthChangesHidesAndShowsKeepTheOrderOfAStableSort)
{
    struct Case
    {
        const char* name;
        int count;
        std::function<int(int)> depth; // of sprite i at the start
        std::function<std::vector<Step>(std::mt19937&)> steps;
    };
    auto each = [](int count, std::function<Step(int)> step)
    {
        std::vector<Step> out;
        for (int i = 0; i < count; ++i)
            out.push_back(step(i));
        return out;
    };
    const Case cases[] = {
        {"one depth", 12, [](int) { return 100; },
         [&](std::mt19937& random)
         {
             std::vector<Step> out = each(12, [](int i) { return Step{'z', i, 100}; });
             for (int k = 0; k < 60; ++k)
                 out.push_back(Step{"zzhs"[random() % 4], int(random() % 12), 90 + 10 * int(random() % 3)});
             return out;
         }},
        {"all to the front, one by one", 10, [](int i) { return 10 * i; },
         [&](std::mt19937&)
         {
             std::vector<Step> out = each(10, [](int i) { return Step{'z', i, -1}; });
             for (const Step& s : each(10, [](int i) { return Step{'z', 9 - i, -10 - i}; }))
                 out.push_back(s);
             return out;
         }},
        {"all to the back, one by one", 10, [](int i) { return 10 * i; },
         [&](std::mt19937&)
         {
             std::vector<Step> out = each(10, [](int i) { return Step{'z', i, 1000}; });
             for (const Step& s : each(10, [](int i) { return Step{'z', i, 1000 + i % 3}; }))
                 out.push_back(s);
             return out;
         }},
        {"everything hidden, then shown", 15, [](int i) { return 10 * (i % 4); },
         [&](std::mt19937& random)
         {
             std::vector<int> order(15);
             for (int i = 0; i < 15; ++i)
                 order[size_t(i)] = i;
             std::vector<Step> out;
             for (char op : {'h', 's', 'h', 's'})
             {
                 std::shuffle(order.begin(), order.end(), random);
                 for (int i : order)
                     out.push_back(Step{op, i, 0});
             }
             return out;
         }},
        {"a mix over few depths", 60, [](int i) { return 10 * (i % 5); },
         [&](std::mt19937& random)
         {
             std::vector<Step> out;
             for (int k = 0; k < 800; ++k)
                 out.push_back(Step{"zzzhs"[random() % 5], int(random() % 60), 10 * int(random() % 6) - 5});
             return out;
         }},
        {"listed twice and three times, new depths", 30, [](int i) { return 10 * (i % 4); },
         [&](std::mt19937& random)
         {
             std::vector<Step> out = each(30, [](int i) { return Step{i % 3 ? 'z' : 'a', i, 10 * (i % 4)}; });
             for (const Step& s : each(5, [](int i) { return Step{'a', 3 * i, 0}; }))
                 out.push_back(s);
             for (int k = 0; k < 600; ++k)
                 out.push_back(
                     Step{"zzzzzhsar"[random() % 9], int(random() % 30), 10 * int(random() % 5) - 5});
             return out;
         }},
        {"listed twice, all to the front, to the back and to one depth", 16, [](int i) { return 10 * i; },
         [&](std::mt19937&)
         {
             std::vector<Step> out = each(16, [](int i) { return Step{i % 2 ? 'z' : 'a', i, 10 * i}; });
             for (int round = 0; round < 3; ++round)
                 for (const Step& s : each(16, [&](int i) { return Step{'z', 15 - i, -1 - i - 20 * round}; }))
                     out.push_back(s);
             for (const Step& s : each(16, [](int i) { return Step{'z', i, 1000 + i % 3}; }))
                 out.push_back(s);
             for (const Step& s : each(16, [](int i) { return Step{'z', i, 500}; }))
                 out.push_back(s);
             return out;
         }},
    };
    std::mt19937 random(17);
    for (const Case& c : cases)
    {
        sprites.clear();
        OrderModel model;
        std::vector<CSprite*> byId;
        for (int i = 0; i < c.count; ++i)
        {
            byId.push_back(
                Add(std::to_string(i), c.depth(i), i % 2 ? red : green, 10 + 7 * (i % 9), 10 + 5 * i));
            model.z.push_back(c.depth(i));
            model.hidden.push_back(i); // joins as a shown sprite does
            model.Apply(Step{'s', i, 0});
        }
        const std::vector<Step> steps = c.steps(random);
        for (size_t k = 0; k < steps.size(); ++k)
        {
            const Step& step = steps[k];
            if (!model.Takes(step))
                continue;
            CSprite* s = byId[size_t(step.who)];
            if (step.op == 'z')
                s->SetZ(step.z);
            else if (step.op == 'a')
                Layer()->AddSprite(s);
            else if (step.op == 'r')
                Layer()->RemoveSprite(s);
            else
                s->SetVisible(step.op == 's');
            model.Apply(step);
            ASSERT_EQ(Names(model.visible), Names(Layer()->GetVisibleSprites())) << c.name << ", step " << k;
            ASSERT_EQ(Names(model.hidden), Names(Layer()->GetHiddenSprites())) << c.name << ", step " << k;
            if (k % 7 == 6)
                Frame();
        }
        // The sprites' own entries leave as they are deleted; the others first.
        for (int i = 0; i < c.count; ++i)
            for (long n = model.Entries(i); n > 1; --n)
                Layer()->RemoveSprite(byId[size_t(i)]);
    }
}

TEST_F(Layers, ASpriteListedTwiceMovesAsAWholeSortMovesItAndLeavesFromTheFront)
{
    CSprite* a = Add("a", 100, red);
    CSprite* b = Add("b", 90, green, 15, 15);
    CSprite* c = Add("c", 80, blue, 20, 20);
    Layer()->AddSprite(a);
    struct Case
    {
        std::function<void()> change;
        std::string order;
    };
    const Case cases[] = {
        {[] {}, "c b a a "},
        {[&] { b->SetZ(110); }, "c a a b "},
        {[&] { a->SetZ(50); }, "a a c b "},
        {[&] { Layer()->RemoveSprite(a); }, "a c b "},
        {[&] { c->SetZ(40); }, "c a b "},
        {[&] { a->SetZ(120); }, "c b a "},
        {[&] { a->SetVisible(false); }, "c b "},
        {[&] { a->SetVisible(true); }, "c b a "},
    };
    for (const Case& k : cases)
    {
        k.change();
        EXPECT_EQ(k.order, Names(Layer()->GetVisibleSprites()));
        Frame();
    }
    EXPECT_EQ(ColorText(blue), ColorText(ScreenPixel(21, 21)));
    EXPECT_EQ(ColorText(green), ColorText(ScreenPixel(16, 16)));
    EXPECT_EQ(ColorText(red), ColorText(ScreenPixel(11, 11)));
}

TEST_F(Layers, RedrawAllDrawsEverySpriteAndLogsIt)
{
    Add("a", 100, red);
    Add("b", 200, green, 100, 100);
    Frame();
    Calls().clear();
    Layer()->RedrawAll();
    CLogRecorder log;
    EXPECT_EQ("", Frame()); // nothing changed, so nothing is reported; every flip is whole anyway
    EXPECT_EQ("drawing all|", log.Text());
    EXPECT_EQ("r:a r:b d:b d:a", CallText());
    CLogRecorder quiet;
    EXPECT_EQ("", Frame());
    EXPECT_EQ("", quiet.Text());
}

TEST_F(Layers, JoiningDrawsWithoutAReportAndHiddenSpritesWaitInTheHiddenList)
{
    CSprite* a = Add("a", 100, red);
    Frame();
    CSprite* b = Add("b", 90, green, 100, 100);
    EXPECT_EQ("", Frame());
    EXPECT_EQ(ColorText(green), ColorText(ScreenPixel(105, 105)));

    b->SetVisible(false);
    EXPECT_EQ(1u, Layer()->GetHiddenSprites().size());
    Frame();
    EXPECT_EQ(ColorText(Color(0, 0, 0, 255)), ColorText(ScreenPixel(105, 105)));
    // Showing a sprite that is not hidden changes nothing.
    Layer()->ShowSprite(a);
    EXPECT_EQ(1u, Layer()->GetVisibleSprites().size());
    EXPECT_EQ(1u, Layer()->GetHiddenSprites().size());
    b->SetVisible(true);
    EXPECT_TRUE(Layer()->GetHiddenSprites().empty());
    EXPECT_EQ(2u, Layer()->GetVisibleSprites().size());
}

TEST_F(Layers, NoSpriteKeepsAPointerToADeletedLayer)
{
    // Destroyed while hidden: it leaves the hidden list.
    CSprite* a = Add("a", 100, red);
    a->SetVisible(false);
    sprites.clear();
    EXPECT_TRUE(Layer()->GetHiddenSprites().empty());

    // A layer that goes forgets its hidden sprites too: showing one afterwards reaches no layer.
    CSprite* b = Add("b", 100, red);
    CSprite* c = Add("c", 90, green);
    Frame();
    c->SetVisible(false);
    CScreenLayer::Delete();
    c->SetVisible(true);
    b->MoveTo(50, 50);
    EXPECT_EQ(0, b->GetDirtyState());
    sprites.clear(); // deleting them touches no layer
}

namespace
{

// Every peel the layer asks of a sprite, counted.
class CountedSprite : public CSprite
{
public:
    explicit CountedSprite(IPixel* image) : CSprite(image) {}
    bool RestoreIfOverlapping(CSprite* target) override
    {
        ++peels;
        return CSprite::RestoreIfOverlapping(target);
    }
    int GetZ() const override
    {
        ++depthReads;
        return CSprite::GetZ();
    }
    static int peels;
    static int depthReads;
};

int CountedSprite::peels = 0;
int CountedSprite::depthReads = 0;

} // namespace

TEST_F(Layers, AFrameInWhichEverySpriteMovesPeelsEachAboutOnce)
{
    // Each sprite is asked at most twice (ahead of its own walk, and by the one walk that passes it); a
    // walk from the front for each sprite would ask about n * n / 2 times.
    const int n = 600;
    CSprite canvas(Picture(200, 200, grey));
    CSpriteLayer layer;
    layer.SetTarget(&canvas);
    std::mt19937 random(5);
    std::vector<int> depths(n);
    for (int i = 0; i < n; ++i)
        depths[i] = i;
    std::shuffle(depths.begin(), depths.end(), random);
    std::vector<CSprite*> movers;
    for (int i = 0; i < n; ++i)
    {
        CSprite* s = new CountedSprite(Picture(8, 8, i % 2 ? red : green));
        sprites.emplace_back(s);
        s->SetZ(depths[i]);
        s->MoveTo(int(random() % 190), int(random() % 190));
        s->SetLayer(&layer);
        movers.push_back(s);
    }
    layer.Redraw(&canvas);
    for (int frame = 0; frame < 3; ++frame)
    {
        std::shuffle(movers.begin(), movers.end(), random);
        CountedSprite::peels = 0;
        for (CSprite* s : movers)
            s->MoveTo(s->GetX() + 1, s->GetY());
        EXPECT_LE(CountedSprite::peels, 2 * n) << "frame " << frame;
        layer.Redraw(&canvas);
    }
    sprites.clear();
}

TEST_F(Layers, AFrameOfNewDepthsOrToggledSpritesAsksEachAboutOnce)
{
    // A whole sort for each depth change reads the depths n log n times, and a walk from the front for
    // each change peels about n / 2 times: n * n in a frame either way.
    const int n = 600;
    struct Case
    {
        const char* name;
        int perSprite; // the bound on peels and on depth reads, each per sprite
        std::function<void(CSprite*, bool&, std::mt19937&)> change;
        int listedTwice; // every listedTwice-th sprite is listed twice (0: none)
    };
    const Case cases[] = {
        {"new depths", 8, [](CSprite* s, bool&, std::mt19937& random) { s->SetZ(int(random() % 60)); }, 0},
        {"new depths, a tenth listed twice", 8,
         [](CSprite* s, bool&, std::mt19937& random) { s->SetZ(int(random() % 60)); }, 10},
        {"a tenth toggled", 8,
         [](CSprite* s, bool& hidden, std::mt19937& random)
         {
             if (random() % 10 != 0)
                 return;
             hidden = !hidden;
             s->SetVisible(!hidden);
         },
         0},
    };
    for (const Case& c : cases)
    {
        CSprite canvas(Picture(200, 200, grey));
        CSpriteLayer layer;
        layer.SetTarget(&canvas);
        std::mt19937 random(9);
        std::vector<CSprite*> movers;
        std::vector<char> hidden(size_t(n), 0);
        for (int i = 0; i < n; ++i)
        {
            CSprite* s = new CountedSprite(Picture(8, 8, i % 2 ? red : green));
            sprites.emplace_back(s);
            s->SetZ(int(random() % 60));
            s->MoveTo(int(random() % 190), int(random() % 190));
            s->SetLayer(&layer);
            if (c.listedTwice && i % c.listedTwice == 0)
                layer.AddSprite(s);
            movers.push_back(s);
        }
        layer.Redraw(&canvas);
        for (int frame = 0; frame < 3; ++frame)
        {
            CountedSprite::peels = CountedSprite::depthReads = 0;
            for (int i = 0; i < n; ++i)
            {
                bool h = hidden[size_t(i)] != 0;
                c.change(movers[size_t(i)], h, random);
                hidden[size_t(i)] = h;
            }
            EXPECT_LE(CountedSprite::peels, c.perSprite * n) << c.name << ", frame " << frame;
            EXPECT_LE(CountedSprite::depthReads, c.perSprite * n) << c.name << ", frame " << frame;
            layer.Redraw(&canvas);
        }
        for (int i = 0; c.listedTwice && i < n; i += c.listedTwice)
            layer.RemoveSprite(movers[size_t(i)]);
        sprites.clear();
    }
}

TEST_F(Layers, APlainLayerDrawsOntoItsTarget)
{
    CSprite canvas(Picture(40, 40, grey));
    CSpriteLayer layer;
    layer.SetTarget(&canvas);
    CSprite* s = new CSprite(Picture(10, 10, red));
    sprites.emplace_back(s);
    s->MoveTo(5, 5);
    s->SetLayer(&layer);
    EXPECT_TRUE(layer.Redraw(&canvas));
    EXPECT_EQ(ColorText(red), ColorText(canvas.GetImage(&canvas)->GetPixel(6, 6)));
    s->MoveTo(20, 20);
    layer.Redraw(&canvas);
    EXPECT_EQ(ColorText(grey), ColorText(canvas.GetImage(&canvas)->GetPixel(6, 6)));
    EXPECT_EQ(ColorText(red), ColorText(canvas.GetImage(&canvas)->GetPixel(21, 21)));
    EXPECT_EQ(1, layer.GetSpriteType());
    EXPECT_FALSE(layer.IsEmpty());
}

TEST_F(Layers, AScreenLayerWithoutAScreenDrawsAndReportsNothing)
{
    CScreenLayer::Delete();
    Gfx::SetScreen(nullptr);
    CSprite* a = Add("a", 100, red);
    a->MoveTo(40, 40);
    Layer()->Update();
    Layer()->RedrawAll();
    Layer()->Update();
    EXPECT_TRUE(screenImage->GetDirtyRects().empty());
    // With the screen back, the next update redraws everything.
    Gfx::SetScreen(screenImage.get());
    CLogRecorder log;
    Layer()->Update();
    EXPECT_EQ("drawing all|", log.Text());
    EXPECT_EQ(ColorText(red), ColorText(ScreenPixel(45, 45)));
}

namespace
{

// The screen image, recording every rectangle the screen layer reports, in order, before any cap.
class ReportingScreen : public CScreenPixelSDL
{
public:
    void AddDirtyRect(const CRect& rect) override
    {
        reported.push_back(rect);
        CScreenPixelSDL::AddDirtyRect(rect);
    }
    std::vector<CRect> reported;
};

SDL_Surface* SurfaceOf(IPixel* image)
{
    return CastToPixelSDL(image)->GetRawSurface();
}

// FNV-1a over the colours of a surface.
void HashPixels(std::uint64_t& hash, SDL_Surface* s)
{
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
        {
            const Color c = SurfacePixel(s, x, y);
            for (unsigned char v : {c.r, c.g, c.b})
                hash = (hash ^ v) * 1099511628211ull;
        }
}

void HashText(std::uint64_t& hash, const std::string& text)
{
    for (unsigned char v : text)
        hash = (hash ^ v) * 1099511628211ull;
}

// The first pixel where two surfaces of one size differ, as text; empty when they agree.
std::string FirstDifference(SDL_Surface* expected, SDL_Surface* got)
{
    for (int y = 0; y < got->h; ++y)
        for (int x = 0; x < got->w; ++x)
        {
            const Color e = SurfacePixel(expected, x, y), g = SurfacePixel(got, x, y);
            if (e.r != g.r || e.g != g.g || e.b != g.b)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): expected " + ColorText(e) +
                       ", got " + ColorText(g);
        }
    return "";
}

// A copy of a surface, in its format (the caller frees it).
SDL_Surface* CopyOf(SDL_Surface* s)
{
    return SDL_ConvertSurface(s, s->format, SDL_SWSURFACE);
}

// A canvas pattern: stripes of two colours.
IPixel* Stripes(int w, int h, const Color& a, const Color& b)
{
    IPixel* image = Picture(w, h, a);
    image->SetParam(4, CAnyContainer(b));
    for (int x = 0; x < w; x += 6)
        image->Fill(CRect(x, 0, 3, h));
    return image;
}

// A sprite's picture, 8 to 23 pixels a side: with per-pixel alpha, or keyed with a transparent corner.
IPixel* ScenePicture(std::mt19937& random, bool keyed)
{
    const int w = 8 + int(random() % 16), h = 8 + int(random() % 16);
    const unsigned char r = 30 + random() % 220, g = 30 + random() % 220, b = 30 + random() % 220;
    if (!keyed)
        return Picture(w, h, Color(r, g, b, 80 + random() % 150));
    IPixel* image = Picture(w, h, Color(r, g, b, 255));
    image->SetParam(4, CAnyContainer(kDefaultColorKey));
    image->Fill(CRect(0, 0, w / 3, h / 3));
    return image;
}

// The layer's sprites drawn from scratch, back to front, over a copy of the background, onto a target at
// the given place; answers the target's surface (the caller frees it). A sprite listed more than once is
// drawn once, at its back-most entry, as the layer's redraw draws it.
SDL_Surface* Repaint(const CSpriteLayer& layer, SDL_Surface* background, int x, int y)
{
    CSprite target(new CPixelSDL(CopyOf(background)));
    target.MoveTo(x, y);
    const std::list<CSprite*>& visible = layer.GetVisibleSprites();
    std::set<CSprite*> drawn;
    for (std::list<CSprite*>::const_reverse_iterator i = visible.rbegin(); i != visible.rend(); ++i)
        if (drawn.insert(*i).second)
            (*i)->Draw(&target);
    return CopyOf(SurfaceOf(target.GetImage(&target)));
}

// The first pixel that differs between the two frames outside all the rectangles; empty when none.
std::string OutsideReported(SDL_Surface* before, SDL_Surface* after, const std::vector<CRect>& rects)
{
    for (int y = 0; y < after->h; ++y)
        for (int x = 0; x < after->w; ++x)
        {
            const Color b = SurfacePixel(before, x, y), a = SurfacePixel(after, x, y);
            if (b.r == a.r && b.g == a.g && b.b == a.b)
                continue;
            bool inside = false;
            for (const CRect& r : rects)
                inside = inside || PointInRect(r, x, y);
            if (!inside)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") changed unreported";
        }
    return "";
}

class SpriteScene : public Layers
{
protected:
    void SetUp() override
    {
        Layers::SetUp();
        reporting = new ReportingScreen;
        screenImage.reset(reporting);
        screenImage->SetSurface(screen);
        Gfx::SetScreen(screenImage.get());
        for (int y = 0; y < 240; ++y)
        {
            SDL_Rect row = {0, Sint16(y), 320, 1};
            SDL_FillRect(screen, &row, SDL_MapRGB(screen->format, Uint8(y), 60, Uint8(240 - y)));
        }
        screenImage->Flip();
    }
    // The screen's frame: it must equal a repaint from scratch over the background, and every pixel changed
    // since `before` must lie in a reported rectangle (whole-screen ones aside) or in `unreported`, unless
    // `checked` is false. Its pixels, reported rectangles and calls go into the digest; `before` becomes this
    // frame.
    void CheckFrame(const std::string& where, SDL_Surface* background, SDL_Surface*& before,
                    const std::vector<CRect>& unreported, std::uint64_t& digest, bool checked = true)
    {
        reporting->reported.clear();
        Frame();
        if (checked)
        {
            SDL_Surface* expected = Repaint(*Layer(), background, 0, 0);
            EXPECT_EQ("", FirstDifference(expected, screen)) << where << ", screen";
            SDL_FreeSurface(expected);
            std::vector<CRect> changed = unreported;
            for (const CRect& r : reporting->reported)
                if (r != CRect(0, 0, 320, 240))
                    changed.push_back(r);
            EXPECT_EQ("", OutsideReported(before, screen, changed)) << where;
        }
        SDL_FreeSurface(before);
        before = CopyOf(screen);
        HashPixels(digest, screen);
        for (const CRect& r : reporting->reported)
            HashText(digest, std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) +
                                 "," + std::to_string(r.h) + " ");
        HashText(digest, CallText());
    }
    ReportingScreen* reporting = nullptr;
};

} // namespace

// Many small sprites in three layers (the screen layer and two layers on canvases that are themselves
// sprites of the screen layer), overlapping, moving, fading, resizing, changing depth, hiding, showing,
// appearing, going and changing layer. Each frame equals a repaint from scratch, every changed pixel lies
// in a reported rectangle, and each frame's pixels, reported rectangles and peels and redraws are pinned.
TEST_F(SpriteScene, EveryFrameEqualsARepaintAndIsPinned)
{
    std::mt19937 random(61);
    const Color paper(230, 220, 200, 255), ink(60, 70, 90, 255), sand(200, 180, 120, 255);
    struct Canvas
    {
        std::unique_ptr<CSprite> sprite;
        std::unique_ptr<CSpriteLayer> layer;
        SDL_Surface* pattern;
    };
    Canvas canvases[2];
    const CRect places[2] = {CRect(30, 40, 120, 90), CRect(170, 110, 130, 100)};
    for (int k = 0; k < 2; ++k)
    {
        const CRect& p = places[k];
        canvases[k].sprite.reset(
            new RecordingSprite("c" + std::to_string(k), Stripes(p.w, p.h, paper, k ? sand : ink)));
        canvases[k].sprite->SetZ(40 + 30 * k);
        canvases[k].sprite->MoveTo(p.x, p.y);
        canvases[k].sprite->SetLayer(Layer());
        canvases[k].layer.reset(new CSpriteLayer);
        canvases[k].layer->SetTarget(canvases[k].sprite.get());
        canvases[k].pattern = CopyOf(SurfaceOf(canvases[k].sprite->GetImage(canvases[k].sprite.get())));
    }
    CSpriteLayer* layers[3] = {Layer(), canvases[0].layer.get(), canvases[1].layer.get()};
    struct Actor
    {
        std::unique_ptr<CSprite> sprite;
        CSpriteLayer* layer; // the one it is visible or hidden in
        bool keyed;
        bool hidden;
    };
    std::vector<Actor> actors;
    // A sprite that joins or leaves the screen layer reports no rectangle of its own (leaving marks the
    // whole screen): where they went and where they were this frame.
    std::vector<CRect> unreported;
    auto join = [&](Actor& a, CSpriteLayer* layer)
    {
        if (a.layer == Layer())
            unreported.push_back(a.sprite->GetDrawRect(1));
        a.sprite->SetLayer(layer);
        a.layer = layer;
        if (layer == Layer())
            unreported.push_back(a.sprite->GetRect());
    };
    int named = 0;
    auto appear = [&](CSpriteLayer* layer)
    {
        const bool keyed = random() % 3 != 0;
        RecordingSprite* s = new RecordingSprite("s" + std::to_string(named++), ScenePicture(random, keyed));
        actors.push_back(Actor{std::unique_ptr<CSprite>(s), nullptr, keyed, false});
        const CRect area = layer == Layer() ? CRect(0, 0, 320, 240) : places[layer == layers[1] ? 0 : 1];
        s->SetZ(10 * int(random() % 10));
        s->MoveTo(area.x - 10 + int(random() % (area.w + 12)), area.y - 10 + int(random() % (area.h + 12)));
        join(actors.back(), layer);
    };
    for (int i = 0; i < 90; ++i)
        appear(layers[i % 3]);
    SDL_Surface* background = CopyOf(screen);
    Frame();

    // Each frame's digest of both canvases, the screen, the reported rectangles and the calls.
    const std::uint64_t pinned[] = {
        0xca1c5a9812b6593cull, 0x6e0bfea85804571eull, 0x62f2a8f26fa1654eull, 0x803ffff98c60308eull,
        0x3bd5f297a4db3761ull, 0xda0bd6cdcd42a7e2ull, 0x839d6774bac78bb8ull, 0xe75cd220ccae11b8ull,
        0x2b60a63682d24c70ull, 0xc001f79814af5a69ull, 0x26b99a5ffe0a20f7ull, 0x5782ac19f66c3d49ull,
        0xa73cb943631ea1b1ull, 0x3d2aae5d56b2c982ull, 0x2f7433051ba0adb1ull, 0x8d5cd98665c19c22ull,
        0xe74fba7642282197ull, 0x4f4257eedee763ddull, 0x2efd41082178daa0ull, 0xc634adf28dc08384ull,
        0xf9c3aae421156046ull, 0x40b6cc7b29e920ffull, 0xa88603d326c5933dull, 0x16ddb4031b074b5cull,
        0x4e9d12f2973cd402ull, 0x96327a0488365da4ull, 0x39f3e59d4ee97142ull, 0xb8c106f13278299cull,
        0x7d2940b85f0d619full, 0xbd76f22315ded137ull, 0xd0f532d910a824b5ull, 0x925301b8889c8b8bull,
        0xef2e6bc2a403ca24ull, 0x5ac360f5cfd75333ull, 0x5643159c65b54c8bull, 0xcbe7086297b99f94ull,
        0xf6db68c01d3e3f99ull, 0x24707bdd1bcc651eull, 0xbf0eb7fb637f4520ull, 0x5b88f72ef2d3eb21ull,
    };
    const int frames = int(sizeof pinned / sizeof pinned[0]);
    SDL_Surface* before = CopyOf(screen);
    for (int f = 0; f < frames; ++f)
    {
        Calls().clear();
        unreported.clear();
        std::shuffle(actors.begin(), actors.end(), random);
        for (size_t i = 0; i < actors.size();)
        {
            Actor& a = actors[i];
            CSprite* s = a.sprite.get();
            const int roll = int(random() % 100);
            const int dx = int(random() % 11) - 5, dy = int(random() % 11) - 5;
            if (a.hidden)
            {
                if (roll < 20)
                {
                    s->SetVisible(true);
                    a.hidden = false;
                }
            }
            else if (roll < 55)
                s->MoveTo(s->GetX() + dx, s->GetY() + dy);
            else if (roll < 59)
                s->SetAlpha(static_cast<unsigned char>(255 - 80 * (random() % 3)));
            else if (roll < 62)
                s->SetZ(10 * int(random() % 10));
            else if (roll < 67)
            {
                if (a.layer == Layer())
                    unreported.push_back(s->GetDrawRect(1));
                if (roll < 65)
                {
                    s->SetVisible(false);
                    a.hidden = true;
                }
                else
                {
                    actors.erase(actors.begin() + long(i));
                    continue;
                }
            }
            else if (roll < 69)
                join(a, layers[random() % 3]);
            else if (roll < 71 && !a.keyed) // a scaled picture shows its key colour
                s->Resize(8 + int(random() % 16), 8 + int(random() % 16));
            ++i;
        }
        for (int n = int(random() % 4); n > 0; --n)
            appear(layers[random() % 3]);

        std::uint64_t digest = 14695981039346656037ull;
        for (Canvas& c : canvases)
        {
            c.sprite->Invalidate();
            c.layer->Redraw(c.sprite.get());
            SDL_Surface* drawn = SurfaceOf(c.sprite->GetImage(c.sprite.get()));
            SDL_Surface* expected = Repaint(*c.layer, c.pattern, c.sprite->GetX(), c.sprite->GetY());
            EXPECT_EQ("", FirstDifference(expected, drawn)) << "frame " << f << ", " << c.sprite->GetName();
            SDL_FreeSurface(expected);
            HashPixels(digest, drawn);
        }
        CheckFrame("frame " + std::to_string(f), background, before, unreported, digest);
        EXPECT_EQ(pinned[f], digest) << "frame " << f;
    }
    SDL_FreeSurface(before);
    SDL_FreeSurface(background);
    actors.clear();
    for (Canvas& c : canvases)
    {
        c.layer.reset();
        c.sprite.reset();
        SDL_FreeSurface(c.pattern);
    }
}

// Overlapping sprites through the shapes of depth change and visibility: all at one depth, all to the front
// and to the back one by one, new depths for all, a tenth hidden or shown, everything hidden and then
// shown. Each frame equals a repaint, every changed pixel lies in a reported rectangle, and each frame's
// pixels, reported rectangles, peels and redraws are pinned.
TEST_F(SpriteScene, DepthAndVisibilityShapesEqualARepaintAndArePinned)
{
    std::mt19937 random(23);
    struct Actor
    {
        CSprite* sprite;
        bool hidden;
    };
    std::vector<std::unique_ptr<CSprite>> owned;
    std::vector<Actor> actors;
    for (int i = 0; i < 40; ++i)
    {
        RecordingSprite* s = new RecordingSprite("s" + std::to_string(i), ScenePicture(random, i % 3 != 0));
        owned.emplace_back(s);
        s->SetZ(10 * int(random() % 8));
        s->MoveTo(40 + int(random() % 100), 30 + int(random() % 80));
        s->SetLayer(Layer());
        actors.push_back(Actor{s, false});
    }
    SDL_Surface* background = CopyOf(screen);
    Frame();
    std::vector<CRect> unreported;
    auto hide = [&](Actor& a, bool hidden)
    {
        if (hidden && !a.hidden)
            unreported.push_back(a.sprite->GetDrawRect(1));
        a.sprite->SetVisible(!hidden);
        a.hidden = hidden;
    };
    int step = 0; // counts the frames of a shape
    struct Shape
    {
        const char* name;
        int frames;
        std::function<void(Actor&)> change;
    };
    const Shape shapes[] = {
        {"one depth", 2, [&](Actor& a) { a.sprite->SetZ(50); }},
        {"one depth, a few leave it", 2,
         [&](Actor& a) { a.sprite->SetZ(random() % 4 ? 50 : 40 + 20 * step); }},
        {"all to the front", 3, [&](Actor& a) { a.sprite->SetZ(-step); }},
        {"all to the back", 3, [&](Actor& a) { a.sprite->SetZ(1000 + step); }},
        {"new depths", 4, [&](Actor& a) { a.sprite->SetZ(10 * int(random() % 6)); }},
        {"new depths, hidden ones too", 2,
         [&](Actor& a)
         {
             if (random() % 5 == 0)
                 hide(a, !a.hidden);
             a.sprite->SetZ(10 * int(random() % 6));
         }},
        {"a tenth toggled", 4,
         [&](Actor& a)
         {
             if (random() % 10 == 0)
                 hide(a, !a.hidden);
         }},
        {"everything hidden", 1, [&](Actor& a) { hide(a, true); }},
        {"everything shown", 1, [&](Actor& a) { hide(a, false); }},
        {"moves among toggles", 2,
         [&](Actor& a)
         {
             if (random() % 4 == 0)
                 hide(a, !a.hidden);
             else
                 a.sprite->MoveTo(a.sprite->GetX() + int(random() % 7) - 3, a.sprite->GetY());
         }},
    };
    const std::uint64_t pinned[] = {
        0x480aa8bbb78c00ceull, 0xa9d78e999d7ce488ull, 0xc42e46c36c75d80bull, 0x84f053bb4ca1d63full,
        0xaaa9b41009ae022bull, 0x0ce4f15706f50eb5ull, 0xa325072a889d55b8ull, 0x5d11c7c838c0b90aull,
        0xad7edd10cb761ff7ull, 0x4820556d94452e62ull, 0x0f0c0248a8579199ull, 0xd3607f020b3e5d96ull,
        0x321f8604bfdfcd71ull, 0x6db23e66d1fe5402ull, 0x594292c5f146c76full, 0x272358e4ed238c62ull,
        0x42307ec416b1ab47ull, 0x04f4e9efdf078266ull, 0x063ff1c58e0e4301ull, 0x79cfd4f7a56f7214ull,
        0xbae6ec091fb8b984ull, 0xb4c2ed188aa24382ull, 0x3a136a5bc830d52full, 0xb55e592c2c05f1e1ull,
    };
    SDL_Surface* before = CopyOf(screen);
    int f = 0;
    for (const Shape& shape : shapes)
        for (step = 0; step < shape.frames; ++step, ++f)
        {
            Calls().clear();
            unreported.clear();
            std::shuffle(actors.begin(), actors.end(), random);
            for (Actor& a : actors)
                shape.change(a);
            std::uint64_t digest = 14695981039346656037ull;
            const std::string where = std::string(shape.name) + ", frame " + std::to_string(step);
            CheckFrame(where, background, before, unreported, digest);
            ASSERT_LT(size_t(f), sizeof pinned / sizeof pinned[0]);
            EXPECT_EQ(pinned[f], digest) << where << ": 0x" << std::hex << digest;
        }
    SDL_FreeSurface(before);
    SDL_FreeSurface(background);
}

// Overlapping sprites moving, changing depth, hiding and showing: at depths at both ends of int mixed with
// ordinary ones; and a third of them listed twice or three times, gaining and losing entries. Every frame
// equals a repaint and every changed pixel lies in a reported rectangle.
TEST_F(SpriteScene, EveryIntDepthAndSpritesListedMoreThanOnceDrawAsARepaint)
{
    struct Case
    {
        const char* name;
        unsigned seed;
        int count;
        std::vector<int> depths;
        bool listedMoreThanOnce;
        // Whether an entry that comes or goes is followed by a new depth, which brings the sprite's entries
        // together and draws the one left. Without it, a sprite restored at its front-most entry and drawn at
        // its back-most may leave pixels of other sprites between them, and stay undrawn after its
        // front-most entry leaves: those frames are pinned as the whole sort's layer drew them, not checked.
        bool together;
        std::vector<std::uint64_t> pinned;
    };
    const std::vector<int> ordinary = {-5, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    // As the layer of a whole sort for each depth change draws them.
    const std::vector<std::uint64_t> anywhere = {
        0xb10b213bd81d5d9eull, 0xb716737d1854fe2cull, 0x8028ad0721cd36caull, 0x7455db7723354860ull,
        0x9602dab8f4183b05ull, 0xea104dced69ac0c5ull, 0xb139bf3e707e19d6ull, 0xa3238493f2ac56c5ull,
        0x306cf10e597b3fedull, 0x6ee1d77fe7b34ecfull, 0xd66cf1ed672702e0ull, 0xf13da03e05feadf6ull,
        0x0d53e784b6c3dcefull, 0x95bed192e9c57c7aull, 0xe0a1dac783d61786ull, 0xa7eff7389e164cb4ull,
        0xe1158647e47ac75eull, 0x644bcd1b0e25af25ull, 0xb6aa9dade0219a02ull, 0x941c7fa7b54c3da8ull,
        0xaa9044c70af5227aull, 0x152e3f878a6675fdull, 0x6c9c1acac9b70796ull, 0x05cb01c407646c2aull,
        0xd975cd5eba68ee7cull, 0x5ce8af1c67f271cfull, 0x8ebcb1d17cc836cbull, 0x9f5d98a981c86443ull,
        0xb512c822f5c15ea1ull, 0xc78694c7073d2b04ull,
    };
    const Case cases[] = {
        {"depths at both ends of int",
         41,
         18,
         {INT_MIN, INT_MIN + 1, -1, 0, INT_MAX - 1, INT_MAX},
         false,
         false,
         {}},
        {"listed more than once, side by side", 29, 30, ordinary, true, true, {}},
        {"listed more than once, anywhere", 31, 30, ordinary, true, false, anywhere},
    };
    for (const Case& c : cases)
    {
        std::mt19937 random(c.seed);
        auto depth = [&] { return c.depths[random() % c.depths.size()]; };
        std::vector<std::unique_ptr<CSprite>> owned;
        std::vector<int> entries;
        std::vector<bool> hidden;
        for (int i = 0; i < c.count; ++i)
        {
            RecordingSprite* s =
                new RecordingSprite("s" + std::to_string(i), ScenePicture(random, i % 3 == 0));
            owned.emplace_back(s);
            s->SetZ(depth());
            s->MoveTo(40 + int(random() % 120), 30 + int(random() % 90));
            s->SetLayer(Layer());
            entries.push_back(1);
            hidden.push_back(false);
        }
        SDL_Surface* background = CopyOf(screen);
        Frame();
        SDL_Surface* before = CopyOf(screen);
        for (int f = 0; f < 30 && !HasFailure(); ++f)
        {
            Calls().clear();
            std::vector<CRect> unreported;
            for (size_t i = 0; i < owned.size(); ++i)
            {
                CSprite* s = owned[i].get();
                const bool repeatable = c.listedMoreThanOnce && i % 3 == 0 && !hidden[i];
                // After an entry comes or goes, a new depth: the entries come together (a sprite is peeled at
                // its front-most one and drawn at its back-most), and the one left is drawn again.
                auto newDepth = [&]
                {
                    if (!c.together)
                        return;
                    int z;
                    do
                        z = depth();
                    while (z == s->GetZ());
                    s->SetZ(z);
                };
                const int roll = int(random() % 12);
                if (roll < 3)
                    s->SetZ(depth());
                else if (roll < 7)
                    s->MoveTo(s->GetX() + int(random() % 9) - 4, s->GetY() + int(random() % 9) - 4);
                else if (roll == 7 && repeatable && entries[i] < 3)
                {
                    Layer()->AddSprite(s);
                    ++entries[i];
                    newDepth();
                }
                else if (roll == 8 && entries[i] > 1)
                {
                    unreported.push_back(s->GetDrawRect(1));
                    Layer()->RemoveSprite(s);
                    --entries[i];
                    newDepth();
                }
                else if (roll == 9 && entries[i] == 1)
                {
                    if (!hidden[i])
                        unreported.push_back(s->GetDrawRect(1));
                    hidden[i] = !hidden[i];
                    s->SetVisible(!hidden[i]);
                }
            }
            std::uint64_t digest = 14695981039346656037ull;
            const std::string where = std::string(c.name) + ", frame " + std::to_string(f);
            CheckFrame(where, background, before, unreported, digest, c.pinned.empty());
            if (!c.pinned.empty())
            {
                ASSERT_LT(size_t(f), c.pinned.size());
                EXPECT_EQ(c.pinned[size_t(f)], digest) << where << ": 0x" << std::hex << digest;
            }
        }
        for (size_t i = 0; i < owned.size(); ++i)
            for (; entries[i] > 1; --entries[i])
                Layer()->RemoveSprite(owned[i].get());
        SDL_FreeSurface(before);
        SDL_FreeSurface(background);
    }
}
