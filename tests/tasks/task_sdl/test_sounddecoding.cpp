// Sampled sound as SDL_mixer plays it after the engine's loads: a 1 s tone on one channel of files of
// every container (VOC among them), rate and channel count, written here with libsndfile, comes out of a
// 16-bit stereo device at 22050 or 44100 Hz at its pitch, for its length and on its side, as an effect
// (the loaded chunk's samples) and as music (the samples mixed, on two plays). Music SDL's converter
// takes exactly still streams, a chain of a few streams too. Damaged and unusual FLACs load or are
// refused with a reason, in children with a time limit, without crashing or hanging; OGGs whose granule
// positions start late, go back or lie far out play their sound, and pages of capture patterns are
// answered at once. OGG pages, AIFF and VOC files with odd values in their headers' fields play or are
// refused with the reason; a quit stops a load, and a header that declares too much refuses it early.
#include "tarn/sound/check/oggpages.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/sound/decode/sounddecoder.h"
#include "tarn/sound/soundfile.h"
#include "tarn/utils/file/regularfile.h"
#include "tests/support/childrun.h"
#include "tests/support/fastmixing.h"
#include "tests/support/files.h"
#include "tests/support/leaksignored.h"
#include "tests/support/libraryprobe.h"
#include "tests/support/processortime.h"
#include "tests/support/scratch.h"
#include "tests/tasks/task_sdl/audiotestsupport.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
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

// Longest a play is waited for: 4 s of sound at the device's rate, or the seconds given.
long LongestPlay(int deviceRate, double seconds = 4)
{
    return static_cast<long>(seconds * deviceRate) * 2;
}

// The samples SDL_mixer plays of the file as the loader loads it: the chunk's for an effect, those mixed
// on each of two plays for music (of up to `longest` seconds). False with SDL's error where it does not
// load or play.
bool Played(const std::string& file, SoundLoader loader, int deviceRate,
            std::vector<std::vector<Sint16>>& plays, std::string& error, double longest = 4)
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
        if (PlayToEnd([music] { return Mix_PlayMusic(music->GetMusic(), 0) == 0; },
                      LongestPlay(deviceRate, longest), &plays.back()) < 0)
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
    // VOC holds 1 or 2 channels; libsndfile writes 16-bit samples with the rate whole, 8-bit ones with a
    // time constant that gives 8000 Hz exactly.
    {"Voc", SF_FORMAT_VOC | SF_FORMAT_PCM_16, {8000, 22050, 48000}, {1, 2}, false, "voc"},
    {"Voc8", SF_FORMAT_VOC | SF_FORMAT_PCM_U8, {8000}, {1, 2}, false, "voc"},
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
// what each load did: "music plays N (...) + M (...), effect loads B bytes (...)" with the non-silent
// samples of each play, the chunk's size and, in parentheses, what each holds (Measured); a refusal with
// SDL's error; or what went wrong ("refused without a reason", "does not end").
const int kProbeRate = 44100;

// " (S s, left L right R)": the length of 16-bit stereo samples from the first to the last loud frame and
// each side's level there (Listen); " (silent)".
std::string Measured(const std::vector<Sint16>& stereo)
{
    const Heard heard = Listen(stereo, kProbeRate);
    if (heard.silent)
        return " (silent)";
    char text[80];
    std::snprintf(text, sizeof(text), " (%.4f s, left %.4f right %.4f)", heard.seconds, heard.level[0],
                  heard.level[1]);
    return text;
}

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
            std::vector<Sint16> mixed;
            const long heard = PlayToEnd([music] { return Mix_PlayMusic(music->GetMusic(), 0) == 0; },
                                         60L * kProbeRate * 2, &mixed);
            answer += (play ? " + " : " ") + std::to_string(heard) + Measured(mixed);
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
        const Sint16* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        answer += ", effect loads " + std::to_string(chunk->alen) + " bytes" +
                  Measured(std::vector<Sint16>(samples, samples + chunk->alen / 2));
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

// What Measured wrote into a probe's answer, in order: each play's, then the effect's (a silent one is
// left out).
struct Measure
{
    double seconds = 0;
    double left = 0;
    double right = 0;
};

std::vector<Measure> MeasuresIn(const std::string& answer)
{
    std::vector<Measure> found;
    for (std::size_t at = answer.find(" s, left "); at != std::string::npos;
         at = answer.find(" s, left ", at + 1))
    {
        const std::size_t open = answer.rfind('(', at);
        Measure m;
        if (open != std::string::npos && std::sscanf(answer.c_str() + open, "(%lf s, left %lf right %lf)",
                                                     &m.seconds, &m.left, &m.right) == 3)
            found.push_back(m);
    }
    return found;
}

