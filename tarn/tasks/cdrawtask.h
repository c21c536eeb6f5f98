// CDrawTask: the base of the gfx task. Each update advances the graphics time and redraws what changed:
// the time scheduler runs to the drawing timer's time, then the screen layer updates. The drawing timer
// runs on the global game timer, so graphics time stands still while the window lacks input focus and
// while the task is stopped; every start resets it to 0. The deriving gfx task adds frame pacing and the
// screen flip. Stopping deletes the screen layer (not its sprites).
#pragma once

#include "tarn/tasks/ctask.h"
#include "tarn/utils/timer/ctimer.h"

namespace tarn
{

class CDrawTask : public CTask
{
public:
    CDrawTask();
    ~CDrawTask() override;

    bool Start() override;
    void Update() override;
    void Stop() override;

protected:
    CTimer myTimer;
};

} // namespace tarn
