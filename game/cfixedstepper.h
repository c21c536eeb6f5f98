// CFixedStepper: advances play in fixed steps of 1/60 s of simulated time, each paid for with 16 ms of
// the engine clock, at most 3 in one pass; a backlog beyond that is dropped, so a machine that cannot
// keep up plays slower instead of catching up. It owns the session holder.
//
//     CFixedStepper stepper;        // its timer runs from here on
//     int steps = stepper.Run();    // once per pass of the main loop while playing
#pragma once

#include "game/csessionholder.h"
#include "tarn/utils/timer/ctimer.h"

namespace tarn
{

class CFixedStepper
{
public:
    static const int kMaxSteps = 3;
    static const types::ticks kStepTime = 16; // ms of the engine clock per step

    CFixedStepper();

    // Runs a session step for every 16 ms on the timer beyond the first 16 (exactly 16 is not enough),
    // at most 3; after 3 the timer starts again from 0. Answers the steps run.
    int Run();

    bool IsLagging() const { return myLagging; }
    CTimer& GetTimer() { return myTimer; }
    CSessionHolder& GetSessionHolder() { return mySessionHolder; }

private:
    bool myLagging;
    CTimer myTimer; // time not yet paid for with steps
    CSessionHolder mySessionHolder;
};

} // namespace tarn
