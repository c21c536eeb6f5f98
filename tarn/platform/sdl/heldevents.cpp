#include "tarn/platform/sdl/heldevents.h"

#include "tarn/platform/sdl/videoup.h"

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

void Keep(const SDL_Event& event)
{
    CHeldEvents& held = Held();
    if (event.type == SDL_QUIT)
        ++held.quits;
    else if (held.events.size() >= kMostHeldEvents)
        return;
    held.events.push_back(event);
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

bool TakeEvent(SDL_Event& event)
{
    CHeldEvents& held = Held();
    if (held.events.empty())
        return SDL_PollEvent(&event) != 0;
    event = held.events.front();
    held.events.pop_front();
    if (event.type == SDL_QUIT)
        --held.quits;
    return true;
}

} // namespace tarn
