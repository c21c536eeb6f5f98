// The check a WAVE passes before SDL_mixer streams it as music, a PCM format it can convert for the
// device, and the normalised copy it is given: "fmt " first, then the data, nothing else and no pad
// bytes; and effects, ADPCM among them, which the engine decodes (tried in child processes under
// valgrind beside SDL_mixer's own loader).
#include "tarn/sound/check/wavecheck.h"
#include "tarn/sound/soundfile.h"
#include "tarn/utils/file/filebytes.h"
#include "tests/support/libraryprobe.h"
#include "tests/support/sdloutcome.h"
#include "tests/support/wait.h"
#include "tests/support/wavfile.h"
#include "tests/tasks/task_sdl/audiotestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Printable: letters and digits as they are, other bytes as \xNN.
std::string Shown(const std::string& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (char c : bytes)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == ' ')
            out += c;
        else
            out += std::string("\\x") + kDigits[u >> 4] + kDigits[u & 15];
    }
    return out;
}

bool IsPlayable(const std::string& bytes, int deviceRate)
{
    std::string wave;
    return NormalizeWave(bytes, deviceRate, wave);
}

// SDL_mixer's own load of the bytes, or null.
Mix_Chunk* LoadChunk(const std::string& bytes)
{
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

std::string Samples(const Mix_Chunk* chunk)
{
    return std::string(reinterpret_cast<const char*>(chunk->abuf), chunk->alen);
}

// SDL_mixer's effect loader on the audio task's device (22050 Hz, S16LSB, stereo), as a probe runs it on
// each file: "loads" and the samples, or "fails " and SDL's error.
void OpenTheDevice()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) < 0 || Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) < 0)
        _exit(2);
}

std::string LoadEffect(const std::string& bytes)
{
    const Mix_Chunk* chunk = LoadChunk(bytes);
    return chunk ? "loads\n" + Samples(chunk) : std::string("fails ") + SDL_GetError();
}

const bool s_probe = RegisterProbe({"effect", OpenTheDevice, LoadEffect});

// The engine's effect load of the bytes (as a file of the child's own): "loads" and the samples of the
// WAVE it hands SDL_mixer, or "fails " and the reason.
std::string DecodeEffect(const std::string& bytes)
{
    const std::string file = "/tmp/tarn-effect-" + std::to_string(getpid()) + ".wav";
    WriteFile(file, bytes);
    std::string sound;
    const bool loads = ReadSoundFile(file, "Couldn't open %s", SoundLoader::Effect, sound);
    std::remove(file.c_str());
    return loads ? "loads\n" + sound.substr(44) : std::string("fails ") + SDL_GetError();
}

const bool s_decodeProbe = RegisterProbe({"decoded effect", OpenTheDevice, DecodeEffect});

// The audio task's device (22050 Hz, S16LSB, stereo) open, for SDL_mixer's own loads.
class WaveCheckOnTheDevice : public StartedAudioTask
{
};

} // namespace

