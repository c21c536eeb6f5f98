// The music and effect players on the dummy driver, seen through the mixer calls they make, the
// mixer's own state and the sound data that stays loaded.
#include "tests/tasks/task_sdl/audiotestsupport.h"

#include "tarn/sound/check/wavecheck.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/utils/console/cconsole.h"
#include "tests/support/wait.h"

#include <algorithm>
#include <iterator>

using namespace tarn;
using namespace tarn::test;

namespace
{

// The file names of the live effects, in list order.
std::string EffectNames()
{
    std::string out;
    // With no list the result is the empty string. Each name is followed by a bar, so two live
    // effects a.wav and c.wav read "a.wav|c.wav|".
    if (!CSDLMixerEffectData::IsListNull())
        for (CSDLMixerEffectData* data : CSDLMixerEffectData::GetList())
            out += data->GetFileName() + "|";
    return out;
}

// A read-only stream over memory that counts its closes; closing frees only the stream.
struct CountingStream
{
    // SDL_RWFromConstMem reads the caller's memory and copies nothing, so the string passed in
    // must outlive the stream. A temporary would leave the stream reading freed memory.
    explicit CountingStream(const std::string& bytes)
        : inner(SDL_RWFromConstMem(bytes.data(), int(bytes.size())))
    {
        stream = SDL_AllocRW();
        // The callbacks have to be plain function pointers and so cannot capture anything; they
        // find their object through this pointer. That ties the stream to this address: the object
        // must not be copied or moved while the stream is in use.
        stream->hidden.unknown.data1 = this;
        stream->seek = [](SDL_RWops* rw, int offset, int whence)
        { return SDL_RWseek(Self(rw)->inner, offset, whence); };
        stream->read = [](SDL_RWops* rw, void* to, int size, int count)
        { return SDL_RWread(Self(rw)->inner, to, size, count); };
        stream->write = [](SDL_RWops*, const void*, int, int) { return -1; };
        // The count goes up before anything is released and lives in this object, not in the
        // SDL_RWops, so it can still be read after the close. Both inner and stream dangle from
        // then on.
        stream->close = [](SDL_RWops* rw)
        {
            CountingStream* self = Self(rw);
            ++self->closes;
            SDL_RWclose(self->inner);
            SDL_FreeRW(rw);
            return 0;
        };
    }
    static CountingStream* Self(SDL_RWops* rw)
    {
        return static_cast<CountingStream*>(rw->hidden.unknown.data1);
    }

    SDL_RWops* inner;
    SDL_RWops* stream;
    int closes = 0;
};

} // namespace

// What the music stream relies on: the mixer reads the stream while the music lives and never closes it.
TEST_F(StartedAudioTask, TheMixerLeavesAMusicStreamOpenForItsCallerToCloseAfterFreeingTheMusic)
{
    // Holds the bytes the stream reads from directly, so it has to stay in scope until the stream
    // is closed at the end of the test.
    std::string wave;
    ASSERT_TRUE(NormalizeWave(ToneWav(50), 22050, wave));
    CountingStream counting(wave);
    Mix_Music* music = Mix_LoadMUS_RW(counting.stream);
    ASSERT_NE(nullptr, music) << SDL_GetError();
    // Started before it is freed, so that the counts also cover music the mixer has in use, not
    // only music that was loaded.
    EXPECT_EQ(0, Mix_PlayMusic(music, 0));
    EXPECT_EQ(0, counting.closes) << "after the load";
    Mix_FreeMusic(music);
    EXPECT_EQ(0, counting.closes) << "after Mix_FreeMusic";
    // The order matters: closed before Mix_FreeMusic, the stream would be gone while the music
    // could still read from it.
    SDL_RWclose(counting.stream);
    EXPECT_EQ(1, counting.closes);
}

