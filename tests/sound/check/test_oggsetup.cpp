// OGG Vorbis whose setup header is damaged: a short tone written here with libsndfile, then mutants with
// 1 to 3 bits flipped inside its setup header packet and the page checksums made anew. Each is played to
// its end as music and loaded as an effect through the engine on a 44100 Hz device, in probe children
// with a time limit: none crashes or hangs, each plays or is refused with a reason. SDL_mixer's own music
// reader, given the same bytes, dies on some of them: the check of the headers refuses those, also where
// the damaged stream is the second of a chain, and the engine decodes or refuses them. The check, which
// reads the codebooks itself, answers as libvorbisfile's set-up does on every mutant of several encoder
// modes and on a book of a single code. Undamaged tones still stream.
#include "tarn/sound/check/codeccheck.h"
#include "tarn/tasks/task_sdl/cSDLmixereffectdata.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicdata.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicstream.h"
#include "tests/support/fastmixing.h"
#include "tests/support/files.h"
#include "tests/support/leaksignored.h"
#include "tests/support/libraryprobe.h"
#include "tests/support/scratch.h"
#include "tests/support/wavfile.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

const int kRate = 44100;
const unsigned kMutants = 240;
// Music stops after a minute of sound at the device's rate, stereo.
const long kLongestPlay = 60L * kRate * 2;
#if defined(__SANITIZE_ADDRESS__)
const unsigned kChildSeconds = 80;
#else
const unsigned kChildSeconds = 20;
#endif

// An OGG Vorbis of 0.3 s: a 440 Hz tone, 660 Hz on a second channel; libsndfile's quality unless one
// from 0 to 1 is given.
std::string Tone(int rate = kRate, int channels = 2, double quality = -1)
{
    ScratchDir dir;
    SF_INFO info = SF_INFO();
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    // libvorbisenc's set-up keeps a block it never frees.
    LeaksIgnored kept;
    SNDFILE* file = sf_open("tone.ogg", SFM_WRITE, &info);
    if (!file)
        return "";
    if (quality >= 0)
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    const std::size_t count = static_cast<std::size_t>(rate) * 3 / 10;
    std::vector<float> frames(count * channels);
    for (std::size_t n = 0; n < count; ++n)
        for (int c = 0; c < channels; ++c)
            frames[n * channels + c] =
                0.5f * static_cast<float>(std::sin(2 * M_PI * (c ? 660 : 440) * n / rate));
    const bool written = sf_writef_float(file, frames.data(), sf_count_t(count)) == sf_count_t(count);
    return sf_close(file) == 0 && written ? ReadFile("tone.ogg") : "";
}

