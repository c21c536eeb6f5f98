// Helper of the sound fuzz targets: the device opened once by an audio task on the dummy audio driver,
// and a file played through fresh players, which delete what they loaded when they go. Aborts where the
// device cannot open.
#pragma once

#include "tarn/tasks/task_sdl/cSDLmixereffectplayer.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicplayer.h"
#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"

#include <cstdlib>

namespace tarn
{
namespace fuzz
{

inline void StartAudio()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static CTaskAudioSDLMixer task;
    if (!task.Start())
        std::abort();
}

// The file played effectPlays times as an effect, then once as music with an update after it.
inline void PlayAsEffectAndMusic(const char* file, int effectPlays)
{
    CSDLMixerEffectPlayer effects;
    for (int i = 0; i < effectPlays; ++i)
        effects.Play(file);
    CSDLMixerMusicPlayer music;
    music.SetFade(false);
    music.Play(file);
    music.Update();
}

} // namespace fuzz
} // namespace tarn
