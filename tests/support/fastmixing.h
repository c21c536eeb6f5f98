// Test helper: SDL's disk audio driver writing into /dev/null with no delay, which mixes as fast as it
// can, and the samples of every mix counted, so that music plays to its end in a moment and a test can
// wait for it: PlayToEnd starts the music and waits until it has ended or a number of samples has been
// mixed, halts it then, and answers the non-silent ones among them; given a vector, it keeps the
// samples mixed meanwhile. While a MixingLeaksIgnored lives, a sanitizer build's leak checker takes no
// note of what the mixing allocates (SDL_mixer's OGG reader loses a buffer at each change of a chain's
// stream that needs converting: soundroute.cpp's ChainLossFits).
//
//     UseFastMixing();                     // before the device opens
//     Mix_OpenAudio(...); CountMixes();
//     std::vector<Sint16> mixed;
//     const long heard = PlayToEnd([&] { return Mix_PlayMusic(music, 0) == 0; }, kLongest, &mixed);
#pragma once

#include "tests/support/leaksignored.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace tarn
{
namespace test
{

inline void UseFastMixing()
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
}

// The 16-bit samples mixed since the device opened and the non-silent ones among them, and the samples
// themselves while kept is set; each mix wakes the waiters.
struct MixCount
{
    std::mutex lock;
    std::condition_variable changed;
    long samples = 0;
    long heard = 0;
    std::vector<Sint16>* kept = nullptr;
    bool leaksIgnored = false;  // asked of the mixing
    bool mixingIgnores = false; // the mixing's leak checking, which only the mixing's own thread turns
};

inline MixCount& Mixes()
{
    static MixCount count;
    return count;
}

inline void CountMix(void*, Uint8* stream, int length)
{
    const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
    long heard = 0;
    for (int i = 0; i < length / 2; ++i)
        heard += samples[i] != 0;
    MixCount& count = Mixes();
    {
        std::lock_guard<std::mutex> hold(count.lock);
        count.samples += length / 2;
        count.heard += heard;
        if (count.kept)
            count.kept->insert(count.kept->end(), samples, samples + length / 2);
        if (count.leaksIgnored != count.mixingIgnores)
        {
#ifdef TARN_LEAK_CHECKER
            if (count.leaksIgnored)
                __lsan_disable();
            else
                __lsan_enable();
#endif
            count.mixingIgnores = count.leaksIgnored;
        }
    }
    count.changed.notify_all();
}

// Counts every mix from now on (SDL_mixer's post-mix hook, once the device is open).
inline void CountMixes()
{
    Mix_SetPostMix(CountMix, nullptr);
}

// From its start, once a mix has passed, to its end the leak checker takes no note of what the mixing
// allocates (where ignore is set). Wants the mixes counted. Where the device mixes only when asked,
// mixOnce makes the mix that the change waits for.
class MixingLeaksIgnored
{
public:
    explicit MixingLeaksIgnored(bool ignore = true, void (*mixOnce)() = nullptr)
        : myIgnore(ignore), myMixOnce(mixOnce)
    {
        if (myIgnore)
            Ask(true);
    }
    ~MixingLeaksIgnored()
    {
        if (myIgnore)
            Ask(false);
    }
    MixingLeaksIgnored(const MixingLeaksIgnored&) = delete;
    MixingLeaksIgnored& operator=(const MixingLeaksIgnored&) = delete;

private:
    void Ask(bool ignore) const
    {
        MixCount& count = Mixes();
        std::unique_lock<std::mutex> hold(count.lock);
        count.leaksIgnored = ignore;
        if (!myMixOnce)
        {
            count.changed.wait(hold, [&count, ignore] { return count.mixingIgnores == ignore; });
            return;
        }
        while (count.mixingIgnores != ignore)
        {
            hold.unlock();
            myMixOnce();
            hold.lock();
        }
    }

    bool myIgnore;
    void (*myMixOnce)();
};

// Starts the music (start answers whether it did) and waits until it has ended or `longest` samples
// have been mixed, asking after each mix, and halts music cut short, so that nothing is playing when it
// returns; the non-silent samples mixed meanwhile, or -1 when it did not start. The samples mixed
// meanwhile are appended to `kept` when it is given. The count is taken before the start, as short music
// may be mixed whole before the start returns; the cap counts from the start's return. The count's lock is
// let go while SDL_mixer is asked, which takes the audio lock the mixing holds.
template <typename Start> long PlayToEnd(Start start, long longest, std::vector<Sint16>* kept = nullptr)
{
    MixCount& count = Mixes();
    std::unique_lock<std::mutex> hold(count.lock);
    const long heard = count.heard;
    count.kept = kept;
    hold.unlock();
    if (!start())
    {
        hold.lock();
        count.kept = nullptr;
        return -1;
    }
    hold.lock();
    // The cap counts from the start: a machine that holds this thread back meanwhile lets the mixing run
    // on, and silence mixed before the start must not use up the music's share.
    const long started = count.samples;
    for (long seen = count.samples; seen - started < longest; seen = count.samples)
    {
        hold.unlock();
        const bool playing = Mix_PlayingMusic() != 0;
        hold.lock();
        if (!playing)
            break;
        count.changed.wait(hold, [&count, seen] { return count.samples != seen; });
    }
    count.kept = nullptr;
    const long played = count.heard - heard;
    hold.unlock();
    Mix_HaltMusic();
    return played;
}

} // namespace test
} // namespace tarn