TEST(WaveCheck, OnlyPcmWavesOfOneToEightChannelsEightOrSixteenBitsAndANearRatePass)
{
    const std::string good = SilentWav(2, 22050, 16, 100);
    std::string shortFormat = good;
    shortFormat[16] = 14; // the "fmt " chunk's size
    std::string riffTooLong = good;
    riffTooLong[7] = 0x10;
    const std::string withJunk = WithChunkFirst(good, RiffChunk("JUNK", "abcd"));
    std::string secondFormat = good.substr(0, 36) + good.substr(12, 24) + good.substr(36);
    secondFormat[36 + 10] = 0; // the second format has 0 channels
    secondFormat[4] = static_cast<char>(secondFormat[4] + 24);
    struct Case
    {
        const char* what;
        std::string bytes;
        int deviceRate;
        bool playable;
    } cases[] = {
        {"16-bit stereo", good, 22050, true},
        {"8-bit mono at 44100 Hz", SilentWav(1, 44100, 8, 10), 22050, true},
        {"8 channels", SilentWav(8, 22050, 16, 10), 22050, true},
        {"no device rate", SilentWav(1, 1, 16, 10), 0, true},
        {"a chunk before the format", withJunk, 22050, true},
        {"an empty data chunk", SilentWav(2, 22050, 16, 0), 22050, true},
        {"0 channels", SilentWav(0, 22050, 16, 10), 22050, false},
        {"9 channels", SilentWav(9, 22050, 16, 10), 22050, false},
        {"rate 0", SilentWav(1, 0, 16, 10), 22050, false},
        {"rate 1", SilentWav(1, 1, 16, 10), 22050, false},
        {"16 times the device rate", SilentWav(1, 22050 * 16, 16, 10), 22050, false},
        {"24 bits", SilentWav(1, 22050, 24, 10), 22050, false},
        {"ADPCM", SilentWav(1, 22050, 16, 10, -1, 2), 22050, false},
        {"0 channels after a chunk", WithChunkFirst(SilentWav(0, 22050, 16, 10), RiffChunk("JUNK", "ab")),
         22050, false},
        // The data is cut to the bytes there, the RIFF size is rewritten and only the first format counts.
        {"data size past the end", SilentWav(1, 22050, 16, 10, 0xFFFFFFF0), 22050, true},
        {"data size one past the end", SilentWav(1, 22050, 16, 10, 21), 22050, true},
        {"a RIFF size past the end", riffTooLong, 22050, true},
        {"a second, bad format", secondFormat, 22050, true},
        {"a format of 14 bytes", shortFormat, 22050, false},
        {"cut in the header", good.substr(0, 30), 22050, false},
        {"empty", "", 22050, false},
        {"not RIFF", "OggS" + good.substr(4), 22050, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.playable, IsPlayable(c.bytes, c.deviceRate))
            << c.what << ": expected " << (c.playable ? "playable" : "refused");
}

TEST(WaveCheck, TheCopyHoldsTheFirstFormatWholeThenTheDataAndNothingElse)
{
    const std::string format = SilentWav(1, 22050, 16, 0).substr(20, 16);
    // A format with its extension: 2 more bytes counted, then 1 odd byte (19 in all).
    const std::string extended = format + std::string("\x01\x00\x7f", 3);
    const std::string samples = "0123456789abcdefghij";
    const std::string oddSamples = samples + "k";
    const std::string fmt = RiffChunk("fmt ", format);
    const std::string data = RiffChunk("data", samples);
    const std::string list = RiffChunk("LIST", "INFOx"); // 5 bytes and a pad byte
    const std::string junk = RiffChunk("JUNK", std::string(6, '\0'));
    const std::string bext = RiffChunk("bext", std::string(7, 'b'));
    const std::string fact = RiffChunk("fact", LittleEndian(10, 4));
    const std::string expected = PlainWave(format, samples);
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string wave; // "" when refused
    } cases[] = {
        {"already plain", RiffWave(fmt + data), expected},
        {"JUNK first", RiffWave(junk + fmt + data), expected},
        {"an odd-sized LIST and its pad byte first", RiffWave(list + fmt + data), expected},
        {"fact and bext between", RiffWave(fmt + fact + bext + data), expected},
        {"bext, the data, then the format", RiffWave(bext + data + fact + fmt), expected},
        {"fact, the format, LIST, the data, bext", RiffWave(fact + fmt + list + data + bext), expected},
        {"an unknown chunk first", RiffWave(RiffChunk("abc!", "xyz") + fmt + data), expected},
        {"a second format and data stepped over",
         RiffWave(fmt + data + RiffChunk("fmt ", SilentWav(0, 1, 24, 0).substr(20, 16)) +
                  RiffChunk("data", "zz")),
         expected},
        {"data size past the end: the bytes there",
         RiffWave(list + fmt + "data" + LittleEndian(1000000, 4) + samples), expected},
        {"odd-sized data with its pad byte, then LIST", RiffWave(fmt + RiffChunk("data", oddSamples) + list),
         PlainWave(format, oddSamples)},
        {"a format with an extension of odd size",
         RiffWave(junk + RiffChunk("fmt ", extended) + RiffChunk("data", samples)),
         PlainWave(extended, samples)},
        {"a RIFF size of 0", "RIFF" + LittleEndian(0, 4) + "WAVE" + fmt + data, expected},
        // Refused: no data, no format, a format cut short, a format behind a chunk past the end.
        {"no data", RiffWave(junk + fmt + list), ""},
        {"no format", RiffWave(junk + data), ""},
        {"the format cut short", RiffWave(junk + fmt.substr(0, 20)), ""},
        {"the format behind a LIST past the end", RiffWave("LIST" + LittleEndian(100, 4) + fmt + data), ""},
        {"a bad first format before a good one",
         RiffWave(RiffChunk("fmt ", SilentWav(0, 22050, 16, 0).substr(20, 16)) + fmt + data), ""},
        {"a format of 15 bytes", RiffWave(RiffChunk("fmt ", format.substr(0, 15)) + data), ""},
        {"not WAVE", "RIFF" + LittleEndian(36, 4) + "AVI " + fmt + data, ""},
    };
    for (const Case& c : cases)
    {
        std::string wave = "left over";
        EXPECT_EQ(!c.wave.empty(), NormalizeWave(c.bytes, 22050, wave)) << c.what;
        EXPECT_EQ(Shown(c.wave), Shown(wave)) << c.what;
    }
}