// Both loaders are given the normalised copy, whatever chunks come before, between or after.
TEST_F(StartedAudioTask, WavesWithChunksTheMixerDoesNotExpectPlayAsMusicToTheirEndAndAsEffects)
{
    // The wave is cut at fixed offsets: 12 bytes of RIFF header, then the fmt chunk of 8 + 16 = 24
    // bytes, then the data chunk from byte 36 to the end. The cases below put these pieces
    // together again in other orders.
    const std::string tone = ToneWav(100);
    const std::string fmt = tone.substr(12, 24);
    const std::string data = tone.substr(36);
    const std::string list = RiffChunk("LIST", "INFOx"); // odd-sized, a pad byte after it
    struct Case
    {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"junk.wav", WithChunkFirst(tone, RiffChunk("JUNK", std::string(28, '\0')))},
        {"list.wav", WithChunkFirst(tone, list)},
        {"bext.wav", RiffWave(RiffChunk("bext", "abc") + RiffChunk("fact", "1234") + fmt + list + data)},
        {"datafirst.wav", RiffWave(data + RiffChunk("JUNK", "j") + fmt)},
        // A format of 18 bytes: its extension (none) counted, as in WAVE_FORMAT_EX.
        {"extended.wav", RiffWave(RiffChunk("fmt ", fmt.substr(8) + std::string(2, '\0')) + data)},
    };
    for (const Case& c : cases)
    {
        WriteFile(c.file, c.bytes);
        task.PlayMusic(c.file);
        EXPECT_EQ(1, Mix_PlayingMusic()) << c.file;
        task.PlayEffect(c.file);
        // Effects are looked up by file name and by the player that owns them. A handle that is
        // set shows that SDL_mixer accepted the bytes, which the entry alone would not.
        const CSDLMixerEffectData* effect = CSDLMixerEffectData::Find(c.file, Effects());
        EXPECT_TRUE(effect && effect->GetHandle()) << c.file;
        EXPECT_EQ("", Lines(2) + Lines(3)) << c.file;
        // Not updated, the player leaves ended music alone: the next case's music frees this one.
        EXPECT_TRUE(WaitUntil([] { return Mix_PlayingMusic() == 0; })) << c.file << " plays to its end";
    }
    // The last music has no successor to free it, so Stop has to come before the count. Five cases
    // then give five "freed" lines, one for each music. TearDown calls Stop a second time on the
    // stopped task.
    task.Stop();
    const long freed = std::count(log.lines.begin(), log.lines.end(), "freed CSDLMixerMusicData");
    EXPECT_EQ(static_cast<long>(std::size(cases)), freed) << log.Text();
    EXPECT_EQ(0, CSDLMixerMusicData::Count());
}

TEST_F(StartedAudioTask, TheFirstMusicFadesInOverThreeSecondsAndTheNextStartsAtOnce)
{
    // A freshly started player has its fade on, with 3000 ms. The start that uses the fade turns
    // it off, which is why the second start goes through PlayMusic instead.
    task.PlayMusic("tone.wav");
    EXPECT_EQ(MIX_FADING_IN, Mix_FadingMusic());
    task.PlayMusic("short.wav");
    EXPECT_EQ(MIX_NO_FADING, Mix_FadingMusic());
    EXPECT_EQ("FadeInMusicPos(0,3000,0)|PlayMusic(0)|", mixer.Text());
    // The replaced music was not kept, so it is gone.
    EXPECT_EQ(1, CSDLMixerMusicData::Count());
    EXPECT_EQ("short.wav", Music()->GetCurrent()->GetFileName());
    EXPECT_EQ(CSDLMixerMusicPlayer::Playing, Music()->GetState());
}

TEST_F(StartedAudioTask, AFadeOutLeavesTheFadeOnSoTheNextMusicFadesInOverTheSameTime)
{
    // The mixer itself would hold the next start until the fade-out is over.
    mixer.passOn = false;
    task.PlayMusic("tone.wav");
    // The fade-out stores its own time as the fade time and turns the fade on again: the 3000 ms
    // of the start become 500 ms for the next music.
    task.StopMusicFadeOut(500);
    EXPECT_EQ(CSDLMixerMusicPlayer::Stopped, Music()->GetState());
    EXPECT_TRUE(Music()->GetFade());
    task.PlayMusic("short.wav");
    EXPECT_EQ("FadeInMusicPos(0,3000,0)|FadeOutMusic(500)|FadeInMusicPos(0,500,0)|", mixer.Text());
    // A fade serves one start only; left on, it would make a third music fade in too.
    EXPECT_FALSE(Music()->GetFade());
}

