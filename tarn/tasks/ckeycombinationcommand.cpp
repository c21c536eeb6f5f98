/*
 * Runs the stored line once AllKeysDown passes; otherwise it answers false and leaves the console
 * untouched.
 */
#include "tarn/tasks/ckeycombinationcommand.h"

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/utils/console/cconsole.h"

namespace tarn
{

bool CKeyCombinationCommand::Fire(int)
{
    if (!AllKeysDown())
        return false;
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine(myLine, false);
    return true;
}

} // namespace tarn
