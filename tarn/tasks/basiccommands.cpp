#include "tarn/tasks/basiccommands.h"

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/utils/console/ccommandgroupregistry.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/logger/clogger.h"

#include <climits>

namespace tarn
{

namespace
{

const char* const LoadError = "Error: Load() You need to give a filename as a parameter.";
const char* const TaskLoadError = "Error: TaskLoad() You need to give a task library name as a parameter.";
const char* const StartTaskError =
    "Error: StartTask( tasktype, taskname, priority ) requires atleast one parameter.";
const char* const PauseTaskError = "Error: PauseTask( taskname ) requires atleast one parameter.";
const char* const ResumeTaskError = "Error: ResumeTask( taskname ) requires atleast one parameter.";
const char* const StopTaskError = "Error: StopTask( taskname ) requires atleast one parameter.";

bool HasStringFirst(CParameterList* args)
{
    return args && args->GetCount() > 0 && args->IsType(0, CParameter::TypeString);
}

// How many scripts run inside each other right now (one thread), and how many loads the current
// top-level line has caused.
int g_loadDepth = 0;
int g_loadsThisLine = 0;
unsigned long g_loadLine = 0;

} // namespace

std::string CQuitCommand::Execute()
{
    CKernel::GetSingletonPtr()->RequestQuit();
    return "bye bye";
}

std::string CLoadCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return LoadError;
    const std::string file = args->GetString(0);
    const unsigned long line = CConsole::GetTopLevelLineSerial();
    if (line != g_loadLine)
    {
        g_loadLine = line;
        g_loadsThisLine = 0;
    }
    if (g_loadDepth >= MaxLoadDepth || g_loadsThisLine >= MaxLoadsPerLine)
    {
        GetLogger()->Printf("[ERROR] Load() scripts nested too deep, not loading %s\n", file.c_str());
        return std::string();
    }
    ++g_loadsThisLine;
    ++g_loadDepth;
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteFile(file);
    --g_loadDepth;
    return std::string();
}

std::string CLoadCommand::Execute()
{
    return LoadError;
}

std::string CTaskLoadCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return TaskLoadError;
    LoadTaskLibrary(args->GetString(0));
    return std::string();
}

std::string CTaskLoadCommand::Execute()
{
    return TaskLoadError;
}

int CStartTaskCommand::ToPriority(double value)
{
    if (value != value)
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

std::string CStartTaskCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return StartTaskError;

    const std::string type = args->GetString(0);
    args->PopFront();

    std::string name = type;
    if (args->GetCount() > 0 && args->IsType(0, CParameter::TypeString))
    {
        name = args->GetString(0);
        args->PopFront();
    }

    int priority = 100;
    if (args->GetCount() > 0 && args->IsType(0, CParameter::TypeNumber))
    {
        priority = ToPriority(args->GetNumber(0));
        args->PopFront();
    }

    // What is left are the task's start-up arguments.
    if (CTaskFactory::GetSingletonPtr()->StartTask(type, name, priority, args))
        return type + " started";
    return "failed to start " + type;
}

std::string CStartTaskCommand::Execute()
{
    return StartTaskError;
}

std::string CPauseTaskCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return PauseTaskError;
    CTaskFactory::GetSingletonPtr()->PauseTask(args->GetString(0));
    return std::string();
}

std::string CPauseTaskCommand::Execute()
{
    return PauseTaskError;
}

std::string CResumeTaskCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return ResumeTaskError;
    CTaskFactory::GetSingletonPtr()->ResumeTask(args->GetString(0));
    return std::string();
}

std::string CResumeTaskCommand::Execute()
{
    return ResumeTaskError;
}

std::string CStopTaskCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return StopTaskError;
    CTaskFactory::GetSingletonPtr()->StopTask(args->GetString(0));
    return std::string();
}

std::string CStopTaskCommand::Execute()
{
    return StopTaskError;
}

void RegisterBasicCommands()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    // One object of each, never deleted: the group refers to them to the end of the process.
    CCommandGroupRegistry* registry = CCommandGroupRegistry::GetSingletonPtr();
    registry->AddCommand("basic", "quit", new CQuitCommand);
    registry->AddCommand("basic", "load", new CLoadCommand);
    registry->AddCommand("basic", "taskload", new CTaskLoadCommand);
    registry->AddCommand("basic", "starttask", new CStartTaskCommand);
    registry->AddCommand("basic", "pausetask", new CPauseTaskCommand);
    registry->AddCommand("basic", "resumetask", new CResumeTaskCommand);
    registry->AddCommand("basic", "stoptask", new CStopTaskCommand);
}

} // namespace tarn