std::size_t U8(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

struct OggPage
{
    std::size_t at;
    std::size_t length;
};

// The pages as the writer laid them out, one after another.
std::vector<OggPage> Pages(const std::string& ogg)
{
    std::vector<OggPage> pages;
    for (std::size_t at = 0; at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0;)
    {
        const std::size_t segments = U8(ogg, at + 26);
        std::size_t length = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
            length += U8(ogg, at + 27 + i);
        pages.push_back({at, length});
        at += length;
    }
    return pages;
}

// Ogg's page checksum over the page with its checksum field as zeros, written into the field.
void SetChecksum(std::string& ogg, const OggPage& page)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.length; ++i)
    {
        crc ^= static_cast<std::uint32_t>(i >= 22 && i < 26 ? 0 : U8(ogg, page.at + i)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    ogg.replace(page.at + 22, 4, LittleEndian(crc, 4));
}

// Where a packet of the stream lies: the place of each of its bytes, and the pages it spans.
struct PacketPlace
{
    std::vector<std::size_t> bytes;
    std::vector<OggPage> pages;
};

// The place of packet `index` (0 the identification header, 1 the comment, 2 the setup header).
PacketPlace FindPacket(const std::string& ogg, int index)
{
    PacketPlace place;
    int packet = 0;
    for (const OggPage& page : Pages(ogg))
    {
        const std::size_t segments = U8(ogg, page.at + 26);
        std::size_t body = page.at + 27 + segments;
        const std::size_t before = place.bytes.size();
        for (std::size_t s = 0; s < segments && packet <= index; ++s)
        {
            const std::size_t lace = U8(ogg, page.at + 27 + s);
            for (std::size_t k = 0; packet == index && k < lace; ++k)
                place.bytes.push_back(body + k);
            body += lace;
            packet += lace < 255;
        }
        if (place.bytes.size() > before)
            place.pages.push_back(page);
        if (packet > index)
            break;
    }
    return place;
}

PacketPlace FindSetup(const std::string& ogg)
{
    return FindPacket(ogg, 2);
}

// The OGG with 1 to 3 bits of its setup header flipped, the same for a seed.
std::string Mutant(const std::string& ogg, const PacketPlace& setup, unsigned seed)
{
    std::mt19937 random(seed);
    std::string mutant = ogg;
    const unsigned flips = 1 + random() % 3;
    for (unsigned f = 0; f < flips; ++f)
    {
        const std::size_t bit = random() % (setup.bytes.size() * 8);
        mutant[setup.bytes[bit / 8]] ^= static_cast<char>(1 << (bit % 8));
    }
    for (const OggPage& page : setup.pages)
        SetChecksum(mutant, page);
    return mutant;
}

// The OGG as a chained stream of another serial number.
std::string WithSerial(std::string ogg, std::uint32_t serial)
{
    for (const OggPage& page : Pages(ogg))
    {
        ogg.replace(page.at + 14, 4, LittleEndian(serial, 4));
        SetChecksum(ogg, page);
    }
    return ogg;
}

// A packet's bits as Vorbis packs them, least significant first.
std::vector<bool> BitsOf(const std::string& bytes)
{
    std::vector<bool> bits;
    for (char c : bytes)
        for (int b = 0; b < 8; ++b)
            bits.push_back((static_cast<unsigned char>(c) >> b) & 1);
    return bits;
}

std::uint32_t Take(const std::vector<bool>& bits, std::size_t& at, int n)
{
    std::uint32_t value = 0;
    for (int i = 0; i < n && at < bits.size(); ++i)
        value |= std::uint32_t(bits[at++]) << i;
    return value;
}

void Put(std::vector<bool>& bits, std::uint32_t value, int n)
{
    for (int i = 0; i < n; ++i)
        bits.push_back((value >> i) & 1);
}

// A page of the stream holding whole packets.
std::string Page(std::uint32_t serial, std::uint32_t sequence, const std::vector<std::string>& packets)
{
    std::string lacing;
    std::string body;
    for (const std::string& packet : packets)
    {
        lacing += std::string(packet.size() / 255, '\xff') + static_cast<char>(packet.size() % 255);
        body += packet;
    }
    std::string page = "OggS" + std::string(10, '\0') + LittleEndian(serial, 4) + LittleEndian(sequence, 4) +
                       std::string(4, '\0') + static_cast<char>(lacing.size()) + lacing + body;
    SetChecksum(page, {0, page.size()});
    return page;
}

// The OGG with its first codebook made a book of one code of `length` bits, every other entry unused; the
// comment and setup headers on one page, the sound's pages numbered after it.
std::string WithSingleCodeBook(const std::string& ogg, int length)
{
    const auto packet = [&ogg](int index)
    {
        std::string bytes;
        for (std::size_t at : FindPacket(ogg, index).bytes)
            bytes += ogg[at];
        return bytes;
    };
    const std::vector<bool> setup = BitsOf(packet(2));
    // After the type, "vorbis", the count of books: the first book's sync, dimensions, entries.
    std::size_t at = 8 * 8 + 24 + 16;
    const std::uint32_t entries = Take(setup, at, 24);
    const std::size_t lengthsAt = at;
    if (Take(setup, at, 1) == 0)
    {
        const bool sparse = Take(setup, at, 1);
        for (std::uint32_t i = 0; i < entries; ++i)
            if (!sparse || Take(setup, at, 1))
                Take(setup, at, 5);
    }
    else
    {
        Take(setup, at, 5);
        for (std::uint32_t i = 0; i < entries;)
        {
            int width = 0;
            for (std::uint32_t left = entries - i; left; left >>= 1)
                ++width;
            i += Take(setup, at, width);
        }
    }
    std::vector<bool> bits(setup.begin(), setup.begin() + static_cast<std::ptrdiff_t>(lengthsAt));
    Put(bits, 0, 1); // not ordered
    Put(bits, 1, 1); // sparse: a flag per entry
    Put(bits, 1, 1);
    Put(bits, static_cast<std::uint32_t>(length - 1), 5);
    for (std::uint32_t i = 1; i < entries; ++i)
        Put(bits, 0, 1);
    bits.insert(bits.end(), setup.begin() + static_cast<std::ptrdiff_t>(at), setup.end());
    std::string rewritten((bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        rewritten[i / 8] = static_cast<char>(rewritten[i / 8] | bits[i] << (i % 8));
    const std::vector<OggPage> pages = Pages(ogg);
    const std::uint32_t serial =
        static_cast<std::uint32_t>(U8(ogg, 14) | U8(ogg, 15) << 8 | U8(ogg, 16) << 16 | U8(ogg, 17) << 24);
    std::string out = ogg.substr(0, pages[0].length) + Page(serial, 1, {packet(1), rewritten});
    std::uint32_t sequence = 2;
    const OggPage last = FindSetup(ogg).pages.back();
    for (const OggPage& page : pages)
        if (page.at > last.at)
        {
            std::string sound = ogg.substr(page.at, page.length);
            sound.replace(18, 4, LittleEndian(sequence++, 4));
            SetChecksum(sound, {0, sound.size()});
            out += sound;
        }
    return out;
}

// The device of a probe child: the disk driver into /dev/null as fast as it can, 16-bit stereo.
bool OpenFastDevice()
{
    UseFastMixing();
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0)
        return false;
    CountMixes();
    return true;
}

// Plays the music to its end: "" when it did, else what went wrong.
std::string PlayedToEnd(Mix_Music* music)
{
    const long before = Mixes().samples;
    const long heard = PlayToEnd([music] { return Mix_PlayMusic(music, 0) == 0; }, kLongestPlay);
    if (heard < 0)
        return std::string(" but does not play: ") + Mix_GetError();
    return Mixes().samples - before >= kLongestPlay ? " but does not end" : "";
}

std::string Refusal(const char* what)
{
    const std::string error = SDL_GetError();
    return std::string(what) + (error.empty() ? " refused without a reason" : " refused: " + error);
}

// The bytes as music through the engine, played to its end: "music streams", "music decoded" or a refusal.
std::string MusicThroughTheEngine(const std::string& bytes)
{
    if (!OpenFastDevice())
        return std::string("no device: ") + Mix_GetError();
    ScratchDir dir;
    WriteFile("sound.ogg", bytes);
    SDL_ClearError();
    CSDLMixerMusicStream* music = CSDLMixerMusicData::Load("sound.ogg");
    if (!music)
        return Refusal("music");
    std::string answer = Mix_GetMusicType(music->GetMusic()) == MUS_WAV ? "music decoded" : "music streams";
    answer += PlayedToEnd(music->GetMusic());
    CSDLMixerMusicData::Free(music);
    Mix_CloseAudio();
    return answer;
}

// The bytes as an effect through the engine: "effect loads" or a refusal.
std::string EffectThroughTheEngine(const std::string& bytes)
{
    if (!OpenFastDevice())
        return std::string("no device: ") + Mix_GetError();
    ScratchDir dir;
    WriteFile("sound.ogg", bytes);
    SDL_ClearError();
    Mix_Chunk* chunk = CSDLMixerEffectData::Load("sound.ogg");
    const std::string answer = chunk ? "effect loads" : Refusal("effect");
    CSDLMixerEffectData::Free(chunk);
    Mix_CloseAudio();
    return answer;
}

// The bytes as SDL_mixer's own music reader streams them, played to its end. The sanitizers' report of
// the reader's death goes nowhere.
std::string ThroughSdlMixer(const std::string& bytes)
{
    dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
    if (!OpenFastDevice())
        return std::string("no device: ") + Mix_GetError();
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* music = Mix_LoadMUS_RW(stream);
    const std::string answer = music ? "plays" + PlayedToEnd(music) : Refusal("music");
    Mix_FreeMusic(music);
    SDL_RWclose(stream);
    Mix_CloseAudio();
    return answer;
}

const bool s_musicProbe = RegisterProbe({"ogg music", nullptr, MusicThroughTheEngine});
const bool s_effectProbe = RegisterProbe({"ogg effect", nullptr, EffectThroughTheEngine});
const bool s_sdlProbe = RegisterProbe({"ogg through SDL_mixer", nullptr, ThroughSdlMixer});

std::vector<std::string> Mutants(const std::string& tone)
{
    const PacketPlace setup = FindSetup(tone);
    std::vector<std::string> mutants;
    for (unsigned seed = 1; !setup.bytes.empty() && seed <= kMutants; ++seed)
        mutants.push_back(Mutant(tone, setup, seed));
    return mutants;
}

// Whether a probe's answer is an ending that is allowed for the loader ("music" or "effect"): music that
// plays to its end, an effect that loads, or a refusal with a reason.
bool IsClean(const ProbeResult& r, const std::string& loader)
{
    const std::string refused = loader + " refused: ";
    const bool fine = r.text == "music streams" || r.text == "music decoded" || r.text == "effect loads" ||
                      (r.text.compare(0, refused.size(), refused) == 0 && r.text.size() > refused.size());
    return r.end == ProbeEnd::Answered && fine && r.text.compare(0, loader.size(), loader) == 0;
}

// The bytes libvorbisfile reads, from memory, without seeking.
struct MemoryIn
{
    const std::string& bytes;
    std::size_t at;
};

std::size_t ReadIn(void* into, std::size_t size, std::size_t count, void* source)
{
    MemoryIn& in = *static_cast<MemoryIn*>(source);
    const std::size_t n = std::min(size * count, in.bytes.size() - in.at);
    std::memcpy(into, in.bytes.data() + in.at, n);
    in.at += n;
    return size ? n / size : 0;
}

// Whether libvorbisfile reads the headers and sets its decoder up for a first read, which answers
// OV_EBADLINK where the set-up fails.
bool VorbisfileSetsUp(const std::string& bytes)
{
    MemoryIn in{bytes, 0};
    OggVorbis_File file;
    const ov_callbacks callbacks = {ReadIn, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&in, &file, nullptr, 0, callbacks) != 0)
        return false;
    float** planes = nullptr;
    int link = 0;
    const long got = ov_read_float(&file, &planes, 1024, &link);
    ov_clear(&file);
    return got >= 0;
}

// How often each answer came, the reasons cut before their details: "music streams x7; ...".
std::string Tally(const std::vector<ProbeResult>& results)
{
    std::map<std::string, unsigned> counts;
    for (const ProbeResult& r : results)
        ++counts[r.end == ProbeEnd::Answered ? r.text.substr(0, r.text.find(" (")) : ProbeEndName(r.end)];
    std::string text;
    for (const auto& [answer, count] : counts)
        text += (text.empty() ? "" : "; ") + answer + " x" + std::to_string(count);
    return text;
}

} // namespace

