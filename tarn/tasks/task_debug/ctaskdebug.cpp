#include "tarn/tasks/task_debug/ctaskdebug.h"

#include "tarn/gfx/cdraghandlesprite.h"
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/csystemfontloader.h"
#include "tarn/gfx/font/ctextsprite.h"
#include "tarn/gfx/gfx.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctaskregistrar.h"
#include "tarn/tasks/task_debug/cconsolewindow.h"
#include "tarn/tasks/task_debug/cconsolewindowreaper.h"
#include "tarn/tasks/task_debug/cplaybackmouse.h"
#include "tarn/tasks/task_debug/crecordmouse.h"
#include "tarn/tasks/task_debug/debugcommands.h"
#include "tarn/ui/cwindowwidget.h"
#include "tarn/utils/console/cconsole.h"

#include <algorithm>
#include <vector>

namespace tarn
{

namespace
{

CTaskRegistrar s_registerDebug("debug", static_cast<CTaskDebug*>(nullptr));

CToggleConsoleCommand s_toggleConsoleCommand;
CBanAssertsCommand s_banAssertsCommand;
CRecordInputCommand s_recordInputCommand;
CPlaybackInputCommand s_playbackInputCommand;

CDebugTaskCommand* const kTaskCommands[] = {&s_toggleConsoleCommand, &s_recordInputCommand,
                                            &s_playbackInputCommand};

// The debug tasks started and not yet stopped, in start order. The commands reach the last one.
std::vector<CTaskDebug*>& RunningTasks()
{
    static std::vector<CTaskDebug*> tasks;
    return tasks;
}

void PointCommandsAtLastRunning()
{
    CTaskDebug* task = RunningTasks().empty() ? nullptr : RunningTasks().back();
    for (CDebugTaskCommand* command : kTaskCommands)
        command->SetTask(task);
}

// The commands go back to the debug task started last of those still running, or to none.
void ForgetTask(CTaskDebug* task)
{
    std::vector<CTaskDebug*>& tasks = RunningTasks();
    tasks.erase(std::remove(tasks.begin(), tasks.end(), task), tasks.end());
    PointCommandsAtLastRunning();
}

} // namespace

CTaskDebug::CTaskDebug() : myFpsSprite(nullptr), myLastFpsTime(0), myFrameCount(0) {}

CTaskDebug::~CTaskDebug()
{
    ForgetTask(this);
    if (myReaper)
        myReaper->Abandon();
    // What Stop did not free (a task deleted without its stop).
    if (myConsoleWindow && myConsoleWindow->IsExecuting())
        myConsoleWindow.release();
}

bool CTaskDebug::Start()
{
    ForgetTask(this); // a task started again moves to the end
    RunningTasks().push_back(this);
    PointCommandsAtLastRunning();
    myConsole.reset(CCommandSystem::GetSingletonPtr()->NewConsole());
    myConsole->AddCommand("ToggleConsole", &s_toggleConsoleCommand);
    myConsole->AddCommand("BanAsserts", &s_banAssertsCommand);
    myConsole->AddCommand("RecordInput", &s_recordInputCommand);
    myConsole->AddCommand("PlaybackInput", &s_playbackInputCommand);

    CFont* font = new CFont;
    CSystemFontLoader(font, "");
    CSprite* backdrop = new CSprite(Gfx::NewBuffer(125, 25, kDefaultColorKey));
    backdrop->SetAlpha(128);
    backdrop->SetZ(-5);
    myFpsSprite = new CTextSprite(font, 75, 20, backdrop);
    myFpsSprite->MoveTo(0, 0);
    myFpsSprite->SetZ(-6);
    myFpsSprite->SetLayer(CScreenLayer::GetSingletonPtr());
    myFpsDragHandle.reset(new CDragHandleSprite(myFpsSprite));
    myConsoleWindow.reset();
    return true;
}

void CTaskDebug::Update()
{
    if (myConsoleWindow && myConsoleWindow->GetWindow() && myConsoleWindow->GetWindow()->IsClosed())
        myConsoleWindow->Toggle();

    ++myFrameCount;
    // Unsigned: a clock that went back (a playback starting) wraps to a large difference.
    if (static_cast<types::ticks>(myFpsTimer.GetTime() - myLastFpsTime) > 999)
    {
        if (myFpsSprite)
            myFpsSprite->SetText("Fps: " + std::to_string(myFrameCount));
        myFrameCount = 0;
        myLastFpsTime = myFpsTimer.GetTime();
    }

    if (myInputTool)
        myInputTool->Update();
}

void CTaskDebug::Stop()
{
    ForgetTask(this);
    if (myConsoleWindow && myConsoleWindow->IsExecuting())
    {
        // The line that stopped the task runs in the console's input: it goes after the line.
        if (!myReaper)
            myReaper.reset(new CConsoleWindowReaper);
        myReaper->Hold(myConsoleWindow.release());
    }
    myConsoleWindow.reset();
    myFpsDragHandle.reset();
    myFpsSprite = nullptr;
    myConsole.reset();
    myInputTool.reset();
}

bool CTaskDebug::ExecuteCommand(const std::string& line)
{
    if (myConsole)
        myConsole->ExecuteLine(line, false);
    return true;
}

void CTaskDebug::ToggleConsole()
{
    if (!myConsoleWindow)
        myConsoleWindow.reset(new CConsoleWindow);
    myConsoleWindow->Toggle();
}

void CTaskDebug::RecordInput(const std::string& file)
{
    myInputTool.reset();
    myInputTool.reset(new CRecordMouse(file));
}

void CTaskDebug::PlaybackInput(const std::string& file)
{
    myInputTool.reset();
    myInputTool.reset(new CPlaybackMouse(file));
}

} // namespace tarn
