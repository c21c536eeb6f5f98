// Test helper: what one of SDL's readers (SDL_image, SDL_mixer) does with a file, as a table of cases
// expects it and as a child process that tried it saw it, and whether the two agree.
//
//     {"cut in its header", bytes, Sdl::Stuck},
//     EXPECT_TRUE(Agrees(c.sdl, Seen(result))) << c.what << ": expected SDL " << Name(c.sdl) ...
#pragma once

#include "tests/support/childrun.h"
#include "tests/support/libraryprobe.h"

#include <string>

namespace tarn
{
namespace test
{

enum class Sdl
{
    Loads,
    Fails,
    Finishes, // loads or fails
    Stuck,    // hangs or crashes
    Unclean,  // reads or writes out of bounds, or hands back bytes it never wrote (valgrind sees it)
    Either,   // any of these: what it reads past its buffers decides
};

inline const char* Name(Sdl sdl)
{
    switch (sdl)
    {
    case Sdl::Loads:
        return "loads";
    case Sdl::Fails:
        return "fails";
    case Sdl::Finishes:
        return "finishes";
    case Sdl::Stuck:
        return "hangs or crashes";
    case Sdl::Unclean:
        return "touches memory it should not";
    case Sdl::Either:
        return "does anything";
    }
    return "?";
}

// What a child saw, from a body that answers "loads..." when the reader took the file.
inline Sdl Seen(const ProbeResult& result)
{
    switch (result.end)
    {
    case ProbeEnd::Answered:
        return result.text.compare(0, 5, "loads") == 0 ? Sdl::Loads : Sdl::Fails;
    case ProbeEnd::Unclean:
        return Sdl::Unclean;
    case ProbeEnd::Crashed:
    case ProbeEnd::TimedOut:
        return Sdl::Stuck;
    }
    return Sdl::Stuck;
}

inline Sdl Seen(const ChildResult& result)
{
    if (!result.finished)
        return Sdl::Stuck;
    return result.text.compare(0, 5, "loads") == 0 ? Sdl::Loads : Sdl::Fails;
}

// Whether what was seen is what the table expects. Without valgrind (the sanitizer build) a file the
// reader touches memory on may load or fail.
inline bool Agrees(Sdl expected, Sdl seen)
{
    switch (expected)
    {
    case Sdl::Finishes:
        return seen == Sdl::Loads || seen == Sdl::Fails;
    case Sdl::Either:
        return true;
    case Sdl::Unclean:
        return seen == Sdl::Unclean || (!ProbesUnderValgrind() && seen != Sdl::Stuck);
    default:
        return seen == expected;
    }
}

} // namespace test
} // namespace tarn
