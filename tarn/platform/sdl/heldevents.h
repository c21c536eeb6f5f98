// The events held while a long load runs. SDL 1.2 keeps at most 127 events and drops the rest, and
// nothing takes them while a load keeps the main loop from its next pass; yet the load must look at
// them to see a closed window. So a load's question HoldEvents moves every event out of SDL's queue
// and every event the window system has sent into a queue of the engine's, in order and without SDL's
// bound; the event task takes them with TakeEvent before anything SDL queues afterwards.
//
//     if (HoldEvents())                 // during a load: true once a quit is held
//         ...stop the load
//     while (TakeEvent(event))          // the event task: the held events first, then SDL_PollEvent
//         Dispatch(event);
//
// The window system's events reach the held queue through an SDL event filter, installed at the first
// hold after each start of SDL video and letting every event through to SDL's queue between holds.
// Beyond kMostHeldEvents held events later ones are dropped, a quit never. Main thread only.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace tarn
{

const std::size_t kMostHeldEvents = 1u << 16;

// Moves SDL's queued events, then those the window system has sent, into the held queue; while SDL video
// is down nothing is moved. True when a quit event is among the held ones.
bool HoldEvents();

// The first held event, else SDL_PollEvent's; false when there is none.
bool TakeEvent(SDL_Event& event);

} // namespace tarn
