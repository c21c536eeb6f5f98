// The audio task: sample format names, start-up parameters, a failed start and the audio commands.
#include "tarn/tasks/task_sdl/audioformat.h"
#include "tests/tasks/task_sdl/audiotestsupport.h"

#include "tarn/utils/console/cparameterlist.h"

using namespace tarn;
using namespace tarn::test;

// Each row is checked as a question (is this a name) and as a conversion. Strings that are no
// name, among them the empty one and one with a trailing space, convert to 0.
TEST(AudioFormat, NamesAndCodesMatchInBothDirections)
{
    struct Case
    {
        const char* name;
        // Whether the name is put in upper case before it is compared: "s16msb" is a name with
        // true and none with false.
        bool uppercase;
        bool isName;
        // SDL's format code: the low byte is the sample size in bits, 0x8000 marks signed samples
        // and 0x1000 big-endian ones. S16MSB is thus 0x8000 + 0x1000 + 0x10 = 0x9010.
        std::uint16_t code;
    } cases[] = {
        {"U8", false, true, 0x0008},     {"S8", false, true, 0x8008},
        {"U16LSB", false, true, 0x0010}, {"S16LSB", false, true, 0x8010},
        {"U16MSB", false, true, 0x1010}, {"S16MSB", false, true, 0x9010},
        {"s16msb", true, true, 0x9010},  {"s16msb", false, false, 0},
        {"S24", true, false, 0},         {"", true, false, 0},
        {"S16LSB ", true, false, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.isName, IsAudioFormatName(c.name, c.uppercase)) << c.name;
        EXPECT_EQ(c.code, AudioFormatFromName(c.name, c.uppercase)) << c.name;
        // The way back gives the upper-case spelling, so the row that was accepted in lower case
        // cannot be compared with it.
        if (c.isName && !c.uppercase)
        {
            EXPECT_EQ(c.name, AudioFormatToName(c.code));
        }
    }
    // A code outside the six known ones has no name. The result is then the empty string, also for
    // the 0 that stands for a failed conversion.
    EXPECT_EQ("", AudioFormatToName(0x8020));
    EXPECT_EQ("", AudioFormatToName(0));
}

namespace
{

// A start-up argument: a number, or a string when text is set.
struct Arg
{
    double number;
    // Decides the kind of the argument: when it is not null the number is ignored.
    const char* text;
};

Arg Num(double n)
{
    return Arg{n, nullptr};
}

Arg Str(const char* s)
{
    return Arg{0, s};
}

// These texts speak of a wrong type but are also expected for a value of the right type that is
// refused, such as a rate of 3999 or the format "S24".
const char* const Warn1 = "Audio 1st start-up parameter (frequency) is of wrong type, should be a number";
const char* const Warn2 = "Audio 2nd start-up parameter (format) is of wrong type, should be a string";
const char* const Warn3 =
    "Audio 3rd start-up parameter (num_of_channels) is of wrong type, should be a number "
    "(1 = mono, 2 = stereo)";
const char* const Warn4 = "Audio 4th start-up parameter (chunk_size) is of wrong type, should be a number";
const char* const Warn5 =
    "Audio 5th start-up parameter (number_of_audio_channels) is of wrong type, should be a number";

} // namespace

