/*
 * Adds logging around the base interpreter and hands namespaced lines to the task factory.
 */
#include "tarn/tasks/csystemconsole.h"

#include "tarn/tasks/ctaskfactory.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

std::string CSystemConsole::ExecuteLine(const std::string& line, bool echo)
{
    if (!echo)
        return CConsole::ExecuteLine(line, false);

    // Logged before the run, so it precedes anything the commands log themselves.
    GetLogger()->Write(line + "\n");
    const std::string result = CConsole::ExecuteLine(line, false);
    if (!result.empty())
        GetLogger()->Write(result + "\n");
    return result;
}

std::string CSystemConsole::ExecuteInNamespace(const std::string& name, const std::string& line)
{
    // Only success is known here; the task's own output is lost.
    if (CTaskFactory::GetSingletonPtr()->CommandToTask(name, line))
        return std::string();
    return "No namespace named space\n";
}

} // namespace tarn
