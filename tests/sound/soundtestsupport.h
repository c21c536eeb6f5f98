// The sound files and the listening the decoding tests share: tones written with libsndfile in
// memory, a fast device of SDL_mixer, what a play of an effect or of music holds (pitch, length, side),
// and OGG chains, pages and granule positions changed in place.
#pragma once

#include "tarn/sound/check/oggpages.h"
#include "tarn/sound/decode/sounddecoder.h"
#include "tarn/sound/soundfile.h"
#include "tarn/tasks/ckernel.h"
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

inline sf_count_t OutLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryOut*>(user)->bytes.size());
}

inline sf_count_t OutSeek(sf_count_t offset, int whence, void* user)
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

inline sf_count_t OutRead(void* into, sf_count_t count, void* user)
{
    MemoryOut* out = static_cast<MemoryOut*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, OutLength(user) - out->at));
    if (n > 0)
        std::memcpy(into, out->bytes.data() + out->at, static_cast<std::size_t>(n));
    out->at += n;
    return n;
}

inline sf_count_t OutWrite(const void* from, sf_count_t count, void* user)
{
    MemoryOut* out = static_cast<MemoryOut*>(user);
    const std::size_t end = static_cast<std::size_t>(out->at + count);
    if (end > out->bytes.size())
        out->bytes.resize(end);
    std::memcpy(&out->bytes[static_cast<std::size_t>(out->at)], from, static_cast<std::size_t>(count));
    out->at += count;
    return count;
}

inline sf_count_t OutTell(void* user)
{
    return static_cast<MemoryOut*>(user)->at;
}

// The frames (interleaved floats) as a file of libsndfile's format; "" where it does not write them.
inline std::string Encode(int format, int rate, int channels, const std::vector<float>& frames)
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
inline std::vector<float> Tone(int rate, int channels, int k, double seconds, double hz = kToneHz)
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

inline const char* SideName(Side side)
{
    return side == Side::Left    ? "on the left"
           : side == Side::Right ? "on the right"
                                 : "on both sides equally";
}

// The places of WAVE's channel order by channel count (front pair, centre, low frequency, then the back
// pair; 7 channels: back centre, then the side pair), and of Vorbis's (3: L C R; 5: L C R BL BR; 6: and
// LFE; 7: L C R SL SR BC LFE; 8: L C R SL SR BL BR LFE): L left, R right, C in both, F the low-frequency
// channel. Mono goes to both.
inline char PlaceOf(int channels, int k, bool vorbis)
{
    static const char* const kWave[] = {"C", "LR", "LRC", "LRLR", "LRCLR", "LRCFLR", "LRCFCLR", "LRCFLRLR"};
    static const char* const kVorbis[] = {"C", "LR", "LCR", "LRLR", "LCRLR", "LCRLRF", "LCRLRCF", "LCRLRLRF"};
    return (vorbis ? kVorbis : kWave)[channels - 1][k];
}

inline Side SideOf(char place)
{
    return place == 'L' ? Side::Left : place == 'R' ? Side::Right : Side::Both;
}

// The low-frequency channel carries a low tone: Vorbis's 5.1 encoder cuts it off above a few hundred Hz.
inline double ToneHzOf(char place)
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

inline Heard Listen(const std::vector<Sint16>& stereo, int rate)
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
inline std::string Judge(const std::vector<Sint16>& stereo, int rate, double hz, Side side, Worst& worst)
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
inline long LongestPlay(int deviceRate, double seconds = 4)
{
    return static_cast<long>(seconds * deviceRate) * 2;
}