TEST_F(StartedAudioTask, ReplayingTheCurrentMusicRestartsItWithTheSameDataAndKeptMusicOutlivesItsTurn)
{
    // The pointer shows that no second object was made, and the count that none was left behind.
    // The pointer is good only until other music replaces this unkept one.
    task.PlayMusic("tone.wav");
    CSDLMixerMusicData* first = Music()->GetCurrent();
    task.PlayMusic("tone.wav");
    EXPECT_EQ(first, Music()->GetCurrent());
    EXPECT_EQ(1, CSDLMixerMusicData::Count());

    // Preloading marks short.wav as kept. Playing it frees the unkept tone.wav, and playing
    // tone.wav again loads that anew, so the two counted are the kept one and the current one.
    task.PreloadMusic("short.wav");
    task.PlayMusic("short.wav");
    task.PlayMusic("tone.wav");
    EXPECT_EQ(2, CSDLMixerMusicData::Count()) << "kept music stays loaded";
    // Unloading the current music only clears its mark; other music then replaces and frees it.
    task.UnloadMusic("tone.wav");
    EXPECT_EQ(2, CSDLMixerMusicData::Count());
    task.PlayMusic("short.wav");
    EXPECT_EQ(1, CSDLMixerMusicData::Count());
    // By now tone.wav is no longer loaded, so this call has nothing to act on and must leave the
    // count alone. The next one finds short.wav current and takes only its mark.
    task.UnloadMusic("tone.wav");
    task.UnloadMusic("short.wav");
    EXPECT_EQ(1, CSDLMixerMusicData::Count()) << "the current music is only unmarked";
    EXPECT_FALSE(Music()->GetCurrent()->IsKept());
}

TEST_F(StartedAudioTask, MusicThatHasEndedStartsAgainOnTheNextUpdateWhilePlaying)
{
    struct Case
    {
        const char* what;
        // Called after the play to bring the player into the state under test; null leaves it
        // playing.
        void (CTaskAudioSDLMixer::*before)();
        // What the mixer is made to answer: 0 for music that has ended, 1 for music still
        // sounding. Only the state "playing" together with 0 leads to a new start.
        int musicPlaying;
        std::string calls;
    } cases[] = {
        {"playing, ended", nullptr, 0, "PlayMusic(0)|"},
        {"playing, still sounding", nullptr, 1, ""},
        {"paused, ended", &CTaskAudioSDLMixer::PauseMusic, 0, ""},
        {"stopped, ended", &CTaskAudioSDLMixer::StopMusic, 0, ""},
    };
    for (const Case& c : cases)
    {
        task.PlayMusic("short.wav");
        if (c.before)
            (task.*c.before)();
        CSDLMixerMusicData* current = Music()->GetCurrent();
        mixer.musicPlaying = c.musicPlaying;
        // Drops the calls of the play and of the pause or stop, so that what is compared comes
        // from Update alone.
        mixer.calls.clear();
        task.Update();
        EXPECT_EQ(c.calls, mixer.Text()) << c.what;
        EXPECT_EQ(current, Music()->GetCurrent()) << c.what;
        // Gives the question back to the real mixer; the forced answer would otherwise reach into
        // the next case.
        mixer.musicPlaying = -1;
        task.StopMusic();
    }
}

TEST_F(StartedAudioTask, PauseResumeAndStopActOnTheMixerOnlyFromTheRightState)
{
    struct Case
    {
        const char* what;
        std::vector<void (CTaskAudioSDLMixer::*)()> steps;
        // The player's state as a number: 0 after a pause, 1 while playing, 2 after a stop.
        int state;
        std::string calls;
        // The answer expected from Mix_PausedMusic. It can differ from the player's state:
        // stopping paused music sends no call, so the player is stopped while the mixer is still
        // paused.
        int mixerPaused;
    } cases[] = {
        {"pause playing", {&CTaskAudioSDLMixer::PauseMusic}, 0, "PauseMusic|", 1},
        {"pause twice",
         {&CTaskAudioSDLMixer::PauseMusic, &CTaskAudioSDLMixer::PauseMusic},
         0,
         "PauseMusic|",
         1},
        {"resume playing", {&CTaskAudioSDLMixer::ResumeMusic}, 1, "", 0},
        {"pause, resume",
         {&CTaskAudioSDLMixer::PauseMusic, &CTaskAudioSDLMixer::ResumeMusic},
         1,
         "PauseMusic|ResumeMusic|",
         0},
        {"stop paused: the mixer stays paused",
         {&CTaskAudioSDLMixer::PauseMusic, &CTaskAudioSDLMixer::StopMusic},
         2,
         "PauseMusic|",
         1},
        {"pause stopped",
         {&CTaskAudioSDLMixer::StopMusic, &CTaskAudioSDLMixer::PauseMusic},
         2,
         "HaltMusic|",
         0},
        {"resume stopped",
         {&CTaskAudioSDLMixer::StopMusic, &CTaskAudioSDLMixer::ResumeMusic},
         2,
         "HaltMusic|",
         0},
    };
    for (const Case& c : cases)
    {
        // A case before may have left the mixer paused, as "stop paused" does. The call goes
        // straight to SDL_mixer, past the recorder.
        Mix_ResumeMusic();
        task.PlayMusic("tone.wav");
        mixer.calls.clear();
        for (auto step : c.steps)
            (task.*step)();
        EXPECT_EQ(c.state, Music()->GetState()) << c.what;
        EXPECT_EQ(c.calls, mixer.Text()) << c.what;
        EXPECT_EQ(c.mixerPaused, Mix_PausedMusic()) << c.what;
    }
}