TEST_F(WaveCheckOnTheDevice, AnOddChunkIsReadOnWithOrWithoutItsPadByteAndAllThatSdlMixerReadsLoads)
{
    const std::string format = SilentWav(1, 22050, 16, 0).substr(20, 16);
    const std::string extended = format + std::string("\x01\x00\x7f", 3); // 19 bytes
    const std::string samples = "0123456789abcdefghij";
    const std::string oddSamples = samples + "k";
    const std::string fmt = RiffChunk("fmt ", format);
    const std::string data = RiffChunk("data", samples);
    const std::string list = RiffChunk("LIST", "INFOx");
    const std::string bareList = RiffChunk("LIST", "INFOx", false);
    const std::string junk = RiffChunk("JUNK", "abc");
    const std::string bareJunk = RiffChunk("JUNK", "abc", false);
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string format; // "" when refused
        std::string samples;
        bool sdlReads; // SDL_mixer loads the original bytes
    } cases[] = {
        // SDL steps over LIST and fact before the format, then reads chunks back to back.
        {"a padded odd LIST before the format", RiffWave(list + fmt + data), format, samples, false},
        {"an unpadded odd LIST before the format", RiffWave(bareList + fmt + data), format, samples, true},
        {"a pad byte that is a letter", RiffWave(bareList + "x" + fmt + data), format, samples, false},
        {"a padded odd format", RiffWave(RiffChunk("fmt ", extended) + data), extended, samples, false},
        {"an unpadded odd format", RiffWave(RiffChunk("fmt ", extended, false) + data), extended, samples,
         true},
        {"unpadded odd data before the format", RiffWave(RiffChunk("data", oddSamples, false) + fmt), format,
         oddSamples, false},
        {"a padded odd JUNK between format and data", RiffWave(fmt + junk + data), format, samples, false},
        {"an unpadded odd JUNK between format and data", RiffWave(fmt + bareJunk + data), format, samples,
         true},
        {"unpadded odd LIST and JUNK between", RiffWave(fmt + bareList + bareJunk + data), format, samples,
         true},
        {"padded odd data, then LIST", RiffWave(fmt + RiffChunk("data", oddSamples) + list), format,
         oddSamples, true},
        {"unpadded odd data, then LIST", RiffWave(fmt + RiffChunk("data", oddSamples, false) + list), format,
         oddSamples, true},
        {"a padded odd LIST after the data, then the format", RiffWave(data + list + fmt), format, samples,
         false},
        {"an unpadded odd LIST after the data, then the format", RiffWave(data + bareList + fmt), format,
         samples, false},
        // Padded and unpadded by turns: neither walk finds the data, the chunk names do.
        {"a padded odd LIST, then an unpadded odd JUNK", RiffWave(fmt + list + bareJunk + data), format,
         samples, false},
        {"an unpadded odd LIST, then a padded odd JUNK", RiffWave(fmt + bareList + junk + data), format,
         samples, false},
        // No chunk name after the pad byte nor right after the chunk: the next chunk runs past the end.
        {"bytes that are no chunk after an odd LIST",
         RiffWave(bareList + "\x01\x02\x03\x04\x05\x06" + fmt + data), "", "", false},
    };
    for (const Case& c : cases)
    {
        std::string wave;
        const bool loads = NormalizeWave(c.bytes, 22050, wave);
        const bool expected = !c.format.empty();
        EXPECT_EQ(expected, loads) << c.what << ": expected " << (expected ? "loads" : "refused") << ", got "
                                   << (loads ? "loads" : "refused");
        if (expected)
        {
            EXPECT_EQ(Shown(PlainWave(c.format, c.samples)), Shown(wave)) << c.what;
        }
        Mix_Chunk* original = LoadChunk(c.bytes);
        EXPECT_EQ(c.sdlReads, original != nullptr)
            << c.what << ": expected SDL_mixer to " << (c.sdlReads ? "read" : "refuse")
            << " the original, got " << (original ? "read" : SDL_GetError());
        // What SDL_mixer reads, the engine plays, and with the same samples.
        if (original && !loads)
            ADD_FAILURE() << c.what << ": expected loads, as SDL_mixer reads it, got refused";
        Mix_Chunk* copy = original && loads ? LoadChunk(wave) : nullptr;
        if (original && loads && !copy)
            ADD_FAILURE() << c.what << ": expected SDL_mixer to read the copy, got " << SDL_GetError();
        if (original && copy)
        {
            EXPECT_EQ(Shown(Samples(original)), Shown(Samples(copy))) << c.what;
        }
        Mix_FreeChunk(copy);
        Mix_FreeChunk(original);
    }
}

