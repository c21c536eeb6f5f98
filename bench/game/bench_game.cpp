// Frame cost of the game on an 800 x 600 x 32 screen (dummy driver) with the real data: a round with the
// performer on the spinning left bar, both counters rolling and a trick banner sliding in. Every frame
// runs the same session step and time scheduler once, then draws it twice: the screen layer's update
// (dirty rectangles), and beside it a full redraw with plain SDL blits (every sprite's current image,
// the backdrop first, back to front); each followed by the flip, which is free on this driver. The 600
// frames run twice from the same start (a new game) on a clock that advances 16 ms a frame.
#include "game/cgamesession.h"
#include "game/cscorecounter.h"
#include "game/gamefiles.h"
#include "game/scoredisplays.h"
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/ctimescheduler.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cpixelSDL.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/gfx/sdl/gfx_macro.h"
#include "tarn/tasks/cfakethread.h"
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/timer/ctimer.h"

#include "bench/gfxbench.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarn;

namespace
{

const int kFrames = 600;

class CFrameClock : public ITimeSource
{
public:
    types::ticks now = 1000;
    types::ticks GetTime() override { return now; }
};

void FullRedraw(SDL_Surface* target)
{
    const std::list<CSprite*>& sprites = CScreenLayer::GetSingletonPtr()->GetVisibleSprites();
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it)
    {
        CSprite* s = *it;
        IPixel* image = s->GetImage(s);
        if (!image || image->IsEmpty())
            continue;
        SDL_Surface* surface = CastToPixelSDL(image)->GetRawSurface();
        const CRect r = image->GetImageRect();
        SDL_Rect from = {Sint16(r.x), Sint16(r.y), Uint16(r.w), Uint16(r.h)};
        SDL_Rect to = {Sint16(s->GetX()), Sint16(s->GetY()), 0, 0};
        SDL_BlitSurface(surface, &from, target, &to);
    }
}

double Micros(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

} // namespace

int main()
{
    // The data's relative names resolve from a scratch folder holding a link to the repository's data.
    char folder[] = "/tmp/tarn-bench-game-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0 || symlink(TARN_SOURCE_DIR "/data", "data") != 0)
    {
        std::printf("no scratch folder\n");
        return 1;
    }
    CFrameClock* frameClock = new CFrameClock;
    SetTimeSource(CSmartPtr<ITimeSource>(frameClock));
    Gfx::SetBitsPerPixel(32);
    CScreenPixelSDL screen;
    if (!bench::OpenScreen(screen))
        return 1;
    SDL_Surface* video = SDL_GetVideoSurface();
    CScreenLayer* layer = CScreenLayer::GetSingletonPtr();

    for (int pass = 1; pass <= 2; ++pass)
    {
        // The clock goes on (fake threads and effects keep their times); the game starts afresh.
        frameClock->now += 10000;
        CGameSession session;
        session.NewGame();
        GetCurrentScoreCounter()->SetTarget(48750);
        GetBestScoreCounter()->SetTarget(123450);
        ShowPopup(TrickPictureFile(9));
        layer->RedrawAll();
        layer->Update();
        screen.Flip();

        std::vector<double> engine, plain, stepTimes;
        const types::ticks schedulerStart = CTimeScheduler::GetSingletonPtr()->GetTime();
        for (int f = 0; f < kFrames; ++f)
        {
            frameClock->now += 16;
            auto t0 = std::chrono::steady_clock::now();
            session.Step();
            CFakeThread::UpdateAll(0);
            CTimeScheduler::GetSingletonPtr()->Update(schedulerStart + 16 * (f + 1));
            auto t1 = std::chrono::steady_clock::now();
            layer->Update();
            screen.Flip();
            auto t2 = std::chrono::steady_clock::now();
            FullRedraw(video);
            SDL_Flip(video);
            auto t3 = std::chrono::steady_clock::now();
            // The full redraw overwrote the screen: the layer must find it as it left it.
            layer->RedrawAll();
            layer->Update();
            stepTimes.push_back(Micros(t0, t1));
            engine.push_back(Micros(t1, t2));
            plain.push_back(Micros(t2, t3));
        }
        std::vector<double> engineFrame, plainFrame;
        for (int f = 0; f < kFrames; ++f)
        {
            engineFrame.push_back(stepTimes[f] + engine[f]);
            plainFrame.push_back(stepTimes[f] + plain[f]);
        }
        std::printf("pass %d: %zu sprites, best %d, current %d shown at the end\n", pass,
                    layer->GetVisibleSprites().size(), GetBestScoreCounter()->GetShown(),
                    GetCurrentScoreCounter()->GetShown());
        bench::PrintComparison("game drawing", "layer", engine, "full SDL redraw", plain);
        bench::PrintComparison("game frame (step + draw)", "layer", engineFrame, "full SDL redraw",
                               plainFrame);
    }
    std::printf("goal: drawing ratio at most 0.50\n");
    Gfx::SetScreen(nullptr);
    unlink("data");
    unlink("log.txt");
    if (chdir("/") == 0)
        rmdir(folder);
    return 0;
}