TEST(OggSetup, DamagedSetupHeadersPlayOrAreRefusedWithAReasonAndNeverCrashOrHang)
{
    const std::string tone = Tone();
    ASSERT_FALSE(tone.empty()) << "libsndfile did not write the tone";
    const std::vector<std::string> mutants = Mutants(tone);
    ASSERT_EQ(kMutants, mutants.size()) << "no setup header found in the tone";
    for (const std::string loader : {"music", "effect"})
    {
        const std::vector<ProbeResult> results =
            RunProbe(("ogg " + loader).c_str(), mutants, kChildSeconds, false);
        ASSERT_EQ(mutants.size(), results.size());
        for (std::size_t i = 0; i < results.size(); ++i)
            EXPECT_TRUE(IsClean(results[i], loader))
                << "mutant " << i + 1 << " as " << loader
                << ": expected it to play or be refused with a reason, "
                << "got " << ProbeEndName(results[i].end) << ": " << results[i].text;
        std::printf("%zu mutants as %s: %s\n", mutants.size(), loader.c_str(), Tally(results).c_str());
    }
}

// The mutants SDL_mixer's reader dies on, and chains of the tone with the first of them after it and
// before it: the check of the headers refuses each, and the engine never streams them and never dies.
// The tone, alone and chained, passes the check.
TEST(OggSetup, MusicSdlMixersReaderDiesOnIsDecodedOrRefused)
{
    const std::string tone = Tone();
    ASSERT_FALSE(tone.empty()) << "libsndfile did not write the tone";
    const std::vector<std::string> mutants = Mutants(tone);
    const std::vector<ProbeResult> direct = RunProbe("ogg through SDL_mixer", mutants, kChildSeconds, false);
    ASSERT_EQ(mutants.size(), direct.size());
    std::vector<std::string> fatal;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < direct.size(); ++i)
        if (direct[i].end == ProbeEnd::Crashed)
        {
            fatal.push_back(mutants[i]);
            names.push_back("mutant " + std::to_string(i + 1));
        }
    std::printf("%zu mutants through SDL_mixer's reader: %s\n", mutants.size(), Tally(direct).c_str());
    ASSERT_FALSE(fatal.empty()) << "expected SDL_mixer's reader to die on some mutants, got none";
    const std::string first = fatal.front();
    fatal.push_back(WithSerial(tone, 0x51) + WithSerial(first, 0x52));
    names.push_back("the tone, then " + names.front());
    fatal.push_back(WithSerial(first, 0x53) + WithSerial(tone, 0x54));
    names.push_back(names.front() + ", then the tone");
    const auto any = [](long long, long long) { return true; };
    for (std::size_t i = 0; i < fatal.size(); ++i)
        EXPECT_FALSE(EveryVorbisHeader(fatal[i], any)) << names[i] << ": expected the check to refuse it";
    EXPECT_TRUE(EveryVorbisHeader(tone, any)) << "expected the tone to pass the check";
    EXPECT_TRUE(EveryVorbisHeader(WithSerial(tone, 0x55) + WithSerial(tone, 0x56), any))
        << "expected the tone chained twice to pass the check";
    const std::vector<ProbeResult> results = RunProbe("ogg music", fatal, kChildSeconds, false);
    ASSERT_EQ(fatal.size(), results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_TRUE(IsClean(results[i], "music") && results[i].text != "music streams")
            << names[i] << ": expected music decoded or refused with a reason, got "
            << ProbeEndName(results[i].end) << ": " << results[i].text;
}

