// Helper of the sound fuzz targets: the device opened once by an audio task on the disk audio driver,
// which mixes into /dev/null as fast as it can, and a file played through fresh players, which delete
// what they loaded when they go. Music plays to its end and again, as the music player's update plays
// it again when it has ended, each time for at most half a second of sound: longer music is halted there,
// so that the update plays it again too. SDL_mixer's FluidSynth reader keeps the copy of every MIDI file
// it loads: a play of one is not watched for leaks; nor is the mixing of a chained OGG, whose reader
// loses a buffer at each change of stream that needs converting (as the engine allows, within a bound:
// soundfile.cpp's ChainLossFits). Aborts where the device cannot open.
#pragma once

#include "tarn/tasks/task_sdl/cSDLmixereffectplayer.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicplayer.h"
#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"
#include "tarn/tasks/task_sdl/oggpages.h"
#include "tests/support/fastmixing.h"
#include "tests/support/leaksignored.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tarn
{
namespace fuzz
{

inline void StartAudio()
{
    test::UseFastMixing();
    static CTaskAudioSDLMixer task;
    if (!task.Start())
        std::abort();
    test::CountMixes();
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
    const bool chain = size >= 4 && std::memcmp(data, "OggS", 4) == 0 &&
                       ReadOggStreams(std::string(reinterpret_cast<const char*>(data), size)).size() > 1;
    test::MixingLeaksIgnored lost(chain);
    CSDLMixerEffectPlayer effects;
    for (int i = 0; i < effectPlays; ++i)
        effects.Play(file);
    CSDLMixerMusicPlayer music;
    music.SetFade(false);
    test::PlayToEnd(
        [&music, file]
        {
            music.Play(file);
            return true;
        },
        kLongestPlay);
    test::PlayToEnd(
        [&music]
        {
            music.Update();
            return true;
        },
        kLongestPlay);
}

} // namespace fuzz
} // namespace tarn
