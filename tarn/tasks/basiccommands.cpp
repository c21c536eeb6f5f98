/*
 * Gives the console its basic commands: quitting, running a script, loading a task library, and
 * starting, pausing, resuming and stopping tasks. A command that takes arguments wants a string
 * first and otherwise answers with its usage error, as does its form without arguments. The work
 * itself goes to the kernel, console and task factory singletons, so these must exist when a
 * command runs. Load() also keeps counters at file scope, which scripts running inside each other
 * share.
 */
#include "tarn/tasks/basiccommands.h"

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/utils/console/ccommandgroupregistry.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

namespace
{

const char* const kLoadError = "Error: Load() You need to give a filename as a parameter.";
const char* const kTaskLoadError = "Error: TaskLoad() You need to give a task library name as a parameter.";
const char* const kStartTaskError =
    "Error: StartTask( tasktype, taskname, priority ) requires atleast one parameter.";
const char* const kPauseTaskError = "Error: PauseTask( taskname ) requires atleast one parameter.";
const char* const kResumeTaskError = "Error: ResumeTask( taskname ) requires atleast one parameter.";
const char* const kStopTaskError = "Error: StopTask( taskname ) requires atleast one parameter.";

// The order of the tests matters: a null list and an empty one are ruled out before argument 0 is
// looked at.
bool HasStringFirst(CParameterList* args)
{
    return args && args->GetCount() > 0 && args->IsType(0, CParameter::TypeString);
}

// How many scripts run inside each other right now (one thread), and how many loads the current
// top-level line has caused.
int s_loadDepth = 0;
int s_loadsThisLine = 0;
unsigned long s_loadLine = 0;

} // namespace

std::string CQuitCommand::Execute()
{
    CKernel::GetSingletonPtr()->RequestQuit();
    return "bye bye";
}

std::string CLoadCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return kLoadError;
    const std::string file = args->GetString(0);
    const unsigned long line = CConsole::GetTopLevelLineSerial();
    // A new top-level line starts a new count of loads. The depth is left alone, since it falls
    // again as each script returns.
    if (line != s_loadLine)
    {
        s_loadLine = line;
        s_loadsThisLine = 0;
    }
    // The depth limit ends a script that loads itself. The limit per line is needed as well,
    // because loads can multiply within a small depth: a script that loads itself twice makes 1 +
    // 2 + 4 and so on, 1023 loads over ten levels.
    if (s_loadDepth >= kMaxLoadDepth || s_loadsThisLine >= kMaxLoadsPerLine)
    {
        GetLogger()->Printf("[ERROR] Load() scripts nested too deep, not loading %s\n", file.c_str());
        return std::string();
    }
    // Both counters go up before the file runs, so a Load() inside it sees them raised. Only the
    // depth comes down afterwards; the line's count keeps growing through loads made one after
    // another.
    ++s_loadsThisLine;
    ++s_loadDepth;
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteFile(file);
    --s_loadDepth;
    return std::string();
}

std::string CLoadCommand::Execute()
{
    return kLoadError;
}

std::string CTaskLoadCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return kTaskLoadError;
    LoadTaskLibrary(args->GetString(0));
    return std::string();
}

std::string CTaskLoadCommand::Execute()
{
    return kTaskLoadError;
}

int CStartTaskCommand::ToPriority(double value)
{
    return CNumberParameter::TruncateToInt(value);
}

std::string CStartTaskCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return kStartTaskError;

    const std::string type = args->GetString(0);
    // Each argument used is taken off the front, so the next one is again at index 0 and the task
    // receives only what is left.
    args->PopFront();

    // A second string is always taken as the name, so a task whose own first argument is a string
    // must be given a name before it.
    std::string name = type;
    if (args->GetCount() > 0 && args->IsType(0, CParameter::TypeString))
    {
        name = args->GetString(0);
        args->PopFront();
    }

    // A number directly after the type or name is the priority: "a", 5, 7 starts a task named "a"
    // at priority 5 and leaves 7 for the task.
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
    return kStartTaskError;
}

// The pause, resume and stop commands differ only in the factory method and error text they pass
// here; Execute calls that method with the task's name.
CTaskControlCommand::CTaskControlCommand(Action action, const char* errorText)
    : myAction(action), myErrorText(errorText)
{
}

std::string CTaskControlCommand::Execute(CParameterList* args)
{
    if (!HasStringFirst(args))
        return myErrorText;
    (CTaskFactory::GetSingletonPtr()->*myAction)(args->GetString(0));
    return std::string();
}

std::string CTaskControlCommand::Execute()
{
    return myErrorText;
}

CPauseTaskCommand::CPauseTaskCommand() : CTaskControlCommand(&CTaskFactory::PauseTask, kPauseTaskError) {}

CResumeTaskCommand::CResumeTaskCommand() : CTaskControlCommand(&CTaskFactory::ResumeTask, kResumeTaskError) {}

CStopTaskCommand::CStopTaskCommand() : CTaskControlCommand(&CTaskFactory::StopTask, kStopTaskError) {}

void RegisterBasicCommands()
{
    // Later calls do nothing, so the commands are created and added once. The flag is set before
    // the first is added.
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
