/*
 * Ties the drawing timer to the task's life: held from construction, restarted by Start, read by
 * Update and held again by Stop.
 */
#include "tarn/tasks/cdrawtask.h"

#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/ctimescheduler.h"
#include "tarn/inputdevice/cglobaltimer.h"

namespace tarn
{

CDrawTask::CDrawTask() : myTimer(*GetGlobalTimer())
{
    myTimer.Pause();
}

CDrawTask::~CDrawTask() {}

bool CDrawTask::Start()
{
    myTimer.Reset();
    myTimer.Resume();
    return true;
}

void CDrawTask::Update()
{
    // The scheduler gets the new time before the layer updates.
    CTimeScheduler::GetSingletonPtr()->Update(myTimer.GetTime());
    CScreenLayer::GetSingletonPtr()->Update();
}

void CDrawTask::Stop()
{
    myTimer.Pause();
    CScreenLayer::Delete();
}

} // namespace tarn
