// A controllable engine clock for tests: installs itself as the clock's time source on construction and
// leaves the clock without a source on destruction. StepPerRead makes the time advance on every read,
// for loops that wait for the clock to pass a mark.
#pragma once

#include "tarn/utils/timer/ctimer.h"

namespace tarn
{
namespace test
{

class CFakeTimeSource : public ITimeSource
{
public:
    types::ticks now = 0;
    types::ticks step = 0;

    types::ticks GetTime() override
    {
        types::ticks t = now;
        now += step;
        return t;
    }
};

class FakeClock
{
public:
    explicit FakeClock(types::ticks start = 0) : mySource(new CFakeTimeSource)
    {
        mySource->now = start;
        SetTimeSource(CSmartPtr<ITimeSource>(mySource));
    }
    ~FakeClock() { SetTimeSource(CSmartPtr<ITimeSource>()); }

    void Set(types::ticks t) { mySource->now = t; }
    void Advance(types::ticks dt) { mySource->now += dt; }
    void StepPerRead(types::ticks dt) { mySource->step = dt; }
    types::ticks Now() const { return mySource->now; }

private:
    CFakeTimeSource* mySource; // owned by the clock's smart pointer
};

} // namespace test
} // namespace tarn
