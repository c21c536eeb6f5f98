/*
 * Builds the console's widgets, runs entered lines and walks through the earlier ones. The input's
 * three signals arrive in OnEnter, OnHistoryUp and OnHistoryDown, which share the history and an
 * index counted back from its newest entry. The window can vanish without a call here, so the
 * entry points go through CheckWindow before they touch the widget pointers.
 */
#include "tarn/tasks/task_debug/cconsolewindow.h"

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/task_debug/cconsolewidget.h"
#include "tarn/ui/cdesktopwidget.h"
#include "tarn/ui/ctextinputwidget.h"
#include "tarn/ui/cwindowwidget.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/signalslot/cslot.h"

#include <algorithm>

namespace tarn
{

CConsoleWindow::CConsoleWindow()
    : myWindow(nullptr), myInput(nullptr), myHistoryIndex(0), myShowingNewest(false), myExecuting(false)
{
}

CConsoleWindow::~CConsoleWindow()
{
    // CheckWindow comes first so that a window already deleted elsewhere is not deleted a second
    // time.
    if (CheckWindow())
        delete myWindow;
    Forget();
}

bool CConsoleWindow::CheckWindow()
{
    // A cleared target means the window is already gone, so the pointers are dropped without a
    // delete.
    if (myWindowWatch && !myWindowWatch->GetTarget())
        Forget();
    return myWindow != nullptr;
}

void CConsoleWindow::Forget()
{
    myWindowWatch.reset();
    myWindow = nullptr;
    myInput = nullptr;
}

ui::CWindowWidget* CConsoleWindow::GetWindow()
{
    CheckWindow();
    return myWindow;
}

ui::CTextInputWidget* CConsoleWindow::GetInput()
{
    CheckWindow();
    return myInput;
}

void CConsoleWindow::Toggle()
{
    if (!CheckWindow())
    {
        Open();
        return;
    }
    // Inside the input's Return: the input must outlive its signal, so the owner's poll closes it.
    if (myExecuting)
    {
        // The pointers stay set, so GetWindow still returns the closed window and a Toggle after
        // the run takes the delete path below.
        myWindow->Close();
        return;
    }
    myWindowWatch.reset();
    delete myWindow;
    Forget();
}

void CConsoleWindow::Open()
{
    if (CheckWindow())
        return;
    myWindow = new ui::CWindowWidget(ui::CDesktopWidget::GetSingletonPtr(), CRect(10, 10, 400, 200), false,
                                     "Dev-tool", "data/gui/background.png");
    ui::CWidget* area = myWindow->GetClientArea();
    new ui::CConsoleWidget(area, "Dev-tool: console");
    myInput = new ui::CTextInputWidget(area, CRect(10, 190, 400, 20), false, "Dev-tool: input",
                                       "data/gui/text_input.xml", "data/gui/text_cursor.gif");
    // In a parent 200 pixels high the input starts 180 down and fills the 20-pixel band the log
    // view leaves free.
    myInput->SetLayout("parent.x", "parent.y + parent.h - 20", "parent.w", "20");
    myInput->myOnReturn.Connect(new CSlot(this, &CConsoleWindow::OnEnter));
    myInput->myOnUp.Connect(new CSlot(this, &CConsoleWindow::OnHistoryUp));
    myInput->myOnDown.Connect(new CSlot(this, &CConsoleWindow::OnHistoryDown));
    myWindowWatch.reset(new CSlot(myWindow, &ui::CWindowWidget::Close));
    myHistoryIndex = 0;
    myShowingNewest = false;
}

void CConsoleWindow::ShowEntry()
{
    // Needs a non-empty history and an index from 0 to its size - 1. With three entries and index
    // 1 this is 3 - 1 - 1 = 1, the middle one.
    myInput->SetText(myHistory[myHistory.size() - 1 - static_cast<size_t>(myHistoryIndex)]);
}

void CConsoleWindow::OnEnter()
{
    if (!CheckWindow())
        return;
    // A copy, because the input is emptied before the line runs.
    const std::string line = myInput->GetText();
    myInput->SetText("");
    myHistory.push_back(line);
    myHistoryIndex = 0;
    myShowingNewest = false;
    myExecuting = true;
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine(line, true);
    // Written after the line has returned, so this object must outlive the call even if the line
    // stops its owner.
    myExecuting = false;
}

void CConsoleWindow::OnHistoryUp()
{
    if (!CheckWindow())
        return;
    const std::string text = myInput->GetText();
    if (myHistoryIndex == 0)
    {
        // The newest entry shown by the last Up (and not edited since) is not saved again.
        const bool shown = myShowingNewest && !myHistory.empty() && text == myHistory.back();
        myShowingNewest = false;
        if (text.empty() && !shown)
        {
            if (myHistory.empty())
                return;
            myShowingNewest = true;
            ShowEntry();
            return;
        }
        // Text typed at the prompt is kept as the newest entry, so that Down can bring it back:
        // with a, b stored and c typed, Up stores c, moves to index 1 and shows b.
        if (!shown)
            myHistory.push_back(text);
    }
    myShowingNewest = false;
    // Never below 0: at index 0 an entry was just stored or already shown, and a higher index
    // needs entries to exist.
    const int oldest = static_cast<int>(myHistory.size()) - 1;
    myHistoryIndex = std::min(myHistoryIndex + 1, oldest);
    ShowEntry();
}

void CConsoleWindow::OnHistoryDown()
{
    if (!CheckWindow() || myHistory.empty())
        return;
    myShowingNewest = false;
    myHistoryIndex = std::max(myHistoryIndex - 1, 0);
    ShowEntry();
}

} // namespace tarn
