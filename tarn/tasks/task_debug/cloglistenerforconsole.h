// CLogListenerForConsole: the log as the developer console shows it. One listener exists from static
// initialisation to exit (GetConsoleLogListener(), null outside that span); it keeps every line of level
// 0 and above for the whole run, lays the lines out one under the other with its font (each line 1 pixel
// high without one) and draws those in a view rectangle of the content:
//
//     CLogListenerForConsole* log = GetConsoleLogListener();
//     log->SetFont(font);                          // lays every line out again; the font stays the caller's
//     log->Draw(image, CRect(0, top, 396, 156), false);
//
// Lines are laid out at the width of the last view drawn: a view of another width lays them out again when
// the font wraps (has an alignment strategy). Print never logs.
#pragma once

#include "tarn/tasks/task_debug/ilotsatextsource.h"
#include "tarn/utils/logger/cloglistener.h"
#include "tarn/utils/math/crect.h"

#include <string>
#include <vector>

namespace tarn
{

class CFont;

// One kept log line, placed in the content.
struct CConsoleLine
{
    int y;            // top in content pixels
    int height;       // pixels the line takes
    int level;        // 0 debug, 1 normal, 2 warning, 3 error
    std::string text; // as the logger handed it over, line break included
};

class CLogListenerForConsole : public CLogListener, public ILotsaTextSource
{
public:
    CLogListenerForConsole();
    ~CLogListenerForConsole() override;

    // Keeps a line of level 0 and above at the end of the content; negative levels (indentation) leave
    // nothing.
    void Print(const std::string& text, int level) override;
    // Null allowed; every line is measured again.
    void SetFont(CFont* font);
    CFont* GetFont() const { return myFont; }
    // Measures every line again, in order, and stacks them from 0.
    void Relayout();

    int GetContentHeight() override { return myContentHeight; }
    // Clears the target and writes the lines from the first one reaching into the view down to the view's
    // bottom, the line at content y drawn at target y - view.y. Content shorter than the view sits against
    // its bottom edge.
    bool Draw(IPixel* target, const CRect& view, bool force) override;

    const std::vector<CConsoleLine>& GetLines() const { return myLines; }

private:
    int Measure(const std::string& text);

    bool myDirty;
    CRect myViewRect;
    CFont* myFont;
    std::vector<CConsoleLine> myLines; // y ascending: the first shown line is found by bisection
    int myContentHeight;
};

// The one listener, or null before static initialisation made it and after exit removed it.
CLogListenerForConsole* GetConsoleLogListener();

} // namespace tarn
