// CSDLMixer: the real SDL_mixer calls behind ISDLMixer, each passed straight on. A test derives from it
// to record a call and still let the mixer do it.
#pragma once

#include "tarn/tasks/task_sdl/iSDLmixer.h"

namespace tarn
{

class CSDLMixer : public ISDLMixer
{
public:
    int PlayMusic(Mix_Music* music, int loops) override;
    int FadeInMusicPos(Mix_Music* music, int loops, int ms, double position) override;
    int PlayingMusic() override;
    int FadeOutMusic(int ms) override;
    int HaltMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    int VolumeMusic(int volume) override;

    int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) override;
    int Playing(int channel) override;
    void Pause(int channel) override;
    void Resume(int channel) override;
    int Volume(int channel, int volume) override;
    int HaltChannel(int channel) override;
    Mix_Chunk* GetChunk(int channel) override;

    int QuerySpec(int* frequency, Uint16* format, int* channels) override;
};

} // namespace tarn