// SDL's converter changes the rate of 1, 2, 4, 6 and 8 channels only by factors of 2 and fails on 3, 5 and
// 7 at any other than the device's: the effect loader decodes every count at every rate to the device's
// stereo at 22050 Hz, as many frames as the rate asks; music passes the check at any near rate.
TEST_F(WaveCheckOnTheDevice, AnEffectOfAnyChannelsAtAnyRateIsDecodedForTheDeviceAndMusicPassesAtAny)
{
    for (int channels = 1; channels <= 8; ++channels)
        for (std::uint32_t rate : {22050u, 44100u, 11025u, 32000u})
        {
            const std::string bytes = SilentWav(channels, rate, 16, rate / 20);
            const std::string what =
                std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
            WriteFile("effect.wav", bytes);
            std::string sound;
            ASSERT_TRUE(ReadSoundFile("effect.wav", "Couldn't open %s", SoundLoader::Effect, sound))
                << what << ": expected decoded, got " << SDL_GetError();
            const std::string device =
                std::to_string(Le(sound, 22, 2)) + " channels at " + std::to_string(Le(sound, 24, 4)) + " Hz";
            EXPECT_EQ("2 channels at 22050 Hz", device) << what;
            // A twentieth of a second, give or take the frame a rate's step leaves over.
            const long frames = static_cast<long>(sound.size() - 44) / 4;
            EXPECT_TRUE(frames >= 1102 && frames <= 1103) << what << ": expected 1102 frames, got " << frames;
            std::string wave;
            EXPECT_TRUE(NormalizeWave(bytes, 22050, wave, SoundLoader::Music))
                << what << ": expected music passed";
        }
}

