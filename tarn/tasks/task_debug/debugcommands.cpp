/*
 * Turns console calls into actions on the debug task or on the global assertion switch. The record
 * and playback commands share one argument check, which also covers the task pointer, and log
 * their usage text when it fails. Results are reported only through the log and the effect itself,
 * since the returned string is empty in every case.
 */
#include "tarn/tasks/task_debug/debugcommands.h"

#include "tarn/debug/cassertrecord.h"
#include "tarn/tasks/task_debug/ctaskdebug.h"
#include "tarn/utils/console/cparameter.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

namespace
{

const char* const kBanAssertsError = "BanAsserts - command, need atleast on parameter. 1 = ban assert dialog "
                                     "box, 0 = allow assert dialog box.";
const char* const kRecordInputError =
    "RecordInput -command, requires atleast one parameter, the file recording is saved to.";
const char* const kPlaybackInputError =
    "PlaybackInput -command, requires atleast one parameter, the file recording is saved to.";

void LogError(const char* text)
{
    GetLogger()->Error() << text << std::endl;
}

// The file of a "( "name" )" list, when the list has a string first and the task is set.
bool FileArgument(CParameterList* args, CTaskDebug* task, std::string& file)
{
    // The order matters: the list must exist before it is counted, and have an entry before entry
    // 0 is asked for its type. A missing task fails the same way, so a correct call with no debug
    // task running logs the usage text too. On failure the output string is left as it was.
    if (!args || args->GetCount() < 1 || !args->IsType(0, CParameter::TypeString) || !task)
        return false;
    file = args->GetString(0);
    return true;
}

} // namespace

std::string CToggleConsoleCommand::Execute()
{
    // With no debug task running this does nothing and logs nothing, unlike the record and
    // playback commands.
    if (GetTask())
        GetTask()->ToggleConsole();
    return std::string();
}

std::string CBanAssertsCommand::Execute(CParameterList* args)
{
    // No list at all only logs the error and leaves the switch alone.
    if (!args)
        return Execute();
    if (args->GetCount() == 0)
        return std::string();
    if (args->IsType(0, CParameter::TypeNumber))
    {
        // The fraction is cut before the comparison: 0.9 becomes 0 and allows the dialog, while
        // 1.5 and -1 both suppress it.
        g_ignoreAllAsserts = CNumberParameter::TruncateToInt(args->Get(0)->GetNumber()) != 0;
        return std::string();
    }
    // Reached by any first argument that is not a number, so even the string "0" turns the dialog
    // off.
    LogError(kBanAssertsError);
    g_ignoreAllAsserts = true;
    return std::string();
}

std::string CBanAssertsCommand::Execute()
{
    LogError(kBanAssertsError);
    return std::string();
}

std::string CRecordInputCommand::Execute(CParameterList* args)
{
    std::string file;
    // Success implies the task pointer was not null, so it is used without another test.
    if (FileArgument(args, GetTask(), file))
        GetTask()->RecordInput(file);
    else
        LogError(kRecordInputError);
    return std::string();
}

std::string CRecordInputCommand::Execute()
{
    LogError(kRecordInputError);
    return std::string();
}

std::string CPlaybackInputCommand::Execute(CParameterList* args)
{
    std::string file;
    if (FileArgument(args, GetTask(), file))
        GetTask()->PlaybackInput(file);
    else
        LogError(kPlaybackInputError);
    return std::string();
}

// Without arguments there is no file to play, so the task is not consulted and a running recorder
// or player carries on.
std::string CPlaybackInputCommand::Execute()
{
    LogError(kPlaybackInputError);
    return std::string();
}

} // namespace tarn
