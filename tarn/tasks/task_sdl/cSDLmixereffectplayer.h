// CSDLMixerEffectPlayer: plays sound effects once each on the first free SDL_mixer channel.
//
//     player.Play("data/sfx/hit.wav");   // loads on first use; the same file plays again from memory
//     player.Update();                   // every pass: once no channel plays, frees what is not kept
//
// Pause and Resume act on every channel, also on channels other code started. The player owns the
// effect data: the destructor halts every channel and deletes every effect data object.
#pragma once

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
    // Deletes every effect that is not kept; the kept ones stay in their order.
    void FreeUnkeptEffects();

    bool HasPlayed() const { return myPlayed; }
    float GetVolume() const { return myVolume; }

private:
    // An effect was started since the last clean-up.
    bool myPlayed;
    float myVolume;
    float myMasterVolume;
};

} // namespace tarn
