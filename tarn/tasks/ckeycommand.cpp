/*
 * Every Fire runs the stored line and answers true, whatever the line returned.
 */
#include "tarn/tasks/ckeycommand.h"

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/utils/console/cconsole.h"

namespace tarn
{

bool CKeyCommand::Fire(int)
{
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine(myLine, false);
    return true;
}

} // namespace tarn
