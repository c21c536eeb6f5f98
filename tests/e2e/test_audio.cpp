// The audio task in the real program: its log on the dummy driver, a driver that does not exist, and
// the samples the disk driver writes.
#include "tests/e2e/programrun.h"
#include "tests/support/files.h"
#include "tests/support/processortime.h"
#include "tests/support/silentflac.h"
#include "tests/support/wavfile.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tarn::test;

namespace
{

// The start-up lines up to the opening of the device, whose result follows the tab.
std::string StartLines()
{
    const SDL_version* linked = Mix_Linked_Version();
    return "( ) Initializing audio [OK]\n"
           "( ) Initializing mixer API\n"
           "( )   Compiled with SDL_mixer version: " +
           VersionText(SDL_MIXER_MAJOR_VERSION, SDL_MIXER_MINOR_VERSION, SDL_MIXER_PATCHLEVEL) +
           "\n"
           "( )   Running with SDL_mixer version: " +
           VersionText(linked->major, linked->minor, linked->patch) + "\n";
}

} // namespace

TEST(ProgramAudio, TheDefaultStartCommandErrorsUncachedFailuresAndFullChannelsAreLoggedLineByLine)
{
    ProgramRun run;
    run.WriteFile("tone.wav", ToneWav(2000));
    std::string script = "taskload(sdl_mixer)\n"
                         "starttask(audio, Audio)\n"
                         "Audio::PlayEffect\n"
                         "Audio::PlayEffect( 7 )\n"
                         "Audio::PlayMusic\n"
                         "Audio::PlayMusic()\n"
                         "Audio::PlayMusicFadeIn\n"
                         "Audio::PlayMusicFadeIn( 7, 7 )\n"
                         "Audio::StopMusic( 1 )\n"
                         "Audio::StopMusicFadeOut\n"
                         "Audio::StopMusicFadeOut( \"x\" )\n"
                         "Audio::PreloadEffect\n"
                         "Audio::PreloadEffect( 7 )\n"
                         "Audio::PlayMusicFadeIn( \"missing.ogg\" )\n"
                         "Audio::PlayEffect( \"missing.wav\" );\n"
                         "Audio::PlayEffect( \"missing.wav\" );\n"
                         "Audio::PlayMusic( \"tone.wav\" )\n";
    for (int i = 0; i < 9; ++i)
        script += "Audio::PlayEffect( \"tone.wav\" );\n";
    script += "quit\n";
    const ProgramResult result = run.Run(script.c_str());
    EXPECT_EQ(0, result.status);

    const std::string missing = "(d) new CSDLMixerEffectData( missing.wav ) \n"
                                "<!> Could not load effect-file  missing.wav\n"
                                "<!> SDL_Mixer says: Couldn't open missing.wav\n"
                                "(d) freed CSDLMixerEffectData\n";
    const std::string expected =
        StartLines() +
        "( )   Opening audio device with frequency: 22050Hz, format: S16LSB, channels: 2, chunksize: "
        "1024\t[OK]\n"
        "( )   Audio device opened 1 times  with parameters frequency: 22050Hz, format: S16LSB, channels: 2\n"
        "( )   Using audiodriver: dummy\n"
        "( )   Number of audio channels allocated 8\n"
        "( ) Mixer API initialized succesfully\n"
        "( ) \n"
        "(!) PlayEffect -command requires atleast one parameter\n"
        "(!) PlayEffect -command the 1st parameter is of wrong type, should be string\n"
        "(!) PlayMusic -command requires atleast one parameter\n"
        "(!) PlayMusic -command the 1st parameter is of wrong type, should be string\n"
        "(!) PlayMusicFadeIn -command requires atleast one parameter\n"
        "(!) PlayMusicFadeIn -command the 1st parameter is of wrong type, should be string\n"
        "(!) StopMusic -command, no parameters needed\n"
        "(!) StopMusicFadeOut -command requires atleast one parameter\n"
        "(!) StopMusicFadeOut -command the 1st parameter is of wrong type, should be number\n"
        "(!) PreloadEffect -command requires atleast one parameter\n"
        "(!) PreloadEffect -command the 1st parameter is of wrong type, should be string\n"
        "(!) PlayMusicFadeIn -command the 2nd parameter is of wrong type, should be a number\n"
        "(d) new CSDLMixerMusicData( missing.ogg ) \n"
        "<!> Could not load music-file  missing.ogg\n"
        "<!> SDL_Mixer says: Couldn't open 'missing.ogg'\n"
        "(d) freed CSDLMixerMusicData\n" +
        missing + missing +
        "(d) new CSDLMixerMusicData( tone.wav ) \n"
        "(d) new CSDLMixerEffectData( tone.wav ) \n"
        "(!) Could not play the effect: tone.wav\n"
        "(!) SDL_Mixer says: No free channels available\n"
        // At quit the task stops: the music player goes first, then the effect player.
        "(d) freed CSDLMixerMusicData\n"
        "(d) freed CSDLMixerEffectData\n";
    EXPECT_EQ(expected, LogBody(result));
}

