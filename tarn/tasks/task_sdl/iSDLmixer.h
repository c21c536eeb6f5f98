// ISDLMixer: the SDL_mixer calls through which the music and effect players and the game's drum roll
// drive playback and ask what plays and on what device. They reach them through GetSDLMixer(), which
// answers the real mixer (CSDLMixer) unless other calls were installed with SetSDLMixer, as tests do to
// see what the players ask for, when music ends and what a channel plays. Loading and freeing sounds,
// and IsMixerOpen, call SDL_mixer directly.
//
//     GetSDLMixer()->PlayChannelTimed(-1, chunk, 0, -1);
//     if (PlaysChunk(channel, chunk)) ...   // that channel still plays that chunk
//     SetSDLMixer(&recorder);   // the caller keeps it; SetSDLMixer(nullptr) restores the real mixer
#pragma once

#include <SDL_mixer.h>

namespace tarn
{

class ISDLMixer
{
public:
    virtual ~ISDLMixer() {}

    virtual int PlayMusic(Mix_Music* music, int loops) = 0;
    virtual int FadeInMusicPos(Mix_Music* music, int loops, int ms, double position) = 0;
    virtual int PlayingMusic() = 0;
    virtual int FadeOutMusic(int ms) = 0;
    virtual int HaltMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual int VolumeMusic(int volume) = 0;

    virtual int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) = 0;
    virtual int Playing(int channel) = 0;
    virtual void Pause(int channel) = 0;
    virtual void Resume(int channel) = 0;
    virtual int Volume(int channel, int volume) = 0;
    virtual int HaltChannel(int channel) = 0;
    // The chunk the channel plays or played last (null when none).
    virtual Mix_Chunk* GetChunk(int channel) = 0;

    // The open device's rate, sample format and output channels; 0 when none is open.
    virtual int QuerySpec(int* frequency, Uint16* format, int* channels) = 0;
};

// A device's rate, sample format and output channels, all 0 for none.
struct MixerSpec
{
    int frequency;
    Uint16 format;
    int channels;

    bool operator==(const MixerSpec& other) const
    {
        return frequency == other.frequency && format == other.format && channels == other.channels;
    }
    bool operator!=(const MixerSpec& other) const { return !(*this == other); }
};

// A volume of 0 to 1 (times a master volume of 0 to 1) as the mixer's 0 to 128, truncated toward zero;
// values outside are clamped (the mixer reads a negative volume as a query).
inline int ToMixerVolume(float volume, float master)
{
    const double level = volume * master * 128.0;
    if (!(level > 0.0))
        return 0;
    return level >= MIX_MAX_VOLUME ? MIX_MAX_VOLUME : static_cast<int>(level);
}

// SDL_mixer has an open device: its channel calls crash once the device has closed (the channels are
// gone, their count stays).
inline bool IsMixerOpen()
{
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

// The installed calls; the real mixer when none are installed.
ISDLMixer* GetSDLMixer();
// Installs calls the caller keeps alive while they are installed; null restores the real mixer.
void SetSDLMixer(ISDLMixer* mixer);

// The channel plays this chunk now, as the installed calls say.
inline bool PlaysChunk(int channel, const Mix_Chunk* chunk)
{
    ISDLMixer* mixer = GetSDLMixer();
    return mixer->Playing(channel) != 0 && mixer->GetChunk(channel) == chunk;
}

// The device the installed calls report.
inline MixerSpec QueryMixerSpec()
{
    MixerSpec spec = {0, 0, 0};
    if (GetSDLMixer()->QuerySpec(&spec.frequency, &spec.format, &spec.channels) == 0)
        spec = MixerSpec{0, 0, 0};
    return spec;
}

} // namespace tarn
