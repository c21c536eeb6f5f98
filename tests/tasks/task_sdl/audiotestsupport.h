// Audio test helpers: a mixer seam that records what the players ask SDL_mixer for, and a fixture with
// an audio task started on the dummy driver in a scratch folder holding tone fixtures.
#pragma once

#include "tarn/tasks/task_sdl/cSDLmixer.h"
#include "tarn/tasks/task_sdl/cSDLmixereffectdata.h"
#include "tarn/tasks/task_sdl/cSDLmixereffectplayer.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicdata.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicplayer.h"
#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"
#include "tests/support/wavfile.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

// Records the calls as text ("FadeInMusicPos(0,3000,0)") and passes them on to SDL_mixer unless
// passOn is false; then every play answers playResult, and the channels are its own: a chunk played on
// channel playResult plays there until halted, as Playing and GetChunk answer. PlayingMusic answers
// musicPlaying when it is 0 or more (music that has ended without waiting for it), the mixer's answer
// otherwise; QuerySpec answers device when its frequency is set (a device opened anew), the mixer's
// answer otherwise. The questions are not recorded.
class RecordingMixer : public CSDLMixer
{
public:
    RecordingMixer() { SetSDLMixer(this); }
    ~RecordingMixer() override { SetSDLMixer(nullptr); }

    int PlayMusic(Mix_Music* music, int loops) override
    {
        Record("PlayMusic(" + N(loops) + ")");
        return passOn ? CSDLMixer::PlayMusic(music, loops) : playResult;
    }
    int FadeInMusicPos(Mix_Music* music, int loops, int ms, double position) override
    {
        Record("FadeInMusicPos(" + N(loops) + "," + N(ms) + "," + N(position) + ")");
        return passOn ? CSDLMixer::FadeInMusicPos(music, loops, ms, position) : playResult;
    }
    int PlayingMusic() override { return musicPlaying >= 0 ? musicPlaying : CSDLMixer::PlayingMusic(); }
    int FadeOutMusic(int ms) override
    {
        Record("FadeOutMusic(" + N(ms) + ")");
        return passOn ? CSDLMixer::FadeOutMusic(ms) : 1;
    }
    int HaltMusic() override
    {
        Record("HaltMusic");
        return passOn ? CSDLMixer::HaltMusic() : 0;
    }
    void PauseMusic() override
    {
        Record("PauseMusic");
        if (passOn)
            CSDLMixer::PauseMusic();
    }
    void ResumeMusic() override
    {
        Record("ResumeMusic");
        if (passOn)
            CSDLMixer::ResumeMusic();
    }
    int VolumeMusic(int volume) override
    {
        Record("VolumeMusic(" + N(volume) + ")");
        return passOn ? CSDLMixer::VolumeMusic(volume) : 0;
    }
    int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) override
    {
        Record("PlayChannelTimed(" + N(channel) + "," + N(loops) + "," + N(ticks) + ")");
        if (passOn)
            return CSDLMixer::PlayChannelTimed(channel, chunk, loops, ticks);
        if (playResult != -1)
            channels[playResult] = chunk;
        return playResult;
    }
    int Playing(int channel) override
    {
        if (passOn)
            return CSDLMixer::Playing(channel);
        return channel == -1 ? static_cast<int>(channels.size()) : static_cast<int>(channels.count(channel));
    }
    Mix_Chunk* GetChunk(int channel) override
    {
        if (passOn)
            return CSDLMixer::GetChunk(channel);
        const auto found = channels.find(channel);
        return found == channels.end() ? nullptr : found->second;
    }
    int QuerySpec(int* frequency, Uint16* format, int* channelCount) override
    {
        if (device.frequency == 0)
            return CSDLMixer::QuerySpec(frequency, format, channelCount);
        if (frequency)
            *frequency = device.frequency;
        if (format)
            *format = device.format;
        if (channelCount)
            *channelCount = device.channels;
        return 1;
    }
    void Pause(int channel) override
    {
        Record("Pause(" + N(channel) + ")");
        if (passOn)
            CSDLMixer::Pause(channel);
    }
    void Resume(int channel) override
    {
        Record("Resume(" + N(channel) + ")");
        if (passOn)
            CSDLMixer::Resume(channel);
    }
    int Volume(int channel, int volume) override
    {
        Record("Volume(" + N(channel) + "," + N(volume) + ")");
        return passOn ? CSDLMixer::Volume(channel, volume) : 0;
    }
    int HaltChannel(int channel) override
    {
        Record("HaltChannel(" + N(channel) + ")");
        if (passOn)
            return CSDLMixer::HaltChannel(channel);
        if (channel == -1)
            channels.clear();
        else
            channels.erase(channel);
        return 0;
    }

    // The calls joined with "|".
    std::string Text() const
    {
        std::string out;
        for (const std::string& c : calls)
            out += c + "|";
        return out;
    }

    std::vector<std::string> calls;
    bool passOn = true;
    int playResult = 0;
    int musicPlaying = -1;
    MixerSpec device{0, 0, 0};
    // With passOn false: the chunk playing on each channel.
    std::map<int, Mix_Chunk*> channels;

private:
    void Record(const std::string& call) { calls.push_back(call); }
    template <class T> static std::string N(T value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
};

// A task named "Audio" started with the defaults; "tone.wav" lasts 2 s, "short.wav" 50 ms. The mixer
// calls and log lines of the start are cleared.
class StartedAudioTask : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile("tone.wav", ToneWav(2000));
        WriteFile("short.wav", ToneWav(50));
        task.SetName("Audio");
        ASSERT_TRUE(task.Start()) << log.Text();
        Clear();
    }

    void TearDown() override { task.Stop(); }

    void Clear()
    {
        mixer.calls.clear();
        log.texts.clear();
        log.lines.clear();
        log.levels.clear();
    }

    // The lines logged at this level, joined with "|".
    std::string Lines(int level) const
    {
        std::string out;
        for (size_t i = 0; i < log.lines.size(); ++i)
            if (log.levels[i] == level)
                out += log.lines[i] + "|";
        return out;
    }

    CSDLMixerMusicPlayer* Music() { return task.GetMusicPlayer(); }
    CSDLMixerEffectPlayer* Effects() { return task.GetEffectPlayer(); }

    ScratchDir dir;
    CLogRecorder log;
    RecordingMixer mixer;
    CTaskAudioSDLMixer task;
};

} // namespace test
} // namespace tarn
