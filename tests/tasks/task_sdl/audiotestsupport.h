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

#include <sstream>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

// Records the calls as text ("FadeInMusicPos(0,3000,0)") and passes them on to SDL_mixer unless
// passOn is false; then every play answers playResult. PlayingMusic answers musicPlaying when it is 0 or
// more (music that has ended without waiting for it), the mixer's answer otherwise; it is not recorded.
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
        return passOn ? CSDLMixer::PlayChannelTimed(channel, chunk, loops, ticks) : playResult;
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
        return passOn ? CSDLMixer::HaltChannel(channel) : 0;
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
