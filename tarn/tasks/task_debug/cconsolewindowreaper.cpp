/*
 * Keeps a console window alive until its line has returned: Hold enters the kernel, Update asks to
 * be killed once the line is done, and Stop does the deleting.
 */
#include "tarn/tasks/task_debug/cconsolewindowreaper.h"

#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/task_debug/cconsolewindow.h"

namespace tarn
{

CConsoleWindowReaper::CConsoleWindowReaper() = default;

CConsoleWindowReaper::~CConsoleWindowReaper() = default;

void CConsoleWindowReaper::Hold(CConsoleWindow* window)
{
    myWindow.reset(window);
    CKernel::GetSingletonPtr()->AddTask(this, nullptr);
}

void CConsoleWindowReaper::Update()
{
    if (myWindow && !myWindow->IsExecuting())
        CKernel::GetSingletonPtr()->KillTask(this);
}

void CConsoleWindowReaper::Stop()
{
    if (myWindow && !myWindow->IsExecuting())
        myWindow.reset();
}

void CConsoleWindowReaper::Abandon()
{
    // Releasing first leaves the reset below nothing to delete.
    if (myWindow && myWindow->IsExecuting())
        (void)myWindow.release();
    myWindow.reset();
}

} // namespace tarn
