// CTaskAudioSDLMixer: the task type "audio" (registered by taskload(sdl_mixer)). Its start opens SDL's
// audio subsystem and SDL_mixer, logs the device it got and creates the music player, the effect player
// and the audio commands; its stop deletes them and closes the device. Start-up parameters, in order:
//
//     starttask(audio, Audio, 100, 44100, "S16LSB", 2, 1024, 8)
//               frequency (Hz), format (any case), channels (1 mono, 2 stereo), chunk size, mixing channels
//
// A parameter of the wrong type (or out of range) logs one warning and keeps the default
// (22050, S16LSB, 2, 1024, 8). A failed start leaves the task waiting with nothing created: its command
// lines are accepted and ignored. The task owns the players and the commands; the players own the sounds.
// Two audio tasks share the device: the stop of one closes it only when it was the last open.
//
// Script lines reach the commands through the root console: Audio::PlayEffect( "data/sfx/hit.wav" );
#pragma once

#include "tarn/tasks/ctask.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarn
{

class CAudioCommands;
class CSDLMixerEffectPlayer;
class CSDLMixerMusicPlayer;

class CTaskAudioSDLMixer : public CTask
{
public:
    CTaskAudioSDLMixer();
    ~CTaskAudioSDLMixer() override;

    bool StartWithArgs(CParameterList* args) override;
    bool Start() override;
    void Update() override;
    void Stop() override;
    void OnPause() override;
    void OnResume() override;
    // Runs the line in the audio commands when they exist; true in every case.
    bool ExecuteCommand(const std::string& line) override;

    void ParseStartupParameters(CParameterList* args);

    // Each forwards to its player when the player exists.
    void PlayMusic(const std::string& file);
    void PlayMusicFadeIn(const std::string& file, int ms);
    void StopMusic();
    void StopMusicFadeOut(int ms);
    void PauseMusic();
    void ResumeMusic();
    void SetMusicVolume(float volume);
    void PreloadMusic(const std::string& file);
    // The current music only loses its kept mark (it goes once other music replaces it). The preloads
    // and unloads, too, act only once the task has started its players.
    void UnloadMusic(const std::string& file);
    void PlayEffect(const std::string& file);
    void PauseEffects();
    void ResumeEffects();
    void SetEffectVolume(float volume);
    void PreloadEffect(const std::string& file);
    void UnloadEffect(const std::string& file);

    CSDLMixerMusicPlayer* GetMusicPlayer() const { return myMusicPlayer.get(); }
    CSDLMixerEffectPlayer* GetEffectPlayer() const { return myEffectPlayer.get(); }
    int GetFrequency() const { return myFrequency; }
    std::uint16_t GetFormat() const { return myFormat; }
    int GetChannels() const { return myChannels; }
    int GetChunkSize() const { return myChunkSize; }
    int GetMixingChannels() const { return myMixingChannels; }

private:
    // Deletes the commands, then the music player, then the effect player.
    void DeleteParts();

    std::unique_ptr<CSDLMixerMusicPlayer> myMusicPlayer;
    std::unique_ptr<CSDLMixerEffectPlayer> myEffectPlayer;
    std::unique_ptr<CAudioCommands> myCommands;
    int myFrequency;
    std::uint16_t myFormat;
    int myChannels;
    int myChunkSize;
    int myMixingChannels;
    // This task's Mix_OpenAudio succeeded and is not closed yet.
    bool myOpened;
};

} // namespace tarn
