#include "tarn/sound/soundfile.h"
#include "tests/sound/soundtestsupport.h"
#include "tests/support/addresslimit.h"
#include "tests/support/childrun.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/wavfile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace tarn;
using namespace tarn::test;

// Memory that runs out while a sound is read refuses it with SDL's error naming that, and the program
// goes on: here a WAVE of 80 MiB, in a child whose address space has 16 MiB to spare (and whose malloc
// arenas of other threads, 64 MiB at most, cannot hold its bytes).
TEST(SoundMemory, ASoundMemoryCannotBeFoundForIsRefusedWithThatReasonAndTheProgramGoesOn)
{
    if (!kAddressLimitWorks)
        GTEST_SKIP() << "the sanitizers' build cannot run under a limit of its address space";
    ScratchDir dir;
    const std::uint32_t size = 80u << 20;
    const auto le = [](std::uint32_t value, int n) { return LittleEndian(value, n); };
    WriteLargeFile("large.wav",
                   "RIFF" + le(36 + size, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(22050, 4) +
                       le(22050 * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(size, 4),
                   size, '\0');
    FastDevice device(22050);
    ASSERT_TRUE(device.IsOpen()) << SDL_GetError();
    for (const SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
    {
        TimedChild child(
            [loader]
            {
                if (!LimitAddressSpace(16u << 20))
                    return std::string("no limit");
                std::string sound;
                const bool read = ReadSoundFile("large.wav", "Couldn't open %s", loader, sound);
                return (read ? "read|" : "refused|") + std::string(SDL_GetError());
            },
            20);
        const ChildResult result = child.Finish();
        ASSERT_TRUE(result.finished) << result.text;
        EXPECT_EQ("refused|Out of memory for the sound's bytes, their checks or its samples: large.wav",
                  result.text);
    }
    std::string sound;
    EXPECT_TRUE(ReadSoundFile("large.wav", "Couldn't open %s", SoundLoader::Effect, sound)) << SDL_GetError();
}
