#include "tarn/tasks/task_debug/cloglistenerforconsole.h"

#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/utils/logger/clogger.h"

#include <algorithm>

namespace tarn
{

namespace
{

// Constant-initialised: static initialisers of other files may run before this file's.
CLogListenerForConsole* s_consoleListener = nullptr;

// Makes the one listener and adds it to the logger at static initialisation; removes and deletes it at
// exit.
class CConsoleLogOutput
{
public:
    CConsoleLogOutput()
    {
        if (s_consoleListener)
            return;
        s_consoleListener = new CLogListenerForConsole;
        GetLogger()->AddListener(s_consoleListener);
    }
    ~CConsoleLogOutput()
    {
        if (!s_consoleListener)
            return;
        // The application deletes the logger before exit; a new one would not hold the listener.
        if (CLogger::HasInstance())
            GetLogger()->RemoveListener(s_consoleListener);
        delete s_consoleListener;
        s_consoleListener = nullptr;
    }
    CConsoleLogOutput(const CConsoleLogOutput&) = delete;
    CConsoleLogOutput& operator=(const CConsoleLogOutput&) = delete;
};

CConsoleLogOutput s_consoleLogOutput;

} // namespace

CLogListenerForConsole* GetConsoleLogListener()
{
    return s_consoleListener;
}

CLogListenerForConsole::CLogListenerForConsole()
    : myDirty(true), myViewRect(0, 0, 0, 0), myFont(nullptr), myContentHeight(0)
{
}

CLogListenerForConsole::~CLogListenerForConsole() = default;

int CLogListenerForConsole::Measure(const std::string& text)
{
    if (!myFont)
        return 1;
    return myFont->WriteInRect(nullptr, text, CRect(0, 0, myViewRect.w, 200)).y;
}

void CLogListenerForConsole::Print(const std::string& text, int level)
{
    if (level < 0)
        return;
    const int height = Measure(text);
    // The new line starts inside the range last shown.
    if (myContentHeight >= myViewRect.y && myContentHeight <= myViewRect.y + myViewRect.h)
        myDirty = true;
    myLines.push_back(CConsoleLine{myContentHeight, height, level, text});
    myContentHeight += height;
}

void CLogListenerForConsole::SetFont(CFont* font)
{
    myFont = font;
    Relayout();
}

void CLogListenerForConsole::Relayout()
{
    int y = 0;
    for (CConsoleLine& line : myLines)
    {
        line.y = y;
        line.height = Measure(line.text);
        y += line.height;
    }
    myContentHeight = y;
    myDirty = true;
}

bool CLogListenerForConsole::Draw(IPixel* target, const CRect& view, bool force)
{
    if (view.w != myViewRect.w)
    {
        myViewRect.w = view.w;
        // Only an alignment strategy wraps at the width: without one every height stays as it is.
        if (myFont && myFont->GetAlignment())
            Relayout();
        else
            myDirty = true;
    }
    if (!myDirty && !force && view.x == myViewRect.x && view.y == myViewRect.y && view.w == myViewRect.w &&
        view.h == myViewRect.h)
        return false;

    if (target)
        target->Fill(CRect(0, 0, target->GetWidth(), target->GetHeight()));
    myViewRect = view;

    bool relayout = false;
    if (myFont)
    {
        // The first line whose bottom lies below the view's top: it contains the top, or, with content
        // shorter than the view, it is the first line.
        auto line = std::partition_point(myLines.begin(), myLines.end(),
                                         [&](const CConsoleLine& l) { return l.y + l.height <= view.y; });
        for (int bottom = view.y; line != myLines.end() && bottom < view.y + view.h; ++line)
        {
            const int top = line->y - view.y;
            const CPoint end = myFont->WriteInRect(target, line->text, CRect(view.x, top, view.w, 200));
            bottom = end.y + view.y;
            if (end.y - top != line->height)
            {
                line->height = end.y - top;
                relayout = true;
            }
        }
    }
    myDirty = false;
    if (relayout)
        Relayout();
    return true;
}

} // namespace tarn
