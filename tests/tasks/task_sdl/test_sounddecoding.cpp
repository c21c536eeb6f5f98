// Sampled sound as SDL_mixer plays it after the engine's loads: a 1 s tone on one channel of files of
// every container, rate and channel count, written here with libsndfile, comes out of a 16-bit stereo
// device at 22050 or 44100 Hz at its pitch, for its length and on its side, as an effect (the loaded
// chunk's samples) and as music (the samples mixed, on two plays). Music SDL's converter takes exactly
// still streams. Damaged and unusual FLACs load or are refused with a reason, in children with a time
// limit, without crashing or hanging.
#include "tarn/tasks/task_sdl/soundfile.h"
#include "tests/support/fastmixing.h"
#include "tests/support/files.h"
#include "tests/support/leaksignored.h"
#include "tests/support/libraryprobe.h"
#include "tests/support/scratch.h"
#include "tests/tasks/task_sdl/audiotestsupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

const double kPi = 3.14159265358979323846;
const double kToneHz = 440;
const double kLowToneHz = 110;
const double kToneSeconds = 1;
const float kToneAmplitude = 0.5f;

// The file libsndfile writes, in memory.
struct MemoryOut
{
    std::string bytes;
    sf_count_t at = 0;
};

sf_count_t OutLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryOut*>(user)->bytes.size());
}

sf_count_t OutSeek(sf_count_t offset, int whence, void* user)
{
    MemoryOut* out = static_cast<MemoryOut*>(user);
    const sf_count_t to = whence == SEEK_SET   ? offset
                          : whence == SEEK_CUR ? out->at + offset
                                               : OutLength(user) + offset;
    if (to < 0)
        return -1;
    out->at = to;
    return to;
}

sf_count_t OutRead(void* into, sf_count_t count, void* user)
{
    MemoryOut* out = static_cast<MemoryOut*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, OutLength(user) - out->at));
    if (n > 0)
        std::memcpy(into, out->bytes.data() + out->at, static_cast<std::size_t>(n));
    out->at += n;
    return n;
}

sf_count_t OutWrite(const void* from, sf_count_t count, void* user)
{
    MemoryOut* out = static_cast<MemoryOut*>(user);
    const std::size_t end = static_cast<std::size_t>(out->at + count);
    if (end > out->bytes.size())
        out->bytes.resize(end);
    std::memcpy(&out->bytes[static_cast<std::size_t>(out->at)], from, static_cast<std::size_t>(count));
    out->at += count;
    return count;
}

sf_count_t OutTell(void* user)
{
    return static_cast<MemoryOut*>(user)->at;
}