// Each parameter is judged by itself: a refused one keeps its default and warns, while those after
// it still count. With "22050" as text and then "S8", the rate stays at the default and the format
// becomes 0x8008.
TEST(AudioTask, StartupParametersOverrideTheDefaultsOrWarnAndKeepThem)
{
    struct Case
    {
        const char* what;
        // The order gives the meaning: frequency, format, output channels, chunk size, mixing
        // channels. A shorter list leaves the rest at their defaults, and a sixth argument or
        // later has no effect.
        std::vector<Arg> args;
        // Rates from 4000 to 192000 are taken, both ends included, and fractions are cut off:
        // 44100.9 becomes 44100. 3999 and 1e12 fall outside and leave 22050.
        int frequency;
        std::uint16_t format;
        int channels;
        int chunk;
        // From 0 to 1024, both ends included; -1 and 1e9 leave the default of 8. The fraction is
        // dropped here too, so 3.9 gives 3.
        int mixing;
        std::string warnings;
    } cases[] = {
        {"none", {}, 22050, 0x8010, 2, 1024, 8, ""},
        {"all five", {Num(44100), Str("U8"), Num(1), Num(512), Num(16)}, 44100, 0x0008, 1, 512, 16, ""},
        {"truncated",
         {Num(44100.9), Str("s16msb"), Num(2.7), Num(2048.5), Num(3.9)},
         44100,
         0x9010,
         2,
         2048,
         3,
         ""},
        {"frequency as text", {Str("22050"), Str("S8")}, 22050, 0x8008, 2, 1024, 8, std::string(Warn1) + "|"},
        {"unknown format",
         {Num(11025), Str("S24"), Num(1)},
         11025,
         0x8010,
         1,
         1024,
         8,
         std::string(Warn2) + "|"},
        {"format as number", {Num(11025), Num(16)}, 11025, 0x8010, 2, 1024, 8, std::string(Warn2) + "|"},
        {"each wrong, in order",
         {Str("a"), Num(1), Str("b"), Str("c"), Str("d")},
         22050,
         0x8010,
         2,
         1024,
         8,
         std::string(Warn1) + "|" + Warn2 + "|" + Warn3 + "|" + Warn4 + "|" + Warn5 + "|"},
        {"beyond the fifth ignored",
         {Num(8000), Str("U8"), Num(1), Num(256), Num(4), Str("x"), Num(9)},
         8000,
         0x0008,
         1,
         256,
         4,
         ""},
        {"rates at the limits", {Num(4000)}, 4000, 0x8010, 2, 1024, 8, ""},
        {"highest rate", {Num(192000)}, 192000, 0x8010, 2, 1024, 8, ""},
        {"rate of 1", {Num(1)}, 22050, 0x8010, 2, 1024, 8, std::string(Warn1) + "|"},
        {"rate below", {Num(3999)}, 22050, 0x8010, 2, 1024, 8, std::string(Warn1) + "|"},
        {"huge rate", {Num(1e12)}, 22050, 0x8010, 2, 1024, 8, std::string(Warn1) + "|"},
        {"mixing channels at the limits",
         {Num(22050), Str("S16LSB"), Num(2), Num(1024), Num(0)},
         22050,
         0x8010,
         2,
         1024,
         0,
         ""},
        {"most mixing channels",
         {Num(22050), Str("S16LSB"), Num(2), Num(1024), Num(1024)},
         22050,
         0x8010,
         2,
         1024,
         1024,
         ""},
        {"a billion mixing channels",
         {Num(22050), Str("S16LSB"), Num(2), Num(1024), Num(1e9)},
         22050,
         0x8010,
         2,
         1024,
         8,
         std::string(Warn5) + "|"},
        {"negative mixing channels",
         {Num(22050), Str("S16LSB"), Num(2), Num(1024), Num(-1)},
         22050,
         0x8010,
         2,
         1024,
         8,
         std::string(Warn5) + "|"},
    };
    for (const Case& c : cases)
    {
        // The recorder and the task are new for each case, so the values start from the defaults
        // and not from what the case before set.
        CLogRecorder log;
        CTaskAudioSDLMixer task;
        task.SetName("Audio");
        CParameterList args;
        for (const Arg& a : c.args)
        {
            if (a.text)
                args.AddString(a.text);
            else
                args.AddNumber(a.number);
        }
        // The parameters are only parsed and the task is not started, so the values are compared
        // without opening a device at, say, 192000 Hz.
        task.ParseStartupParameters(&args);
        EXPECT_EQ(c.frequency, task.GetFrequency()) << c.what;
        EXPECT_EQ(c.format, task.GetFormat()) << c.what;
        EXPECT_EQ(c.channels, task.GetChannels()) << c.what;
        EXPECT_EQ(c.chunk, task.GetChunkSize()) << c.what;
        EXPECT_EQ(c.mixing, task.GetMixingChannels()) << c.what;
        EXPECT_EQ(c.warnings, log.Text()) << c.what;
        for (int level : log.levels)
            EXPECT_EQ(2, level) << c.what;
    }
}

