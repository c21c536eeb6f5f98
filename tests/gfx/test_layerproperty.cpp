// The screen layer's invariant: whatever changes happen between frames, the screen shows the background
// with the visible sprites blitted back to front, as if everything had been drawn afresh.
#include "tarn/gfx/sdl/gfx_macro.h"
#include "tests/gfx/spritesupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

using namespace tarn;
using namespace tarn::test;

namespace
{

// What the test expects of one sprite. The visible flag is kept apart from the sprite, so the
// reference doesn't rely on the state under test. The model owns the sprite.
struct Model
{
    std::unique_ptr<CSprite> sprite;
    bool visible;
};

class LayerProperty : public ScreenTest
{
protected:
    // A background with no key colour: every pixel has green at 20 or more.
    void PaintBackground(SDL_Surface* s)
    {
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
            {
                // Green is 20 + y / 2, which fits into a byte for rows up to 471. Blue is cut to a
                // byte and wraps.
                SDL_Rect r = {Sint16(x), Sint16(y), 1, 1};
                SDL_FillRect(s, &r,
                             SDL_MapRGB(s->format, Uint8(x), Uint8(20 + y / 2), Uint8((x + y) & 0xff)));
            }
    }

    // The background, then each visible sprite's picture from the back-most to the front-most, as much of
    // it as the sprite's rectangle holds (a faded picture is made from the picture as last set, whatever
    // size the sprite has). Depths are distinct, so the order is by depth alone.
    void DrawReference(SDL_Surface* reference)
    {
        PaintBackground(reference);
        std::vector<CSprite*> shown;
        for (Model& m : models)
            if (m.visible)
                shown.push_back(m.sprite.get());
        // A greater z lies further back, so the sort puts the greatest first and nearer sprites
        // are drawn over it.
        std::sort(shown.begin(), shown.end(), [](CSprite* a, CSprite* b) { return a->GetZ() > b->GetZ(); });
        for (CSprite* s : shown)
        {
            SDL_Rect from = {0, 0, Uint16(s->GetRect().w), Uint16(s->GetRect().h)};
            // Declared anew for each sprite, since the blit overwrites it with the clipped area.
            // The width and height given here are not used.
            SDL_Rect to = {Sint16(s->GetX()), Sint16(s->GetY()), 0, 0};
            SDL_BlitSurface(CastToPixelSDL(s->GetImage(s))->GetSDLSurface(), &from, reference, &to);
        }
    }

    // The first pixel where the screen and the reference differ, or "".
    std::string Difference(SDL_Surface* reference)
    {
        for (int y = 0; y < screen->h; ++y)
            for (int x = 0; x < screen->w; ++x)
            {
                Color a = SurfacePixel(screen, x, y), b = SurfacePixel(reference, x, y);
                // Alpha is made equal on both sides, so only the visible colour is compared.
                a.a = b.a = 255;
                if (!(a == b))
                    return "at " + std::to_string(x) + ", " + std::to_string(y) + ": expected " +
                           ColorText(b) + ", got " + ColorText(a);
            }
        return "";
    }

    int UnusedZ(std::mt19937& random)
    {
        // Hidden sprites count as well, as they may be shown again later. There are 1000 depths
        // and at most 6 + 25 * 4 = 106 sprites, so a free one is always found.
        std::set<int> used;
        for (Model& m : models)
            used.insert(m.sprite->GetZ());
        int z;
        do
            z = int(random() % 1000);
        while (used.count(z));
        return z;
    }

    std::vector<Model> models;
};

} // namespace

