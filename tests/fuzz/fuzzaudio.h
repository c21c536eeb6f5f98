// Helper of the sound fuzz targets: the device opened once by an audio task on the disk audio driver, which
// mixes into /dev/null as fast as it can, and a file played through fresh players, which delete what they
// loaded when they go. The effects play to their end, then the music to its end and again, as the music
// player's update plays it again when it has ended, each for at most half a second of sound: longer sound
// is halted there, so that the update plays it again too. SDL_mixer's FluidSynth reader keeps the copy of
// every MIDI file it loads: a play of one is not watched for leaks; nor is the mixing of a chained OGG,
// whose reader loses a buffer at each change of stream that needs converting (as the engine allows, within
// a bound: soundroute.cpp's ChainLossFits), nor the music load of a chain with a stream of no Vorbis
// identification header, whose open by SDL_mixer's reader (libvorbisfile's, with a seek) keeps 8 bytes.
// Aborts where the device cannot open. An input is mixed the same way in every run: the device stays paused
// but while this thread waits for the mixing of a sound (MixWhile), and the monotonic clock moves by readings
// (fuzzclock.h). Include it in one source of a target.
#pragma once

#include "tarn/sound/check/oggpages.h"
#include "tarn/tasks/task_sdl/cSDLmixereffectplayer.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicplayer.h"
#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"
#include "tests/fuzz/fuzzclock.h"
#include "tests/support/fastmixing.h"
#include "tests/support/leaksignored.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace tarn
{
namespace fuzz
{

// The 16-bit samples mixed so far, and what the mixing asked for goes on until: a count of them, or the
// end of the sound playing (answered on the audio thread, which SDL_mixer's calls do not lock against).
struct MixSteps
{
    std::mutex lock;
    std::condition_variable done;
    long samples = 0;
    long target = 0;
    bool (*playing)() = nullptr;
};

inline MixSteps& Steps()
{
    static MixSteps steps;
    return steps;
}

// SDL_mixer's post-mix hook, on the audio thread: counts the mix (test::CountMix, which also turns the
// mixing's leak checking) and, once the mixing asked for is done, pauses the device again (SDL 1.2's
// audio thread calls no mixing while the device is paused).
inline void StepMixed(void*, Uint8* stream, int length)
{
    test::CountMix(nullptr, stream, length);
    MixSteps& steps = Steps();
    {
        std::lock_guard<std::mutex> hold(steps.lock);
        steps.samples += length / 2;
        if (steps.samples < steps.target && steps.playing && steps.playing())
            return;
        steps.target = steps.samples;
        SDL_PauseAudio(1);
    }
    steps.done.notify_all();
}

// Mixes while the sound plays, up to `samples` more 16-bit samples (the last mix may go past), while this
// thread waits.
inline void MixWhile(bool (*playing)(), long samples)
{
    MixSteps& steps = Steps();
    std::unique_lock<std::mutex> hold(steps.lock);
    if (!playing())
        return;
    steps.target = steps.samples + samples;
    steps.playing = playing;
    SDL_PauseAudio(0);
    steps.done.wait(hold, [&steps] { return steps.samples >= steps.target; });
    steps.playing = nullptr;
}

inline bool EffectsPlaying()
{
    return Mix_Playing(-1) != 0;
}

inline bool MusicPlaying()
{
    return Mix_PlayingMusic() != 0;
}

// One mix of whatever plays (the leak checker's note of the mixing changes at a mix).
inline void MixOnce()
{
    MixWhile([] { return true; }, 1);
}

// Opens the device, which mixes as often as it is let until it is paused, and ends in the same state in
// every run: what the mixing's hook keeps is made here, on this thread, not by whichever mix comes first;
// the hook is set once the device is paused, and one mix asked for then ends after any mix under way.
inline void StartAudio()
{
    test::UseFastMixing();
    Steps();
    test::Mixes();
    static CTaskAudioSDLMixer task;
    if (!task.Start())
        std::abort();
    SDL_PauseAudio(1);
    Mix_SetPostMix(StepMixed, nullptr);
    MixOnce();
}

// Half a second of sound at the device's 22050 Hz, in 16-bit stereo samples.
const long kLongestPlay = 22050 * 2 / 2;

// The file of these bytes played effectPlays times as an effect, then as music to its end (or the cap,
// where it is halted) and again by the player's update.
inline void PlayAsEffectAndMusic(const char* file, const uint8_t* data, size_t size, int effectPlays)
{
    // A standard MIDI file, or one in a RIFF RMID wrapper.
    const bool midi =
        (size >= 4 && std::memcmp(data, "MThd", 4) == 0) ||
        (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0);
    test::LeaksIgnored kept(midi);
    // The Vorbis streams of an OGG, and the streams its pages begin: more of those are streams of no
    // identification header.
    std::size_t streams = 0;
    std::size_t begun = 0;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
    {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        streams = ReadOggStreams(bytes).size();
        WalkOggPages(bytes, [&begun](const COggPage& page) { return begun += page.first, true; });
    }
    const bool chain = streams > 1;
    const bool headless = begun > 1 && begun > streams;
    test::MixingLeaksIgnored lost(chain, MixOnce);
    CSDLMixerEffectPlayer effects;
    for (int i = 0; i < effectPlays; ++i)
        effects.Play(file);
    MixWhile(EffectsPlaying, kLongestPlay);
    Mix_HaltChannel(-1);
    CSDLMixerMusicPlayer music;
    music.SetFade(false);
    {
        test::LeaksIgnored opened(headless);
        music.Play(file);
    }
    MixWhile(MusicPlaying, kLongestPlay);
    Mix_HaltMusic();
    music.Update();
    MixWhile(MusicPlaying, kLongestPlay);
    Mix_HaltMusic();
}

} // namespace fuzz
} // namespace tarn
