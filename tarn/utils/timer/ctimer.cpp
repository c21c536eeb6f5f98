#include "tarn/utils/timer/ctimer.h"

#include "tarn/utils/xml/cxmlfilesys.h"

#include <SDL.h>

namespace tarn
{

CSDLTimeSource::CSDLTimeSource()
{
    // Starts the tick counter and nothing else; calling it again later is harmless.
    SDL_Init(SDL_INIT_NOPARACHUTE);
}

types::ticks CSDLTimeSource::GetTime()
{
    return SDL_GetTicks();
}

namespace
{

// Set once the clock has been destroyed at exit, so that a late reader gets 0 instead of a dead object.
bool s_clockGone = false;

struct CClock
{
    CSmartPtr<ITimeSource> source;
    CClock() : source(new CSDLTimeSource) {}
    ~CClock() { s_clockGone = true; }
};

// Reached from other files' static initialisers: a function-local static is built on first use.
CClock* GetClock()
{
    if (s_clockGone)
        return nullptr;
    static CClock clock;
    return &clock;
}

// pause - t in 32-bit wrapping arithmetic (no signed overflow).
std::int32_t LessTicks(std::int32_t pause, types::ticks t)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pause) - t);
}

} // namespace

types::ticks GetTicks()
{
    CClock* clock = GetClock();
    if (!clock || clock->source.IsNull())
        return 0;
    return clock->source->GetTime();
}

void SetTimeSource(const CSmartPtr<ITimeSource>& source)
{
    if (CClock* clock = GetClock())
        clock->source = source;
}

CSmartPtr<ITimeSource> GetTimeSource()
{
    CClock* clock = GetClock();
    if (!clock)
        return CSmartPtr<ITimeSource>();
    return clock->source;
}

CSystemTimer* GetSystemTimer()
{
    static CSystemTimer timer;
    return &timer;
}

types::ticks CSystemTimer::GetTime() const
{
    return GetTicks();
}

CTimer::CTimer()
    : myBaseTimer(GetSystemTimer()), myStart(GetTicks()), myPauseTime(0), myPaused(false), myLastMark(0)
{
}

CTimer::CTimer(const CTimer& base)
    : myBaseTimer(&base), myStart(base.GetTime()), myPauseTime(0), myPaused(false), myLastMark(0)
{
}

CTimer::CTimer(OwnBase)
    : myBaseTimer(this), myStart(GetTicks()), myPauseTime(0), myPaused(false), myLastMark(0)
{
}

CTimer::CTimer(const CTimer* base, types::ticks start, std::int32_t pauseTime, bool paused,
               types::ticks lastMark)
    : myBaseTimer(base), myStart(start), myPauseTime(pauseTime), myPaused(paused), myLastMark(lastMark)
{
}

CTimer& CTimer::operator=(const CTimer& other)
{
    myStart = other.myStart;
    myPaused = other.myPaused;
    myPauseTime = other.myPauseTime;
    myLastMark = other.myLastMark;
    return *this;
}

CTimer CTimer::operator+(types::ticks t) const
{
    // Returned as a prvalue, so it is built in place (no copy, which would rebase it onto a temporary):
    // a timer on this timer's base, in this timer's state, with += t applied.
    return CTimer(myBaseTimer, myStart + t, LessTicks(myPauseTime, t), myPaused, myLastMark);
}

CTimer CTimer::operator+(const CTimer& other) const
{
    return *this + other.GetTime();
}

CTimer& CTimer::operator+=(types::ticks t)
{
    myStart += t;
    myPauseTime = LessTicks(myPauseTime, t);
    return *this;
}

CTimer& CTimer::operator+=(const CTimer& other)
{
    return *this += other.GetTime();
}

types::ticks CTimer::GetTime() const
{
    if (myPaused)
        return myPauseTime < 0 ? 0 : static_cast<types::ticks>(myPauseTime);
    types::ticks base = BaseTime();
    if (base < myStart)
        return 0;
    return base - myStart;
}

float CTimer::GetSeconds() const
{
    return static_cast<float>(GetTime() / 1000.0);
}

types::ticks CTimer::GetDerivative() const
{
    return GetTime() - myLastMark;
}

float CTimer::GetDerivativeSeconds() const
{
    return static_cast<float>(GetDerivative() / 1000.0);
}

types::ticks CTimer::UpdateDerivative()
{
    myLastMark = GetTime();
    return myLastMark;
}

void CTimer::Pause()
{
    if (myPaused)
        return;
    myPauseTime = static_cast<std::int32_t>(GetTime());
    myPaused = true;
}

void CTimer::Resume()
{
    if (!myPaused)
        return;
    myPaused = false;
    SetTime(static_cast<types::ticks>(myPauseTime));
}

void CTimer::SetTime(types::ticks t)
{
    myStart = BaseTime() - t;
    myPauseTime = static_cast<std::int32_t>(t);
}

void CTimer::Reset()
{
    myPauseTime = 0;
    myStart = BaseTime();
    myLastMark = 0;
}

void CTimer::Serialize(CXmlFileSys* filesys)
{
    if (filesys->IsReading())
    {
        types::ticks base = BaseTime();
        if (filesys->HasChild("time"))
        {
            // Text that does not read as a number keeps the current reading.
            types::ticks t = GetTime();
            filesys->SetLine(__LINE__);
            filesys->SetFile(__FILE__);
            filesys->Read(t, "time");
            myStart = base - t; // a t above the base time leaves the timer reading 0
        }
        if (filesys->HasChild("pause"))
        {
            filesys->SetLine(__LINE__);
            filesys->SetFile(__FILE__);
            filesys->Read(myPaused, "pause");
        }
        // A paused timer holds its running reading: the loaded time, or 0 when that was above the base.
        if (myPaused)
            myPauseTime = base < myStart ? 0 : static_cast<std::int32_t>(base - myStart);
    }
    else if (filesys->IsWriting())
    {
        filesys->SetLine(__LINE__);
        filesys->SetFile(__FILE__);
        filesys->Write(GetTime(), "time");
        if (myPaused)
        {
            filesys->SetLine(__LINE__);
            filesys->SetFile(__FILE__);
            filesys->Write(true, "pause");
        }
    }
}

} // namespace tarn
