/*
 * Creates the root console on first use and takes it down in a fixed order, with the logger last.
 * Other modules reach the same console through a function installed during static initialisation.
 */
#include "tarn/tasks/ccommandsystem.h"

#include "tarn/tasks/basiccommands.h"
#include "tarn/tasks/csystemconsolefactory.h"
#include "tarn/utils/console/ccommandgroupregistry.h"
#include "tarn/utils/console/rootconsole.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

namespace
{

CConsole* BasicConsole()
{
    return CCommandSystem::GetSingletonPtr()->GetBasicConsole();
}

// The modules below reach the basic console as the root console (rootconsole.h).
struct CInstallRootConsole
{
    // Passes the function, not a console, so the installation itself does not ask for the command
    // system.
    CInstallRootConsole() { SetRootConsoleSource(&BasicConsole); }
} s_installRootConsole;

} // namespace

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
        // Stored before the commands are registered, so a nested call would get this console and
        // not create another.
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
    // The qualifier is needed: a plain GetLogger() would find this member and recurse.
    return tarn::GetLogger();
}

} // namespace tarn
