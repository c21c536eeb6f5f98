// Widget frames on an 800 x 600 x 32 screen with 20 cascaded 240 x 160 windows, each holding a text
// input of 20 characters: per frame the events go through the desktop, then the screen layer updates.
// Beside each, a full redraw of the same sprites with plain SDL blits (background, then back to front),
// for: the front window dragged by 1 pixel, a character typed into its input, the back window raised
// (its press handed to the window itself: a window at the back of the cascade has no pixel of its own).
// Last, the microseconds the desktop takes to route one pointer move over the windows.
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cpixelSDL.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/gfx/sdl/gfx_macro.h"
#include "tarn/ui/cdesktopwidget.h"
#include "tarn/ui/cmouseinfo.h"
#include "tarn/ui/ctextinputwidget.h"
#include "tarn/ui/cwindowwidget.h"
#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetregisters.h"

#include "bench/gfxbench.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarn;
using namespace tarn::ui;

namespace
{

const int windowCount = 20;
const int frames = 300;
const std::string initialText = "abcdefghijklmnopqrst";

// Saves BMP bytes whatever extension the name carries, so the pictures made here rely on a loader
// that goes by content. The alpha mask is 0, which makes them opaque.
void WritePicture(const std::string& file, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    SDL_SaveBMP(s, file.c_str());
    SDL_FreeSurface(s);
}

// The widget pictures in a scratch folder, which becomes the working folder.
void MakeData()
{
    char folder[] = "/tmp/tarn-bench-ui-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return;
    // These paths are relative and count on the chdir above. The outer folder has to exist before
    // the inner one.
    mkdir("data", 0755);
    mkdir("data/gui", 0755);
    WritePicture("data/gui/titlebar.gif", 236, 20, 40, 60, 160);
    WritePicture("data/gui/maximize.gif", 20, 20, 60, 160, 60);
    WritePicture("data/gui/close.gif", 20, 20, 160, 40, 40);
    WritePicture("data/gui/background.png", 240, 160, 30, 30, 30);
    WritePicture("data/gui/text_cursor.gif", 2, 16, 255, 255, 255);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a widget can ask for it.
    std::ofstream("data/gui/text_input.xml")
        << "<Sprite type=\"sprite_text\" >\n<FontFile>nothing</FontFile>\n</Sprite>\n";
}

// Adds the widget's own sprite, then a text input's caret, then the children, so a parent stands
// before its descendants. The list holds plain pointers and is good only until the widgets change,
// which is why FullRedraw collects it anew on each call.
void Collect(CWidget* widget, std::vector<CSprite*>& sprites)
{
    if (widget->GetSprite().IsValid())
        sprites.push_back(widget->GetSprite().Get());
    if (CTextInputWidget* input = dynamic_cast<CTextInputWidget*>(widget))
        if (input->GetCaret().IsValid())
            sprites.push_back(input->GetCaret().Get());
    for (CWidget* child : widget->GetChildren())
        Collect(child, sprites);
}

// Background, then every widget sprite from the largest Z to the smallest.
void FullRedraw(SDL_Surface* background, SDL_Surface* target)
{
    std::vector<CSprite*> sprites;
    Collect(CDesktopWidget::GetSingletonPtr(), sprites);
    // A larger Z lies further back and is drawn first. The sort is stable, so sprites of equal Z
    // keep the order of Collect and a child still covers its parent.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](CSprite* a, CSprite* b) { return a->GetZ() > b->GetZ(); });
    SDL_BlitSurface(background, nullptr, target, nullptr);
    for (CSprite* s : sprites)
    {
        CPixelSDL* image = CastToPixelSDL(s->GetImage(s));
        if (!image || !image->GetRawSurface())
            continue;
        // SDL reads only x and y of the target rectangle and writes the clipped size back into it,
        // so each blit gets a fresh one.
        SDL_Rect to = {Sint16(s->GetX()), Sint16(s->GetY()), 0, 0};
        SDL_BlitSurface(image->GetRawSurface(), nullptr, target, &to);
    }
}

// The state the steps share between frames. Button acts where the last Move left the pointer, so a
// click is Move, then Button with the down type, then Button with the up type. The widget pointers
// are plain and nothing here deletes them.
struct Bench
{
    CMouseInfo mouse;
    std::vector<CWindowWidget*> windows;
    std::vector<CTextInputWidget*> inputs;
    CPoint pointer;
    // True from the first DragFront frame until main releases the button, so that one drag spans
    // all its frames.
    bool pressed = false;

