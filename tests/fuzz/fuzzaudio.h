// Helper of the sound fuzz targets: the device opened once by an audio task on the disk audio driver,
// which mixes into /dev/null as fast as it can, and a file played through fresh players, which delete
// what they loaded when they go. Music plays to its end and again, as the music player's update plays
// it again when it has ended, each time for at most half a second of sound. SDL_mixer's FluidSynth reader
// keeps the copy of every MIDI file it loads: a play of one is not watched for leaks. Aborts where the device
// cannot open.
#pragma once

#include "tarn/tasks/task_sdl/cSDLmixereffectplayer.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicplayer.h"
#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"
#include "tests/support/leaksignored.h"

#include <SDL_mixer.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tarn
{
namespace fuzz
{

// The bytes of sound mixed since the device opened, counted after each mix, which wakes the waiters.
struct Mixed
{
    std::mutex lock;
    std::condition_variable changed;
    long bytes = 0;
};

inline Mixed& MixedSound()
{
    static Mixed mixed;
    return mixed;
}

inline void CountMixed(void*, Uint8*, int length)
{
    Mixed& mixed = MixedSound();
    {
        std::lock_guard<std::mutex> hold(mixed.lock);
        mixed.bytes += length;
    }
    mixed.changed.notify_all();
}

inline void StartAudio()
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    static CTaskAudioSDLMixer task;
    if (!task.Start())
        std::abort();
    Mix_SetPostMix(CountMixed, nullptr);
}

// Half a second of sound at the device's 22050 Hz, 16-bit stereo.
const long kLongestPlay = 22050 * 4 / 2;

// Waits until the music has ended or half a second of sound has been mixed, asking after each mix.
inline void PlayToEnd()
{
    Mixed& mixed = MixedSound();
    std::unique_lock<std::mutex> hold(mixed.lock);
    const long start = mixed.bytes;
    for (long seen = start; seen - start < kLongestPlay; seen = mixed.bytes)
    {
        hold.unlock();
        const bool playing = Mix_PlayingMusic() != 0;
        hold.lock();
        if (!playing)
            break;
        mixed.changed.wait(hold, [&mixed, seen] { return mixed.bytes != seen; });
    }
}

// The file of these bytes played effectPlays times as an effect, then as music to its end and again.
inline void PlayAsEffectAndMusic(const char* file, const uint8_t* data, size_t size, int effectPlays)
{
    // A standard MIDI file, or one in a RIFF RMID wrapper.
    const bool midi =
        (size >= 4 && std::memcmp(data, "MThd", 4) == 0) ||
        (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0);
    test::LeaksIgnored kept(midi);
    CSDLMixerEffectPlayer effects;
    for (int i = 0; i < effectPlays; ++i)
        effects.Play(file);
    CSDLMixerMusicPlayer music;
    music.SetFade(false);
    music.Play(file);
    PlayToEnd();
    music.Update();
    PlayToEnd();
}

} // namespace fuzz
} // namespace tarn
