#include "tarn/tasks/ccommandsystem.h"

#include "tarn/tasks/basiccommands.h"
#include "tarn/tasks/csystemconsolefactory.h"
#include "tarn/utils/console/ccommandgroupregistry.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

CCommandSystem::CCommandSystem() : myConsoleFactory(std::make_unique<CSystemConsoleFactory>()) {}

CCommandSystem::~CCommandSystem()
{
    myConsoleFactory.reset();
    // The group "basic" forgets the console before it goes.
    if (myBasicConsole)
        CCommandGroupRegistry::GetSingletonPtr()->DetachAll(myBasicConsole.get());
    myBasicConsole.reset();
    CStaticSingleton<CLogger>::Delete();
}

CConsole* CCommandSystem::GetBasicConsole()
{
    if (!myBasicConsole)
    {
        myBasicConsole.reset(myConsoleFactory->Create());
        RegisterBasicCommands();
        CCommandGroupRegistry::GetSingletonPtr()->Attach("basic", myBasicConsole.get());
    }
    return myBasicConsole.get();
}

CConsole* CCommandSystem::NewConsole()
{
    return myConsoleFactory->Create();
}

CLogger* CCommandSystem::GetLogger()
{
    return tarn::GetLogger();
}

} // namespace tarn
