// CSDLMixerEffectPlayer: plays sound effects once each on the first free SDL_mixer channel.
//
//     player.Play("data/sfx/hit.wav");   // loads on first use; the same file plays again from memory
//     player.Update();                   // every pass: once no channel plays, frees what is not kept
//
// Pause and Resume act on every channel, also on channels other code started. The player owns the
// effect data it loaded: the destructor halts the channels that still play them and deletes them, and
// leaves the effects and channels of another player (a second audio task) alone.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>

namespace tarn
{

class CSDLMixerEffectPlayer
{
public:
    CSDLMixerEffectPlayer();
    ~CSDLMixerEffectPlayer();
    CSDLMixerEffectPlayer(const CSDLMixerEffectPlayer&) = delete;
    CSDLMixerEffectPlayer& operator=(const CSDLMixerEffectPlayer&) = delete;

    void Play(const std::string& file);
    void Pause();
    void Resume();
    // 0 to 1 for every channel, passed to the mixer unchecked.
    void SetVolume(float volume);
    void Update();
    // Deletes every effect of this player that is not kept; the others stay in their order.
    void FreeUnkeptEffects();

    bool HasPlayed() const { return myPlayed; }
    float GetVolume() const { return myVolume; }

private:
    // An effect was started since the last clean-up.
    bool myPlayed;
    float myVolume;
    float myMasterVolume;
    // The channels this player started since they were last all quiet, with the chunk each got.
    std::map<int, Mix_Chunk*> myChannels;
};

} // namespace tarn
