// The game's sounds: lines to the "Audio" task, the choice of files, and the drum-roll loop.
#include "game/cloopingsound.h"
#include "game/gamefiles.h"
#include "game/gamesounds.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/cfakethread.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/random/random.h"
#include "tests/game/gamesupport.h"
#include "tests/support/logrecorder.h"
#include "tests/tasks/task_sdl/audiotestsupport.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <unistd.h>

#include <sys/stat.h>

namespace tarn
{
namespace test
{
namespace
{

// The recorded text closes each line with a bar, so an exact match with one Effect also shows that
// nothing else was sent.
std::string Effect(const std::string& file)
{
    return "PlayEffect( \"" + file + "\" )|";
}

// A fake thread that is not a sound and never ends by itself.
class CIdleThread : public CFakeThread
{
public:
    void Update() override {}
};

// Time moves here only through Advance, which makes delays and holding times exact to the
// millisecond. Take returns the lines recorded since the last Take and empties the record.
class GameSoundTest : public ::testing::Test
{
protected:
    FakeClock clock{NextStartTime()};
    RecordingAudio audio;
};

TEST_F(GameSoundTest, AFileGoesToTheAudioTaskAsOneLine)
{
    PlaySoundFile("data/sfx/drumroll_end.wav");
    EXPECT_EQ(Effect("data/sfx/drumroll_end.wav"), audio.Take());
    // Type 3 and any other unknown type play nothing.
    for (int type : {0, 3, 5, -1})
        PlayGameSound(type, 20000);
    // The Take above emptied the record, so an empty text means that none of the four types sent a
    // line.
    EXPECT_EQ("", audio.Take());
}

// Uses no fixture on purpose: without a RecordingAudio no task named Audio exists, and the line to
// it ends as an error in the log.
TEST(GameSounds, WithoutAnAudioTaskTheConsoleReportsIt)
{
    CLogRecorder log;
    PlaySoundFile("data/sfx/drumroll_end.wav");
    EXPECT_EQ("[ERROR] Sorry the namespace or task Audio doesn't exist.|", log.Text());
}

TEST_F(GameSoundTest, FloorHitsAndBoneCracksPickOneOfThree)
{
    std::set<std::string> hits, cracks;
    // With an even pick among three files, the chance that 60 draws miss one of them is below one
    // in a billion.
    for (int i = 0; i < 60; ++i)
    {
        // Bone cracks are held back within a second of the last one. Without this advance a later
        // round would put an empty string into the set and the comparison would fail.
        clock.Advance(1000);
        PlayGameSound(1);
        hits.insert(audio.Take());
        PlayGameSound(2);
        cracks.insert(audio.Take());
    }
    const std::set<std::string> expectedHits = {Effect("data/sfx/floor_hit_01.wav"),
                                                Effect("data/sfx/floor_hit_02.wav"),
                                                Effect("data/sfx/floor_hit_03.wav")};
    const std::set<std::string> expectedCracks = {Effect("data/sfx/bone_crack_01.wav"),
                                                  Effect("data/sfx/bone_crack_02.wav"),
                                                  Effect("data/sfx/bone_crack_03.wav")};
    EXPECT_EQ(expectedHits, hits);
    EXPECT_EQ(expectedCracks, cracks);
}

TEST_F(GameSoundTest, ABoneCrackAtMostOnceASecond)
{
    // The requests come at 0, 999, 1000, 1500, 1999, 2000 and 7000 ms. The second is counted from
    // the last crack that played, not from the last request: the refused one at 999 does not delay
    // the one at 1000.
    struct Step
    {
        types::ticks advance;
        bool plays;
    } steps[] = {{0, true}, {999, false}, {1, true}, {500, false}, {499, false}, {1, true}, {5000, true}};
    int i = 0;
    for (const Step& s : steps)
    {
        clock.Advance(s.advance);
        PlayGameSound(2);
        const std::string line = audio.Take();
        EXPECT_EQ(s.plays, line.find("bone_crack_0") != std::string::npos) << "step " << i << ": " << line;
        ++i;
    }
    // Floor hits are never held back.
    PlayGameSound(1);
    PlayGameSound(1);
    EXPECT_NE(std::string::npos, audio.Take().find("floor_hit_0"));
}

TEST_F(GameSoundTest, TrickClapsGrowWithTheAwardAndInQuickSuccession)
{
    // Seed 1 makes the next random part -1 + 3.5 * 16807 / 2147483647: just above -1.
    struct Step
    {
        // Time since the previous clap, which decides whether the clap counts as following in
        // quick succession.
        types::ticks advance;
        // The award counts in units of 10000, so 20000 enters the sums below as 2 and 55000 as
        // 5.5.
        int value;
        // Seed 1 makes the random part known, so the row can name one exact clap. The other rows
        // use a repeatable seed whose random part is not worked out here, and therefore allow two
        // numbers.
        bool seedOne;
        // A number equal to the last clap's gets moved, so the order of the rows matters. From the
        // fourth row on the expected claps are 1, 2 and 1, none repeating its predecessor, and the
        // sums alone decide them: 2 - 1 + 1 + 0.5 = 2.5 gives 2, and 2 - 1 + 0.5 = 1.5 gives 1.
        std::set<int> claps;
    } steps[] = {
        // Two claps far apart bring the last clap number to a known 5.
        {0, -100000, false, {1, 2}},
        {10000, 55000, true, {5}},
        // 55000 is at least 4.5: 5, and after a 5 moved by -1, 0 or +1 (clamped).
        {10000, 55000, false, {4, 5}},
        // 0 with a random part below 0.5 and no recent clap: N = 0, clamped to 1.
        {10000, 0, true, {1}},
        // Within 4000 ms one more: 2 + (-1) + 1 + 0.5.
        {3999, 20000, true, {2}},
        // At 4000 ms no longer: 2 + (-1) + 0.5.
        {4000, 20000, true, {1}},
    };
    int i = 0;
    for (const Step& s : steps)
    {
        clock.Advance(s.advance);
        if (s.seedOne)
            SetRandomSeed(1);
        else
            SetRandomSeed(12345 + i);
        PlayGameSound(4, s.value);
        const std::string line = audio.Take();
        std::set<std::string> allowed;
        for (int n : s.claps)
            allowed.insert(Effect("data/sfx/trick_clap_0" + std::to_string(n) + ".wav"));
        // The whole recorded text is looked up, so silence or two claps at once would fail as
        // well.
        EXPECT_TRUE(allowed.count(line)) << "step " << i << " (" << s.value << "): got " << line;
        ++i;
    }
}

TEST_F(GameSoundTest, ADelayedHitClapPlaysAfterItsDelay)
{
    // Neither call plays at once. Both sounds wait as fake threads, and even the one with delay 0
    // needs an update before it is heard.
    PlayHitClap(1000);
    PlayDelayedSound("later.wav", 0);
    struct Step
    {
        types::ticks advance;
        std::string expected;
    } steps[] = {{0, Effect("later.wav")}, {999, ""}, {1, "hit clap"}, {5000, ""}};
    for (const Step& s : steps)
    {
        clock.Advance(s.advance);
        // The argument stays 0 in each pass, so it is the fake clock that lets the delay run out:
        // nothing at 999 ms, the clap at 1000 ms.
        CFakeThread::UpdateAll(0);
        const std::string line = audio.Take();
        if (s.expected == "hit clap")
        {
            EXPECT_TRUE(line == Effect("data/sfx/hit_clap_01.wav") ||
                        line == Effect("data/sfx/hit_clap_02.wav") ||
                        line == Effect("data/sfx/hit_clap_03.wav"))
                << line;
        }
        else
        {
            EXPECT_EQ(s.expected, line) << "after +" << s.advance;
        }
    }
    // A sound that has played leaves the list of fake threads, so nothing is left to play a second
    // time.
    EXPECT_TRUE(CFakeThread::IsListNull());
}

TEST_F(GameSoundTest, TheEndOfThePlayDeletesTheWaitingDelayedSoundsWithoutASound)
{
    // An unrelated thread in the same list shows that ending the game's sounds picks out its own
    // threads instead of clearing the list.
    CIdleThread* other = new CIdleThread;
    other->Start();
    PlayHitClap(1000);
    PlayDelayedSound("later.wav", 0);
    EXPECT_EQ(2, WaitingDelayedSounds());
    EndGameSounds();
    EXPECT_EQ(0, WaitingDelayedSounds());
    EXPECT_EQ(1u, CFakeThread::GetList().size()) << "other fake threads stay";
    // By now both sounds would be long due, so the silence shows that they were removed and not
    // merely postponed.
    clock.Advance(5000);
    CFakeThread::UpdateAll(0);
    EXPECT_EQ("", audio.Take());
    // The idle thread never finishes, so the test has to delete it itself.
    delete other;
}

// The drum roll on the audio task's device (dummy driver), in a scratch folder holding its file.
class DrumRollTest : public StartedAudioTask
{
protected:
    void SetUp() override
    {
        // This has to come first, because the relative paths below must land in the scratch
        // folder.
        StartedAudioTask::SetUp();
        mkdir("data", 0755);
        mkdir("data/sfx", 0755);
        WriteFile("data/sfx/drumroll_loop_02.wav", ToneWav(1500));
    }
};

TEST_F(DrumRollTest, TheLoopPlaysEndlesslyUntilStoppedThroughTheSeam)
{
    // With passOn off the seam records the call and answers with playResult, without handing it to
    // SDL_mixer.
    mixer.passOn = false;
    mixer.playResult = 3;
    StartDrumRoll();
    // The three values ask for any free channel, endless looping and no time limit.
    EXPECT_EQ("PlayChannelTimed(-1,-1,-1)|", mixer.Text());
    mixer.calls.clear();
    StopDrumRoll();
    // The halt names 3, the channel the seam answered with, so the loop must have kept the number
    // from its start.
    EXPECT_EQ("HaltChannel(3)|", mixer.Text());
    // Stopped once, the channel is forgotten: another sound may play on it now.
    mixer.calls.clear();
    StopDrumRoll();
    EXPECT_EQ("", mixer.Text());
}

TEST_F(DrumRollTest, TheLoopPlaysOnTheDevice)
{
    StartDrumRoll();
    // Asked about channel -1, Mix_Playing counts all playing channels, so 1 also rules out a
    // second loop running beside the first.
    EXPECT_EQ(1, Mix_Playing(-1));
    StopDrumRoll();
    EXPECT_EQ(0, Mix_Playing(-1));
    StartDrumRoll();
    EXPECT_EQ(1, Mix_Playing(-1));
    StopDrumRoll();
    EXPECT_EQ(0, Mix_Playing(-1));
}

TEST_F(DrumRollTest, WithoutAFileOrChunkTheMixerIsNotAsked)
{
    CLoopingSound missing("data/sfx/missing.wav");
    EXPECT_EQ(-1, missing.Play());
    EXPECT_FALSE(missing.IsLoaded());
    // Stop after a failed Play must not reach the mixer: halting channel -1 would silence every
    // channel, other sounds included.
    missing.Stop();
    // A file that is no WAV is refused before the mixer sees it.
    WriteFile("noise.wav", "not a sound");
    CLoopingSound noise("noise.wav");
    EXPECT_EQ(-1, noise.Play());
    noise.Stop();
    EXPECT_EQ("", mixer.Text());
}

TEST_F(DrumRollTest, FilesTheEffectPlayerRefusesAreRefusedWithItsLinesAndTheLoopStaysSilent)
{
    // Reading these like ordinary files could hang: a pipe without a writer blocks when opened,
    // and the link to /dev/zero never reaches an end. They have to be refused before any reading
    // starts.
    ASSERT_EQ(0, mkfifo("pipe.wav", 0600));
    ASSERT_EQ(0, symlink("/dev/zero", "zero.wav"));
    ASSERT_EQ(0, mkdir("folder.wav", 0755));
    WriteFile("mute.wav", SilentWav(0, 22050, 16, 100));
    WriteFile("junk.wav", WithChunkFirst(ToneWav(200), RiffChunk("JUNK", "abcd")));
    struct Case
    {
        const char* file;
        const char* reason; // "" when it plays
    } cases[] = {
        {"mute.wav", "Not a sound file the decoder reads (Channel count is zero.): mute.wav"},
        {"pipe.wav", "Not a regular file: pipe.wav"},
        {"zero.wav", "Not a regular file: zero.wav"},
        {"folder.wav", "Not a regular file: folder.wav"},
        {"missing.wav", "Couldn't open missing.wav"},
        // A chunk before the format, which SDL_mixer cannot take, plays from the normalised copy.
        {"junk.wav", ""},
    };
    for (const Case& c : cases)
    {
        // Empties the records of the previous case, so the lines and mixer calls compared below
        // belong to this file alone.
        Clear();
        CLoopingSound loop(c.file);
        const int channel = loop.Play();
        if (*c.reason)
        {
            EXPECT_EQ(-1, channel) << c.file;
            // The expected text has two spaces after "effect-file"; they are part of the message.
            EXPECT_EQ(std::string("Could not load effect-file  ") + c.file + "|SDL_Mixer says: " + c.reason +
                          "|",
                      Lines(3))
                << c.file;
            EXPECT_EQ("", mixer.Text()) << c.file;
        }
        else
        {
            EXPECT_NE(-1, channel) << c.file;
            // Levels 2 and 3 hold the warnings and errors; a file that plays leaves both empty.
            EXPECT_EQ("", Lines(2) + Lines(3)) << c.file;
            EXPECT_EQ(1, Mix_Playing(channel)) << c.file;
        }
        loop.Stop();
        EXPECT_EQ(0, Mix_Playing(-1)) << c.file;
    }
    // The round goes on: the game's own loop still starts and stops.
    StartDrumRoll();
    EXPECT_EQ(1, Mix_Playing(-1));
    StopDrumRoll();
    EXPECT_EQ(0, Mix_Playing(-1));
}

TEST_F(DrumRollTest, APlayWhileTheLoopPlaysKeepsItsChannelSoOneStopHaltsIt)
{
    CLoopingSound loop("data/sfx/drumroll_loop_02.wav");
    const int first = loop.Play();
    ASSERT_NE(-1, first);
    // A second Play must return the running channel. Starting another one would overwrite the
    // number of the first, and no Stop could reach that loop again.
    EXPECT_EQ(first, loop.Play());
    EXPECT_EQ(1, Mix_Playing(-1)) << "one loop";
    loop.Stop();
    EXPECT_EQ(0, Mix_Playing(-1)) << "no orphan channel";

    // Halted by someone else and its channel taken by another sound: the next Play starts anew.
    ASSERT_EQ(first, loop.Play());
    // The halt goes straight to SDL_mixer, so the loop still remembers this channel. The number
    // alone no longer tells whose sound plays there; the chunk on the channel does.
    Mix_HaltChannel(first);
    Mix_Chunk* other = Mix_LoadWAV("tone.wav");
    ASSERT_NE(nullptr, other);
    ASSERT_EQ(first, Mix_PlayChannel(first, other, -1));
    const int second = loop.Play();
    EXPECT_NE(-1, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(2, Mix_Playing(-1));
    loop.Stop();
    EXPECT_EQ(0, Mix_Playing(second));
    // Stop must leave the first channel alone although the loop once played there.
    EXPECT_EQ(1, Mix_Playing(first)) << "the other sound plays on";
    Mix_HaltChannel(-1);
    Mix_FreeChunk(other);
}

TEST_F(DrumRollTest, OnceTheAudioTaskClosedTheDeviceTheLoopNeitherPlaysNorHaltsUntilItOpensAgain)
{
    CLoopingSound loop("data/sfx/drumroll_loop_02.wav");
    ASSERT_NE(-1, loop.Play());
    task.Stop();
    // SDL_mixer's channel calls would crash now.
    EXPECT_FALSE(loop.IsPlaying());
    loop.Stop();
    EXPECT_EQ(-1, loop.Play());
    loop.Stop();
    // The text still holds just the first start, so neither the two stops nor the play in between
    // reached the mixer while the device was closed.
    EXPECT_EQ("PlayChannelTimed(-1,-1,-1)|", mixer.Text());
    ASSERT_TRUE(task.Start());
    // The same object recovers by itself once a device is open again.
    const int channel = loop.Play();
    ASSERT_NE(-1, channel);
    EXPECT_EQ(1, Mix_Playing(channel));
    loop.Stop();
    EXPECT_EQ(0, Mix_Playing(-1));
}

TEST_F(DrumRollTest, AChunkIsFreedAfterTheDeviceClosed)
{
    CLoopingSound loop("data/sfx/drumroll_loop_02.wav");
    EXPECT_NE(-1, loop.Play());
    // Makes sure that there is a chunk left to free when the object goes out of scope, after the
    // device has closed.
    EXPECT_TRUE(loop.IsLoaded());
    task.Stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Closed: no new chunk loads, and the loaded one is freed by the destructor.
    CLoopingSound late("data/sfx/drumroll_loop_02.wav");
    EXPECT_EQ(-1, late.Play());
}

TEST_F(DrumRollTest, ADeviceOfAnotherRateFormatOrChannelCountLoadsTheLoopAgainAndTheSameDeviceKeepsIt)
{
    mixer.passOn = false;
    mixer.playResult = 2;
    const std::string file = "data/sfx/drumroll_loop_02.wav";
    CLoopingSound loop(file);
    // Neighbouring specs differ in one property each: first the rate, then the format, then the
    // channel count. A comparison that skipped one of them would keep the old chunk in that step.
    const MixerSpec opened = {22050, AUDIO_S16LSB, 2};
    const MixerSpec faster = {44100, AUDIO_S16LSB, 2};
    const MixerSpec eightBit = {44100, AUDIO_U8, 2};
    const MixerSpec mono = {44100, AUDIO_U8, 1};
    // Each play finds the file rewritten to another length: the chunk's length tells which it loaded.
    struct Step
    {
        const char* what;
        MixerSpec device;
        int fileMs;
        // Equals fileMs when the file was loaded again and an earlier length when the old chunk
        // was kept. The last step expects 600 and not 1500, since the chunk for the first device
        // is not kept while others are in use.
        int chunkMs;
    } steps[] = {
        {"first play", opened, 1500, 1500},      {"the same device", opened, 100, 1500},
        {"another rate", faster, 200, 200},      {"the same again", faster, 300, 200},
        {"another format", eightBit, 400, 400},  {"another channel count", mono, 500, 500},
        {"back to the first", opened, 600, 600},
    };
    for (const Step& s : steps)
    {
        WriteFile(file, ToneWav(s.fileMs));
        mixer.device = s.device;
        ASSERT_EQ(2, loop.Play()) << s.what;
        const Mix_Chunk* chunk = mixer.GetChunk(2);
        ASSERT_NE(nullptr, chunk) << s.what;
        // The real device converts every load to 22050 Hz, 16-bit stereo: 4 bytes a frame.
        const long long ms = static_cast<long long>(chunk->alen) / 4 * 1000 / 22050;
        EXPECT_EQ(s.chunkMs, ms) << s.what << ": expected the loop of " << s.chunkMs << " ms, got " << ms;
        // A Play while the loop still runs would just return its channel, so each step has to
        // begin with a stopped loop.
        loop.Stop();
    }
    EXPECT_EQ("", Lines(2) + Lines(3));
}

TEST_F(DrumRollTest, AfterTheAudioTaskStartsAgainWithOtherParametersTheLoopIsConvertedForTheNewDevice)
{
    // The file: 22050 Hz mono, 16 bits, 33075 frames.
    const unsigned frames = 33075;
    struct Case
    {
        int frequency;
        const char* format;
        int channels;
        // Frames times bytes per sample times channels; at 44100 Hz the number of frames doubles
        // as well. The first case gives 2 * 33075 * 2 * 2 = 264600 bytes.
        unsigned bytes; // the chunk's length on that device
    } cases[] = {
        {44100, "S16LSB", 2, 2 * frames * 2 * 2},
        {22050, "U8", 2, frames * 1 * 2},
        {22050, "S16LSB", 1, frames * 2 * 1},
        {22050, "S16LSB", 2, frames * 2 * 2},
    };
    CLoopingSound loop("data/sfx/drumroll_loop_02.wav");
    // Loads a chunk for the first device, so that even the first case has an outdated one to
    // replace.
    ASSERT_NE(-1, loop.Play());
    for (const Case& c : cases)
    {
        loop.Stop();
        task.Stop();
        CParameterList args;
        args.AddNumber(c.frequency);
        args.AddString(c.format);
        args.AddNumber(c.channels);
        // The parameters must be set while the task is stopped, since Start opens the device with
        // them.
        task.ParseStartupParameters(&args);
        ASSERT_TRUE(task.Start()) << log.Text();
        const int channel = loop.Play();
        ASSERT_NE(-1, channel) << c.format;
        const Mix_Chunk* chunk = Mix_GetChunk(channel);
        ASSERT_NE(nullptr, chunk) << c.format;
        EXPECT_EQ(c.bytes, chunk->alen) << c.frequency << " Hz " << c.format << " " << c.channels
                                        << " channels: expected " << c.bytes << " bytes, got " << chunk->alen;
        EXPECT_EQ(1, Mix_Playing(channel)) << c.format;
    }
    loop.Stop();
}

TEST_F(DrumRollTest, IsPlayingFollowsWhatTheMixerSaysItsChannelPlays)
{
    mixer.passOn = false;
    mixer.playResult = 4;
    CLoopingSound loop("data/sfx/drumroll_loop_02.wav");
    // Only its address matters: it stands for a foreign sound and is never played.
    Mix_Chunk other = {};
    Mix_Chunk* chunk = nullptr;
    // The steps build on each other: the second one stores the loop's own chunk, which the fifth
    // puts back on the channel.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool playing;
    } steps[] = {
        {"not played yet", [] {}, false},
        {"played",
         [&]
         {
             loop.Play();
             chunk = mixer.GetChunk(4);
         },
         true},
        {"halted by someone else", [&] { mixer.channels.erase(4); }, false},
        {"another chunk on its channel", [&] { mixer.channels[4] = &other; }, false},
        {"its own chunk there again", [&] { mixer.channels[4] = chunk; }, true},
        {"stopped", [&] { loop.Stop(); }, false},
    };
    for (const Step& s : steps)
    {
        s.act();
        const bool playing = loop.IsPlaying();
        EXPECT_EQ(s.playing, playing) << s.what << ": expected " << (s.playing ? "playing" : "not playing")
                                      << ", got " << (playing ? "playing" : "not playing");
    }
    // One start and one halt in all, so asking IsPlaying neither starts nor halts anything.
    EXPECT_EQ("PlayChannelTimed(-1,-1,-1)|HaltChannel(4)|", mixer.Text());
}

// The game's own loop file, from the repository's data folder.
class DrumRollDataTest : public StartedAudioTask
{
protected:
    void SetUp() override
    {
        StartedAudioTask::SetUp();
        // The link lets the game's relative path reach the real file from inside the scratch
        // folder.
        ASSERT_EQ(0, symlink(TARN_SOURCE_DIR "/data", "data"));
    }
};

TEST_F(DrumRollDataTest, TheDataLoopLoadsAndLoopsWithoutAComplaint)
{
    CLoopingSound loop(kDrumRollLoopFile);
    const int channel = loop.Play();
    ASSERT_NE(-1, channel) << log.Text();
    EXPECT_TRUE(loop.IsLoaded());
    EXPECT_EQ("PlayChannelTimed(-1,-1,-1)|", mixer.Text());
    EXPECT_EQ(1, Mix_Playing(channel));
    loop.Stop();
    EXPECT_EQ(0, Mix_Playing(channel));
    EXPECT_EQ("", Lines(2) + Lines(3)) << "no warning or error";
}

} // namespace
} // namespace test
} // namespace tarn