// The size of the effect's chunk in a probe's answer; 0 without one.
std::size_t EffectBytes(const std::string& answer)
{
    const std::string::size_type at = answer.find("effect loads ");
    return at == std::string::npos ? 0 : std::strtoul(answer.c_str() + at + 13, nullptr, 10);
}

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
        // Two FLACs one after the other play one after the other, as music on each play and as the
        // effect's chunk (16-bit stereo); mono frames under a STREAMINFO of 2 channels play on both sides
        // equally.
        struct Played
        {
            std::size_t input;
            double seconds;
            bool equalSides;
        };
        const Played played[] = {{2, 1.2, false}, {3, 1.0, true}};
        for (const Played& p : played)
        {
            const std::string& text = results[p.input].text;
            const std::vector<Measure> measures = MeasuresIn(text);
            EXPECT_EQ(3u, measures.size())
                << what[p.input] << ": expected sound in both plays and in the effect, got " << text;
            for (const Measure& m : measures)
            {
                EXPECT_NEAR(p.seconds, m.seconds, kLengthTolerance * p.seconds)
                    << what[p.input] << ": expected " << p.seconds << " s of sound, got " << text;
                if (p.equalSides)
                {
                    EXPECT_LE(std::fabs(m.left - m.right), kEqualSides * std::max(m.left, m.right))
                        << what[p.input] << ": expected both sides equally loud, got " << text;
                }
            }
            const double bytes = p.seconds * kProbeRate * 2 * 2;
            EXPECT_NEAR(bytes, static_cast<double>(EffectBytes(text)), kLengthTolerance * bytes)
                << what[p.input] << ": expected an effect of about " << bytes << " bytes, got " << text;
        }
    }
    std::printf("%d of %zu load as music, in %.1f s\n", loaded, inputs.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

INSTANTIATE_TEST_SUITE_P(Flac, DamagedFlac,
                         ::testing::Values(Damage::BitFlips, Damage::ByteRuns, Damage::Blocks,
                                           Damage::Splices, Damage::Unusual),
                         [](const ::testing::TestParamInfo<Damage>& info) { return DamageName(info.param); });

namespace
{

// What the engine's load of the file plays: "tone" where every play holds the second of the tone at its
// pitch, "sound: " and what a play holds where it plays something else, else "refused: " and the reason.
std::string Outcome(const std::string& file, SoundLoader loader, int deviceRate, double hz = kToneHz)
{
    std::vector<std::vector<Sint16>> plays;
    std::string error;
    if (!Played(file, loader, deviceRate, plays, error))
        return error;
    Worst worst;
    for (const std::vector<Sint16>& play : plays)
    {
        const std::string heard = Judge(play, deviceRate, hz, Side::Both, worst);
        if (!heard.empty())
            return "sound: " + heard;
    }
    return "tone";
}

// The OGG's pages, each changed by `change` from its index and its bytes (the checksum made again after,
// unless it changed the checksum itself).
std::string WithPages(const std::string& ogg, const std::function<void(std::size_t, std::string&)>& change)
{
    std::string out;
    std::size_t index = 0;
    for (std::size_t at = 0; at + 27 <= ogg.size(); ++index)
    {
        const std::size_t segments = static_cast<std::uint8_t>(ogg[at + 26]);
        std::size_t length = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
            length += static_cast<std::uint8_t>(ogg[at + 27 + i]);
        std::string page = ogg.substr(at, length);
        const std::string checksum = page.substr(22, 4);
        change(index, page);
        if (page.size() >= 27 && page.substr(22, 4) == checksum)
        {
            ogg_page libogg;
            const std::size_t header = 27 + static_cast<std::uint8_t>(page[26]);
            libogg.header = reinterpret_cast<unsigned char*>(&page[0]);
            libogg.header_len = static_cast<long>(header);
            libogg.body = reinterpret_cast<unsigned char*>(&page[0]) + header;
            libogg.body_len = static_cast<long>(page.size() - header);
            ogg_page_checksum_set(&libogg);
        }
        out += page;
        at += length;
    }
    return out;
}

// Where each page of the OGG ends.
std::vector<std::size_t> PageEnds(const std::string& ogg)
{
    std::vector<std::size_t> ends;
    WithPages(ogg, [&ends](std::size_t, std::string& page)
              { ends.push_back((ends.empty() ? 0 : ends.back()) + page.size()); });
    return ends;
}

// The OGG's pages with another serial number, their checksums made again (streams joined into a chain
// must each have their own).
std::string WithSerial(const std::string& ogg, long serial)
{
    return WithPages(ogg, [serial](std::size_t, std::string& page)
                     { page.replace(14, 4, LittleEndian(static_cast<std::uint32_t>(serial), 4)); });
}

// The OGG with the granule position of each page of its sound (the pages after the one that ends the
// third header) given by `change` from its index among them and its position.
std::string WithGranules(const std::string& ogg,
                         const std::function<std::uint64_t(std::size_t, std::uint64_t)>& change)
{
    int packets = 0;
    std::size_t sound = 0;
    return WithPages(ogg,
                     [&](std::size_t, std::string& page)
                     {
                         if (packets >= 3)
                         {
                             std::uint64_t granule = 0;
                             for (int i = 7; i >= 0; --i)
                                 granule = granule << 8 | static_cast<std::uint8_t>(page[6 + i]);
                             granule = change(sound++, granule);
                             for (int i = 0; i < 8; ++i)
                                 page[6 + i] = static_cast<char>((granule >> (8 * i)) & 0xFF);
                         }
                         // A lacing value below 255 ends a packet.
                         for (int i = 0; i < static_cast<std::uint8_t>(page[26]); ++i)
                             packets += static_cast<std::uint8_t>(page[27 + i]) < 255;
                     });
}

const int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

// One stream of a chain: a second of a tone on its first channel.
struct Link
{
    int rate;
    int channels;
    double hz;
};

std::string Chain(const std::vector<Link>& links, double seconds = kToneSeconds)
{
    std::string chain;
    long serial = 1000;
    for (const Link& link : links)
        chain += WithSerial(
            Encode(kOgg, link.rate, link.channels, Tone(link.rate, link.channels, 0, seconds, link.hz)),
            serial++);
    return chain;
}

// The pitch of the tone between these seconds after the first sound in the samples.
double PitchBetween(const std::vector<Sint16>& stereo, int rate, double from, double to)
{
    std::size_t first = 0;
    while (2 * first + 1 < stereo.size() && std::abs(stereo[2 * first]) < 1000 &&
           std::abs(stereo[2 * first + 1]) < 1000)
        ++first;
    const std::size_t begin = std::min(stereo.size(), 2 * (first + static_cast<std::size_t>(from * rate)));
    const std::size_t end = std::min(stereo.size(), 2 * (first + static_cast<std::size_t>(to * rate)));
    return Listen(std::vector<Sint16>(stereo.begin() + begin, stereo.begin() + end), rate).frequency;
}

} // namespace

// Whether the engine's music load of the file streams it through SDL_mixer's reader (else it plays the
// decoded WAVE); false where it does not load.
bool MusicStreams(const std::string& file)
{
    CSDLMixerMusicStream* music = CSDLMixerMusicData::Load(file);
    const bool streams = music && Mix_GetMusicType(music->GetMusic()) != MUS_WAV;
    CSDLMixerMusicData::Free(music);
    return streams;
}

// Two streams joined into one OGG play one after the other, each at its own pitch whatever its rate and
// channels, as an effect and as music: SDL_mixer's reader streams a chain whose every stream SDL's
// converter takes exactly and that plays long enough for what the reader loses at each change of stream
// (ChainedOgg.AChainStreamsWhereTheReaderLosesLittleOfIt), the engine decodes the others.
TEST(ChainedOgg, EveryStreamPlaysInOrderAtItsOwnPitch)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    MixingLeaksIgnored lost;
    struct Case
    {
        const char* what;
        std::vector<Link> links;
        double seconds; // each stream's
        bool streams;   // as music
    } cases[] = {
        {"two streams of 22050 Hz stereo", {{22050, 2, 440}, {22050, 2, 660}}, 1, true},
        {"two streams of 44100 Hz stereo", {{44100, 2, 440}, {44100, 2, 660}}, 1, false},
        {"44100 Hz stereo, then 22050 Hz mono, 30 s each", {{44100, 2, 440}, {22050, 1, 660}}, 30, true},
        {"44100 Hz stereo, then 22050 Hz mono", {{44100, 2, 440}, {22050, 1, 660}}, 1, false},
        {"48000 Hz mono, then 32000 Hz 6 channels", {{48000, 1, 440}, {32000, 6, 660}}, 1, false},
        {"44100 Hz stereo, then 48000 Hz stereo", {{44100, 2, 440}, {48000, 2, 660}}, 1, false},
    };
    for (const Case& c : cases)
    {
        WriteFile("chain.ogg", Chain(c.links, c.seconds));
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
        {
            const std::string what =
                std::string(c.what) + (loader == SoundLoader::Effect ? " as effect" : " as music");
            if (loader == SoundLoader::Music)
            {
                EXPECT_EQ(c.streams, MusicStreams("chain.ogg"))
                    << what << ": expected it " << (c.streams ? "streamed" : "decoded");
            }
            std::vector<std::vector<Sint16>> plays;
            std::string error;
            if (!Played("chain.ogg", loader, deviceRate, plays, error, 4 * c.seconds))
            {
                ADD_FAILURE() << what << ": expected it to play, got " << error;
                continue;
            }
            for (const std::vector<Sint16>& play : plays)
            {
                const Heard heard = Listen(play, deviceRate);
                EXPECT_NEAR(2 * c.seconds, heard.seconds, 2 * c.seconds * kLengthTolerance)
                    << what << ": expected both streams, got " << heard.seconds << " s";
                for (std::size_t k = 0; k < c.links.size(); ++k)
                {
                    const double from = static_cast<double>(k) * c.seconds;
                    const double hz = PitchBetween(play, deviceRate, from + 0.1, from + 0.9);
                    EXPECT_NEAR(c.links[k].hz, hz, c.links[k].hz * kPitchTolerance)
                        << what << ": expected stream " << k + 1 << " at " << c.links[k].hz << " Hz, got "
                        << hz;
                }
            }
        }
    }
}

// SDL_mixer's reader keeps every stream's set-up: a chain of 32 streams streams, one of 33 is decoded;
// both play every stream, as music on each play. (Streams at the device's format, which the reader
// loses nothing of.)
TEST(ChainedOgg, AFewStreamsStreamAndMoreAreDecoded)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    for (const std::size_t count : {32, 33})
    {
        WriteFile("chain.ogg", Chain(std::vector<Link>(count, Link{22050, 2, 440}), 0.05));
        EXPECT_EQ(count <= 32, MusicStreams("chain.ogg")) << count << " streams";
        std::vector<std::vector<Sint16>> plays;
        std::string error;
        ASSERT_TRUE(Played("chain.ogg", SoundLoader::Music, deviceRate, plays, error))
            << count << ": " << error;
        for (const std::vector<Sint16>& play : plays)
        {
            const double seconds = Listen(play, deviceRate).seconds;
            EXPECT_NEAR(0.05 * count, seconds, 0.05 * count * kLengthTolerance)
                << count << " streams of 0.05 s: got " << seconds << " s";
        }
    }
}

