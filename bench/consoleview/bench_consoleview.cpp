// The console view with 10,000 and 100,000 kept log lines of 30 to 90 characters, the built-in font and a
// 396 x 156 view: one new line plus the tick that draws it, and a width change (a draw with a wider view),
// each beside a text sprite of the same size rendering only the lines that are visible.
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/csystemfontloader.h"
#include "tarn/gfx/font/ctextsprite.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/tasks/task_debug/cloglistenerforconsole.h"
#include "tarn/tasks/task_debug/clotsatextsprite.h"

#include "bench/gfxbench.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

using namespace tarn;

namespace
{

const int kViewW = 396;
const int kViewH = 156;
const int kRounds = 300;

typedef std::chrono::steady_clock Clock;

double Micros(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

std::string RandomLine(std::mt19937& random)
{
    const int length = 30 + int(random() % 61);
    std::string line;
    for (int i = 0; i < length; ++i)
        line += random() % 6 == 0 ? ' ' : char('!' + random() % 94);
    return line + "\n";
}

// The text sprite's side: the lines that fit in the view, newest last.
struct CVisible
{
    std::deque<std::string> lines;
    size_t keep;

    void Add(const std::string& line)
    {
        lines.push_back(line);
        if (lines.size() > keep)
            lines.pop_front();
    }
    std::string Text() const
    {
        std::string text;
        for (const std::string& l : lines)
            text += l;
        return text;
    }
};

void Run(int count, CFont& font, CTextSprite& reference, std::mt19937& random)
{
    CLogListenerForConsole log;
    log.SetFont(&font);
    CVisible visible{{}, size_t(kViewH / font.GetLineHeight() + 1)};
    for (int i = 0; i < count; ++i)
    {
        const std::string line = RandomLine(random);
        log.Print(line, 1);
        visible.Add(line);
    }
    CLotsaTextSprite view(kViewW, kViewH);
    view.SetSource(&log);
    view.Update();

    std::vector<double> tick, widen, text;
    for (int r = 0; r < kRounds; ++r)
    {
        const std::string line = RandomLine(random);
        Clock::time_point t0 = Clock::now();
        log.Print(line, 1);
        view.Update();
        Clock::time_point t1 = Clock::now();
        visible.Add(line);
        reference.SetText(visible.Text());
        Clock::time_point t2 = Clock::now();
        // A view one pixel wider: a relayout and a draw; then back to the sprite's width, not measured.
        IPixel* image = view.GetImage(&view);
        const CRect v = view.GetViewRect();
        log.Draw(image, CRect(v.x, v.y, v.w + 1, v.h), false);
        Clock::time_point t3 = Clock::now();
        log.Draw(image, v, false);
        tick.push_back(Micros(t0, t1));
        text.push_back(Micros(t1, t2));
        widen.push_back(Micros(t2, t3));
    }
    char name[64];
    std::snprintf(name, sizeof(name), "%d lines: line + tick", count);
    bench::PrintComparison(name, "console view", tick, "text sprite", text);
    std::snprintf(name, sizeof(name), "%d lines: width change", count);
    bench::PrintComparison(name, "console view", widen, "text sprite", text);
}

} // namespace

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE))
    {
        std::printf("no video: %s\n", SDL_GetError());
        return 1;
    }
    Gfx::SetFactory(new CGfxFactorySDL);
    {
        CFont font;
        CSystemFontLoader(&font, "");
        CFont* own = new CFont;
        CSystemFontLoader(own, "");
        CTextSprite reference(own, kViewW, kViewH);
        std::mt19937 random(11);
        Run(10000, font, reference, random);
        Run(100000, font, reference, random);
    }
    Gfx::ReleaseFactory();
    SDL_Quit();
    return 0;
}