TEST(ProgramAudio, StartupParametersOfTheWrongTypeWarnAndTheOthersOpenTheDevice)
{
    ProgramRun run;
    const ProgramResult result =
        run.Run("taskload(sdl_mixer)\n"
                "starttask(audio, Audio, 100, \"fast\", s16msb, \"two\", 512.9, 4000)\n"
                "quit\n");
    EXPECT_EQ(0, result.status);
    const std::string expected =
        "(!) Audio 1st start-up parameter (frequency) is of wrong type, should be a number\n"
        "(!) Audio 3rd start-up parameter (num_of_channels) is of wrong type, should be a number (1 = mono, "
        "2 = "
        "stereo)\n"
        "(!) Audio 5th start-up parameter (number_of_audio_channels) is of wrong type, should be a number\n" +
        StartLines() +
        "( )   Opening audio device with frequency: 22050Hz, format: S16MSB, channels: 2, chunksize: "
        "512\t[OK]\n"
        "( )   Audio device opened 1 times  with parameters frequency: 22050Hz, format: S16MSB, channels: 2\n"
        "( )   Using audiodriver: dummy\n"
        "( )   Number of audio channels allocated 8\n"
        "( ) Mixer API initialized succesfully\n"
        "( ) \n";
    EXPECT_EQ(expected, LogBody(result));
}

TEST(ProgramAudio, WithoutADeviceTheStartFailsAndTheWaitingTaskIgnoresItsLines)
{
    setenv("SDL_AUDIODRIVER", "nosuch", 1);
    ProgramRun run;
    run.WriteFile("tone.wav", ToneWav(100));
    const ProgramResult result = run.Run("taskload(sdl_mixer)\n"
                                         "starttask(audio, Audio)\n"
                                         "Audio::PlayEffect( \"tone.wav\" );\n"
                                         "Audio::PlayMusic( \"tone.wav\" )\n"
                                         "Audio::PlayEffect\n"
                                         "pausetask(Audio)\n"
                                         "resumetask(Audio)\n"
                                         "quit\n");
    EXPECT_EQ(0, result.status);
    const std::string expected = StartLines() + "( )   Opening audio device with frequency: 22050Hz, format: "
                                                "S16LSB, channels: 2, chunksize: 1024\t[failed]\n"
                                                "<!>     Mix_OpenAudio failed with parameters frequency: "
                                                "22050Hz, format: S16LSB, channels: 2, chunksize: "
                                                "1024\n";
    const std::string body = LogBody(result);
    ASSERT_EQ(expected, body.substr(0, expected.size())) << body;
    EXPECT_EQ("<!>     Error description: ", body.substr(expected.size(), 27)) << body;
    EXPECT_EQ(7u, BodyLines(result).size()) << body;
}