// The samples SDL_mixer plays of the file as the loader loads it: the chunk's for an effect, those mixed
// on each of two plays for music (of up to `longest` seconds). False with SDL's error where it does not
// load or play.
inline bool Played(const std::string& file, SoundLoader loader, int deviceRate,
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

inline std::string Flac(int channels, int rate, int format, const std::vector<float>& frames)
{
    return Encode(SF_FORMAT_FLAC | format, rate, channels, frames);
}

// Noise at half of full scale, the same for a seed.
inline std::vector<float> Noise(int rate, int channels, double seconds, unsigned seed)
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
inline std::string StereoFlac()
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

inline std::uint64_t TotalSamples(const std::string& flac)
{
    std::uint64_t total = static_cast<std::uint8_t>(flac[21]) & 0x0F;
    for (std::size_t i = 22; i < 26; ++i)
        total = total << 8 | static_cast<std::uint8_t>(flac[i]);
    return total;
}

inline std::string WithoutTotal(std::string flac)
{
    flac[21] = static_cast<char>(flac[21] & 0xF0);
    std::fill(flac.begin() + 22, flac.begin() + 26, '\0');
    return flac;
}

inline std::string WithChannels(std::string flac, int channels)
{
    flac[20] = static_cast<char>((flac[20] & 0xF1) | ((channels - 1) << 1));
    return flac;
}

// What the engine's load of the file plays: "tone" where every play holds the second of the tone at its
// pitch, "sound: " and what a play holds where it plays something else, else "refused: " and the reason.
inline std::string Outcome(const std::string& file, SoundLoader loader, int deviceRate, double hz = kToneHz)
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
inline std::string WithPages(const std::string& ogg,
                             const std::function<void(std::size_t, std::string&)>& change)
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
inline std::vector<std::size_t> PageEnds(const std::string& ogg)
{
    std::vector<std::size_t> ends;
    WithPages(ogg, [&ends](std::size_t, std::string& page)
              { ends.push_back((ends.empty() ? 0 : ends.back()) + page.size()); });
    return ends;
}

// The OGG's pages with another serial number, their checksums made again (streams joined into a chain
// must each have their own).
inline std::string WithSerial(const std::string& ogg, long serial)
{
    return WithPages(ogg, [serial](std::size_t, std::string& page)
                     { page.replace(14, 4, LittleEndian(static_cast<std::uint32_t>(serial), 4)); });
}

// The OGG with the granule position of each page of its sound (the pages after the one that ends the
// third header) given by `change` from its index among them and its position.
inline std::string WithGranules(const std::string& ogg,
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

inline std::string Chain(const std::vector<Link>& links, double seconds = kToneSeconds)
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
inline double PitchBetween(const std::vector<Sint16>& stereo, int rate, double from, double to)
{
    std::size_t first = 0;
    while (2 * first + 1 < stereo.size() && std::abs(stereo[2 * first]) < 1000 &&
           std::abs(stereo[2 * first + 1]) < 1000)
        ++first;
    const std::size_t begin = std::min(stereo.size(), 2 * (first + static_cast<std::size_t>(from * rate)));
    const std::size_t end = std::min(stereo.size(), 2 * (first + static_cast<std::size_t>(to * rate)));
    return Listen(std::vector<Sint16>(stereo.begin() + begin, stereo.begin() + end), rate).frequency;
}

// Whether the engine's music load of the file streams it through SDL_mixer's reader (else it plays the
// decoded WAVE); false where it does not load.
inline bool MusicStreams(const std::string& file)
{
    CSDLMixerMusicStream* music = CSDLMixerMusicData::Load(file);
    const bool streams = music && Mix_GetMusicType(music->GetMusic()) != MUS_WAV;
    CSDLMixerMusicData::Free(music);
    return streams;
}

const CSoundDevice kDevice = {22050, 2, AUDIO_S16LSB};

// A second of the tone as a file of the format at the rate, mono.
inline std::string ToneFile(int format, int rate, double seconds = kToneSeconds, int channels = 1)
{
    return Encode(format, rate, channels, Tone(rate, channels, 0, seconds));
}

// The STREAMINFO total of a FLAC set to this many samples.
inline std::string WithTotal(std::string flac, std::uint64_t total)
{
    flac[21] = static_cast<char>((flac[21] & 0xF0) | ((total >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i)
        flac[22 + i] = static_cast<char>((total >> (24 - 8 * i)) & 0xFF);
    return flac;
}

// The FLAC's metadata blocks alone, without a frame.
inline std::string MetadataOnly(const std::string& flac)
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