// The format, an odd LIST without its pad byte, then the data: read with the pad byte, the data's name
// and size come out one byte late, so whatever the size's low byte is, only reading on back to back
// finds the data, as SDL_mixer does.
TEST_F(WaveCheckOnTheDevice, DataAfterAnUnpaddedOddListLoadsForEveryLowByteOfItsSize)
{
    const std::string format = SilentWav(1, 22050, 16, 0).substr(20, 16);
    const std::string bareList = RiffChunk("LIST", "INFOx", false);
    for (int low = 0; low < 256; ++low)
    {
        std::string samples(0x0F00 + low, '\0');
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<char>(i * 7 + 3);
        const std::string bytes = RiffWave(RiffChunk("fmt ", format) + bareList + RiffChunk("data", samples));
        std::string wave;
        const bool loads = NormalizeWave(bytes, 22050, wave);
        EXPECT_TRUE(loads) << "data size " << samples.size() << ": expected loads, got refused";
        EXPECT_TRUE(wave == PlainWave(format, samples))
            << "data size " << samples.size() << ": expected the format and all the samples in the copy";
        Mix_Chunk* original = LoadChunk(bytes);
        Mix_Chunk* copy = loads ? LoadChunk(wave) : nullptr;
        EXPECT_TRUE(original) << "data size " << samples.size()
                              << ": expected SDL_mixer to read the original, got " << SDL_GetError();
        if (original && copy)
        {
            EXPECT_TRUE(Samples(original) == Samples(copy))
                << "data size " << samples.size()
                << ": expected the samples SDL_mixer reads from the original";
        }
        Mix_FreeChunk(copy);
        Mix_FreeChunk(original);
    }
}