// The check reads the setup header's codebooks itself: on every mutant of tones of several encoder
// modes it answers as libvorbisfile, which refuses the headers or fails to set its decoder up.
TEST(OggSetup, TheCheckAgreesWithLibvorbisfilesSetUpOnEveryMutant)
{
    const struct Case
    {
        int rate;
        int channels;
        double quality;
    } cases[] = {{44100, 2, 0.4}, {22050, 1, 0.4}, {48000, 2, 0.9}, {8000, 1, 0.1}, {32000, 2, 0.0}};
    const auto any = [](long long, long long) { return true; };
    for (const Case& c : cases)
    {
        const std::string mode = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) +
                                 " channels, quality " + std::to_string(c.quality);
        const std::string tone = Tone(c.rate, c.channels, c.quality);
        ASSERT_FALSE(tone.empty()) << mode << ": libsndfile did not write the tone";
        EXPECT_TRUE(VorbisfileSetsUp(tone) && EveryVorbisHeader(tone, any))
            << mode << ": expected the undamaged tone to set up and pass the check";
        const std::vector<std::string> mutants = Mutants(tone);
        ASSERT_EQ(kMutants, mutants.size()) << mode << ": no setup header found in the tone";
        unsigned setUp = 0;
        for (std::size_t i = 0; i < mutants.size(); ++i)
        {
            const bool expected = VorbisfileSetsUp(mutants[i]);
            const bool passed = EveryVorbisHeader(mutants[i], any);
            EXPECT_EQ(expected, passed) << mode << ", mutant " << i + 1 << ": expected the check to answer "
                                        << expected << " as libvorbisfile does, got " << passed;
            setUp += expected;
        }
        // Both answers must come up for the table to mean something.
        EXPECT_TRUE(setUp > 0 && setUp < mutants.size())
            << mode << ": expected some mutants set up and some refused, got " << setUp << " set up of "
            << mutants.size();
    }
}