TEST_F(StartedAudioTask, PlayWhilePausedResumesAndAFileThatDoesNotLoadKeepsTheOldMusic)
{
    task.PlayMusic("tone.wav");
    CSDLMixerMusicData* old = Music()->GetCurrent();
    task.PauseMusic();
    Clear();
    task.PlayMusic("missing.ogg");
    // A resume is the only call that gets through: the old music is neither halted nor started
    // again, because the new file never gets as far as a play.
    EXPECT_EQ("ResumeMusic|", mixer.Text());
    EXPECT_EQ(old, Music()->GetCurrent());
    EXPECT_EQ(CSDLMixerMusicPlayer::Playing, Music()->GetState());
    EXPECT_EQ(1, Mix_PlayingMusic());
    EXPECT_EQ(0, Mix_PausedMusic());
    EXPECT_EQ(1, CSDLMixerMusicData::Count());
    // The data object is made before its file is loaded, so a failed load logs four lines: made,
    // not loaded, the mixer's reason, freed. The count is asserted first because the lines are
    // then read by index.
    ASSERT_EQ(4u, log.lines.size()) << log.Text();
    EXPECT_EQ("new CSDLMixerMusicData( missing.ogg ) ", log.lines[0]);
    EXPECT_EQ("Could not load music-file  missing.ogg", log.lines[1]);
    EXPECT_EQ(0u, log.lines[2].find("SDL_Mixer says: ")) << log.lines[2];
    EXPECT_EQ("freed CSDLMixerMusicData", log.lines[3]);
    EXPECT_EQ((std::vector<int>{0, 3, 3, 0}), log.levels);
}

// SDL_mixer's effect loader takes no MP3: an MP3 effect is refused with a line that says it plays as
// music, and the same file plays as music.
TEST_F(StartedAudioTask, AnMp3EffectIsRefusedWithALineThatItPlaysAsMusic)
{
    // Frames of MPEG-2 layer III, 22050 Hz mono at 8 kbit/s, of silence.
    std::string frames;
    // At 8 kbit/s and 22050 Hz a frame takes 72 * 8000 / 22050 = 26 whole bytes: 4 of header and
    // 22 zero bytes. Forty of them make a file of 1040 bytes.
    for (int i = 0; i < 40; ++i)
        frames += std::string("\xFF\xF3\x10\xC0", 4) + std::string(22, '\0');
    WriteFile("sound.mp3", frames);
    task.PlayEffect("sound.mp3");
    // The refused effect was made and freed again, so no entry without a handle stays in the list
    // for a later play to find.
    EXPECT_EQ("new CSDLMixerEffectData( sound.mp3 ) |freed CSDLMixerEffectData|", Lines(0));
    EXPECT_EQ("Could not load effect-file  sound.mp3|"
              "SDL_Mixer says: MP3 plays as music only, not as an effect: sound.mp3|",
              Lines(3));
    EXPECT_EQ(0, CSDLMixerEffectData::Count());
    Clear();
    task.PlayMusic("sound.mp3");
    // Adding the level 3 lines to the level 0 ones checks two things at once: the music was made,
    // and no load error was logged.
    EXPECT_EQ("new CSDLMixerMusicData( sound.mp3 ) |", Lines(0) + Lines(3));
    ASSERT_NE(nullptr, Music()->GetCurrent());
    EXPECT_NE(nullptr, Music()->GetCurrent()->GetHandle());
}

