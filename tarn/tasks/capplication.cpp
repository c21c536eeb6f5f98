/*
 * Ties the kernel and the command system to the lifetime of one local object, so the start-up
 * script, the main loop and the teardown follow each other in that order.
 */
#include "tarn/tasks/capplication.h"

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/utils/console/cconsole.h"

namespace tarn
{

CApplication::CApplication(int argc, char** argv) : myKernel(nullptr), myScript("autoexec.txt")
{
    (void)argc;
    (void)argv;
    myKernel = CKernel::GetSingletonPtr();
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteFile(myScript);
}

CApplication::~CApplication()
{
    // No task is stopped or deleted here.
    CStaticSingleton<CKernel>::Delete();
    myKernel = nullptr;
    CStaticSingleton<CCommandSystem>::Delete();
}

int CApplication::Run()
{
    return myKernel->Run();
}

bool CApplication::RunOnce()
{
    return myKernel->RunOnce();
}

int SDL_main(int argc, char** argv)
{
    CApplication application(argc, argv);
    application.Run();
    // Run's result is dropped; the teardown happens as application leaves scope here.
    return 0;
}

} // namespace tarn