// SDL_mixer's reader loses the conversion buffer of a stream (4 KiB times the conversion's growth) at a
// change to a stream that needs converting, and at the change back to the first as it plays the chain
// again: a chain streams where that comes to at most 1 MiB an hour of it playing over and over, by the
// seconds its streams play at the least (what their granule positions declare, or the fewer their
// packets give); other chains are decoded.
TEST(ChainedOgg, AChainStreamsWhereTheReaderLosesLittleOfIt)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string late =
        WithGranules(Chain({{44100, 2, 440}}, 1), [](std::size_t, std::uint64_t g) { return g * 100; });
    struct Case
    {
        const char* what;
        std::string chain;
        bool streams;
    } cases[] = {
        // Each change loses 4 KiB: 8 KiB every 40 s is 720 KiB an hour, every 20 s 1.4 MiB.
        {"two 20 s streams of 44100 Hz stereo", Chain({{44100, 2, 440}, {44100, 2, 660}}, 20), true},
        {"two 10 s streams of 44100 Hz stereo", Chain({{44100, 2, 440}, {44100, 2, 660}}, 10), false},
        // Mono to stereo doubles the buffer: 16 KiB every 40 s is 1.4 MiB an hour.
        {"two 20 s streams of 44100 Hz mono", Chain({{44100, 1, 440}, {44100, 1, 660}}, 20), false},
        // The device's own format needs no conversion: the reader loses nothing.
        {"two 0.05 s streams of 22050 Hz stereo", Chain({{22050, 2, 440}, {22050, 2, 660}}, 0.05), true},
        {"22050 Hz stereo, then 44100 Hz stereo, 1 s each", Chain({{22050, 2, 440}, {44100, 2, 660}}, 1),
         false},
        // A second whose granule positions declare 100 plays a second.
        {"two streams declaring 100 s and playing 1 s", late + WithSerial(late, 77), false},
        {"one stream of 1 s at 44100 Hz stereo", Chain({{44100, 2, 440}}, 1), true},
    };
    for (const Case& c : cases)
    {
        WriteFile("chain.ogg", c.chain);
        EXPECT_EQ(c.streams, MusicStreams("chain.ogg"))
            << c.what << ": expected it " << (c.streams ? "streamed" : "decoded");
    }
}

// A chain of many short streams plays them all: one set-up at a time, none left out.
TEST(ChainedOgg, AHundredShortStreamsPlayWhole)
{
    FastDevice device(22050);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    WriteFile("chain.ogg", Chain(std::vector<Link>(100, Link{44100, 2, 440}), 0.05));
    Mix_Chunk* chunk = CSDLMixerEffectData::Load("chain.ogg");
    ASSERT_TRUE(chunk) << SDL_GetError();
    const double seconds = chunk->alen / 4.0 / 22050;
    CSDLMixerEffectData::Free(chunk);
    EXPECT_NEAR(5.0, seconds, 5.0 * kLengthTolerance)
        << "expected 100 streams of 0.05 s, got " << seconds << " s";
}

// SDL_mixer's AIFF music reader takes plain AIFF only: AIFF-C and 8SVX music at the rates SDL converts
// exactly is decoded and plays at its pitch for its length.
TEST(MusicDecoding, AiffCAndSvxMusicPlaysAtItsPitch)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    struct Case
    {
        const char* what;
        int format;
        int rate;
        int channels;
        const char* form;
    } cases[] = {
        {"AIFF-C of 16-bit little-endian at 11025 Hz mono",
         SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 11025, 1, "AIFC"},
        {"AIFF-C of 16-bit little-endian at 22050 Hz stereo",
         SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 22050, 2, "AIFC"},
        {"AIFF-C of floats at 44100 Hz stereo", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 44100, 2, "AIFC"},
        {"8SVX at 22050 Hz", SF_FORMAT_SVX | SF_FORMAT_PCM_S8, 22050, 1, "8SVX"},
    };
    Worst worst;
    for (const Case& c : cases)
    {
        const std::string bytes =
            Encode(c.format, c.rate, c.channels, Tone(c.rate, c.channels, 0, kToneSeconds));
        ASSERT_EQ(c.form, bytes.substr(8, 4)) << c.what << ": expected libsndfile to write that form";
        WriteFile("music.aiff", bytes);
        std::vector<std::vector<Sint16>> plays;
        std::string error;
        if (!Played("music.aiff", SoundLoader::Music, deviceRate, plays, error))
        {
            ADD_FAILURE() << c.what << ": expected it to play as music, got " << error;
            continue;
        }
        for (const std::vector<Sint16>& play : plays)
        {
            const std::string heard =
                Judge(play, deviceRate, kToneHz, c.channels == 1 ? Side::Both : Side::Left, worst);
            EXPECT_TRUE(heard.empty()) << c.what << ": expected " << kToneHz << " Hz for 1 s, got " << heard;
        }
    }
}