TEST_F(StartedAudioTask, MusicThatCannotStartIsRetriedEachUpdateButReportedOnce)
{
    task.PlayMusic("tone.wav");
    // Closing the mixer under the music: it stops, and every start fails from then on.
    Mix_CloseAudio();
    Clear();
    // The state stays Playing although nothing sounds, and that is what makes each Update try
    // again. Three updates give three PlayMusic calls but one report of two lines.
    for (int i = 0; i < 3; ++i)
        task.Update();
    EXPECT_EQ("PlayMusic(0)|PlayMusic(0)|PlayMusic(0)|", mixer.Text());
    EXPECT_EQ(CSDLMixerMusicPlayer::Playing, Music()->GetState());
    ASSERT_EQ(2u, log.lines.size()) << log.Text();
    EXPECT_EQ("Could not play music: tone.wav", log.lines[0]);
    EXPECT_EQ(0u, log.lines[1].find("SDL_Mixer says: ")) << log.lines[1];
    EXPECT_EQ((std::vector<int>{2, 2}), log.levels);
    // The players' clean-up needs an open mixer.
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);
}

TEST_F(StartedAudioTask, TheStartWarningsComeBackAfterAStartOrForOtherMusic)
{
    // Music that reads as ended makes every Update try a start, and with passOn false the outcome
    // of that start is playResult. Failures and successes can so be set step by step.
    mixer.passOn = false;
    mixer.musicPlaying = 0;
    const std::string warned = "Could not play music: tone.wav|";
    struct Case
    {
        const char* what;
        const char* file; // played, or null for an update
        int playResult;
        // A warning is given once until something resets it: a start that succeeds, or a request
        // for another file. Even missing.ogg, which does not load and leaves the old music in
        // place, brings the warning back on the next retry.
        std::string warnings;
    } cases[] = {
        {"first failure", "tone.wav", -1, warned},
        {"retry", nullptr, -1, ""},
        {"asked again", "tone.wav", -1, ""},
        {"other music", "short.wav", -1, "Could not play music: short.wav|"},
        {"back to the first", "tone.wav", -1, warned},
        {"it starts", nullptr, 0, ""},
        {"fails again", nullptr, -1, warned},
        {"retry", nullptr, -1, ""},
        {"other music that does not load", "missing.ogg", -1, ""},
        {"the retry after it", nullptr, -1, warned},
    };
    // The rows are one sequence on one player, not separate cases: each expects the state the row
    // before left, so they cannot be reordered or run alone.
    for (const Case& c : cases)
    {
        mixer.playResult = c.playResult;
        Clear();
        if (c.file)
            task.PlayMusic(c.file);
        else
            task.Update();
        std::string warnings;
        // Only these lines are picked out, since a failed start or load logs other lines too, such
        // as the mixer's own reason.
        for (size_t i = 0; i < log.lines.size(); ++i)
            if (log.lines[i].find("Could not play music: ") == 0)
                warnings += log.lines[i] + "|";
        EXPECT_EQ(c.warnings, warnings) << c.what;
    }
}

TEST_F(StartedAudioTask, TwoPlaysOfOneFileLoadItOnceAndSoundOnTwoChannels)
{
    // The arguments ask for the first free channel (-1), no repeats (0) and no time limit (-1).
    // The second play therefore takes another channel and does not cut off the first.
    task.PlayEffect("tone.wav");
    task.PlayEffect("tone.wav");
    EXPECT_EQ("PlayChannelTimed(-1,0,-1)|PlayChannelTimed(-1,0,-1)|", mixer.Text());
    EXPECT_EQ("new CSDLMixerEffectData( tone.wav ) |", log.Text());
    EXPECT_EQ(1, CSDLMixerEffectData::Count());
    EXPECT_EQ(2, Mix_Playing(-1));
    // A name that differs in letter case is another file.
    WriteFile("TONE.wav", ToneWav(100));
    task.PlayEffect("TONE.wav");
    EXPECT_EQ(2, CSDLMixerEffectData::Count());
}