TEST(AudioTask, AFailedOpenLeavesAWaitingTaskWhoseLinesAreHarmless)
{
    ScratchDir dir;
    WriteFile("tone.wav", ToneWav(100));
    CLogRecorder log;
    CTaskAudioSDLMixer task;
    task.SetName("Audio");
    CParameterList args;
    args.AddNumber(22050);
    args.AddString("S16LSB");
    args.AddNumber(3); // SDL refuses three output channels
    // Three channels pass the parsing without a warning, as the "channels: 3" in the lines below
    // shows. The failure comes later, when the device is opened.
    EXPECT_FALSE(task.StartWithArgs(&args));

    // Guards the reads by index up to 6 that follow; with fewer lines they would run past the end.
    ASSERT_GE(log.lines.size(), 7u) << log.Text();
    // The version is put together from the SDL_mixer headers this test is built with, so the text
    // follows the library in use. The line after these three, at index 3, is not compared.
    const std::vector<std::string> head = {
        "Initializing audio [OK]",
        "Initializing mixer API",
        "Compiled with SDL_mixer version: " + std::to_string(SDL_MIXER_MAJOR_VERSION) + "." +
            std::to_string(SDL_MIXER_MINOR_VERSION) + "." + std::to_string(SDL_MIXER_PATCHLEVEL),
    };
    for (size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(head[i], log.lines[i]);
    EXPECT_EQ("Opening audio device with frequency: 22050Hz, format: S16LSB, channels: 3, chunksize: "
              "1024\t[failed]",
              log.lines[4]);
    EXPECT_EQ("Mix_OpenAudio failed with parameters frequency: 22050Hz, format: S16LSB, channels: 3, "
              "chunksize: 1024",
              log.lines[5]);
    // Only the beginning is compared, because the description itself comes from the library.
    EXPECT_EQ(0u, log.lines[6].find("Error description: ")) << log.lines[6];
    EXPECT_EQ(3, log.levels[5]);
    EXPECT_EQ(3, log.levels[6]);
    EXPECT_EQ(7u, log.lines.size()) << log.Text();

    // With both players null, each command and call below has to find that out for itself before
    // it uses one.
    EXPECT_EQ(nullptr, task.GetMusicPlayer());
    EXPECT_EQ(nullptr, task.GetEffectPlayer());
    log.lines.clear();
    // On a started task the bare "PlayEffect" would log a warning. Here all four lines, the
    // unknown command included, are accepted and, as the empty log further down shows, pass in
    // silence.
    for (const char* line : {"PlayEffect(\"tone.wav\")", "PlayMusic(\"tone.wav\")", "PlayEffect", "nonsense"})
        EXPECT_TRUE(task.ExecuteCommand(line)) << line;
    task.Update();
    task.OnPause();
    task.OnResume();
    task.StopMusicFadeOut(10);
    task.SetMusicVolume(0.5f);
    // No player means no owner for sound data, so neither the effect line nor the music line may
    // have loaded anything.
    EXPECT_TRUE(CSDLMixerEffectData::IsListNull());
    EXPECT_TRUE(CSDLMixerMusicData::IsListNull());
    EXPECT_EQ("", log.Text());
    task.Stop();
}

// Each case runs on a freshly started task: its set-up lines first, then the line under test, whose
// warning lines and mixer calls are compared.
TEST_F(StartedAudioTask, CommandsWarnOnWrongArgumentsAndDriveThePlayers)
{
    struct Case
    {
        // Run before the log and the calls are cleared, so they only prepare the state, such as
        // music for StopMusic to halt.
        std::vector<const char*> setup;
        const char* line;
        // A bare name and a name with empty brackets differ: "PlayMusic" lacks a parameter, while
        // "PlayMusic()" counts as having one of the wrong type. That is also why "StopMusic()" is
        // told that it needs none.
        std::string warnings;
        // A warning does not always prevent the action. PlayMusicFadeIn without a usable time
        // still plays, over 1000 ms, and StopMusic(1) still halts. Times lose their fraction:
        // 250.7 becomes 250.
        std::string calls;
    } cases[] = {
        {{}, "PlayMusic", "PlayMusic -command requires atleast one parameter|", ""},
        {{}, "PlayMusic()", "PlayMusic -command the 1st parameter is of wrong type, should be string|", ""},
        {{},
         "PlayMusic(5, \"tone.wav\")",
         "PlayMusic -command the 1st parameter is of wrong type, should be string|",
         ""},
        {{}, "playmusic(\"tone.wav\", 5)", "", "FadeInMusicPos(0,3000,0)|"},
        {{}, "PlayMusicFadeIn", "PlayMusicFadeIn -command requires atleast one parameter|", ""},
        {{},
         "PlayMusicFadeIn(500)",
         "PlayMusicFadeIn -command the 1st parameter is of wrong type, should be string|",
         ""},
        {{},
         "PlayMusicFadeIn(\"tone.wav\")",
         "PlayMusicFadeIn -command the 2nd parameter is of wrong type, should be a number|",
         "FadeInMusicPos(0,1000,0)|"},
        {{},
         "PlayMusicFadeIn(\"tone.wav\", \"x\")",
         "PlayMusicFadeIn -command the 2nd parameter is of wrong type, should be a number|",
         "FadeInMusicPos(0,1000,0)|"},
        {{"PlayMusic(\"tone.wav\")"}, "PlayMusicFadeIn(\"tone.wav\", 250.7)", "", "FadeInMusicPos(0,250,0)|"},
        {{"PlayMusic(\"tone.wav\")"}, "StopMusic", "", "HaltMusic|"},
        {{"PlayMusic(\"tone.wav\")"},
         "StopMusic(1)",
         "StopMusic -command, no parameters needed|",
         "HaltMusic|"},
        {{}, "StopMusic()", "StopMusic -command, no parameters needed|", ""},
        {{}, "StopMusicFadeOut", "StopMusicFadeOut -command requires atleast one parameter|", ""},
        {{},
         "StopMusicFadeOut()",
         "StopMusicFadeOut -command the 1st parameter is of wrong type, should be number|",
         ""},
        {{"PlayMusic(\"tone.wav\")"},
         "StopMusicFadeOut(\"500\")",
         "StopMusicFadeOut -command the 1st parameter is of wrong type, should be number|",
         ""},
        {{"PlayMusic(\"tone.wav\")"}, "StopMusicFadeOut(50.9)", "", "FadeOutMusic(50)|"},
        {{}, "PlayEffect", "PlayEffect -command requires atleast one parameter|", ""},
        {{},
         "PlayEffect(1)",
         "PlayEffect -command the 1st parameter is of wrong type, should be string|",
         ""},
        {{}, "PLAYEFFECT( \"tone.wav\" );", "", "PlayChannelTimed(-1,0,-1)|"},
        {{}, "PreloadEffect", "PreloadEffect -command requires atleast one parameter|", ""},
        {{},
         "PreloadEffect()",
         "PreloadEffect -command the 1st parameter is of wrong type, should be string|",
         ""},
        {{}, "PreloadEffect(\"tone.wav\")", "", ""},
    };
    for (const Case& c : cases)
    {
        // The restart gives each case a player whose first music fades in over 3000 ms and which
        // has nothing loaded. Without it the expected calls would depend on the cases before.
        task.Stop();
        ASSERT_TRUE(task.Start());
        for (const char* line : c.setup)
            task.ExecuteCommand(line);
        Clear();
        // The answer is true for wrong arguments as well, so the warnings and the calls are what
        // tells the cases apart.
        EXPECT_TRUE(task.ExecuteCommand(c.line));
        EXPECT_EQ(c.warnings, Lines(2)) << c.line;
        EXPECT_EQ(c.calls, mixer.Text()) << c.line;
    }
    // The preloaded effect of the last case is kept.
    ASSERT_EQ(1, CSDLMixerEffectData::Count());
    EXPECT_TRUE(CSDLMixerEffectData::Find("tone.wav", task.GetEffectPlayer())->IsKept());
}

TEST_F(StartedAudioTask, StoppingASecondAudioTaskLeavesTheFirstPlayingWithItsOwnSounds)
{
    struct Case
    {
        const char* what;
        // The mixer has a single music channel, so the task that plays last takes it over. The two
        // cases cover stopping the second task when that music is not its own and when it is.
        bool secondPlaysMusicLast;
    } cases[] = {{"the first task's music on the channel", false}, {"the second task's music on it", true}};
    for (const Case& c : cases)
    {
        CTaskAudioSDLMixer second;
        second.SetName("A2");
        ASSERT_TRUE(second.Start()) << c.what;
        task.PlayMusic("tone.wav");
        task.PlayEffect("tone.wav");
        second.PlayEffect("tone.wav");
        second.PlayEffect("short.wav");
        if (c.secondPlaysMusicLast)
            second.PlayMusic("short.wav");
        // The first task has tone.wav, the second tone.wav and short.wav. The shared file name
        // does not make them share an entry, since the owner is part of the look-up.
        EXPECT_EQ(3, CSDLMixerEffectData::Count()) << c.what << ": each task loads its own";

        second.Stop();
        EXPECT_EQ(1, CSDLMixerEffectData::Count()) << c.what;
        EXPECT_EQ(1, CSDLMixerMusicData::Count()) << c.what;
        // Searching with the first task's player as owner proves that the one music left is that
        // task's, and not merely one with the same name.
        EXPECT_EQ(Music()->GetCurrent(), CSDLMixerMusicData::Find("tone.wav", Music())) << c.what;
        EXPECT_EQ(1, Mix_Playing(-1)) << c.what << ": the first task's effect sounds on";
        // Mix_QuerySpec answers how many times the device is open, so 1 means that the first
        // task's opening is left. It falls to 0 below, once that task stops as well.
        EXPECT_EQ(1, Mix_QuerySpec(nullptr, nullptr, nullptr)) << c.what << ": the device stays open";
        // The next pass plays the first task's music again if the second one's was halted.
        task.Update();
        EXPECT_EQ(1, Mix_PlayingMusic()) << c.what;
        EXPECT_EQ("tone.wav", Music()->GetCurrent()->GetFileName()) << c.what;
        // The second task's short.wav is gone, so the first loads its own. Its tone.wav effect
        // lasts 2 s and is still sounding, which makes two channels.
        task.PlayEffect("short.wav");
        EXPECT_EQ(2, Mix_Playing(-1)) << c.what;
        task.Stop();
        EXPECT_EQ(0, Mix_QuerySpec(nullptr, nullptr, nullptr)) << c.what;
        // The next case, and the TearDown after the last one, expect a started task.
        ASSERT_TRUE(task.Start()) << c.what;
    }
}
