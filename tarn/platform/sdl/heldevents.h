// The engine's queue of SDL events. SDL 1.2 keeps at most 127 events and drops the rest, and each pump
// reads every event the window system has sent meanwhile: after any wait (a long load, a long script, a
// stopped process) the first pump would keep 127 of them and lose the others, a window's close and key
// releases among them. So every pump goes through HoldEvents, which moves the events SDL has queued, then
// every event the window system has sent, into this queue, in order and without SDL's bound. The event
// task takes them with TakeEvent; a load asks HoldEvents whether a quit came meanwhile. After a wait the
// window system may keep events back until the program reads its connection, and they come with later
// pumps, in order; HoldEventsSentSoFar fetches them at once, for SDL_SetVideoMode, which throws away
// every event it finds pending, and for the last pass when a signal ends the program.
//
//     if (HoldEvents())                 // during a load: true once a quit is held
//         ...stop the load
//     while (TakeEvent(event))          // the event task: the held events, then those a new hold brings
//         Dispatch(event);
//     HoldEventsSentSoFar();            // before SDL_SetVideoMode, and before a signal's last pass
//
// The window system's events reach the queue through an SDL event filter, installed at the first hold
// after each start of SDL video; between holds it lets every event through to SDL's queue, which the next
// hold empties first. As in SDL's own queue only the newest resize and the newest expose are kept.
// Beyond kMostHeldEvents held events a mouse motion that follows another is merged into it (the last
// position stays, the relative motions add up); nothing else is ever dropped. The motions dropped while
// the queue was full are logged once it has been emptied:
//     "HoldEvents() - N mouse motions dropped past 65536 held events"
// Main thread only.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace tarn
{

const std::size_t kMostHeldEvents = 1u << 16;

// Moves SDL's queued events, then those the window system has sent, into the held queue; while SDL video
// is down nothing is moved. True when a quit event is among the held ones.
bool HoldEvents();

// HoldEvents after a round trip to the window system (X11), which delivers every event it has sent so far,
// also those it still keeps back while the program's connection is full; true when a quit is held. For a
// quit that comes from elsewhere (a signal): the input given before it still comes.
bool HoldEventsSentSoFar();

// The first held event; when none is held, the first of those a hold brings. False when there is none.
bool TakeEvent(SDL_Event& event);

} // namespace tarn
