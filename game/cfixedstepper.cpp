/*
 * Pays for session steps with the time on its timer.
 */
#include "game/cfixedstepper.h"

namespace tarn
{

CFixedStepper::CFixedStepper() : myLagging(false) {}

int CFixedStepper::Run()
{
    int count = 0;
    // At 40 ms two steps run, leaving 24, then 8.
    while (myTimer.GetTime() > kStepTime && count < kMaxSteps)
    {
        myTimer += kStepTime;
        ++count;
        mySessionHolder.Step();
    }
    myLagging = count == kMaxSteps;
    if (myLagging)
        myTimer.Reset();
    return count;
}

} // namespace tarn
