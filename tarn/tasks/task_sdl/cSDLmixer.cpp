/*
 * Gives the players one way to reach SDL_mixer: they ask GetSDLMixer for each call and get the
 * installed mixer, or else a single real one that forwards arguments and results unchanged.
 */
#include "tarn/tasks/task_sdl/cSDLmixer.h"

namespace tarn
{

namespace
{

// Constant-initialised: the players may be used from anywhere.
ISDLMixer* s_installed = nullptr;

} // namespace

ISDLMixer* GetSDLMixer()
{
    // Built on the first call, so it is ready even when another file's static initialiser asks for
    // it.
    static CSDLMixer real;
    return s_installed ? s_installed : &real;
}

// Only the pointer is kept: the caller still owns the mixer and must uninstall it before it goes.
// Null brings the real mixer back, and a change counts from the next GetSDLMixer call.
void SetSDLMixer(ISDLMixer* mixer)
{
    s_installed = mixer;
}

int CSDLMixer::PlayMusic(Mix_Music* music, int loops)
{
    return Mix_PlayMusic(music, loops);
}

int CSDLMixer::FadeInMusicPos(Mix_Music* music, int loops, int ms, double position)
{
    return Mix_FadeInMusicPos(music, loops, ms, position);
}

int CSDLMixer::PlayingMusic()
{
    return Mix_PlayingMusic();
}

int CSDLMixer::FadeOutMusic(int ms)
{
    return Mix_FadeOutMusic(ms);
}

int CSDLMixer::HaltMusic()
{
    return Mix_HaltMusic();
}

void CSDLMixer::PauseMusic()
{
    Mix_PauseMusic();
}

void CSDLMixer::ResumeMusic()
{
    Mix_ResumeMusic();
}

int CSDLMixer::VolumeMusic(int volume)
{
    return Mix_VolumeMusic(volume);
}

int CSDLMixer::PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks)
{
    return Mix_PlayChannelTimed(channel, chunk, loops, ticks);
}

int CSDLMixer::Playing(int channel)
{
    return Mix_Playing(channel);
}

void CSDLMixer::Pause(int channel)
{
    Mix_Pause(channel);
}

void CSDLMixer::Resume(int channel)
{
    Mix_Resume(channel);
}

int CSDLMixer::Volume(int channel, int volume)
{
    return Mix_Volume(channel, volume);
}

int CSDLMixer::HaltChannel(int channel)
{
    return Mix_HaltChannel(channel);
}

Mix_Chunk* CSDLMixer::GetChunk(int channel)
{
    return Mix_GetChunk(channel);
}

int CSDLMixer::QuerySpec(int* frequency, Uint16* format, int* channels)
{
    return Mix_QuerySpec(frequency, format, channels);
}

} // namespace tarn