// The disk driver writes the mix (S16LSB stereo) to a file, a chunk of 4096 bytes every 150 ms or so, each
// a whole stdio block that goes straight to the file. Once four chunks are there the run is ended by
// SIGTERM, which quits it with or without a window.
TEST(ProgramAudio, SoundReallyComesOutOfTheDiskDriverAndSilenceWhenNothingPlays)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "out.raw", 1);
    struct Case
    {
        const char* what;
        const char* start;
        const char* line;
        bool sounds;
    } cases[] = {
        {"effect", "taskload(sdl)\nstarttask(window)\nstarttask(event)\n",
         "Audio::PlayEffect( \"tone.wav\" );\n", true},
        {"music without a window", "", "Audio::PlayMusicFadeIn( \"tone.wav\", 0 );\n", true},
        // A chunk before "fmt ", which SDL_mixer's own readers refuse or free twice.
        {"effect with JUNK first", "", "Audio::PlayEffect( \"junk.wav\" );\n", true},
        {"music with JUNK first", "", "Audio::PlayMusicFadeIn( \"junk.wav\", 0 );\n", true},
        {"OGG Vorbis music", "", "Audio::PlayMusicFadeIn( \"tone.ogg\", 0 );\n", true},
        {"IMA ADPCM effect", "", "Audio::PlayEffect( \"ima_adpcm.wav\" );\n", true},
        {"MS ADPCM effect", "", "Audio::PlayEffect( \"ms_adpcm.wav\" );\n", true},
        {"nothing", "taskload(sdl)\nstarttask(window)\nstarttask(event)\n", "", false},
    };
    const size_t chunks = 4 * 4096;
    for (const Case& c : cases)
    {
        ProgramRun run;
        run.WriteFile("tone.wav", ToneWav(3000));
        run.WriteFile("junk.wav", WithChunkFirst(ToneWav(3000), RiffChunk("JUNK", std::string(28, '\0'))));
        for (const char* name : {"tone.ogg", "ima_adpcm.wav", "ms_adpcm.wav"})
            run.WriteFile(name, ReadFile(std::string(TARN_SOURCE_DIR) + "/tests/fixtures/sound/" + name));
        run.Launch(
            (std::string(c.start) + "taskload(sdl_mixer)\nstarttask(audio, Audio)\n" + c.line).c_str());
        EXPECT_TRUE(run.WaitUntil([&] { return run.Read("out.raw").size() >= chunks; })) << c.what;
        const ProgramResult result = run.Stop();
        const std::string samples = run.Read("out.raw");
        EXPECT_EQ(0, result.status) << c.what;
        EXPECT_NE(std::string::npos, LogBody(result).find("Using audiodriver: disk")) << c.what << "\n"
                                                                                      << LogBody(result);
        EXPECT_EQ(std::string::npos, LogBody(result).find("Could not load")) << c.what << "\n"
                                                                             << LogBody(result);

        ASSERT_GE(samples.size(), 4096u) << c.what << ": the disk driver wrote no chunk";
        int loudest = 0;
        for (size_t i = 0; i + 1 < samples.size(); i += 2)
        {
            const int value = static_cast<std::int16_t>(static_cast<std::uint8_t>(samples[i]) |
                                                        (static_cast<std::uint8_t>(samples[i + 1]) << 8));
            loudest = std::max(loudest, std::abs(value));
        }
        if (c.sounds)
            EXPECT_GT(loudest, 1000) << c.what;
        else
            EXPECT_EQ(0, loudest) << c.what;
    }
}

// SDL_mixer's music reader spins on the audio thread, holding the audio lock, when it plays a 24-bit
// FLAC again, and no signal would end the program. The engine decodes the FLAC itself: the 0.2 s tone
// plays, is played again when it ends, and SIGTERM ends the program.
TEST(ProgramAudio, AFlacSdlMixerCannotDecodePlaysAgainAndAgainUntilSigterm)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "out.raw", 1);
    ProgramRun run;
    run.WriteFile("deep.flac",
                  ReadFile(std::string(TARN_SOURCE_DIR) + "/tests/fixtures/sound/tone_24bit_stereo.flac"));
    run.Launch("taskload(sdl_mixer)\n"
               "starttask(audio, Audio)\n"
               "Audio::PlayMusic( \"deep.flac\" );\n");
    // The samples of two plays of the tone at 22050 Hz stereo, most of them not silent.
    const std::size_t twoPlays = 2 * 4410 * 2 * 9 / 10;
    const auto heard = [&run]
    {
        const std::string out = run.Read("out.raw");
        std::size_t count = 0;
        for (std::size_t i = 0; i + 1 < out.size(); i += 2)
            count += out[i] != 0 || out[i + 1] != 0;
        return count;
    };
    EXPECT_TRUE(run.WaitUntil([&] { return heard() >= twoPlays; })) << heard() << " samples heard";
    const ProgramResult result = run.Stop();
    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    EXPECT_EQ(std::string::npos, body.find("Could not load")) << body;
}