namespace
{

const CSoundDevice kDevice = {22050, 2, AUDIO_S16LSB};

// A second of the tone as a file of the format at the rate, mono.
std::string ToneFile(int format, int rate, double seconds = kToneSeconds, int channels = 1)
{
    return Encode(format, rate, channels, Tone(rate, channels, 0, seconds));
}

// The STREAMINFO total of a FLAC set to this many samples.
std::string WithTotal(std::string flac, std::uint64_t total)
{
    flac[21] = static_cast<char>((flac[21] & 0xF0) | ((total >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i)
        flac[22 + i] = static_cast<char>((total >> (24 - 8 * i)) & 0xFF);
    return flac;
}

// The FLAC's metadata blocks alone, without a frame.
std::string MetadataOnly(const std::string& flac)
{
    std::size_t at = 4;
    for (bool last = false; !last && at + 4 <= flac.size();)
    {
        last = (static_cast<std::uint8_t>(flac[at]) & 0x80) != 0;
        at += 4 + (static_cast<std::uint8_t>(flac[at + 1]) << 16 |
                   static_cast<std::uint8_t>(flac[at + 2]) << 8 | static_cast<std::uint8_t>(flac[at + 3]));
    }
    return flac.substr(0, at);
}

} // namespace

// A decode is bounded before it starts where the header declares a length (the stop is never asked),
// by the samples it reads and the result it makes while it runs, by a rate real files reach, and by the
// stop; a sound of no sample is refused; the result is reserved at its size where the length is known.
TEST(DecodeBounds, TheHeaderTheSourceTheResultTheRateAndTheStopBoundADecode)
{
    const std::size_t kMiB = 1u << 20;
    const int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const int aiff = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    const int flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const std::string tooLarge = "Decoded sound larger than 1 MiB";
    const std::string noSamples = "Not a sound file the decoder reads (no samples)";
    // 15 s at the device's rate and channels are 1.3 MB: past 1 MiB.
    const double longer = 15;
    const std::string flac15 = ToneFile(flac, 44100, longer);
    struct Case
    {
        const char* what;
        std::string bytes;
        std::size_t largest;
        bool stopAnswers;   // what the stop answers
        std::string reason; // "" where it decodes
        bool asked;         // whether the stop is asked
    } cases[] = {
        {"a WAV of 15 s", ToneFile(wav, 22050, longer), kMiB, false, tooLarge, false},
        {"an AIFF of 15 s", ToneFile(aiff, 22050, longer), kMiB, false, tooLarge, false},
        {"an OGG of 15 s", ToneFile(kOgg, 44100, longer), kMiB, false, tooLarge, false},
        {"an MP3 of 15 s", ToneFile(mp3, 44100, longer), kMiB, false, tooLarge, false},
        {"a FLAC of 15 s", flac15, kMiB, false, tooLarge, false},
        {"a FLAC of 1 s declaring 3 hours", WithTotal(ToneFile(flac, 44100), 3ull * 3600 * 44100), 256 * kMiB,
         false, "Decoded sound larger than 256 MiB", false},
        {"a FLAC of 15 s declaring no length", WithoutTotal(flac15), kMiB, false, tooLarge, true},
        {"a WAV of 1 s of 8 channels at 384000 Hz", ToneFile(wav, 384000, 1, 8), kMiB, false,
         "A sound of more than 2097152 samples to decode", false},
        {"a FLAC of 1 s of 8 channels at 192000 Hz declaring no length",
         WithoutTotal(ToneFile(flac, 192000, 1.5, 8)), kMiB, false,
         "A sound of more than 2097152 samples to decode", true},
        {"a WAV at 384000 Hz", ToneFile(wav, 384000, 0.1), 256 * kMiB, false, "", true},
        {"a WAV at 384001 Hz", ToneFile(wav, 384001, 0.1), 256 * kMiB, false,
         "A rate of 384001 Hz, above the highest of 384000 Hz", false},
        {"a FLAC at 655350 Hz", ToneFile(flac, 655350, 0.1), 256 * kMiB, false,
         "A rate of 655350 Hz, above the highest of 384000 Hz", false},
        {"a FLAC when a quit was asked for", ToneFile(flac, 44100), 256 * kMiB, true,
         "Decoding stopped by a quit", true},
        {"a WAV of 0 frames", ToneFile(wav, 22050, 0), 256 * kMiB, false, noSamples, true},
        {"an AIFF of 0 frames", ToneFile(aiff, 22050, 0), 256 * kMiB, false, noSamples, true},
        {"an 8SVX of 0 frames", ToneFile(SF_FORMAT_SVX | SF_FORMAT_PCM_S8, 22050, 0), 256 * kMiB, false,
         noSamples, true},
        {"a FLAC of metadata only", MetadataOnly(ToneFile(flac, 44100)), 256 * kMiB, false, noSamples, true},
        {"an OGG of headers only", ToneFile(kOgg, 44100, 0), 256 * kMiB, false, noSamples, true},
        {"a WAV of 1 s", ToneFile(wav, 44100), 256 * kMiB, false, "", true},
    };
    for (const Case& c : cases)
    {
        ASSERT_FALSE(c.bytes.empty()) << c.what << ": no file from libsndfile: " << sf_strerror(nullptr);
        int asked = 0;
        const CDecodeLimits limits = {c.largest, [&] { return ++asked, c.stopAnswers; }};
        std::string wave;
        std::string reason;
        bool opened = false;
        const bool decoded = DecodeToWave(c.bytes, kDevice, limits, wave, reason, &opened);
        EXPECT_TRUE(opened) << c.what;
        EXPECT_EQ(c.reason, decoded ? std::string() : reason) << c.what;
        EXPECT_EQ(c.asked, asked > 0)
            << c.what << ": expected the stop " << (c.asked ? "asked" : "never asked");
        EXPECT_EQ(decoded, !wave.empty()) << c.what;
    }
    // Reserved at its size: a result that grew by doubling would hold up to twice its size.
    std::string wave;
    std::string reason;
    ASSERT_TRUE(DecodeToWave(ToneFile(wav, 44100, 10), kDevice, {256 * kMiB, nullptr}, wave, reason))
        << reason;
    EXPECT_LE(wave.capacity(), wave.size() + wave.size() / 10)
        << "expected the result reserved at its size, got " << wave.capacity() << " for " << wave.size();
    // Bytes the decoder does not open are told apart: only those are worth another try.
    bool opened = true;
    EXPECT_FALSE(DecodeToWave("RIFF\x10\0\0\0WAVEfmt junk", kDevice, {kMiB, nullptr}, wave, reason, &opened));
    EXPECT_FALSE(opened) << reason;
}

// Music and effects of no sample are refused with the decoder's reason, not loaded to play nothing.
TEST(DecodeBounds, SoundsOfNoSampleAreRefusedAsMusicAndAsEffects)
{
    FastDevice device(22050);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a WAV at the device's rate", ToneFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 0)},
        {"an AIFF at the device's rate", ToneFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 0)},
        {"an 8SVX", ToneFile(SF_FORMAT_SVX | SF_FORMAT_PCM_S8, 22050, 0)},
        {"a FLAC", MetadataOnly(ToneFile(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100))},
        {"an OGG at 44100 Hz", ToneFile(kOgg, 44100, 0)},
    };
    for (const auto& c : cases)
    {
        WriteFile("empty", c.bytes);
        SDL_ClearError();
        CSDLMixerMusicStream* music = CSDLMixerMusicData::Load("empty");
        EXPECT_FALSE(music) << c.what << ": expected the music refused";
        if (music)
            CSDLMixerMusicData::Free(music);
        else
            EXPECT_EQ("Not a sound file the decoder reads (no samples): empty", std::string(SDL_GetError()))
                << c.what;
        SDL_ClearError();
        Mix_Chunk* chunk = CSDLMixerEffectData::Load("empty");
        EXPECT_FALSE(chunk) << c.what << ": expected the effect refused";
        if (chunk)
            CSDLMixerEffectData::Free(chunk);
        else
            EXPECT_EQ("Not a sound file the decoder reads (no samples): empty", std::string(SDL_GetError()))
                << c.what;
    }
}

// A quit asked for while a sound decodes stops the decode: SIGTERM or SIGINT (once the program takes
// them), a closed window, whose quit event stays in the queue for the event task, or a quit the kernel
// holds already.
TEST(DecodeBounds, AQuitStopsADecode)
{
    FastDevice device(22050);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    WriteFile("tone.flac", ToneFile(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100));
    Mix_Chunk* chunk = CSDLMixerEffectData::Load("tone.flac");
    ASSERT_TRUE(chunk) << "expected it to load before any quit, got " << SDL_GetError();
    CSDLMixerEffectData::Free(chunk);

    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(0, SDL_PushEvent(&quit));
    EXPECT_FALSE(CSDLMixerMusicData::Load("tone.flac")) << "expected a closed window to stop the decode";
    EXPECT_EQ("Decoding stopped by a quit: tone.flac", std::string(SDL_GetError()));
    SDL_Event event;
    EXPECT_EQ(1, SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUITMASK))
        << "expected the quit event left queued";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    // The signal stays noted for the process until a kernel pass takes it: in a child.
    TimedChild child(
        []
        {
            CKernel::QuitOnSignals();
            raise(SIGTERM);
            Mix_Chunk* chunk = CSDLMixerEffectData::Load("tone.flac");
            return chunk ? std::string("loaded") : std::string(SDL_GetError());
        });
    const ChildResult signalled = child.Finish();
    EXPECT_EQ("Decoding stopped by a quit: tone.flac", signalled.text)
        << "expected SIGTERM to stop the decode";

    // A quit the kernel holds already (a pass took the signal, the event task the window's close).
    TimedChild held(
        []
        {
            CKernel::GetSingletonPtr()->RequestQuit();
            Mix_Chunk* chunk = CSDLMixerEffectData::Load("tone.flac");
            return chunk ? std::string("loaded") : std::string(SDL_GetError());
        });
    EXPECT_EQ("Decoding stopped by a quit: tone.flac", held.Finish().text)
        << "expected the kernel's quit to stop the decode";
}

// Damaged chains (bits flipped, cut, bytes taken out, two spliced) decode or are refused with a reason,
// and what a failed open set up is freed: the sanitizer build's leak check sees every mutant.
TEST(ChainedOgg, DamagedChainsDecodeOrAreRefusedWithAReason)
{
    const std::string chain = Chain({{44100, 2, 440}, {22050, 1, 660}}, 0.05);
    ASSERT_FALSE(chain.empty());
    std::mt19937 random(77);
    const auto anywhere = [&random, &chain]
    { return std::uniform_int_distribution<std::size_t>(0, chain.size() - 1)(random); };
    int decoded = 0;
    for (int i = 0; i < 300; ++i)
    {
        std::string bytes = chain;
        const std::size_t at = anywhere();
        switch (i % 4)
        {
        case 0:
            for (int flips = 1 + i % 8; flips > 0; --flips)
                bytes[anywhere()] ^= static_cast<char>(1 << (random() % 8));
            break;
        case 1:
            bytes.resize(at);
            break;
        case 2:
            bytes.erase(at, 1 + random() % 2000);
            break;
        default:
            bytes = bytes.substr(0, at) + chain.substr(anywhere());
            break;
        }
        std::string wave;
        std::string reason;
        if (DecodeToWave(bytes, kDevice, {256u << 20, nullptr}, wave, reason))
            ++decoded;
        else
            EXPECT_FALSE(reason.empty()) << "mutant " << i << ": expected a reason";
    }
    std::printf("%d of 300 damaged chains decode\n", decoded);
}