TEST_F(LayerProperty, TheScreenEqualsAFreshDrawingAfterEveryFrame)
{
    const Color colors[] = {Color(200, 60, 30, 255), Color(30, 220, 90, 255), Color(90, 40, 250, 150),
                            Color(250, 250, 40, 90), Color(10, 120, 10, 255)};
    // Uses the screen's colour masks, so that blending rounds in the same way and pixels can be
    // compared exactly.
    SDL_Surface* reference =
        SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, 32, screen->format->Rmask,
                             screen->format->Gmask, screen->format->Bmask, 0);
    // Fixed seeds make each run repeat the same steps, so a failing seed and frame can be
    // reproduced.
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        std::mt19937 random(seed);
        std::ostringstream steps;
        // Painted and updated before any sprite exists, so this seed's layer starts from the plain
        // background.
        PaintBackground(screen);
        Layer()->Update();
        auto add = [&]
        {
            // Widths from 16 to 63 at positions up to (139, 99) make overlaps frequent, which is
            // where a partial redraw can go wrong.
            int size = 16 + int(random() % 48);
            const Color& c = colors[random() % 5];
            CSprite* s = new CSprite(Picture(size, size + int(random() % 9), c));
            s->SetZ(UnusedZ(random));
            s->MoveTo(int(random() % 140), int(random() % 100));
            s->SetLayer(Layer());
            models.push_back(Model{std::unique_ptr<CSprite>(s), true});
            steps << " add" << models.size() - 1 << "(z" << s->GetZ() << ")";
        };
        for (int i = 0; i < 6; ++i)
            add();
        for (int frame = 0; frame < 25; ++frame)
        {
            int changes = 1 + int(random() % 4);
            for (int k = 0; k < changes; ++k)
            {
                int op = int(random() % 8);
                // An empty list has to add as well, because picking a sprite below divides by the
                // number of models.
                if (models.empty() || op == 7)
                {
                    add();
                    continue;
                }
                size_t i = random() % models.size();
                CSprite* s = models[i].sprite.get();
                steps << " ";
                switch (op)
                {
                case 0:
                    // Moves by -20 to 20 each way with no limit, so sprites can also slide over
                    // the screen's edges.
                    s->MoveTo(s->GetX() + int(random() % 41) - 20, s->GetY() + int(random() % 41) - 20);
                    steps << "move" << i << "(" << s->GetX() << "," << s->GetY() << ")";
                    break;
                case 1:
                    // The new size may be smaller or larger than the picture, which is why the
                    // reference blits through the sprite's rectangle.
                    s->Resize(12 + int(random() % 60), 12 + int(random() % 60));
                    steps << "resize" << i << "(" << s->GetRect().w << "x" << s->GetRect().h << ")";
                    break;
                case 2:
                    s->SetZ(UnusedZ(random));
                    steps << "z" << i << "(" << s->GetZ() << ")";
                    break;
                case 3:
                    s->SetAlpha(Uint8(60 + random() % 196));
                    steps << "alpha" << i << "(" << int(s->GetAlpha()) << ")";
                    break;
                case 4:
                    // The sprite may be hidden already, so changes without effect are covered too.
                    s->SetVisible(false);
                    models[i].visible = false;
                    steps << "hide" << i;
                    break;
                case 5:
                    s->SetVisible(true);
                    models[i].visible = true;
                    steps << "show" << i;
                    break;
                default:
                    // Erasing the model destroys the sprite while it is still on the layer, and
                    // what it covered has to reappear. Later models move down one place, so the
                    // numbers in the step text refer to positions at that moment.
                    models.erase(models.begin() + long(i));
                    steps << "remove" << i;
                    break;
                }
            }
            // One update has to take in all the changes since the last frame, up to four of them,
            // possibly to the same sprite.
            Layer()->Update();
            screenImage->Flip();
            steps << " |";
            DrawReference(reference);
            std::string difference = Difference(reference);
            // Stops at the first difference, with every step since the seed's start in the
            // message, as later frames would build on a wrong screen.
            ASSERT_EQ("", difference) << "seed " << seed << ", frame " << frame << ":" << steps.str();
        }
        // Sprites go before the layer they are on. The next seed then gets a new layer that knows
        // nothing of this one.
        models.clear();
        CScreenLayer::Delete();
    }
    SDL_FreeSurface(reference);
}
