// CConsoleWindow: the developer console, a window on the desktop with the log view above a one-line
// input. Return runs the typed line in the root console with echo, so the line and its result show in
// the log view; Up and Down bring earlier lines back. The debug task owns one and opens and closes it:
//
//     CConsoleWindow* console = new CConsoleWindow;   // closed
//     console->Toggle();                              // open
//     if (console->GetWindow() && console->GetWindow()->IsClosed()) console->Toggle();   // the close button
//
// The window and its widgets belong to the desktop's widget tree: Toggle and the destructor delete the
// window while it is open. A window the desktop deleted itself counts as closed (the console notices it
// through a slot bound to the window). A line that closes the console from inside its Return only
// closes the window (Close), and the owner's next IsClosed poll deletes it; while IsExecuting() the
// console window itself must not be deleted. The history lives as long as the console window.
#pragma once

#include "tarn/utils/signalslot/cslottarget.h"

#include <memory>
#include <string>
#include <vector>

namespace tarn
{

class CSlot;

namespace ui
{
class CTextInputWidget;
class CWindowWidget;
} // namespace ui

class CConsoleWindow : public CSlotTarget
{
public:
    CConsoleWindow();
    virtual ~CConsoleWindow();
    CConsoleWindow(const CConsoleWindow&) = delete;
    CConsoleWindow& operator=(const CConsoleWindow&) = delete;

    // Open: closes (the history stays). Closed: opens.
    void Toggle();
    // Builds the window, the log view and the input on the desktop.
    void Open();

    // Return: the input's text is entered (also an empty one) and run with echo.
    void OnEnter();
    void OnHistoryUp();
    void OnHistoryDown();

    // The open window, or null.
    ui::CWindowWidget* GetWindow();
    ui::CTextInputWidget* GetInput();
    bool IsExecuting() const { return myExecuting; }
    const std::vector<std::string>& GetHistory() const { return myHistory; }
    int GetHistoryIndex() const { return myHistoryIndex; }

private:
    // Forgets a window the desktop deleted; true while one is open.
    bool CheckWindow();
    void Forget();
    void ShowEntry();

    ui::CWindowWidget* myWindow;
    ui::CTextInputWidget* myInput;
    std::vector<std::string> myHistory;
    int myHistoryIndex; // steps back from the prompt: entry count - 1 - index is shown
    // Bound to the window and never connected: its target is cleared when the window goes.
    std::unique_ptr<CSlot> myWindowWatch;
    // The newest entry is shown by an Up at the empty prompt and not saved again by the next Up.
    bool myShowingNewest;
    bool myExecuting;
};

} // namespace tarn