// A 1 s OGG of 48 kHz whose granule positions start an hour in (a live stream joined late) declares its
// second and plays it, as an effect and as music; granule positions that go back or lie past any bound
// declare nothing, so that the sound plays all the same, and no sum of them overflows (the sanitizers'
// build sees every case).
TEST(OggGranules, ALengthIsTheLastLessTheOneTheSoundStartsAt)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    // A little noise beside the tone gives it more than one page of sound.
    std::vector<float> frames = Tone(48000, 1, 0, kToneSeconds);
    const std::vector<float> noise = Noise(48000, 1, kToneSeconds, 5);
    for (std::size_t n = 0; n < frames.size(); ++n)
        frames[n] += noise[n] / 50;
    const std::string tone = Encode(kOgg, 48000, 1, frames);
    std::size_t pages = 0;
    WithGranules(tone, [&pages](std::size_t, std::uint64_t g) { return ++pages, g; });
    ASSERT_GE(pages, 2u) << "expected two pages of sound or more";
    const std::size_t last = pages - 1;
    const std::uint64_t hour = 3600ull * 48000;
    const std::uint64_t far = 1ull << 62;
    struct Case
    {
        const char* what;
        std::function<std::uint64_t(std::size_t, std::uint64_t)> change;
        bool declared; // a length of about a second, else none
    } cases[] = {
        {"as written", [](std::size_t, std::uint64_t g) { return g; }, true},
        {"an hour in", [hour](std::size_t, std::uint64_t g) { return g + hour; }, true},
        {"2^62 on the first page of sound",
         [far](std::size_t i, std::uint64_t g) { return i == 0 ? far : g; }, false},
        {"2^62 on every page", [far](std::size_t, std::uint64_t) { return far; }, false},
        {"2^62 on the first, then an hour in",
         [far, hour](std::size_t i, std::uint64_t g) { return i ? g + hour : far; }, false},
        {"2^62 on the last page", [far, last](std::size_t i, std::uint64_t g) { return i == last ? far : g; },
         false},
        {"going back on the last page", [last](std::size_t i, std::uint64_t g) { return i == last ? 1 : g; },
         false},
        {"negative on the last page",
         [last](std::size_t i, std::uint64_t g) { return i == last ? ~2ull : g; }, false},
    };
    for (const Case& c : cases)
    {
        const std::string bytes = WithGranules(tone, c.change);
        ASSERT_EQ(tone.size(), bytes.size()) << c.what;
        CSoundFormat format;
        ASSERT_TRUE(ReadSoundFormat(bytes, format)) << c.what;
        if (c.declared)
            EXPECT_NEAR(1.0, format.seconds, 0.1) << c.what << ": expected about a second declared";
        else
            EXPECT_EQ(-1, format.seconds) << c.what << ": expected no length declared";
        WriteFile("late.ogg", bytes);
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
            EXPECT_EQ("tone", Outcome("late.ogg", loader, deviceRate))
                << c.what << (loader == SoundLoader::Effect ? " as effect" : " as music");
    }
}

// Bytes of capture patterns are no pages: the checks give up past their budget and the decoder refuses
// them at once, within half a second of processor time for a megabyte; a second of sound before them
// plays. A hundred thousand streams are read in a moment.
TEST(OggChecks, CapturePatternsAndManyStreamsAreAnsweredAtOnce)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    std::string captures;
    for (int i = 0; i < (1 << 18); ++i)
        captures += "OggS";
    WriteFile("captures.ogg", captures);
    for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
    {
        const double start = ThreadSeconds();
        std::vector<std::vector<Sint16>> plays;
        std::string error;
        EXPECT_FALSE(Played("captures.ogg", loader, deviceRate, plays, error));
        EXPECT_NE(std::string::npos, error.find("Not a sound file the decoder reads")) << error;
        const double spent = ThreadSeconds() - start;
        EXPECT_LT(spent, 0.5 * kSanitizerSlowdown) << "a megabyte of capture patterns: " << spent << " s";
    }
    WriteFile("tone.ogg", ToneFile(kOgg, 44100) + captures.substr(0, 1 << 18));
    for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
        EXPECT_EQ("tone", Outcome("tone.ogg", loader, deviceRate));
    // Each stream a first page alone: its identification header.
    const std::string ident = std::string("\x01vorbis\0\0\0\0\x01\x44\xac\0\0", 16) + std::string(14, '\0');
    std::string streams;
    for (long serial = 0; serial < 100000; ++serial)
    {
        ogg_page page;
        std::string header = "OggS" + std::string(1, '\0') + std::string(1, '\x02') + std::string(8, '\0') +
                             LittleEndian(static_cast<std::uint32_t>(serial), 4) + std::string(8, '\0') +
                             std::string(1, '\x01') + static_cast<char>(ident.size());
        page.header = reinterpret_cast<unsigned char*>(&header[0]);
        page.header_len = static_cast<long>(header.size());
        page.body = reinterpret_cast<unsigned char*>(const_cast<char*>(ident.data()));
        page.body_len = static_cast<long>(ident.size());
        ogg_page_checksum_set(&page);
        streams += header + ident;
    }
    const double start = ThreadSeconds();
    const std::vector<COggStream> read = ReadOggStreams(streams);
    const double spent = ThreadSeconds() - start;
    EXPECT_EQ(100000u, read.size());
    EXPECT_LT(spent, 0.5 * kSanitizerSlowdown) << "100000 streams: " << spent << " s";
}

// SDL_mixer's AIFF music reader plays the frames COMM declares: nothing for 0, silence without end past
// what SSND holds, and fewer than it holds. Where the two disagree the engine decodes what SSND holds:
// the second plays on each play.
TEST(MusicDecoding, AiffMusicWhoseCommAndSsndDisagreePlaysWhatSsndHolds)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string aiff = ToneFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050);
    const std::size_t comm = aiff.find("COMM");
    ASSERT_NE(std::string::npos, comm);
    for (const std::uint32_t frames : {22050u, 0u, 22051u, 22000u, 1000000u})
    {
        std::string bytes = aiff;
        bytes.replace(comm + 10, 4, BigEndian(frames, 4));
        WriteFile("music.aiff", bytes);
        EXPECT_EQ("tone", Outcome("music.aiff", SoundLoader::Music, deviceRate))
            << "COMM of " << frames << " frames";
    }
}

