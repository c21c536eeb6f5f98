// The engine clock and timers.
//
// GetTicks() reads milliseconds from the current ITimeSource: SDL's tick counter by default; the input
// playback installs a recorded clock with SetTimeSource, and tests install one they control. The clock
// shares its source through a CSmartPtr: a source is deleted once neither the clock nor anybody else
// holds it.
//
// CTimer measures time relative to a base timer (the system timer by default, whose time is GetTicks()
// itself): it can be paused, resumed, reset and set, and keeps a mark for frame-to-frame differences.
//
//     CTimer t;                // reads 0 now, then runs with the clock
//     t.Pause();               // holds its reading
//     t.Resume();              // goes on from that reading
//     CTimer child(t);         // a new timer on t: reads 0 now, inherits t's pauses
//
// Copying a timer builds a new timer on the copied one (it reads 0 at that moment); assignment copies
// the reading and state but keeps the target's own base. A timer does not own its base. Readings that
// would be negative are 0.
#pragma once

#include "tarn/utils/smartptr/csmartptr.h"

#include <cstdint>

namespace tarn
{

class CXmlFileSys;

namespace types
{
typedef std::uint32_t ticks;
typedef std::uint32_t uint32;
} // namespace types

class ITimeSource
{
public:
    virtual ~ITimeSource() {}
    virtual types::ticks GetTime() = 0;
};

// SDL_GetTicks(). Building one starts SDL's tick counter (SDL_Init without the parachute, so that no
// signal handler is taken over), which otherwise reads garbage before SDL has been initialised.
class CSDLTimeSource : public ITimeSource
{
public:
    CSDLTimeSource();
    types::ticks GetTime() override;
};

// The current source's time; 0 while the clock holds no source.
types::ticks GetTicks();
void SetTimeSource(const CSmartPtr<ITimeSource>& source);
// Another share of the current source (empty while the clock holds none).
CSmartPtr<ITimeSource> GetTimeSource();

class CTimer
{
public:
    // On the system timer.
    CTimer();
    // On base; also the copy constructor.
    CTimer(const CTimer& base);
    virtual ~CTimer() {}

    // Copies start, paused flag, pause time and mark; the base stays this timer's own.
    virtual CTimer& operator=(const CTimer& other);
    // A timer on this timer's base, in this timer's state, with += applied.
    virtual CTimer operator+(types::ticks t) const;
    virtual CTimer operator+(const CTimer& other) const;
    // Moves the start t later: the reading becomes t smaller (0 at least), running or paused.
    virtual CTimer& operator+=(types::ticks t);
    virtual CTimer& operator+=(const CTimer& other);

    virtual types::ticks GetTime() const;
    virtual float GetSeconds() const;
    // The reading minus the mark, unsigned (a reading below the mark wraps around).
    virtual types::ticks GetDerivative() const;
    virtual float GetDerivativeSeconds() const;
    // Sets the mark to the reading and returns it.
    virtual types::ticks UpdateDerivative();
    // Pausing twice keeps the first reading; Resume goes on from the reading held.
    virtual void Pause();
    virtual void Resume();
    // Reads 0 from now; a paused timer stays paused.
    virtual void Reset();
    // Reads t from now; a paused timer stays paused.
    virtual void SetTime(types::ticks t);
    // Saved as "time" (the reading) and, only while paused, "pause" (true). Loading sets the reading
    // from "time" and the paused state from "pause"; a loaded paused timer holds the loaded time.
    virtual void Serialize(CXmlFileSys* filesys);

protected:
    struct OwnBase
    {
    };
    // A timer that is its own base (the system timer).
    explicit CTimer(OwnBase);

private:
    CTimer(const CTimer* base, types::ticks start, std::int32_t pauseTime, bool paused,
           types::ticks lastMark);

    types::ticks BaseTime() const { return myBaseTimer->GetTime(); }

    const CTimer* myBaseTimer;
    types::ticks myStart;
    std::int32_t myPauseTime;
    bool myPaused;
    types::ticks myLastMark;
};

// The end of every chain of bases: its time is the clock.
class CSystemTimer : public CTimer
{
public:
    CSystemTimer() : CTimer(OwnBase()) {}
    types::ticks GetTime() const override;
};

CSystemTimer* GetSystemTimer();

} // namespace tarn
