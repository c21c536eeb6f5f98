#include "tarn/tasks/ccommandsystem.h"

#include "tarn/tasks/basiccommands.h"
#include "tarn/tasks/csystemconsolefactory.h"
#include "tarn/utils/console/ccommandgroupregistry.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

CCommandSystem::CCommandSystem() : myBasicConsole(nullptr), myConsoleFactory(new CSystemConsoleFactory) {}

CCommandSystem::~CCommandSystem()
{
    delete myConsoleFactory;
    myConsoleFactory = nullptr;
    // The group "basic" forgets the console before it goes.
    if (myBasicConsole)
        CCommandGroupRegistry::GetSingletonPtr()->DetachAll(myBasicConsole);
    delete myBasicConsole;
    myBasicConsole = nullptr;
    CStaticSingleton<CLogger>::Delete();
}

CConsole* CCommandSystem::GetBasicConsole()
{
    if (!myBasicConsole)
    {
        myBasicConsole = myConsoleFactory->Create();
        RegisterBasicCommands();
        CCommandGroupRegistry::GetSingletonPtr()->Attach("basic", myBasicConsole);
    }
    return myBasicConsole;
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