namespace
{

// A VOC block: its type, 3 bytes of size, its body.
std::string VocBlock(int type, const std::string& body)
{
    return static_cast<char>(type) + LittleEndian(static_cast<std::uint32_t>(body.size()), 3) + body;
}

// A VOC of version 1.20 with these blocks and, unless told not to, the terminator; the header's data
// offset and checksum as given.
std::string Voc(const std::vector<std::string>& blocks, bool terminated = true, std::uint32_t offset = 26,
                std::uint32_t checksum = 0x111F)
{
    std::string voc = std::string("Creative Voice File\x1a", 20) + LittleEndian(offset, 2) +
                      LittleEndian(0x114, 2) + LittleEndian(checksum, 2);
    for (const std::string& block : blocks)
        voc += block;
    return terminated ? voc + '\0' : voc;
}

// A second of the tone at the rate as unsigned 8-bit or signed 16-bit samples, interleaved.
std::string VocSamples(double rate, int channels, int bits)
{
    std::string out;
    for (long n = 0; n < std::lround(rate * kToneSeconds); ++n)
    {
        const double value = kToneAmplitude * std::sin(2 * kPi * kToneHz * static_cast<double>(n) / rate);
        for (int c = 0; c < channels; ++c)
            out += bits == 8
                       ? std::string(1, static_cast<char>(std::lround(128 + 127 * value)))
                       : LittleEndian(static_cast<std::uint32_t>(std::lround(32767 * value)) & 0xFFFF, 2);
    }
    return out;
}

// Sound data of 1.10: the rate's time constant, the packing, 8-bit samples.
std::string SoundData(int constant, int packing, const std::string& samples)
{
    return VocBlock(1, std::string{static_cast<char>(constant), static_cast<char>(packing)} + samples);
}

// Sound data of 1.20: the rate whole, bits, channels, the codec and 4 bytes kept for later.
std::string NewSoundData(std::uint32_t rate, int bits, int channels, int codec, const std::string& samples)
{
    return VocBlock(9, LittleEndian(rate, 4) + static_cast<char>(bits) + static_cast<char>(channels) +
                           LittleEndian(static_cast<std::uint32_t>(codec), 2) + std::string(4, '\0') +
                           samples);
}

// An extended block: a 16-bit time constant for the rate times the channels, the packing, the mode.
std::string Extended(double rate, int channels, int packing)
{
    const std::uint32_t constant =
        65536 - static_cast<std::uint32_t>(std::lround(256000000.0 / (channels * rate)));
    return VocBlock(8,
                    LittleEndian(constant, 2) + static_cast<char>(packing) + static_cast<char>(channels - 1));
}

} // namespace

// VOC files with odd values in their header, their blocks' types, rates, channels, bits and codecs, as
// effects and as music: each plays its second of the tone at its own rate, or is refused with the reason.
TEST(VocFiles, OddBlocksPlayAtTheirPitchOrAreRefusedWithTheReason)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string unreadable = "Not a sound file the decoder reads (";
    const std::string tone8 = VocSamples(8000, 1, 8);
    const std::string tone16 = VocSamples(8000, 1, 16);
    // The rate a time constant gives.
    const auto rateOf = [](int constant) { return 1000000.0 / (256 - constant); };
    const auto packed = [](int packing)
    {
        return "A VOC of packed samples (packing " + std::to_string(packing) +
               "), which the decoder does not read";
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string refusal; // "" where it plays
    } cases[] = {
        {"8-bit at 8000 Hz", Voc({SoundData(131, 0, tone8)}), ""},
        {"8-bit at the slowest rate", Voc({SoundData(0, 0, VocSamples(rateOf(0), 1, 8))}), ""},
        {"8-bit at a rate of 1 MHz", Voc({SoundData(255, 0, tone8)}),
         "A rate of 1000000 Hz, above the highest of 384000 Hz"},
        {"4-bit ADPCM", Voc({SoundData(131, 1, tone8)}), packed(1)},
        {"2.6-bit ADPCM", Voc({SoundData(131, 2, tone8)}), packed(2)},
        {"2-bit ADPCM", Voc({SoundData(131, 3, tone8)}), packed(3)},
        {"a packing of 128", Voc({SoundData(131, 128, tone8)}), packed(128)},
        {"stereo by an extended block",
         Voc({Extended(22050, 2, 0), SoundData(0, 0, VocSamples(22053, 2, 8))}), ""},
        {"an extended block of packed samples", Voc({Extended(22050, 1, 1), SoundData(0, 0, tone8)}),
         packed(1)},
        {"an extended block alone", Voc({Extended(22050, 1, 0)}), unreadable},
        {"16-bit at 48000 Hz", Voc({NewSoundData(48000, 16, 1, 4, VocSamples(48000, 1, 16))}), ""},
        {"16-bit stereo at 22050 Hz", Voc({NewSoundData(22050, 16, 2, 4, VocSamples(22050, 2, 16))}), ""},
        {"16-bit of 3 channels", Voc({NewSoundData(8000, 16, 3, 4, VocSamples(8000, 3, 16))}), ""},
        {"a rate of 0", Voc({NewSoundData(0, 16, 1, 4, tone16)}), unreadable},
        {"a rate of 1 Hz", Voc({NewSoundData(1, 8, 1, 0, tone8)}),
         "A rate of 1 Hz, too far from the device's 22050 Hz"},
        {"the largest rate", Voc({NewSoundData(0xFFFFFFFF, 8, 1, 0, tone8)}), unreadable},
        {"0 channels", Voc({NewSoundData(8000, 16, 0, 4, tone16)}), unreadable},
        {"255 channels", Voc({NewSoundData(8000, 8, 255, 0, tone8)}),
         "A sound of 255 channels, 1 to 8 are played"},
        {"A-law", Encode(SF_FORMAT_VOC | SF_FORMAT_ALAW, 8000, 1, Tone(8000, 1, 0, kToneSeconds)), ""},
        {"u-law", Encode(SF_FORMAT_VOC | SF_FORMAT_ULAW, 22050, 1, Tone(22050, 1, 0, kToneSeconds)), ""},
        {"16-bit declared as 0 bits", Voc({NewSoundData(8000, 0, 1, 4, tone16)}), ""},
        {"16-bit declared as 32 bits", Voc({NewSoundData(8000, 32, 1, 4, tone16)}), ""},
        {"Creative ADPCM of 1.20", Voc({NewSoundData(8000, 4, 1, 0x200, tone8)}), unreadable},
        {"codec 1", Voc({NewSoundData(8000, 4, 1, 1, tone8)}), unreadable},
        {"codec 8", Voc({NewSoundData(8000, 8, 1, 8, tone8)}), unreadable},
        {"a text block first", Voc({VocBlock(5, std::string("hello", 6)), SoundData(131, 0, tone8)}), ""},
        {"a block of an unknown type first", Voc({VocBlock(77, "abc"), SoundData(131, 0, tone8)}),
         unreadable},
        {"silence between two blocks of samples",
         Voc({SoundData(131, 0, tone8), VocBlock(3, "\xe8\x03\x83"), SoundData(131, 0, tone8)}), unreadable},
        {"a continuation block", Voc({SoundData(131, 0, tone8), VocBlock(2, tone8)}), unreadable},
        // libsndfile plays the samples once.
        {"a repeat", Voc({VocBlock(6, std::string(2, '\x01')), SoundData(131, 0, tone8), VocBlock(7, "")}),
         ""},
        {"no terminator", Voc({SoundData(131, 0, tone8)}, false), unreadable},
        {"a data offset past the end", Voc({SoundData(131, 0, tone8)}, true, 5000), ""},
        {"a data offset of 0", Voc({SoundData(131, 0, tone8)}, true, 0), ""},
        {"a wrong checksum", Voc({SoundData(131, 0, tone8)}, true, 26, 0), ""},
        {"no samples", Voc({SoundData(131, 0, "")}), "Not a sound file the decoder reads (no samples)"},
        {"the header alone", Voc({}, false), unreadable},
        {"a block larger than the file",
         Voc({}, false) + "\x01\xff\xff\xff\x83" + std::string(1, '\0') + tone8, unreadable},
        {"not a VOC after Crea", "Creative writing, no sound", unreadable},
    };
    for (const Case& c : cases)
    {
        WriteFile("odd.voc", c.bytes);
        const std::string expected = c.refusal.empty() ? "tone" : "refused: " + c.refusal;
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
        {
            const std::string got = Outcome("odd.voc", loader, deviceRate);
            EXPECT_EQ(expected, got.substr(0, expected.size()))
                << c.what << (loader == SoundLoader::Effect ? " as effect" : " as music") << ": got " << got;
        }
    }
}

namespace
{

// The bytes read from files since the count began.
std::size_t s_bytesRead = 0;

ssize_t CountingRead(int fd, void* buffer, std::size_t count)
{
    const ssize_t got = read(fd, buffer, count);
    if (got > 0)
        s_bytesRead += static_cast<std::size_t>(got);
    return got;
}

} // namespace