    void Send(CWidgetEvent& event) { CDesktopWidget::GetSingletonPtr()->HandleEvent(event); }
    void Move(const CPoint& p)
    {
        pointer = p;
        mouse.SetPosition(p);
        // The event carries the buttons held at this moment; after a press the same call is
        // therefore a drag.
        CMouseEvent e(kMouseMoveEvent, p, mouse.GetButtons(), &mouse);
        Send(e);
    }
    void Button(int type)
    {
        CMouseEvent e(type, pointer, kLeftButton, &mouse);
        // The shared mouse state changes before the event is sent, so a handler that looks at the
        // mouse through the event finds the button already down or up.
        if (type == kButtonDownEvent)
            mouse.PressButtons(kLeftButton);
        else
            mouse.ReleaseButtons(kLeftButton);
        Send(e);
    }
    void Key(int key, char c)
    {
        CKeyEvent down(kKeyDownEvent, key, c), up(kKeyUpEvent, key, c);
        Send(down);
        Send(up);
    }
};

typedef void (*Step)(Bench&, int frame);

// The first call presses the button on the front window and later calls only move. The desktop's
// first child is the front window, its last the back one.
void DragFront(Bench& b, int frame)
{
    if (!b.pressed)
    {
        CWindowWidget* front =
            static_cast<CWindowWidget*>(CDesktopWidget::GetSingletonPtr()->GetChildren().front());
        // 10 pixels down is the middle of the 20 pixel high title bar picture, and 60 across keeps
        // clear of the left edge.
        b.Move(CPoint(front->GetRect().x + 60, front->GetRect().y + 10));
        b.Button(kButtonDownEvent);
        b.pressed = true;
    }
    // The direction turns every 100 frames: frames 0 to 99 go right, 100 to 199 left, 200 to 299
    // right again. The window so stays within about 100 pixels of its start.
    b.Move(CPoint(b.pointer.x + ((frame / 100) % 2 ? -1 : 1), b.pointer.y));
}

// Types a to z in turn, frame 26 starting again at a. The text starts at 20 characters; once it
// has 24 it is set back before the next key, so its length, and with it the drawing work, stays
// nearly constant.
void TypeIntoFront(Bench& b, int frame)
{
    CTextInputWidget* input = dynamic_cast<CTextInputWidget*>(GetFocusWidget());
    if (input && input->GetText().size() >= 24)
        input->SetText(initialText);
    b.Key('a' + frame % 26, char('a' + frame % 26));
}

void RaiseBack(Bench& b, int)
{
    // Looked up on every frame, because raising a window changes the order and another one is then
    // last.
    CWidget* back = CDesktopWidget::GetSingletonPtr()->GetChildren().back();
    const CRect r = back->GetRect();
    // One pixel in from the left edge and 80 down, half the window's height, is well below the
    // title bar. The button state of the mouse is left alone, so no drag begins.
    CMouseEvent press(kButtonDownEvent, CPoint(r.x + 1, r.y + 80), kLeftButton, &b.mouse);
    CMouseEvent release(kButtonUpEvent, CPoint(r.x + 1, r.y + 80), kLeftButton, &b.mouse);
    back->HandleEvent(press);
    back->HandleEvent(release);
}

void Run(const char* name, Bench& bench, Step step, SDL_Surface* background, SDL_Surface* video)
{
    bench::CompareFrames(
        name, "widgets", frames, [&](int f) { step(bench, f); }, [&] { FullRedraw(background, video); });
}

} // namespace

int main()
{
    // Must come before the first widget, since the widgets name their pictures relative to the
    // scratch folder.
    MakeData();
    CScreenPixelSDL screen;
    if (!bench::OpenScreen(screen))
        return 1;
    SDL_Surface* video = SDL_GetVideoSurface();
    // A copy in the display's own pixel format, so that blitting the background needs no
    // conversion.
    SDL_Surface* background = SDL_DisplayFormat(video);
    SDL_FillRect(background, nullptr, SDL_MapRGB(background->format, 10, 20, 40));

    Bench bench;
    CDesktopWidget* desktop = CDesktopWidget::GetSingletonPtr();
    desktop->Resize(800, 600);
    for (int i = 0; i < windowCount; ++i)
    {
        // Each window is 24 pixels right of and 20 below the one before. The last starts at 466,
        // 390 and ends at 706, 550, inside the screen.
        CWindowWidget* w = new CWindowWidget(desktop, CRect(10 + 24 * i, 10 + 20 * i, 240, 160), false, "w",
                                             "data/gui/background.png");
        CTextInputWidget* input = new CTextInputWidget(w->GetClientArea(), CRect(4, 4, 200, 16), true, "in",
                                                       "data/gui/text_input.xml", "data/gui/text_cursor.gif");
        input->SetText(initialText);
        bench.windows.push_back(w);
        bench.inputs.push_back(input);
    }
    // Focus the front window's input.
    CTextInputWidget* front = bench.inputs.back();
    // TypeIntoFront works on the focus widget, so the input is clicked first, 5 pixels inside its
    // corner.
    bench.Move(CPoint(front->GetRect().x + 5, front->GetRect().y + 5));
    bench.Button(kButtonDownEvent);
    bench.Button(kButtonUpEvent);
    SDL_BlitSurface(background, nullptr, video, nullptr);
    // Draws everything once before the runs, so that the first measured frame does not carry the
    // initial drawing.
    CScreenLayer::GetSingletonPtr()->RedrawAll();
    CScreenLayer::GetSingletonPtr()->Update();

    // Typing comes first, while the clicked input has the focus, and raising last, because it
    // reorders the windows.
    Run("typing a character", bench, &TypeIntoFront, background, video);
    Run("dragging the front window", bench, &DragFront, background, video);
    // Ends the drag; without it the pointer moves further down would still carry a held button.
    bench.Button(kButtonUpEvent);
    bench.pressed = false;
    Run("raising the back window", bench, &RaiseBack, background, video);

    // Routing alone: pointer moves across the cascade.
    std::vector<double> moves;
    for (int i = 0; i < 5000; ++i)
    {
        // x stays within 20 to 719 and y within 20 to 519. Move 100 goes to 20, 320 and move 101
        // to 27, 323, so the path crosses the cascade at changing heights.
        const CPoint p(20 + (i * 7) % 700, 20 + (i * 3) % 500);
        auto start = std::chrono::steady_clock::now();
        bench.Move(p);
        auto end = std::chrono::steady_clock::now();
        moves.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::printf("%-26s median %8.3f us  p95 %8.3f us\n", "routed pointer move", bench::Percentile(moves, 0.5),
                bench::Percentile(moves, 0.95));

    // The widgets go first, then the layer and the screen, and SDL last, as the surfaces must be
    // freed while it still runs. The video surface belongs to SDL and is not freed here.
    CDesktopWidget::Delete();
    CScreenLayer::Delete();
    Gfx::SetScreen(nullptr);
    SDL_FreeSurface(background);
    Gfx::ReleaseFactory();
    SDL_Quit();
    return 0;
}