// IMA and MS ADPCM as sox writes them, and with each field that SDL's ADPCM set-up and decoders read made
// wrong: SDL_mixer's own effect loader loads some, fails on some and crashes or touches memory it should
// not on others. The engine's decoder reads them cleanly (under valgrind) or refuses them, with the
// samples SDL_mixer loads where both read the file; music takes PCM only.
TEST_F(WaveCheckOnTheDevice, AdpcmEffectsAreDecodedCleanlyWithTheSamplesSdlDecodes)
{
    const std::string imaFile = ReadFile(TARN_SOUND_FIXTURES "/ima_adpcm.wav");
    const std::string msFile = ReadFile(TARN_SOUND_FIXTURES "/ms_adpcm.wav");
    ASSERT_EQ(2876u, imaFile.size());
    ASSERT_EQ(3162u, msFile.size());
    // IMA: 1 channel, blocks of 256 bytes and 505 samples, 2816 bytes of data (11 blocks).
    const std::string ima = ChunkBody(imaFile, "fmt ");
    const std::string imaData = ChunkBody(imaFile, "data");
    // MS: 1 channel, blocks of 512 bytes and 1012 samples, 7 coefficient pairs, 3072 bytes (6 blocks).
    const std::string ms = ChunkBody(msFile, "fmt ");
    const std::string msData = ChunkBody(msFile, "data");
    auto wav = [](const std::string& format, const std::string& data)
    { return RiffWave(RiffChunk("fmt ", format) + RiffChunk("data", data)); };
    // The format with a 16-bit field set: 2 channels, 12 block align, 14 bits, 16 extension size, 18
    // samples per block, 20 (MS) number of coefficient pairs.
    auto set = [](const std::string& format, std::size_t at, std::uint32_t value)
    { return WithLittleEndian(format, at, value, 2); };
    const std::string zeros(600, '\0');
    struct Case
    {
        const char* what;
        std::string bytes;
        Sdl sdl;
        bool decodes; // the engine's effect loader reads it
    } cases[] = {
        {"IMA as sox writes it", imaFile, Sdl::Loads, true},
        {"IMA, no fact chunk", wav(ima, imaData), Sdl::Loads, true},
        {"IMA, 0 channels", wav(set(ima, 2, 0), imaData), Sdl::Stuck, false},
        {"IMA, 2 channels in blocks of 512", wav(set(set(ima, 2, 2), 12, 512), imaData), Sdl::Loads, true},
        {"IMA, 2 channels in blocks of 256", wav(set(ima, 2, 2), imaData), Sdl::Fails, false},
        {"IMA, 3 channels", wav(set(set(ima, 2, 3), 12, 768), imaData), Sdl::Fails, false},
        {"IMA, block align 0", wav(set(ima, 12, 0), imaData), Sdl::Stuck, false},
        {"IMA, block align 1", wav(set(ima, 12, 1), imaData), Sdl::Fails, false},
        {"IMA, block align 255: blocks read on past it", wav(set(ima, 12, 255), imaData), Sdl::Loads, false},
        {"IMA, block align 257", wav(set(ima, 12, 257), imaData), Sdl::Loads, false},
        {"IMA, block align 4096: no whole block", wav(set(ima, 12, 4096), imaData), Sdl::Loads, false},
        {"IMA, 0 samples per block", wav(set(ima, 18, 0), imaData), Sdl::Fails, false},
        {"IMA, 1 sample per block", wav(set(ima, 18, 1), imaData), Sdl::Loads, false},
        {"IMA, 497 samples per block", wav(set(ima, 18, 497), imaData), Sdl::Loads, false},
        {"IMA, 504 samples per block", wav(set(ima, 18, 504), imaData), Sdl::Fails, false},
        {"IMA, 506 samples per block", wav(set(ima, 18, 506), imaData), Sdl::Fails, false},
        {"IMA, 513 samples per block: blocks past the data", wav(set(ima, 18, 513), imaData), Sdl::Fails,
         false},
        {"IMA, 65535 samples per block", wav(set(ima, 18, 65535), imaData), Sdl::Fails, false},
        {"IMA, 0 bits", wav(set(ima, 14, 0), imaData), Sdl::Fails, false},
        {"IMA, 3 bits", wav(set(ima, 14, 3), imaData), Sdl::Fails, false},
        {"IMA, 8 bits", wav(set(ima, 14, 8), imaData), Sdl::Loads, false},
        {"IMA, 16 bits", wav(set(ima, 14, 16), imaData), Sdl::Loads, false},
        {"IMA, extension size 0", wav(set(ima, 16, 0), imaData), Sdl::Loads, true},
        {"IMA, extension size 65535", wav(set(ima, 16, 65535), imaData), Sdl::Loads, true},
        {"IMA, a format of 19 bytes", wav(ima.substr(0, 19), imaData), Sdl::Fails, false},
        {"IMA, a format of 24 bytes", wav(ima + "abcd", imaData), Sdl::Loads, true},
        {"IMA, rate 1", wav(WithLittleEndian(ima, 4, 1, 4), imaData), Sdl::Stuck, false},
        {"IMA, data of 255 bytes: no whole block", wav(ima, imaData.substr(0, 255)), Sdl::Loads, true},
        {"IMA, data of 2815 bytes", wav(ima, imaData.substr(0, 2815)), Sdl::Loads, true},
        {"IMA, a step index of 255", wav(ima, WithLittleEndian(imaData, 2, 255, 1)), Sdl::Loads, true},

        {"MS as sox writes it", msFile, Sdl::Loads, true},
        {"MS, 0 channels", wav(set(ms, 2, 0), msData), Sdl::Fails, false},
        {"MS, 2 channels in blocks of 1024", wav(set(set(ms, 2, 2), 12, 1024), msData), Sdl::Fails, true},
        {"MS, 2 channels, silence", wav(set(set(set(ms, 2, 2), 12, 32), 18, 20), zeros), Sdl::Loads, true},
        {"MS, 3 channels, silence", wav(set(set(set(ms, 2, 3), 12, 20), 18, 10), zeros.substr(0, 20)),
         Sdl::Unclean, false},
        {"MS, 3 channels, 1 sample per block, one block",
         wav(set(set(set(ms, 2, 3), 12, 14), 18, 1), zeros.substr(0, 14)), Sdl::Loads, false},
        {"MS, 8 channels, block align 1, 65535 samples per block",
         wav(set(set(set(ms, 2, 8), 12, 1), 18, 65535), msData), Sdl::Fails, false},
        {"MS, block align 0", wav(set(ms, 12, 0), msData), Sdl::Stuck, false},
        {"MS, block align 1", wav(set(ms, 12, 1), msData), Sdl::Fails, false},
        {"MS, block align 511: blocks read on past it", wav(set(ms, 12, 511), msData), Sdl::Loads, false},
        {"MS, block align 513", wav(set(ms, 12, 513), msData), Sdl::Loads, false},
        {"MS, block align 4096: no whole block", wav(set(ms, 12, 4096), msData), Sdl::Loads, false},
        {"MS, 0 samples per block", wav(set(ms, 18, 0), msData), Sdl::Fails, false},
        {"MS, 1 sample per block", wav(set(ms, 18, 1), msData), Sdl::Fails, false},
        {"MS, 1011 samples per block", wav(set(ms, 18, 1011), msData), Sdl::Fails, false},
        {"MS, 1013 samples per block", wav(set(ms, 18, 1013), msData), Sdl::Fails, false},
        {"MS, 1004 samples per block: blocks out of step", wav(set(ms, 18, 1004), msData), Sdl::Fails, false},
        {"MS, 65535 samples per block", wav(set(ms, 18, 65535), msData), Sdl::Fails, false},
        {"MS, 0 bits", wav(set(ms, 14, 0), msData), Sdl::Fails, false},
        {"MS, 8 bits", wav(set(ms, 14, 8), msData), Sdl::Loads, false},
        {"MS, 16 bits", wav(set(ms, 14, 16), msData), Sdl::Loads, false},
        {"MS, extension size 0", wav(set(ms, 16, 0), msData), Sdl::Loads, true},
        {"MS, extension size 65535", wav(set(ms, 16, 65535), msData), Sdl::Loads, true},
        {"MS, 0 coefficient pairs", wav(set(ms, 20, 0), msData), Sdl::Fails, true},
        {"MS, 6 coefficient pairs", wav(set(ms, 20, 6), msData), Sdl::Fails, true},
        {"MS, 8 coefficient pairs", wav(set(ms, 20, 8), msData), Sdl::Fails, true},
        {"MS, coefficients of 0", wav(ms.substr(0, 22) + std::string(28, '\0'), msData), Sdl::Loads, true},
        {"MS, coefficients of -1", wav(ms.substr(0, 22) + std::string(28, '\xff'), msData), Sdl::Loads, true},
        {"MS, a format of 49 bytes", wav(ms.substr(0, 49), msData), Sdl::Fails, false},
        {"MS, rate 1", wav(WithLittleEndian(ms, 4, 1, 4), msData), Sdl::Stuck, false},
        {"MS, data of 511 bytes: no whole block", wav(ms, msData.substr(0, 511)), Sdl::Loads, true},
        {"MS, a predictor of 7", wav(ms, WithLittleEndian(msData, 0, 7, 1)), Sdl::Fails, true},
        {"MS, a predictor of 7 in the last block", wav(ms, WithLittleEndian(msData, 5 * 512, 7, 1)),
         Sdl::Fails, true},
        {"MS, a predictor of 7 after the last whole block", wav(ms, msData + std::string(100, '\x07')),
         Sdl::Loads, true},
    };
    // SDL_mixer under valgrind only where it touches what it should not; the engine always.
    std::vector<std::string> originals[2];
    std::vector<std::string> all;
    std::vector<std::pair<bool, std::size_t>> places; // which run, and where in it
    for (const Case& c : cases)
    {
        const bool checked = c.sdl == Sdl::Unclean;
        places.emplace_back(checked, originals[checked].size());
        originals[checked].push_back(c.bytes);
        all.push_back(c.bytes);
    }
    // SDL's own loads of the biggest blocks take many seconds on a busy machine: the limit bounds a hang.
    const std::vector<ProbeResult> loads[2] = {RunProbe("effect", originals[0], 60, false),
                                               RunProbe("effect", originals[1])};
    const std::vector<ProbeResult> decoded = RunProbe("decoded effect", all);
    ASSERT_EQ(originals[0].size(), loads[0].size());
    ASSERT_EQ(originals[1].size(), loads[1].size());
    ASSERT_EQ(all.size(), decoded.size());
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const ProbeResult& load = loads[places[i].first][places[i].second];
        const Sdl sdl = Seen(load);
        EXPECT_TRUE(Agrees(c.sdl, sdl)) << c.what << ": expected SDL_mixer's effect loader " << Name(c.sdl)
                                        << ", got " << Name(sdl) << " " << load.text.substr(0, 800);
        const ProbeResult& engine = decoded[i];
        const bool decodes = engine.end == ProbeEnd::Answered && engine.text.compare(0, 6, "loads\n") == 0;
        EXPECT_EQ(ProbeEnd::Answered, engine.end)
            << c.what << ": expected the engine's load to end cleanly, got " << ProbeEndName(engine.end)
            << " " << engine.text.substr(0, 800);
        EXPECT_EQ(c.decodes, decodes) << c.what << ": expected " << (c.decodes ? "decoded" : "refused")
                                      << ", got " << engine.text.substr(0, 200);
        std::string music;
        EXPECT_FALSE(NormalizeWave(c.bytes, 22050, music, SoundLoader::Music))
            << c.what << ": expected refused as music";
        // The files as sox wrote them, mono at the device's rate: as many samples as SDL decodes, on both
        // sides, and for IMA the same ones (SDL's MS decoder rounds otherwise than libsndfile and sox).
        const bool asWritten = c.bytes == imaFile || c.bytes == msFile || c.bytes == wav(ima, imaData);
        if (asWritten && decodes && sdl == Sdl::Loads)
        {
            const std::string samples = load.text.substr(6);
            const std::string engineSamples = engine.text.substr(6);
            EXPECT_EQ(samples.size(), engineSamples.size()) << c.what;
            if (c.bytes != msFile)
            {
                EXPECT_TRUE(samples == engineSamples) << c.what << ": expected the samples SDL_mixer loads";
            }
        }
    }
}