TEST_F(StartedAudioTask, NothingIsFreedWhileAnyChannelPlaysAndEverythingUnkeptOnceAllAreQuiet)
{
    // This chunk is loaded and played past the player, which knows nothing of it. It stands for
    // any sound on the mixer that must hold back the freeing.
    Mix_Chunk* loop = Mix_LoadWAV("short.wav");
    ASSERT_NE(nullptr, loop);
    const int loopChannel = Mix_PlayChannel(-1, loop, -1);
    ASSERT_GE(loopChannel, 0);
    task.PlayEffect("tone.wav");
    task.PlayEffect("short.wav");
    // With nothing else playing, the first free channels are the ones right after the loop's: if
    // the loop is on 0, the effects are on 1 and 2. Halting them leaves the loop as the only
    // sound.
    Mix_HaltChannel(loopChannel + 1);
    Mix_HaltChannel(loopChannel + 2);
    for (int i = 0; i < 3; ++i)
        task.Update();
    EXPECT_EQ(2, CSDLMixerEffectData::Count()) << "a looping channel still sounds";
    EXPECT_TRUE(Effects()->HasPlayed());

    // Now no channel sounds, and a single Update has to free both effects together.
    Mix_HaltChannel(loopChannel);
    Clear();
    task.Update();
    EXPECT_EQ(0, CSDLMixerEffectData::Count());
    EXPECT_EQ("freed CSDLMixerEffectData|freed CSDLMixerEffectData|", log.Text());
    EXPECT_FALSE(Effects()->HasPlayed());
    // The chunk belongs to the test, so the player's clean-up does not free it. Its channel was
    // halted above.
    Mix_FreeChunk(loop);
}

TEST_F(StartedAudioTask, FreeingUnkeptEffectsKeepsTheKeptOnesInTheirOrder)
{
    // Kept and unkept effects alternate, so each removal falls between two entries that must stay
    // and keep their order.
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
        WriteFile(name, ToneWav(20));
    task.PreloadEffect("a.wav");
    task.PlayEffect("b.wav");
    task.PreloadEffect("c.wav");
    task.PlayEffect("d.wav");
    task.PreloadEffect("e.wav");
    // A preload that fails must leave no entry, so the list still shows five names.
    task.PreloadEffect("missing.wav");
    EXPECT_EQ("a.wav|b.wav|c.wav|d.wav|e.wav|", EffectNames());
    // Called directly and not through Update, so the freeing is seen without the wait for quiet
    // channels.
    Effects()->FreeUnkeptEffects();
    EXPECT_EQ("a.wav|c.wav|e.wav|", EffectNames());
    task.UnloadEffect("c.wav");
    EXPECT_EQ("a.wav|e.wav|", EffectNames());
}

TEST_F(StartedAudioTask, VolumesAreScaledToTheMixersRangeAndClamped)
{
    struct Case
    {
        // The volume is multiplied by 128 and cut to a whole number: 0.999 gives 127.87 and so
        // 127. Results outside 0 to 128 are clamped, 2.0 to 128 and -1.0 to 0.
        float volume;
        int mixerVolume;
    } cases[] = {{1.0f, 128}, {0.5f, 64}, {0.999f, 127}, {0.0f, 0}, {2.0f, 128}, {-1.0f, 0}};
    for (const Case& c : cases)
    {
        mixer.calls.clear();
        task.SetMusicVolume(c.volume);
        task.SetEffectVolume(c.volume);
        const std::string n = std::to_string(c.mixerVolume);
        EXPECT_EQ("VolumeMusic(" + n + ")|Volume(-1," + n + ")|", mixer.Text()) << "volume " << c.volume;
    }
}

TEST_F(StartedAudioTask, PausingTheTaskPausesTheMusicAndEveryChannelAlsoThoseStartedDirectly)
{
    // The fixture's own task gives way to one the factory starts under the same name, because
    // pausing is tested through the factory here.
    task.Stop();
    LoadTaskLibrary("sdl_mixer");
    CTaskFactory* factory = CTaskFactory::GetSingletonPtr();
    ASSERT_TRUE(factory->StartTask("audio", "Audio", 100, nullptr));
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine("Audio::PlayMusic( \"tone.wav\" );",
                                                                      false);
    EXPECT_EQ(1, Mix_PlayingMusic());
    Mix_Chunk* loop = Mix_LoadWAV("short.wav");
    ASSERT_NE(nullptr, loop);
    // Loops without end on a channel the effect player did not start, so it is still sounding when
    // the pause and the resume are checked.
    const int channel = Mix_PlayChannel(-1, loop, -1);
    ASSERT_GE(channel, 0);

    // SDL_mixer marks a paused channel with SDL's tick count, which reads 0 in SDL's first millisecond.
    ASSERT_TRUE(WaitUntil([] { return SDL_GetTicks() != 0; }));
    factory->PauseTask("Audio");
    EXPECT_EQ(1, Mix_PausedMusic());
    EXPECT_EQ(1, Mix_Paused(channel));
    factory->ResumeTask("Audio");
    EXPECT_EQ(0, Mix_PausedMusic());
    EXPECT_EQ(0, Mix_Paused(channel));

    factory->StopTask("Audio");
    Mix_FreeChunk(loop);
}