TEST(ProgramAudio, StoppingOneOfTwoAudioTasksLeavesTheOtherPlaying)
{
    ProgramRun run;
    run.WriteFile("tone.wav", ToneWav(2000));
    // The quit comes after one more pass of the first task, which plays on with its own music.
    const ProgramResult result = run.Run("taskload(sdl_mixer)\n"
                                         "starttask(audio, Audio)\n"
                                         "starttask(audio, A2)\n"
                                         "Audio::PlayMusic( \"tone.wav\" )\n"
                                         "A2::PlayEffect( \"tone.wav\" )\n"
                                         "stoptask(A2)\n"
                                         "Audio::PlayEffect( \"tone.wav\" )\n"
                                         "quit\n");
    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    const std::string expected = "( ) CTaskFactory::StopTask() called\n"
                                 "(d) freed CSDLMixerEffectData\n"
                                 "(d) new CSDLMixerEffectData( tone.wav ) \n"
                                 "(d) freed CSDLMixerMusicData\n"
                                 "(d) freed CSDLMixerEffectData\n";
    ASSERT_GE(body.size(), expected.size()) << body;
    EXPECT_EQ(expected, body.substr(body.size() - expected.size())) << body;
    EXPECT_NE(std::string::npos, body.find("Audio device opened 2 times")) << body;
}

TEST(ProgramAudio, PathsThatAreNotFilesAndWavesTheMixerCannotTakeDoNotLoadAndTheProgramGoesOn)
{
    ProgramRun run;
    ASSERT_EQ(0, mkfifo(run.File("pipe.wav").c_str(), 0600));
    mkdir(run.File("folder.wav").c_str(), 0755);
    run.WriteFile("empty.wav", "");
    run.WriteFile("mute.wav", SilentWav(0, 22050, 16, 100));
    // Data past the end plays what is there.
    run.WriteFile("long.wav", SilentWav(1, 22050, 16, 100, 0xFFFFFFF0));
    run.WriteFile("tone.wav", ToneWav(200));
    struct Case
    {
        const char* file;
        const char* reason;
        const char* musicReason; // null: the same
    } cases[] = {
        {"pipe.wav", "Not a regular file: pipe.wav", nullptr},
        {"folder.wav", "Not a regular file: folder.wav", nullptr},
        // No WAVE: SDL_mixer detects nothing and says so.
        {"empty.wav", "Unrecognized sound file type", "Couldn't read from RWops"},
        {"mute.wav", "Not a sound file the decoder reads (Channel count is zero.): mute.wav", nullptr},
    };
    std::string script = "taskload(sdl)\n"
                         "starttask(window, window, 1000, 64, 48, 32)\n"
                         "window::SetIcon( \"pipe.wav\" )\n"
                         "taskload(sdl_mixer)\n"
                         "starttask(audio, Audio)\n";
    std::string expected = "(!)  CApplicationSDL::WindowSetIcon() Could not load file: pipe.wav\n";
    for (const Case& c : cases)
    {
        for (const char* command : {"PlayEffect", "PreloadEffect"})
        {
            script += std::string("Audio::") + command + "( \"" + c.file + "\" );\n";
            expected += std::string("(d) new CSDLMixerEffectData( ") + c.file +
                        " ) \n<!> Could not load effect-file  " + c.file +
                        "\n<!> SDL_Mixer says: " + c.reason + "\n(d) freed CSDLMixerEffectData\n";
        }
        script += std::string("Audio::PlayMusic( \"") + c.file + "\" );\n";
        expected += std::string("(d) new CSDLMixerMusicData( ") + c.file +
                    " ) \n<!> Could not load music-file  " + c.file +
                    "\n<!> SDL_Mixer says: " + (c.musicReason ? c.musicReason : c.reason) +
                    "\n(d) freed CSDLMixerMusicData\n";
    }
    // Good files after them play.
    script += "Audio::PlayEffect( \"long.wav\" );\nAudio::PlayEffect( \"tone.wav\" );\nquit\n";
    expected += "(d) new CSDLMixerEffectData( long.wav ) \n(d) new CSDLMixerEffectData( tone.wav ) \n"
                "(d) freed CSDLMixerEffectData\n(d) freed CSDLMixerEffectData\n";
    const ProgramResult result = run.Run(script.c_str());
    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    const std::string::size_type icon = body.find("(!)  CApplicationSDL::WindowSetIcon()");
    ASSERT_NE(std::string::npos, icon) << body;
    const std::string::size_type device = body.find("( ) \n", body.find("Mixer API initialized succesfully"));
    ASSERT_NE(std::string::npos, device) << body;
    EXPECT_EQ(expected, body.substr(icon, body.find('\n', icon) + 1 - icon) + body.substr(device + 5))
        << body;
}