// The frames (interleaved floats) as a file of libsndfile's format; "" where it does not write them.
std::string Encode(int format, int rate, int channels, const std::vector<float>& frames)
{
    SF_VIRTUAL_IO io = {OutLength, OutSeek, OutRead, OutWrite, OutTell};
    MemoryOut out;
    SF_INFO info = SF_INFO();
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // libvorbisenc's set-up keeps a block it never frees for some rates and channel counts.
    LeaksIgnored kept((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS);
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
    if (!file)
        return "";
    const sf_count_t count = static_cast<sf_count_t>(frames.size() / channels);
    const bool written = sf_writef_float(file, frames.data(), count) == count;
    return sf_close(file) == 0 && written ? out.bytes : "";
}

// Seconds of a tone on channel k of `channels`, the others silent.
std::vector<float> Tone(int rate, int channels, int k, double seconds, double hz = kToneHz)
{
    const std::size_t count = static_cast<std::size_t>(std::lround(rate * seconds));
    std::vector<float> frames(count * channels, 0.0f);
    for (std::size_t n = 0; n < count; ++n)
        frames[n * channels + k] = kToneAmplitude * static_cast<float>(std::sin(2 * kPi * hz * n / rate));
    return frames;
}

// The device, opened on the disk driver mixing into /dev/null as fast as it can; closed at the end.
class FastDevice
{
public:
    explicit FastDevice(int rate)
    {
        UseFastMixing();
        myOpen = Mix_OpenAudio(rate, AUDIO_S16SYS, 2, 1024) == 0;
        if (myOpen)
            CountMixes();
    }
    ~FastDevice()
    {
        if (myOpen)
            Mix_CloseAudio();
    }
    FastDevice(const FastDevice&) = delete;
    FastDevice& operator=(const FastDevice&) = delete;

    bool IsOpen() const { return myOpen; }

private:
    bool myOpen = false;
};

// Where a channel of the file belongs on a stereo device.
enum class Side
{
    Left,
    Right,
    Both,
};

const char* SideName(Side side)
{
    return side == Side::Left    ? "on the left"
           : side == Side::Right ? "on the right"
                                 : "on both sides equally";
}

// The places of WAVE's channel order by channel count (front pair, centre, low frequency, then the back
// pair; 7 channels: back centre, then the side pair), and of Vorbis's (3: L C R; 5: L C R BL BR; 6: and
// LFE; 7: L C R SL SR BC LFE; 8: L C R SL SR BL BR LFE): L left, R right, C in both, F the low-frequency
// channel. Mono goes to both.
char PlaceOf(int channels, int k, bool vorbis)
{
    static const char* const kWave[] = {"C", "LR", "LRC", "LRLR", "LRCLR", "LRCFLR", "LRCFCLR", "LRCFLRLR"};
    static const char* const kVorbis[] = {"C", "LR", "LCR", "LRLR", "LCRLR", "LCRLRF", "LCRLRCF", "LCRLRLRF"};
    return (vorbis ? kVorbis : kWave)[channels - 1][k];
}

Side SideOf(char place)
{
    return place == 'L' ? Side::Left : place == 'R' ? Side::Right : Side::Both;
}

// The low-frequency channel carries a low tone: Vorbis's 5.1 encoder cuts it off above a few hundred Hz.
double ToneHzOf(char place)
{
    return place == 'F' ? kLowToneHz : kToneHz;
}

// What came out of a device's 16-bit stereo samples: the tone's pitch (interpolated upward zero
// crossings of the louder side over the whole tone), its length (the first to the last frame above a
// tenth of the peak) and each side's level there (RMS, full scale 1).
struct Heard
{
    double frequency = 0;
    double seconds = 0;
    double level[2] = {0, 0};
    bool silent = true;
};

Heard Listen(const std::vector<Sint16>& stereo, int rate)
{
    Heard heard;
    const std::size_t frames = stereo.size() / 2;
    int peak = 0;
    for (Sint16 s : stereo)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // A tone mixed down from 8 channels is at least 0.5 x 0.5 / 3.7 of full scale.
    if (peak < 500)
        return heard;
    heard.silent = false;
    const int threshold = peak / 10;
    std::size_t first = frames;
    std::size_t last = 0;
    for (std::size_t f = 0; f < frames; ++f)
        if (std::abs(static_cast<int>(stereo[2 * f])) > threshold ||
            std::abs(static_cast<int>(stereo[2 * f + 1])) > threshold)
        {
            first = std::min(first, f);
            last = f;
        }
    heard.seconds = static_cast<double>(last - first + 1) / rate;
    for (int side = 0; side < 2; ++side)
    {
        double sum = 0;
        for (std::size_t f = first; f <= last; ++f)
            sum += static_cast<double>(stereo[2 * f + side]) * stereo[2 * f + side];
        heard.level[side] = std::sqrt(sum / (last - first + 1)) / 32768;
    }
    const int side = heard.level[0] >= heard.level[1] ? 0 : 1;
    // A crossing counts once the side has been below minus half the threshold since the last one.
    bool armed = false;
    double firstCrossing = 0;
    double lastCrossing = 0;
    long crossings = 0;
    for (std::size_t f = first + 1; f <= last; ++f)
    {
        const double before = stereo[2 * (f - 1) + side];
        const double now = stereo[2 * f + side];
        if (now < -threshold / 2)
            armed = true;
        if (armed && before < 0 && now >= 0)
        {
            const double at = static_cast<double>(f - 1) + before / (before - now);
            if (crossings++ == 0)
                firstCrossing = at;
            lastCrossing = at;
            armed = false;
        }
    }
    if (crossings > 1)
        heard.frequency = (crossings - 1) * rate / (lastCrossing - firstCrossing);
    return heard;
}

// The tone's pitch within 0.5 %, its length within 1 %, and the side it belongs on: a quiet side below
// 1 % of the other's level, both sides within 5 % of each other.
const double kPitchTolerance = 0.005;
const double kLengthTolerance = 0.01;
const double kQuietSide = 0.01;
const double kEqualSides = 0.05;

// The worst of the rows that passed, for the case's summary line.
struct Worst
{
    double pitch = 0;
    double length = 0;
    double quiet = 0;
};

// "" where the samples hold the tone as expected, else what they hold.
std::string Judge(const std::vector<Sint16>& stereo, int rate, double hz, Side side, Worst& worst)
{
    const Heard heard = Listen(stereo, rate);
    char text[160];
    if (heard.silent)
        return "silence";
    std::snprintf(text, sizeof(text), "%.2f Hz for %.4f s, left %.4f right %.4f", heard.frequency,
                  heard.seconds, heard.level[0], heard.level[1]);
    const double pitch = std::fabs(heard.frequency / hz - 1);
    const double length = std::fabs(heard.seconds / kToneSeconds - 1);
    const double louder = std::max(heard.level[0], heard.level[1]);
    const double quieter = std::min(heard.level[0], heard.level[1]);
    const int loud = side == Side::Right ? 1 : 0;
    const double quiet = heard.level[1 - loud] / std::max(heard.level[loud], 1e-9);
    const bool sides = side == Side::Both ? louder - quieter <= kEqualSides * louder : quiet <= kQuietSide;
    if (pitch > kPitchTolerance || length > kLengthTolerance || !sides)
        return text;
    worst.pitch = std::max(worst.pitch, pitch);
    worst.length = std::max(worst.length, length);
    if (side != Side::Both)
        worst.quiet = std::max(worst.quiet, quiet);
    return "";
}

// Longest a play is waited for: 4 s of sound at the device's rate.
long LongestPlay(int deviceRate)
{
    return 4L * deviceRate * 2;
}

// The samples SDL_mixer plays of the file as the loader loads it: the chunk's for an effect, those mixed
// on each of two plays for music. False with SDL's error where it does not load or play.
bool Played(const std::string& file, SoundLoader loader, int deviceRate,
            std::vector<std::vector<Sint16>>& plays, std::string& error)
{
    plays.clear();
    SDL_ClearError();
    if (loader == SoundLoader::Effect)
    {
        Mix_Chunk* chunk = CSDLMixerEffectData::Load(file);
        if (!chunk)
        {
            error = std::string("refused: ") + SDL_GetError();
            return false;
        }
        const Sint16* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        plays.emplace_back(samples, samples + chunk->alen / 2);
        CSDLMixerEffectData::Free(chunk);
        return true;
    }
    CSDLMixerMusicStream* music = CSDLMixerMusicData::Load(file);
    if (!music)
    {
        error = std::string("refused: ") + SDL_GetError();
        return false;
    }
    for (int play = 0; play < 2 && error.empty(); ++play)
    {
        plays.emplace_back();
        if (PlayToEnd([music] { return Mix_PlayMusic(music->GetMusic(), 0) == 0; }, LongestPlay(deviceRate),
                      &plays.back()) < 0)
            error = std::string("does not play: ") + Mix_GetError();
        else if (Mix_PlayingMusic())
            error = "play " + std::to_string(play + 1) + " does not end";
        Mix_HaltMusic();
    }
    CSDLMixerMusicData::Free(music);
    return error.empty();
}

// The rows of one container: each rate with each channel count, the tone on channel (rate's place) mod
// channels, so that every channel of each count is heard at some rate.
struct Rows
{
    const char* name;
    int format;
    std::vector<int> rates;
    std::vector<int> channels;
    bool vorbisOrder;
    const char* extension;
};

const std::vector<int> kRates = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
const std::vector<int> kOneToEight = {1, 2, 3, 4, 5, 6, 7, 8};

const Rows kContainers[] = {
    {"Wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRates, kOneToEight, false, "wav"},
    {"Wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, {8000, 44100, 96000}, {1, 2, 6, 8}, false, "wav"},
    {"Aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, kRates, kOneToEight, false, "aiff"},
    {"Ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kRates, kOneToEight, true, "ogg"},
    {"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kRates, kOneToEight, false, "flac"},
    // MP3 has no rate above 48000 and at most 2 channels; it is played as music only.
    {"Mp3",
     SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
     {8000, 11025, 16000, 22050, 32000, 44100, 48000},
     {1, 2},
     false,
     "mp3"},
};

struct SoundCase
{
    int deviceRate;
    std::size_t container; // in kContainers
    SoundLoader loader;
};

std::vector<SoundCase> SoundCases()
{
    std::vector<SoundCase> cases;
    for (int deviceRate : {22050, 44100})
        for (std::size_t c = 0; c < std::size(kContainers); ++c)
            for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
                if (kContainers[c].format != (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) ||
                    loader == SoundLoader::Music)
                    cases.push_back({deviceRate, c, loader});
    return cases;
}

// "OggMusicOn22050": the case's name, and its value in the test's name.
std::string CaseName(const SoundCase& c)
{
    return std::string(kContainers[c.container].name) +
           (c.loader == SoundLoader::Effect ? "Effect" : "Music") + "On" + std::to_string(c.deviceRate);
}

void PrintTo(const SoundCase& c, std::ostream* out)
{
    *out << CaseName(c);
}

class ToneThroughTheDevice : public ::testing::TestWithParam<SoundCase>
{
};

} // namespace

TEST_P(ToneThroughTheDevice, ComesOutAtItsPitchForItsLengthOnItsSide)
{
    const SoundCase& param = GetParam();
    const Rows& rows = kContainers[param.container];
    FastDevice device(param.deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string file = std::string("tone.") + rows.extension;
    std::string failures;
    Worst worst;
    int checked = 0;
    for (std::size_t r = 0; r < rows.rates.size(); ++r)
        for (int channels : rows.channels)
        {
            const int rate = rows.rates[r];
            const int k = static_cast<int>(r) % channels;
            const char place = PlaceOf(channels, k, rows.vorbisOrder);
            const Side side = SideOf(place);
            const double hz = ToneHzOf(place);
            char row[96];
            std::snprintf(row, sizeof(row), "\n%d Hz %d ch k=%d: expected %.0f Hz for %.0f s %s, got ", rate,
                          channels, k, hz, kToneSeconds, SideName(side));
            const std::string bytes =
                Encode(rows.format, rate, channels, Tone(rate, channels, k, kToneSeconds, hz));
            if (bytes.empty())
            {
                failures += row + std::string("no file from libsndfile: ") + sf_strerror(nullptr);
                continue;
            }
            WriteFile(file, bytes);
            std::vector<std::vector<Sint16>> plays;
            std::string error;
            if (!Played(file, param.loader, param.deviceRate, plays, error))
            {
                failures += row + error;
                continue;
            }
            for (std::size_t play = 0; play < plays.size(); ++play)
            {
                const std::string heard = Judge(plays[play], param.deviceRate, hz, side, worst);
                if (!heard.empty())
                    failures +=
                        row + (plays.size() > 1 ? "play " + std::to_string(play + 1) + ": " : "") + heard;
            }
            ++checked;
        }
    EXPECT_TRUE(failures.empty()) << "rows off:" << failures;
    std::printf("%d rows; worst pitch error %.3f %%, length error %.3f %%, quiet side %.5f of the other\n",
                checked, 100 * worst.pitch, 100 * worst.length, worst.quiet);
}

INSTANTIATE_TEST_SUITE_P(Sound, ToneThroughTheDevice, ::testing::ValuesIn(SoundCases()),
                         [](const ::testing::TestParamInfo<SoundCase>& info)
                         { return CaseName(info.param); });

// On a 22050 Hz device: music SDL's converter takes exactly (mono or stereo at the device's rate times a
// power of 2; MP3 at the device's rate) streams through SDL_mixer's own reader; other music, and every
// FLAC, is decoded and plays as a WAVE.
TEST(MusicDecoding, MusicSdlConvertsExactlyStreamsAndOtherMusicPlaysDecoded)
{
    FastDevice device(22050);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const int ogg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const int flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    struct Case
    {
        const char* what;
        int format;
        int rate;
        int channels;
        bool streams;
    } cases[] = {
        {"OGG 44100 Hz stereo", ogg, 44100, 2, true},    {"OGG 11025 Hz mono", ogg, 11025, 1, true},
        {"OGG 48000 Hz stereo", ogg, 48000, 2, false},   {"OGG 44100 Hz 6 channels", ogg, 44100, 6, false},
        {"MP3 22050 Hz stereo", mp3, 22050, 2, true},    {"MP3 44100 Hz stereo", mp3, 44100, 2, false},
        {"FLAC 22050 Hz stereo", flac, 22050, 2, false},
    };
    for (const Case& c : cases)
    {
        WriteFile("music", Encode(c.format, c.rate, c.channels, Tone(c.rate, c.channels, 0, kToneSeconds)));
        CSDLMixerMusicStream* music = CSDLMixerMusicData::Load("music");
        if (!music)
        {
            ADD_FAILURE() << c.what << ": expected it to load, got " << SDL_GetError();
            continue;
        }
        const Mix_MusicType type = Mix_GetMusicType(music->GetMusic());
        EXPECT_EQ(c.streams, type != MUS_WAV)
            << c.what << ": expected " << (c.streams ? "streamed" : "decoded")
            << ", got SDL_mixer's music type " << type << " (WAV is " << MUS_WAV << ")";
        CSDLMixerMusicData::Free(music);
    }
}

namespace
{

// A FLAC as the probe loads it through the engine on a 44100 Hz device of its own (a child has no audio
// thread of its parent's): as music, played to its end and again, then as an effect. The answer says
// what each load did: "music plays N + M, effect loads B bytes", a refusal with SDL's error, or what
// went wrong ("refused without a reason", "does not end").
const int kProbeRate = 44100;

std::string Refusal(const char* what)
{
    const std::string error = SDL_GetError();
    return std::string(what) + (error.empty() ? " refused without a reason" : " refused: " + error);
}

std::string LoadFlac(const std::string& bytes)
{
    FastDevice device(kProbeRate);
    if (!device.IsOpen())
        return std::string("no device: ") + Mix_GetError();
    ScratchDir dir;
    const char* const file = "sound.flac";
    WriteFile(file, bytes);
    std::string answer;
    SDL_ClearError();
    if (CSDLMixerMusicStream* music = CSDLMixerMusicData::Load(file))
    {
        answer = "music plays";
        for (int play = 0; play < 2; ++play)
        {
            const long heard =
                PlayToEnd([music] { return Mix_PlayMusic(music->GetMusic(), 0) == 0; }, 60L * kProbeRate * 2);
            answer += (play ? " + " : " ") + std::to_string(heard);
            if (heard < 0 || Mix_PlayingMusic())
                answer += heard < 0 ? " (does not play)" : " (does not end)";
            Mix_HaltMusic();
        }
        CSDLMixerMusicData::Free(music);
    }
    else
        answer = Refusal("music");
    SDL_ClearError();
    if (Mix_Chunk* chunk = CSDLMixerEffectData::Load(file))
    {
        answer += ", effect loads " + std::to_string(chunk->alen) + " bytes";
        CSDLMixerEffectData::Free(chunk);
    }
    else
        answer += ", " + Refusal("effect");
    return answer;
}

const bool s_flacProbe = RegisterProbe({"flac", nullptr, LoadFlac});

std::string Flac(int channels, int rate, int format, const std::vector<float>& frames)
{
    return Encode(SF_FORMAT_FLAC | format, rate, channels, frames);
}

// Noise at half of full scale, the same for a seed.
std::vector<float> Noise(int rate, int channels, double seconds, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    std::vector<float> frames(static_cast<std::size_t>(std::lround(rate * seconds)) * channels);
    for (float& f : frames)
        f = sample(random);
    return frames;
}

// 3.5 s of 16-bit stereo at 44100 Hz: the tone on the left, noise beside it on the right, in frames of
// 4096 samples (libsndfile's FLAC writer's blocks).
std::string StereoFlac()
{
    std::vector<float> frames = Tone(44100, 2, 0, 3.5);
    const std::vector<float> noise = Noise(44100, 1, 3.5, 7);
    for (std::size_t n = 0; n < noise.size(); ++n)
        frames[2 * n + 1] = noise[n] / 4;
    return Flac(2, 44100, SF_FORMAT_PCM_16, frames);
}

// STREAMINFO, the first block after "fLaC" and its 4-byte header: its 20-bit rate, 3-bit channels - 1,
// 5-bit bits - 1 and 36-bit total of samples from byte 18.
const std::size_t kStreamInfo = 8;

std::uint64_t TotalSamples(const std::string& flac)
{
    std::uint64_t total = static_cast<std::uint8_t>(flac[21]) & 0x0F;
    for (std::size_t i = 22; i < 26; ++i)
        total = total << 8 | static_cast<std::uint8_t>(flac[i]);
    return total;
}

std::string WithoutTotal(std::string flac)
{
    flac[21] = static_cast<char>(flac[21] & 0xF0);
    std::fill(flac.begin() + 22, flac.begin() + 26, '\0');
    return flac;
}

std::string WithChannels(std::string flac, int channels)
{
    flac[20] = static_cast<char>((flac[20] & 0xF1) | ((channels - 1) << 1));
    return flac;
}

enum class Damage
{
    BitFlips,
    ByteRuns,
    Blocks, // deleted or duplicated
    Splices,
    Unusual,
};

const char* DamageName(Damage damage)
{
    static const char* const kNames[] = {"BitFlips", "ByteRuns", "Blocks", "Splices", "Unusual"};
    return kNames[static_cast<int>(damage)];
}

void PrintTo(Damage damage, std::ostream* out)
{
    *out << DamageName(damage);
}

// 50 mutants of the FLAC of this kind of damage, each in its middle half, from a fixed seed; splices
// join it with the other at a place in each's middle, either way round.
std::vector<std::string> Mutants(Damage damage, const std::string& flac, const std::string& other)
{
    std::mt19937 random(1000 + static_cast<unsigned>(damage));
    const auto middle = [&random](const std::string& bytes)
    { return std::uniform_int_distribution<std::size_t>(bytes.size() / 4, bytes.size() * 3 / 4)(random); };
    const auto upTo = [&random](std::size_t most)
    { return std::uniform_int_distribution<std::size_t>(1, most)(random); };
    std::vector<std::string> mutants;
    for (int i = 0; i < 50; ++i)
    {
        std::string bytes = flac;
        switch (damage)
        {
        case Damage::BitFlips:
            for (std::size_t flips = upTo(16); flips > 0; --flips)
                bytes[middle(flac)] ^= static_cast<char>(1 << (upTo(8) - 1));
            break;
        case Damage::ByteRuns:
        {
            const std::size_t at = middle(flac);
            bytes.replace(at, upTo(256), upTo(256), i % 2 ? '\xFF' : '\0');
            break;
        }
        case Damage::Blocks:
        {
            const std::size_t at = middle(flac);
            const std::size_t length = upTo(8192);
            if (i % 2)
                bytes.erase(at, length);
            else
                bytes.insert(at, flac.substr(at, length));
            break;
        }
        case Damage::Splices:
            bytes = i % 2 ? flac.substr(0, middle(flac)) + other.substr(middle(other))
                          : other.substr(0, middle(other)) + flac.substr(middle(flac));
            break;
        case Damage::Unusual:
            break;
        }
        mutants.push_back(bytes);
    }
    return mutants;
}

class DamagedFlac : public ::testing::TestWithParam<Damage>
{
};

} // namespace

// Each load in a child killed after its time limit: it answers, and each of its loads either plays (and
// ends) or is refused with SDL's error saying why.
TEST_P(DamagedFlac, LoadsOrIsRefusedWithAReasonAndNeverCrashesOrHangs)
{
    const std::string flac = StereoFlac();
    ASSERT_GT(flac.size(), kStreamInfo + 34);
    const std::size_t maxBlock =
        static_cast<std::uint8_t>(flac[10]) << 8 | static_cast<std::uint8_t>(flac[11]);
    ASSERT_GE(TotalSamples(flac), 33 * maxBlock)
        << "expected at least 33 frames of " << maxBlock << " samples";
    std::vector<std::string> what;
    std::vector<std::string> inputs;
    if (GetParam() == Damage::Unusual)
    {
        const std::string mono = Flac(1, 44100, SF_FORMAT_PCM_16, Tone(44100, 1, 0, 1));
        inputs = {flac, WithoutTotal(flac),
                  Flac(2, 44100, SF_FORMAT_PCM_16, Tone(44100, 2, 0, 0.2)) +
                      Flac(2, 44100, SF_FORMAT_PCM_16, Noise(44100, 2, 1, 11)),
                  WithChannels(mono, 2)};
        what = {"the undamaged FLAC", "a FLAC of 0 samples in STREAMINFO",
                "a FLAC of 0.2 s followed by one of 1 s",
                "a FLAC of 2 channels in STREAMINFO over mono frames"};
    }
    else
    {
        const std::string other = Flac(1, 22050, SF_FORMAT_PCM_24, Noise(22050, 1, 2, 13));
        inputs = Mutants(GetParam(), flac, other);
        for (std::size_t i = 0; i < inputs.size(); ++i)
            what.push_back(std::string(DamageName(GetParam())) + " mutant " + std::to_string(i));
    }
    // Under valgrind, where it can be, the unusual ones and every fifth mutant; the others unchecked.
    std::vector<std::string> runs[2];
    for (std::size_t i = 0; i < inputs.size(); ++i)
        runs[GetParam() == Damage::Unusual || i % 5 == 0].push_back(inputs[i]);
    const auto started = std::chrono::steady_clock::now();
    const std::vector<ProbeResult> ran[2] = {RunProbe("flac", runs[0], 20, false), RunProbe("flac", runs[1])};
    ASSERT_EQ(runs[0].size(), ran[0].size());
    ASSERT_EQ(runs[1].size(), ran[1].size());
    std::vector<ProbeResult> results;
    std::size_t next[2] = {0, 0};
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        const bool checked = GetParam() == Damage::Unusual || i % 5 == 0;
        results.push_back(ran[checked][next[checked]++]);
    }
    int loaded = 0;
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        const ProbeResult& r = results[i];
        const bool fine = r.end == ProbeEnd::Answered && r.text.compare(0, 5, "music") == 0 &&
                          r.text.find("without a reason") == std::string::npos &&
                          r.text.find("(does not") == std::string::npos;
        EXPECT_TRUE(fine) << what[i] << ": expected it loaded or refused with a reason, got "
                          << ProbeEndName(r.end) << ": " << r.text;
        loaded += r.text.compare(0, 11, "music plays") == 0;
    }
    if (GetParam() == Damage::Unusual)
    {
        EXPECT_EQ(0u, results[0].text.find("music plays"))
            << "expected the undamaged FLAC to play, got " << results[0].text;
        // A total of 0 declares the length unknown: the frames play all the same.
        EXPECT_EQ(results[0].text, results[1].text)
            << what[1] << ": expected it to play as the undamaged FLAC";
    }
    std::printf("%d of %zu load as music, in %.1f s\n", loaded, inputs.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

INSTANTIATE_TEST_SUITE_P(Flac, DamagedFlac,
                         ::testing::Values(Damage::BitFlips, Damage::ByteRuns, Damage::Blocks,
                                           Damage::Splices, Damage::Unusual),
                         [](const ::testing::TestParamInfo<Damage>& info) { return DamageName(info.param); });
