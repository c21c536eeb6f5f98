// CPlaybackMouse: plays a file written by CRecordMouse back into the input dispatcher. It sets the seed of
// the engine's random generator from the first line and installs a clock of its own as the engine clock,
// which Update drives: due records are replayed, then the clock becomes the real time, but never more
// than the time of the next record, so every timer on the engine clock follows the recording (one
// recorded time per pass while the real time is ahead).
//
//     CPlaybackMouse* player = new CPlaybackMouse("temp/input.txt");
//     player->Update();          // once per pass
//     delete player;             // the engine clock runs on in real time
//
// Only complete records are kept: lines with fewer than two pieces, another kind than "mm", "mu" and
// "md", a press or release without a mask, or a number that is not decimal in range (time and mask
// unsigned 32-bit, x and y within +-65535) are skipped. A move with fewer than four pieces goes to (0, 0).
// The player owns its records and its real-time source; the engine clock shares its playback clock.
#pragma once

#include "tarn/tasks/task_debug/idebuginputhelper.h"
#include "tarn/utils/timer/ctimer.h"

#include <cstddef>
#include <deque>
#include <istream>
#include <memory>
#include <string>

namespace tarn
{

// The clock a player drives: one value, 0 at first.
class CPlaybackTimeSource : public ITimeSource
{
public:
    CPlaybackTimeSource() : myTime(0) {}
    types::ticks GetTime() override { return myTime; }
    void SetTime(types::ticks time) { myTime = time; }

private:
    types::ticks myTime;
};

class CPlaybackMouse : public IDebugInputHelper
{
public:
    // One recorded event.
    struct CPlayback
    {
        enum
        {
            kMove = 0, // "mm"
            kUp = 1,   // "mu"
            kDown = 2, // "md"
        };
        types::ticks time = 0; // engine time at which it is replayed
        int kind = kMove;
        int x = 0;
        int y = 0;
        unsigned button = 0;

        // Replays it into the input dispatcher; a move logs that relative motion is not replayed.
        void DoTheMagic() const;
    };

    // The largest recording read: some hours of mouse input.
    static constexpr std::size_t kLargestFile = 64u * 1024 * 1024;

    // Loads the file, then installs the playback clock. realTime (taken; a new CSDLTimeSource when null)
    // is the time the clock follows.
    explicit CPlaybackMouse(const std::string& file, ITimeSource* realTime = nullptr);
    // Deletes what is left; when the engine clock is still the playback clock, it gets the real-time
    // source instead.
    ~CPlaybackMouse() override;
    CPlaybackMouse(const CPlaybackMouse&) = delete;
    CPlaybackMouse& operator=(const CPlaybackMouse&) = delete;

    // Appends the file's records; a file that does not open (or an empty name), a FIFO, a device, a
    // folder or a file over kLargestFile logs an error and loads nothing.
    void Load(const std::string& file);
    // The first line's leading number seeds the random generator (0 without one); every later complete
    // line is appended.
    void Load(std::istream& in);
    // The record of one line; false for a line without a complete event.
    static bool Parse(const std::string& line, CPlayback& record);

    void Update() override;

    const std::deque<std::unique_ptr<CPlayback>>& GetEvents() const { return myEvents; }
    const CSmartPtr<ITimeSource>& GetClock() const { return myClock; }

private:
    void SetClock(types::ticks time);

    std::string myFileName;
    std::deque<std::unique_ptr<CPlayback>> myEvents;
    CSmartPtr<ITimeSource> myClock; // a CPlaybackTimeSource, shared with the engine clock
    std::unique_ptr<ITimeSource> myRealTime;
};

} // namespace tarn