// A small FLAC of an hour of silence takes seconds to decode (its header declares no length to refuse it
// by): SIGTERM during the decode stops it between blocks, the load is refused with that reason, and the
// program ends.
TEST(ProgramAudio, SigtermDuringTheDecodeOfALongSoundStopsItAndEndsTheProgram)
{
    ProgramRun run;
    run.WriteFile("silence.flac", SilentFlac(60));
    run.Launch("taskload(sdl_mixer)\n"
               "starttask(audio, Audio)\n"
               "Audio::PlayMusic( \"silence.flac\" );\n");
    ASSERT_TRUE(run.WaitForLogLine("new CSDLMixerMusicData( silence.flac )"));
    // The decode is under way once the program has used some processor time on it.
    const double started = run.CpuSeconds();
    EXPECT_TRUE(run.WaitForCpuSeconds(started + 0.3));
    const ProgramResult result = run.Stop();
    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    EXPECT_NE(std::string::npos, body.find("<!> Could not load music-file  silence.flac\n"
                                           "<!> SDL_Mixer says: Decoding stopped by a quit: silence.flac\n"))
        << body;
}

namespace
{

// Ogg's page checksum (CRC-32, 0x04C11DB7, most significant bit first) over the page with its checksum
// field as zeros, by a table.
std::uint32_t OggCrc(const std::string& page)
{
    static const std::vector<std::uint32_t> table = []
    {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i)
    {
        const std::uint32_t byte = i >= 22 && i < 26 ? 0 : static_cast<std::uint8_t>(page[i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// The fixture of a 44.1 kHz stereo OGG stream of headers alone, its pages chained `count` times, each
// time with a serial of its own.
std::string HeaderOnlyChain(int count)
{
    const std::string ogg = ReadFile(std::string(TARN_SOURCE_DIR) + "/tests/fixtures/sound/headers.ogg");
    std::vector<std::string> pages;
    for (std::size_t at = 0; at + 27 <= ogg.size();)
    {
        const std::size_t segments = static_cast<std::uint8_t>(ogg[at + 26]);
        std::size_t length = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
            length += static_cast<std::uint8_t>(ogg[at + 27 + i]);
        pages.push_back(ogg.substr(at, length));
        at += length;
    }
    std::string chain;
    for (int serial = 1; serial <= count; ++serial)
        for (std::string page : pages)
        {
            page.replace(14, 4, LittleEndian(static_cast<std::uint32_t>(serial), 4));
            page.replace(22, 4, LittleEndian(OggCrc(page), 4));
            chain += page;
        }
    return chain;
}

} // namespace

// SIGTERM once a load has begun ends the program within a second of processor time, whatever the load is
// doing: reading a large file, decoding a small FLAC of an hour of silence (its header declares no length
// to refuse it by) or 10,000 chained streams of headers alone, whose decoder walks from stream to stream
// inside one read. A load the signal stops is refused with that reason.
TEST(ProgramAudio, SigtermDuringALoadEndsTheProgramWithinASecond)
{
    // 12 minutes of 44.1 kHz stereo: SDL_mixer streams it as music, the engine decodes it as an effect.
    std::string samples;
    for (int n = 0; n < 44100; ++n)
    {
        const std::string sample = LittleEndian(
            static_cast<std::uint32_t>(std::lround(8000 * std::sin(n * 2 * 3.14159265 / 100))) & 0xFFFF, 2);
        samples += sample + sample;
    }
    const std::string format = SilentWav(2, 44100, 16, 0).substr(20, 16);
    const std::uint32_t data = static_cast<std::uint32_t>(720 * samples.size());
    std::string large = "RIFF" + LittleEndian(4 + 24 + 8 + data, 4) + "WAVEfmt " + LittleEndian(16, 4) +
                        format + "data" + LittleEndian(data, 4);
    large.reserve(large.size() + data);
    for (int second = 0; second < 720; ++second)
        large += samples;
    struct Case
    {
        const char* what;
        const char* file;
        const char* command;
        double underWay; // processor time after the load's first line before the signal
        bool stopped;    // the load is refused as stopped
    } cases[] = {
        {"a large WAV as music", "large.wav", "PlayMusic", 0, false},
        {"a large WAV as an effect", "large.wav", "PlayEffect", 0.3, false},
        {"an hour of FLAC silence as music", "silence.flac", "PlayMusic", 0.3, true},
        {"10,000 streams of headers as music", "headers.ogg", "PlayMusic", 1.5, true},
        {"10,000 streams of headers as an effect", "headers.ogg", "PlayEffect", 1.5, true},
    };
    const std::string headers = HeaderOnlyChain(10000);
    const std::string silence = SilentFlac(60);
    for (const Case& c : cases)
    {
        ProgramRun run;
        run.WriteFile(c.file, std::string(c.file) == "large.wav"     ? large
                              : std::string(c.file) == "headers.ogg" ? headers
                                                                     : silence);
        const double before = WaitedChildrenSeconds();
        const std::string kind = std::string(c.command) == "PlayMusic" ? "Music" : "Effect";
        run.Launch(("taskload(sdl_mixer)\nstarttask(audio, Audio)\nAudio::" + std::string(c.command) +
                    "( \"" + c.file + "\" );\n")
                       .c_str());
        ASSERT_TRUE(run.WaitForLogLine("new CSDLMixer" + kind + "Data( " + c.file + " )")) << c.what;
        EXPECT_TRUE(run.WaitForCpuSeconds(run.CpuSeconds() + c.underWay)) << c.what;
        const double signalled = run.CpuSeconds();
        const ProgramResult result = run.Stop();
        const double after = WaitedChildrenSeconds() - before - signalled;
        EXPECT_EQ(0, result.status) << c.what;
        EXPECT_LT(after, 1.0 * kSanitizerSlowdown)
            << c.what << ": expected the end within a second of the signal, got " << after
            << " s of processor time";
        const std::string body = LogBody(result);
        const std::string lowered = kind == "Music" ? "music" : "effect";
        if (c.stopped)
        {
            EXPECT_NE(std::string::npos,
                      body.find("<!> Could not load " + lowered + "-file  " + c.file +
                                "\n<!> SDL_Mixer says: Decoding stopped by a quit: " + c.file + "\n"))
                << c.what << "\n"
                << body;
        }
        std::printf("%s: ended %.3f s of processor time after the signal\n", c.what, after);
    }
}

// A quit the program has already taken (a script's, a signal's or a closed window's) stops a load that
// begins after it at once.
TEST(ProgramAudio, ALoadAfterAQuitStopsAtOnce)
{
    ProgramRun run;
    run.WriteFile("silence.flac", SilentFlac(60));
    const double before = WaitedChildrenSeconds();
    const ProgramResult result = run.Run("taskload(sdl_mixer)\n"
                                         "starttask(audio, Audio)\n"
                                         "quit\n"
                                         "Audio::PlayMusic( \"silence.flac\" );\n");
    const double spent = WaitedChildrenSeconds() - before;
    EXPECT_EQ(0, result.status);
    const std::string body = LogBody(result);
    EXPECT_NE(std::string::npos, body.find("<!> Could not load music-file  silence.flac\n"
                                           "<!> SDL_Mixer says: Decoding stopped by a quit: silence.flac\n"))
        << body;
    // The whole run takes about 0.3 s here, the hour's decode alone many seconds: the bound leaves room
    // for a crowded machine, which counts stalls as processor time too.
    EXPECT_LT(spent, 3.0 * kSanitizerSlowdown)
        << "expected the run within three seconds of processor time, got " << spent << " s";
}
