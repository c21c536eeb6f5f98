// CCommandSystem: hands out consoles. It owns the root ("basic") console, in which scripts, the
// developer console, key bindings and sound lines run, with the command group "basic" attached; and it
// makes a fresh console for every task that has commands of its own.
//
//     CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteFile("autoexec.txt");
//     myConsole = CCommandSystem::GetSingletonPtr()->NewConsole();   // the task owns it
//
// A CStaticSingleton, deleted by the application at shutdown; its destructor deletes the console
// factory, the basic console and the logger.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"

#include <memory>

namespace tarn
{

class CConsole;
class CLogger;
class IConsoleFactory;

class CCommandSystem : public CStaticSingleton<CCommandSystem>
{
public:
    // Created on the first call, with the basic commands attached.
    CConsole* GetBasicConsole();
    // A new console; the caller owns it.
    CConsole* NewConsole();
    // The logger, created if needed.
    CLogger* GetLogger();

private:
    friend class CStaticSingleton<CCommandSystem>;
    CCommandSystem();
    ~CCommandSystem() override;
    CCommandSystem(const CCommandSystem&) = delete;
    CCommandSystem& operator=(const CCommandSystem&) = delete;

    std::unique_ptr<CConsole> myBasicConsole;
    std::unique_ptr<IConsoleFactory> myConsoleFactory;
};

} // namespace tarn
