// Test helper: while a LeaksIgnored lives, the leak checker of a sanitizer build takes no note of what
// is allocated (for a library call that keeps memory it never frees); elsewhere it does nothing.
//
//     { LeaksIgnored ignored; Mix_LoadMUS_RW(midi); }   // SDL_mixer keeps a copy of every MIDI file
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TARN_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARN_LEAK_CHECKER 1
#endif
#endif

#ifdef TARN_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace tarn
{
namespace test
{

class LeaksIgnored
{
public:
    explicit LeaksIgnored(bool ignore = true) : myIgnore(ignore)
    {
#ifdef TARN_LEAK_CHECKER
        if (myIgnore)
            __lsan_disable();
#endif
    }
    ~LeaksIgnored()
    {
#ifdef TARN_LEAK_CHECKER
        if (myIgnore)
            __lsan_enable();
#endif
    }
    LeaksIgnored(const LeaksIgnored&) = delete;
    LeaksIgnored& operator=(const LeaksIgnored&) = delete;

private:
    bool myIgnore;
};

} // namespace test
} // namespace tarn
