#include "tarn/platform/sdl/heldevents.h"

#include "tarn/platform/sdl/videoup.h"
#include "tarn/utils/logger/clogger.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <deque>

namespace tarn
{

namespace
{

struct CHeldEvents
{
    std::deque<SDL_Event> events;
    // The quit events among them.
    std::size_t quits = 0;
    // The mouse motions merged into the one before them since the queue was last empty.
    std::size_t droppedMotions = 0;
    // Whether the filter holds what it sees (during a hold) or lets it through to SDL's queue.
    bool holding = false;
    // A filter that was installed before ours, asked first.
    SDL_EventFilter next = nullptr;
};

CHeldEvents& Held()
{
    static CHeldEvents held;
    return held;
}

Sint16 AddMotion(Sint16 a, Sint16 b)
{
    return static_cast<Sint16>(std::max(-32768, std::min(32767, int(a) + int(b))));
}

// SDL keeps only the newest resize and the newest expose in its queue: a new one takes the old one out.
bool IsReplacedByANewer(Uint8 type)
{
    return type == SDL_VIDEORESIZE || type == SDL_VIDEOEXPOSE;
}

void Keep(const SDL_Event& event)
{
    CHeldEvents& held = Held();
    std::deque<SDL_Event>& events = held.events;
    if (event.type == SDL_MOUSEMOTION && events.size() >= kMostHeldEvents &&
        events.back().type == SDL_MOUSEMOTION)
    {
        SDL_MouseMotionEvent& last = events.back().motion;
        last.state = event.motion.state;
        last.x = event.motion.x;
        last.y = event.motion.y;
        last.xrel = AddMotion(last.xrel, event.motion.xrel);
        last.yrel = AddMotion(last.yrel, event.motion.yrel);
        ++held.droppedMotions;
        return;
    }
    if (IsReplacedByANewer(event.type))
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [&](const SDL_Event& old) { return old.type == event.type; }),
                     events.end());
    if (event.type == SDL_QUIT)
        ++held.quits;
    events.push_back(event);
}

int HoldingFilter(const SDL_Event* event)
{
    CHeldEvents& held = Held();
    if (held.next && !held.next(event))
        return 0;
    if (!held.holding)
        return 1;
    Keep(*event);
    return 0;
}

} // namespace

bool HoldEvents()
{
    CHeldEvents& held = Held();
    if (!IsVideoUp())
        return held.quits > 0;
    SDL_Event queued[32];
    int count = 0;
    while ((count = SDL_PeepEvents(queued, 32, SDL_GETEVENT, SDL_ALLEVENTS)) > 0)
        for (int i = 0; i < count; ++i)
            Keep(queued[i]);
    held.holding = true;
    // SDL's start of video drops any filter. Installing one empties SDL's queue by polling it, and the
    // poll's pump goes through the filter already.
    if (SDL_GetEventFilter() != HoldingFilter)
    {
        held.next = SDL_GetEventFilter();
        SDL_SetEventFilter(HoldingFilter);
    }
    SDL_PumpEvents();
    held.holding = false;
    return held.quits > 0;
}

bool HoldEventsSentSoFar()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (IsVideoUp() && SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11)
    {
        // The reply comes after every event sent before it, which the wait for it reads into Xlib's queue,
        // where SDL's pump finds them.
        info.info.x11.lock_func();
        XSync(info.info.x11.display, False);
        info.info.x11.unlock_func();
    }
    return HoldEvents();
}

bool TakeEvent(SDL_Event& event)
{
    CHeldEvents& held = Held();
    if (held.events.empty())
        HoldEvents();
    if (held.events.empty())
    {
        if (held.droppedMotions > 0)
            GetLogger()->Warning() << "HoldEvents() - " << held.droppedMotions
                                   << " mouse motions dropped past " << kMostHeldEvents << " held events"
                                   << std::endl;
        held.droppedMotions = 0;
        return false;
    }
    event = held.events.front();
    held.events.pop_front();
    if (event.type == SDL_QUIT)
        --held.quits;
    return true;
}

} // namespace tarn