// A file the engine decodes whose header declares more than the bound is refused by its first piece,
// before the rest is read: a FLAC of several megabytes whose STREAMINFO declares 3 hours, as an effect and
// as music; the same bytes declaring their length are read whole and play.
TEST(DecodeBounds, AHeaderDeclaringTooMuchIsRefusedBeforeTheRestIsRead)
{
    FastDevice device(22050);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string flac = Flac(2, 44100, SF_FORMAT_PCM_16, Noise(44100, 2, 20, 3));
    ASSERT_GT(flac.size(), 3 * kReadPiece);
    WriteFile("long.flac", WithTotal(flac, 3ull * 3600 * 44100));
    WriteFile("short.flac", flac);
    const ReadCall previous = tarn::test::SetReadCall(&CountingRead);
    for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
    {
        const char* what = loader == SoundLoader::Effect ? "as an effect" : "as music";
        std::vector<std::vector<Sint16>> plays;
        std::string error;
        s_bytesRead = 0;
        EXPECT_FALSE(Played("long.flac", loader, 22050, plays, error)) << what;
        EXPECT_EQ("refused: Decoded sound larger than 256 MiB: long.flac", error) << what;
        EXPECT_LE(s_bytesRead, kReadPiece) << what << ": expected only the first piece read";
        s_bytesRead = 0;
        std::string whole;
        const bool played = Played("short.flac", loader, 22050, plays, whole);
        EXPECT_TRUE(played) << what << ": " << whole;
        EXPECT_EQ(flac.size(), s_bytesRead) << what << ": expected the file read whole";
    }
    tarn::test::SetReadCall(previous);
}

namespace
{

// A page of no segments of the serial, sequence number and granule position, its checksum made.
std::string EmptyPage(const std::string& serial, std::uint32_t sequence)
{
    std::string page = "OggS" + std::string(2, '\0') + std::string(8, '\xff') + serial +
                       LittleEndian(sequence, 4) + std::string(5, '\0');
    return WithPages(page, [](std::size_t, std::string&) {});
}

} // namespace

// OGGs of the tone with odd values in the fields of their pages' headers, as effects and as music: each
// plays the tone, plays what its pages still give, or is refused with the reason.
TEST(OggPages, OddHeaderFieldsPlayOrAreRefusedWithAReason)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    // Three pages: the identification header, comment and setup, the sound.
    const std::string tone = ToneFile(kOgg, 44100);
    std::size_t pages = 0;
    WithPages(tone, [&pages](std::size_t, std::string&) { ++pages; });
    ASSERT_EQ(3u, pages);
    const std::vector<std::size_t> ends = PageEnds(tone);
    const auto on = [](std::size_t page, std::function<void(std::string&)> change)
    {
        return [page, change](std::size_t index, std::string& bytes)
        {
            if (index == page || page == ~std::size_t(0))
                change(bytes);
        };
    };
    const std::size_t every = ~std::size_t(0);
    const auto byte = [](std::size_t at, char value)
    { return [at, value](std::string& b) { b[at] = value; }; };
    const auto le32 = [](std::size_t at, std::uint32_t value)
    { return [at, value](std::string& b) { b.replace(at, 4, LittleEndian(value, 4)); }; };
    const std::string noSamples = "refused: Not a sound file the decoder reads (no samples)";
    const std::string notVorbis =
        "refused: Not a sound file the decoder reads (not an OGG Vorbis stream, error ";
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string effect; // "tone", or the start of the refusal
        std::string music;
    } cases[] = {
        {"as written", tone, "tone", "tone"},
        {"version 1 on the first page", WithPages(tone, on(0, byte(4, 1))), notVorbis + "-132)",
         notVorbis + "-132)"},
        {"version 255 on the page of sound", WithPages(tone, on(2, byte(4, '\xff'))), noSamples, noSamples},
        {"no first-page flag", WithPages(tone, on(0, byte(5, 0))), notVorbis + "-132)", notVorbis + "-132)"},
        {"the first-page flag on every page", WithPages(tone, on(every, byte(5, 2))), "tone", "tone"},
        {"the last-page flag on the headers", WithPages(tone, on(1, byte(5, 4))), "tone", "tone"},
        {"the continued flag on the sound", WithPages(tone, on(2, byte(5, 1))), "tone", "tone"},
        {"unknown flags on every page",
         WithPages(tone, on(every, [](std::string& b) { b[5] = static_cast<char>(b[5] | 0xF8); })), "tone",
         "tone"},
        {"serial 0", WithPages(tone, on(every, le32(14, 0))), "tone", "tone"},
        {"serial 0xFFFFFFFF", WithPages(tone, on(every, le32(14, 0xFFFFFFFF))), "tone", "tone"},
        {"the sound of another serial", WithPages(tone, on(2, le32(14, 77))), noSamples, noSamples},
        {"the headers of another serial", WithPages(tone, on(1, le32(14, 77))), notVorbis + "-133)",
         notVorbis + "-133)"},
        {"sequence numbers all 0", WithPages(tone, on(every, le32(18, 0))), notVorbis + "-133)",
         notVorbis + "-133)"},
        {"a gap in the sequence", WithPages(tone, on(2, le32(18, 9))), "tone", "tone"},
        {"the largest sequence number", WithPages(tone, on(2, le32(18, 0xFFFFFFFF))), "tone", "tone"},
        {"a wrong checksum on the first page", WithPages(tone, on(0, le32(22, 1))), notVorbis + "-132)",
         notVorbis + "-132)"},
        {"a wrong checksum on the headers", WithPages(tone, on(1, le32(22, 1))), notVorbis + "-133)",
         notVorbis + "-133)"},
        {"a wrong checksum on the sound", WithPages(tone, on(2, le32(22, 1))), noSamples, noSamples},
        {"a page of no segments between",
         tone.substr(0, ends[1]) + EmptyPage(tone.substr(14, 4), 2) + tone.substr(ends[1]), "tone", "tone"},
        {"a packet left open at the end",
         tone + WithPages(tone.substr(0, 27) + std::string(1, '\xff') + std::string(255, 'U'),
                          [](std::size_t, std::string& b)
                          {
                              b[5] = 0;
                              b[26] = 1;
                              b.replace(6, 8, std::string(8, '\xff'));
                              b.replace(18, 4, LittleEndian(3, 4));
                          }),
         "tone", "tone"},
        {"cut inside the headers' page", tone.substr(0, tone.find("OggS", 30) + 100), notVorbis + "-132)",
         notVorbis + "-132)"},
        {"junk before the first page", std::string(5000, 'x') + tone, "refused: Unrecognized sound file type",
         "refused: Module format not recognized"},
        {"junk between the pages", tone.substr(0, ends[1]) + std::string(3000, 'O') + tone.substr(ends[1]),
         "tone", "tone"},
    };
    for (const Case& c : cases)
    {
        WriteFile("odd.ogg", c.bytes);
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
        {
            const std::string& expected = loader == SoundLoader::Effect ? c.effect : c.music;
            const std::string got = Outcome("odd.ogg", loader, deviceRate);
            EXPECT_EQ(0u, got.find(expected))
                << c.what << (loader == SoundLoader::Effect ? " as effect" : " as music") << ": expected "
                << expected << ", got " << got;
        }
    }
}

namespace
{

// An 80-bit extended float of the rate (positive, whole).
std::string Extended80(std::uint64_t rate)
{
    if (rate == 0)
        return std::string(10, '\0');
    int exponent = 63;
    while (!(rate >> 63))
    {
        rate <<= 1;
        --exponent;
    }
    return BigEndian(static_cast<std::uint32_t>(16383 + exponent), 2) +
           BigEndian(static_cast<std::uint32_t>(rate >> 32), 4) +
           BigEndian(static_cast<std::uint32_t>(rate & 0xFFFFFFFF), 4);
}

std::string AiffChunk(const std::string& id, const std::string& body)
{
    return id + BigEndian(static_cast<std::uint32_t>(body.size()), 4) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}

// COMM: channels, frames, bits, the rate as 10 bytes.
std::string AiffComm(std::uint32_t channels, std::uint32_t frames, std::uint32_t bits,
                     const std::string& rate)
{
    return AiffChunk("COMM", BigEndian(channels, 2) + BigEndian(frames, 4) + BigEndian(bits, 2) + rate);
}

// A second of the tone at the rate as big-endian samples of `bytes` bytes on each of the channels.
std::string AiffSamples(double rate, int channels, int bytes)
{
    std::string out;
    for (long n = 0; n < std::lround(rate * kToneSeconds); ++n)
    {
        const double value = kToneAmplitude * std::sin(2 * kPi * kToneHz * static_cast<double>(n) / rate);
        const std::uint32_t sample = static_cast<std::uint32_t>(std::llround(value * 2147483647.0));
        for (int c = 0; c < channels; ++c)
            out += BigEndian(sample >> (32 - 8 * bytes), bytes);
    }
    return out;
}

std::string AiffForm(const std::string& chunks)
{
    return "FORM" + BigEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "AIFF" + chunks;
}

} // namespace