// The disk driver writes the mix (S16LSB stereo) to a file, a chunk of 4096 bytes every 150 ms or so: an
// ADPCM effect of a quarter of a second, decoded by the engine and played on the device the audio task
// opened, is in the first eight.
TEST(WaveCheckOnTheDiskDriver, AnAdpcmEffectPlaysOnTheAudioTasksDevice)
{
    for (const char* name : {"ima_adpcm.wav", "ms_adpcm.wav"})
    {
        ScratchDir dir;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "out.raw", 1);
        CLogRecorder log;
        CTaskAudioSDLMixer task;
        task.SetName("Audio");
        ASSERT_TRUE(task.Start()) << name << ": " << log.Text();
        WriteFile(name, ReadFile(std::string(TARN_SOUND_FIXTURES "/") + name));
        std::string wave;
        EXPECT_TRUE(ReadSoundFile(name, "Couldn't open %s", SoundLoader::Effect, wave))
            << name << ": expected decoded, got " << SDL_GetError();
        Mix_Chunk* chunk = LoadChunk(wave);
        EXPECT_TRUE(chunk) << name << ": expected loaded, got " << SDL_GetError();
        EXPECT_NE(-1, chunk ? Mix_PlayChannel(-1, chunk, 0) : -1) << name << ": expected played";
        EXPECT_TRUE(WaitUntil([] { return ReadFile("out.raw").size() >= 8 * 4096; }))
            << name << ": the disk driver wrote less than 8 chunks";
        task.Stop();
        Mix_FreeChunk(chunk);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string samples = ReadFile("out.raw");
        int loudest = 0;
        for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
            loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<std::int16_t>(
                                            static_cast<std::uint8_t>(samples[i]) |
                                            static_cast<std::uint8_t>(samples[i + 1]) << 8))));
        // The tone's peak is half the full scale.
        EXPECT_GT(loudest, 8000) << name << ": expected the tone in " << samples.size()
                                 << " bytes, got a peak of " << loudest;
    }
}