// A codebook of a single code: libvorbis sets its decoder up only where the code is 1 bit long, an
// exception to the rule that the codes fill the tree, which no bit flip of the tones reaches.
TEST(OggSetup, ABookOfOneCodeSetsUpWhereItsCodeIsOneBitLong)
{
    const std::string tone = Tone();
    ASSERT_FALSE(tone.empty()) << "libsndfile did not write the tone";
    const struct Case
    {
        int length;
        bool setsUp;
    } cases[] = {{1, true}, {2, false}, {7, false}};
    const auto any = [](long long, long long) { return true; };
    for (const Case& c : cases)
    {
        const std::string bytes = WithSingleCodeBook(tone, c.length);
        EXPECT_EQ(c.setsUp, VorbisfileSetsUp(bytes))
            << "a code of " << c.length << " bits: expected libvorbisfile to answer " << c.setsUp;
        EXPECT_EQ(c.setsUp, EveryVorbisHeader(bytes, any))
            << "a code of " << c.length << " bits: expected the check to answer " << c.setsUp;
    }
}

// Undamaged tones whose format SDL's converter takes exactly on the 44100 Hz stereo device.
TEST(OggSetup, UndamagedTonesStillStream)
{
    const struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"44100 Hz stereo", Tone(44100, 2)},
        {"22050 Hz mono", Tone(22050, 1)},
    };
    std::vector<std::string> inputs;
    for (const Case& c : cases)
    {
        ASSERT_FALSE(c.bytes.empty()) << c.what << ": libsndfile did not write the tone";
        inputs.push_back(c.bytes);
    }
    const std::vector<ProbeResult> results = RunProbe("ogg music", inputs, kChildSeconds, false);
    ASSERT_EQ(inputs.size(), results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ("music streams", results[i].text)
            << cases[i].what << ": expected it to stream, got " << ProbeEndName(results[i].end) << ": "
            << results[i].text;
}