// AIFFs of the tone with odd values in COMM and SSND, as effects and as music: each plays the tone at its
// rate, or is refused with the reason.
TEST(AiffFiles, OddCommAndSsndPlayOrAreRefusedWithAReason)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string at22050 = Extended80(22050);
    const std::string mono16 = AiffSamples(22050, 1, 2);
    const std::string ssnd = AiffChunk("SSND", std::string(8, '\0') + mono16);
    const auto plain = [&](std::uint32_t channels, std::uint32_t bits, int bytes)
    {
        return AiffForm(
            AiffComm(channels, 22050, bits, at22050) +
            AiffChunk("SSND", std::string(8, '\0') + AiffSamples(22050, static_cast<int>(channels), bytes)));
    };
    const auto atRate = [&](std::uint64_t rate)
    {
        return AiffForm(
            AiffComm(1, static_cast<std::uint32_t>(rate), 16, Extended80(rate)) +
            AiffChunk("SSND", std::string(8, '\0') + AiffSamples(static_cast<double>(rate), 1, 2)));
    };
    const std::string unreadable = "refused: Not a sound file the decoder reads (";
    const std::string unimplemented = unreadable + "File contains data in an unimplemented format.)";
    const std::string badChannels = unreadable + "Bad channel count.)";
    const std::string incomplete = unreadable + "Internal error : SF_INFO struct incomplete.)";
    const std::string noSamples = unreadable + "no samples)";
    const auto channels = [](int count)
    { return "refused: A sound of " + std::to_string(count) + " channels, 1 to 8 are played"; };
    const auto tooFar = [](long rate)
    { return "refused: A rate of " + std::to_string(rate) + " Hz, too far from the device's 22050 Hz"; };
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string effect; // "tone", or the start of the refusal
        std::string music;
    } cases[] = {
        {"16-bit mono at 22050 Hz", AiffForm(AiffComm(1, 22050, 16, at22050) + ssnd), "tone", "tone"},
        {"8-bit", plain(1, 8, 1), "tone", "tone"},
        {"12-bit in 2 bytes", plain(1, 12, 2), "tone", "tone"},
        {"24-bit", plain(1, 24, 3), "tone", "tone"},
        {"32-bit", plain(1, 32, 4), "tone", "tone"},
        {"0 bits", plain(1, 0, 2), unimplemented, unimplemented},
        {"1 bit", plain(1, 1, 1), unimplemented, unimplemented},
        {"33 bits", plain(1, 33, 4), unimplemented, unimplemented},
        {"65535 bits", plain(1, 65535, 2), unimplemented, unimplemented},
        {"stereo", plain(2, 16, 2), "tone", "tone"},
        {"3 channels", plain(3, 16, 2), "tone", "tone"},
        {"8 channels", plain(8, 16, 2), "tone", "tone"},
        {"9 channels", plain(9, 16, 2), channels(9), channels(9)},
        {"0 channels", AiffForm(AiffComm(0, 22050, 16, at22050) + ssnd), badChannels, badChannels},
        {"256 channels",
         AiffForm(AiffComm(256, 100, 16, at22050) + AiffChunk("SSND", std::string(8 + 51200, '\0'))),
         channels(256), channels(256)},
        {"65535 channels", AiffForm(AiffComm(65535, 1, 16, at22050) + ssnd), badChannels, badChannels},
        {"8000 Hz", atRate(8000), "tone", "tone"},
        {"96000 Hz", atRate(96000), "tone", "tone"},
        {"384001 Hz", atRate(384001), "refused: A rate of 384001 Hz, above the highest of 384000 Hz",
         "refused: A rate of 384001 Hz, above the highest of 384000 Hz"},
        {"1 Hz", AiffForm(AiffComm(1, 22050, 16, Extended80(1)) + ssnd), tooFar(1), tooFar(1)},
        {"0 Hz", AiffForm(AiffComm(1, 22050, 16, Extended80(0)) + ssnd), tooFar(1), tooFar(1)},
        {"a negative rate", AiffForm(AiffComm(1, 22050, 16, "\xc0\x0d" + at22050.substr(2)) + ssnd),
         incomplete, incomplete},
        {"a rate of 2^64", AiffForm(AiffComm(1, 22050, 16, "\x40\x3f\x80" + std::string(7, '\0')) + ssnd),
         tooFar(800000000), tooFar(800000000)},
        {"a rate of the largest exponent",
         AiffForm(AiffComm(1, 22050, 16, "\x7f\xff" + at22050.substr(2)) + ssnd), tooFar(67108864),
         tooFar(67108864)},
        {"an SSND offset of 2",
         AiffForm(AiffComm(1, 22050, 16, at22050) +
                  AiffChunk("SSND", BigEndian(2, 4) + std::string(6, '\0') + mono16)),
         "tone", "tone"},
        {"an SSND offset past the end",
         AiffForm(AiffComm(1, 22050, 16, at22050) +
                  AiffChunk("SSND", BigEndian(0x7FFFFFFF, 4) + std::string(4, '\0') + mono16)),
         noSamples, noSamples},
        {"an SSND block size of 4096",
         AiffForm(AiffComm(1, 22050, 16, at22050) +
                  AiffChunk("SSND", std::string(4, '\0') + BigEndian(4096, 4) + mono16)),
         "tone", "tone"},
        {"an SSND larger than the file",
         AiffForm(AiffComm(1, 22050, 16, at22050) + "SSND" + BigEndian(8 + 100000, 4) + std::string(8, '\0') +
                  mono16),
         "tone", "tone"},
        {"an SSND of size 0 first", AiffForm(AiffChunk("SSND", "") + AiffComm(1, 22050, 16, at22050) + ssnd),
         unreadable + "Channel count is zero.)", "refused: Bad AIFF file (no SSND chunk)"},
        {"COMM after SSND", AiffForm(ssnd + AiffComm(1, 22050, 16, at22050)), "tone", "tone"},
        {"two COMMs", AiffForm(AiffComm(2, 11025, 16, at22050) + AiffComm(1, 22050, 16, at22050) + ssnd),
         "tone", "tone"},
        {"a COMM cut before its rate",
         AiffForm(AiffChunk("COMM", BigEndian(1, 2) + BigEndian(22050, 4) + BigEndian(16, 2)) + ssnd),
         unimplemented, unimplemented},
        {"a COMM of 40 bytes",
         AiffForm(AiffChunk("COMM", BigEndian(1, 2) + BigEndian(22050, 4) + BigEndian(16, 2) + at22050 +
                                        std::string(22, 'x')) +
                  ssnd),
         unimplemented, "tone"},
        {"two SSNDs", AiffForm(AiffComm(1, 22050, 16, at22050) + ssnd + ssnd), incomplete, "tone"},
    };
    for (const Case& c : cases)
    {
        WriteFile("odd.aiff", c.bytes);
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
        {
            const std::string& expected = loader == SoundLoader::Effect ? c.effect : c.music;
            const std::string got = Outcome("odd.aiff", loader, deviceRate);
            EXPECT_EQ(0u, got.find(expected))
                << c.what << (loader == SoundLoader::Effect ? " as effect" : " as music") << ": expected "
                << expected << ", got " << got;
        }
    }
}
