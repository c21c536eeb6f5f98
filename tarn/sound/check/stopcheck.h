// The stop a long piece of sound work asks for (a leaf of sounddecoder.h): the question (a quit, say) is
// asked at most once every 10 ms of the clock, wherever the work asks, and once it has answered true
// every later ask answers true without asking again. Asked from the decoder's read callbacks, its loop
// and the page walks alike, so that no library call runs long without the stop being asked.
//
//     CStopCheck stop(limits.stopped);   // an empty question never stops
//     while (!stop.Stopped()) ...        // the work
#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace tarn
{

class CStopCheck
{
public:
    explicit CStopCheck(std::function<bool()> stopped = std::function<bool()>())
        : myStopped(std::move(stopped))
    {
    }

    bool Stopped()
    {
        if (myAnswer || !myStopped)
            return myAnswer;
        const auto now = std::chrono::steady_clock::now();
        if (now < myNext)
            return false;
        myAnswer = myStopped();
        myNext = now + kInterval;
        return myAnswer;
    }

    // Whether it has answered true, without asking.
    bool HasStopped() const { return myAnswer; }

private:
    static constexpr std::chrono::milliseconds kInterval{10};

    std::function<bool()> myStopped;
    std::chrono::steady_clock::time_point myNext{};
    bool myAnswer = false;
};

} // namespace tarn
