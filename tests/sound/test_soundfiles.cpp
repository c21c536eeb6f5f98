// Sound files of every kind SDL_mixer reads, whole and broken, through the engine's effect and music
// loads and through SDL_mixer's own loads of the same bytes (in a child with a time limit): the engine
// decodes sampled effects and FLAC itself, and loads them where its decoder reads them whatever SDL_mixer
// makes of them; other files it loads as SDL_mixer loads them, with SDL_mixer's error where it does not.
// A refused file's line is named in the table. Music SDL_mixer loads is played to its end and again, as
// the music player plays it: a reader that spins on a second play is stuck.
#include "tarn/sound/check/wavecheck.h"
#include "tests/sound/mp3shapes.h"
#include "tests/support/childrun.h"
#include "tests/support/fastmixing.h"
#include "tests/support/files.h"
#include "tests/support/leaksignored.h"
#include "tests/support/libraryprobe.h"
#include "tests/support/sdloutcome.h"
#include "tests/tasks/task_sdl/audiotestsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

std::string Fixture(const std::string& name)
{
    return ReadFile(std::string(TARN_SOURCE_DIR) + "/tests/fixtures/sound/" + name);
}

// A file of the sound fuzz target's seed corpus.
std::string Corpus(const std::string& name)
{
    return ReadFile(std::string(TARN_SOURCE_DIR) + "/tests/fuzz/sound/corpus/" + name);
}

std::string IffChunk(const std::string& id, const std::string& body, bool pad = true)
{
    return id + BigEndian(static_cast<std::uint32_t>(body.size()), 4) + body +
           (pad && body.size() % 2 == 1 ? std::string(1, '\0') : "");
}

// COMM: channels, frames, 16 bits, 11025 Hz (an 80-bit float).
std::string Comm(std::uint32_t channels, std::uint32_t frames)
{
    return IffChunk("COMM", BigEndian(channels, 2) + BigEndian(frames, 4) + BigEndian(16, 2) +
                                std::string("\x40\x0c\xac\x44\0\0\0\0\0\0", 10));
}

std::string Ssnd(std::size_t bytes)
{
    return IffChunk("SSND", std::string(8, '\0') + std::string(bytes, '\x10'));
}

std::string Form(const std::string& kind, const std::string& chunks)
{
    return "FORM" + BigEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + kind + chunks;
}

// A VOC block: its type, 3 bytes of size, its body.
std::string VocBlock(int type, const std::string& body)
{
    return static_cast<char>(type) + LittleEndian(static_cast<std::uint32_t>(body.size()), 3) + body;
}

// A VOC of version 1.10 with these blocks and the terminator.
std::string Voc(const std::vector<std::string>& blocks)
{
    std::string voc = std::string("Creative Voice File\x1a", 20) + LittleEndian(26, 2) +
                      LittleEndian(0x10A, 2) + LittleEndian(0x1129, 2);
    for (const std::string& block : blocks)
        voc += block;
    return voc + '\0';
}

// Ogg's page checksum, as libogg computes it.
std::uint32_t OggCrc(const std::string& page)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i)
    {
        crc ^= static_cast<std::uint32_t>(i >= 22 && i < 26 ? 0 : static_cast<std::uint8_t>(page[i])) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The OGG with the rate of its Vorbis identification header set, and the first page's checksum made
// anew unless fixChecksum is false.
std::string WithOggRate(std::string ogg, std::uint32_t rate, bool fixChecksum)
{
    const std::size_t segments = static_cast<std::uint8_t>(ogg[26]);
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i)
        length += static_cast<std::uint8_t>(ogg[27 + i]);
    ogg.replace(27 + segments + 12, 4, LittleEndian(rate, 4));
    if (fixChecksum)
        ogg.replace(22, 4, LittleEndian(OggCrc(ogg.substr(0, length)), 4));
    return ogg;
}

// The FLAC with the rate of its STREAMINFO block set to 0.
std::string WithFlacRateZero(std::string flac)
{
    flac[18] = 0;
    flac[19] = 0;
    flac[20] = static_cast<char>(flac[20] & 0x0F);
    return flac;
}

// "loads", or "fails: " and SDL's error.
std::string Outcome(bool loaded)
{
    return loaded ? "loads" : std::string("fails: ") + SDL_GetError();
}

// Longer music stops after a minute of sound at the device's 22050 Hz stereo.
const long kLongestPlay = 60L * 22050 * 2;

// The music played to its end twice, as the music player plays it again when it ends: the non-silent
// samples of each play, "N + M".
std::string PlayedTwice(Mix_Music* music)
{
    CountMixes();
    std::string plays;
    for (int play = 0; play < 2; ++play)
    {
        const long heard = PlayToEnd([music] { return Mix_PlayMusic(music, 0) == 0; }, kLongestPlay);
        if (heard < 0)
            return plays + "does not play: " + Mix_GetError();
        plays += (play ? " + " : "") + std::to_string(heard);
    }
    return plays;
}

// SDL_mixer's own load of the bytes: its outcome, and for music it loads a line more, what two plays
// gave.
std::string DirectOutcome(const std::string& bytes, SoundLoader loader)
{
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (loader == SoundLoader::Effect)
    {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
        return chunk ? "loads " + std::to_string(chunk->alen) + " bytes" : Outcome(false);
    }
    Mix_Music* music = Mix_LoadMUS_RW(stream);
    return music ? "loads\n" + PlayedTwice(music) : Outcome(false);
}

// The outcome alone, as EngineOutcome gives it.
std::string OutcomeOf(const std::string& direct)
{
    return direct.compare(0, 5, "loads") == 0 ? "loads" : direct;
}

// A child's limit of processor time, which load on the machine does not use up: it bounds a reader that
// hangs (they spin). A child that ends takes a second at most; four times longer in the sanitizers' build.
#if defined(__SANITIZE_ADDRESS__)
const unsigned kChildSeconds = 40;
#else
const unsigned kChildSeconds = 10;
#endif

// Runs each body in a child of its own, kProbeChildren side by side (the processors the cases declare),
// on a device of its own: a child has none of its parent's threads, the audio thread neither. So the
// parent's device is closed while the children run and opened again after; each child opens one of the
// same format on the disk driver, which mixes into /dev/null as fast as it can. The results in the
// bodies' order.
std::vector<ChildResult> MixingChildren(const std::vector<std::function<std::string()>>& bodies)
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_CloseAudio();
    std::vector<std::function<std::string()>> opening;
    for (const std::function<std::string()>& body : bodies)
        opening.emplace_back(
            [&body, rate, format, channels]
            {
                UseFastMixing();
                if (Mix_OpenAudio(rate, format, channels, 1024) < 0)
                    return std::string("no device: ") + Mix_GetError();
                return body();
            });
    std::vector<ChildResult> results = RunChildren(opening, kProbeChildren, kChildSeconds);
    EXPECT_EQ(0, Mix_OpenAudio(rate, format, channels, 1024)) << Mix_GetError();
    return results;
}

std::string EngineOutcome(const std::string& file, SoundLoader loader)
{
    SDL_ClearError();
    if (loader == SoundLoader::Effect)
    {
        Mix_Chunk* chunk = CSDLMixerEffectData::Load(file);
        const std::string outcome = Outcome(chunk != nullptr);
        if (chunk)
            CSDLMixerEffectData::Free(chunk);
        return outcome;
    }
    CSDLMixerMusicStream* music = CSDLMixerMusicData::Load(file);
    const std::string outcome = Outcome(music != nullptr);
    CSDLMixerMusicData::Free(music);
    return outcome;
}

// What the engine does with a file for one loader: as SDL_mixer does (refusal null), decode and load it
// whatever SDL_mixer's reader makes of it (refusal ""), or refuse it with SDL's error set to a line that
// starts with the refusal and ends with the file name. sdl is what SDL_mixer alone does.
struct Expected
{
    const char* refusal;
    Sdl sdl;
};

const Expected kAsSdl = {nullptr, Sdl::Finishes};

Expected Decoded(Sdl sdl = Sdl::Finishes)
{
    return {"", sdl};
}

const char* const kUnreadable = "Not a sound file the decoder reads (";

class SoundFiles : public StartedAudioTask
{
};

} // namespace

TEST_F(SoundFiles, TheEngineLoadsWhatSdlMixerLoadsFromTheSameBytesExceptWhatItsChecksRefuse)
{
    const std::string ogg = Fixture("tone.ogg");
    const std::string flac = Fixture("tone.flac");
    const std::string mod = Fixture("tone.mod");
    const std::string fmt0 = RiffChunk("fmt ", SilentWav(0, 22050, 16, 0).substr(20, 16));
    const Expected unreadable = {kUnreadable, Sdl::Finishes};
    struct Case
    {
        const char* what;
        std::string bytes;
        Expected effect;
        Expected music;
    } cases[] = {
        // Music SDL converts exactly streams as SDL_mixer reads it.
        {"OGG Vorbis", ogg, Decoded(), kAsSdl},
        {"FLAC", flac, Decoded(), Decoded()},
        // SDL_mixer's effect loader takes no MP3; its music reader streams one at the device's rate.
        {"MP3", Fixture("tone.mp3"), {"MP3 plays as music only, not as an effect: ", Sdl::Finishes}, kAsSdl},
        {"MOD", mod, kAsSdl, kAsSdl},
        {"S3M", Fixture("tone.s3m"), kAsSdl, kAsSdl},
        {"XM", Fixture("tone.xm"), kAsSdl, kAsSdl},
        {"IT", Fixture("tone.it"), kAsSdl, kAsSdl},
        {"MIDI", Fixture("tone.mid"), kAsSdl, kAsSdl},
        {"AIFF", Fixture("tone.aiff"), Decoded(), kAsSdl},
        // SDL_mixer's music reader takes no VOC: the engine decodes it, as every effect of it.
        {"VOC", Fixture("tone.voc"), Decoded(), Decoded()},
        // The engine reads every block itself: it would take packed samples for PCM.
        {"VOC of two blocks with silence between",
         Voc({VocBlock(1, std::string("\x83\0", 2) + std::string(400, '\x90')), VocBlock(3, "\xe8\x03\x83"),
              VocBlock(1, std::string("\x83\0", 2) + std::string(400, '\x90'))}),
         Decoded(Sdl::Either), Decoded()},
        {"VOC of 4-bit ADPCM",
         Voc({VocBlock(1, "\x83\x01" + std::string(400, '\x90'))}),
         {"A VOC of packed samples (packing 1), which the decoder does not read: ", Sdl::Either},
         {"A VOC of packed samples (packing 1), which the decoder does not read: ", Sdl::Finishes}},
        {"empty", "", kAsSdl, kAsSdl},
        {"text", "no sound in here, only words\n", kAsSdl, kAsSdl},
        // Only an OGG of one stream whose last page declares samples streams: the rest is decoded.
        {"OGG cut in half", ogg.substr(0, ogg.size() / 2), unreadable, unreadable},
        // The one frame is cut: nothing decodes.
        {"FLAC cut in half", flac.substr(0, flac.size() / 2), unreadable, unreadable},
        // SDL_mixer's effect reader fails on it, its music reader plays silence.
        {"FLAC of 16-bit mono", Fixture("flac_16bit_1ch_11025.flac"), Decoded(), Decoded()},
        // SDL_mixer's music reader plays it as silence, then spins without end on its second play,
        // holding the audio lock.
        {"FLAC of 24-bit stereo", Fixture("tone_24bit_stereo.flac"), Decoded(), Decoded(Sdl::Stuck)},
        // Without a whole STREAMINFO block SDL_mixer's readers give SDL's converter 0 Hz.
        {"FLAC cut to its first 16 bytes", flac.substr(0, 16), unreadable, unreadable},
        {"FLAC with an unknown block in place of STREAMINFO", flac.substr(0, 4) + "\x96" + flac.substr(5),
         unreadable, unreadable},
        {"FLAC with unknown blocks alone (found by the fuzzer)",
         Corpus("flac_no_streaminfo.flac"),
         {kUnreadable, Sdl::Either},
         unreadable},
        {"MOD cut in half", mod.substr(0, mod.size() / 2), kAsSdl, kAsSdl},
        // Music at 1 Hz or 0 Hz loads in SDL_mixer, and crashes when it plays.
        {"OGG at 1 Hz",
         WithOggRate(ogg, 1, true),
         {"A rate of 1 Hz, too far from the device's 22050 Hz: ", Sdl::Stuck},
         {"A rate of 1 Hz, too far from the device's 22050 Hz: ", Sdl::Stuck}},
        {"OGG at 1 Hz on a page whose checksum fails", WithOggRate(ogg, 1, false), unreadable, unreadable},
        {"FLAC at 0 Hz", WithFlacRateZero(flac), {kUnreadable, Sdl::Stuck}, {kUnreadable, Sdl::Stuck}},
        // Found by the fuzzer: frames that give a rate of their own reach SDL's converter with 0 Hz.
        {"FLAC at 0 Hz with frames of their own rate",
         Corpus("flac_rate0_frame_rate.flac"),
         {kUnreadable, Sdl::Either},
         unreadable},
        {"AIFF header alone", Form("AIFF", ""), {kUnreadable, Sdl::Stuck}, {kUnreadable, Sdl::Stuck}},
        {"AIFF without samples",
         Form("AIFF", Comm(1, 100)),
         {kUnreadable, Sdl::Stuck},
         {kUnreadable, Sdl::Stuck}},
        {"AIFF with the samples first", Form("AIFF", Ssnd(200) + Comm(1, 100)), Decoded(), kAsSdl},
        // SDL_mixer's effect reader steps over the pad byte, its music reader does not.
        {"AIFF after an odd chunk and its pad byte",
         Form("AIFF", IffChunk("ANNO", "abc") + Comm(1, 100) + Ssnd(200)), Decoded(), Decoded(Sdl::Stuck)},
        {"AIFF after an odd chunk without its pad byte",
         Form("AIFF", IffChunk("ANNO", "abc", false) + Comm(1, 100) + Ssnd(200)),
         {kUnreadable, Sdl::Stuck},
         kAsSdl},
        {"AIFF after a chunk of size 0", Form("AIFF", IffChunk("ANNO", "") + Comm(1, 100) + Ssnd(200)),
         Decoded(), kAsSdl},
        // SDL_mixer's AIFF music reader takes plain AIFF only: any other kind is decoded.
        {"AIFF with the kind in place of the size", "FORMFFIA" + Comm(1, 100) + Ssnd(200), unreadable,
         unreadable},
        // No sample bytes to allocate: SDL_mixer's effect reader fails and keeps the allocation.
        {"AIFF of 0 channels",
         Form("AIFF", Comm(0, 100) + Ssnd(200)),
         {kUnreadable, Sdl::Finishes},
         {kUnreadable, Sdl::Stuck}},
        {"AIFF of 256 channels",
         Form("AIFF", Comm(256, 100) + Ssnd(51200)),
         {"A sound of 256 channels, 1 to 8 are played: ", Sdl::Stuck},
         {"A sound of 256 channels, 1 to 8 are played: ", Sdl::Stuck}},
        // SDL_mixer's effect reader allocates what COMM declares, finds less and fails; its music reader
        // plays COMM's frames, silence past SSND's end and nothing for 0: the engine decodes SSND's.
        {"AIFF declaring more frames than it holds", Form("AIFF", Comm(1, 101) + Ssnd(200)), Decoded(),
         Decoded()},
        {"AIFF declaring 0 frames", Form("AIFF", Comm(1, 0) + Ssnd(200)), Decoded(), Decoded()},
        {"8SVX",
         Form("8SVX", IffChunk("VHDR", std::string(12, '\0') + BigEndian(11025, 2) + std::string(6, '\0')) +
                          IffChunk("BODY", std::string(100, '\x10'))),
         Decoded(), Decoded()},
        // SDL's WAVE readers take "WAVE" in place of the RIFF size, which no WAVE check reads.
        {"a WAVE of 0 channels after RIFF WAVE",
         "RIFFWAVE" + fmt0 + RiffChunk("data", std::string(200, '\0')),
         {kUnreadable, Sdl::Stuck},
         {kUnreadable, Sdl::Finishes}},
    };
    std::vector<std::function<std::string()>> bodies;
    for (const Case& c : cases)
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
            bodies.emplace_back([&c, loader] { return DirectOutcome(c.bytes, loader); });
    const std::vector<ChildResult> direct = MixingChildren(bodies);
    const char* const file = "case.snd";
    std::size_t next = 0;
    for (const Case& c : cases)
    {
        WriteFile(file, c.bytes);
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
        {
            const Expected& expected = loader == SoundLoader::Effect ? c.effect : c.music;
            const std::string what =
                std::string(c.what) + (loader == SoundLoader::Effect ? " as an effect" : " as music");
            const ChildResult& sdl = direct[next++];
            // SDL_mixer's FluidSynth reader keeps the copy of every MIDI file it loads, its FLAC effect
            // reader 56 bytes of every file.
            LeaksIgnored kept(c.bytes.compare(0, 4, "MThd") == 0 || c.bytes.compare(0, 4, "fLaC") == 0);
            const std::string engine = EngineOutcome(file, loader);
            if (expected.refusal)
            {
                const std::string wanted =
                    *expected.refusal ? std::string("fails: ") + expected.refusal : "loads";
                const bool ends =
                    engine.size() >= std::strlen(file) &&
                    engine.compare(engine.size() - std::strlen(file), std::string::npos, file) == 0;
                EXPECT_TRUE(engine.compare(0, wanted.size(), wanted) == 0 &&
                            (*expected.refusal ? ends : engine == wanted))
                    << what << ": expected the engine to give " << wanted << (*expected.refusal ? "..." : "")
                    << ", got " << engine << " (SDL_mixer: " << sdl.text << ")";
                EXPECT_TRUE(Agrees(expected.sdl, Seen(sdl)))
                    << what << ": expected SDL_mixer " << Name(expected.sdl) << ", got " << sdl.text;
            }
            else
            {
                EXPECT_TRUE(sdl.finished) << what << ": SDL_mixer " << sdl.text;
                EXPECT_EQ(OutcomeOf(sdl.text), engine) << what << ": expected the engine to do as SDL_mixer";
            }
        }
    }
}

// 20 ms of a tone in each FLAC layout: SDL_mixer's effect reader decodes 16-bit stereo alone and fails
// on every other layout; its music reader loads them all and plays silence but for 16-bit stereo (and
// on longer files of other layouts spins without end on the second play). The engine decodes them all.
// An ID3v2 tag before another kind's bytes is dropped: the sound plays as it does without the tag, as an
// effect (the same chunk) and as music (the same plays). SDL_mixer alone would take the tag for MP3, and
// libsndfile's OGG reader, which read such a file before, leaks the set-up of damaged Vorbis headers
// (found by the fuzzer: an OGG of headers it refuses).
TEST_F(SoundFiles, AnotherKindAfterAnId3TagPlaysAsItDoesWithoutTheTag)
{
    const std::string tag = Id3v2(std::string("TIT2\0\0\0\x05\0\0\0tone", 15)) + std::string(7, '\0');
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"WAVE", ToneWav(500)},         {"OGG", Fixture("tone.ogg")}, {"FLAC", Fixture("tone.flac")},
        {"AIFF", Fixture("tone.aiff")}, {"VOC", Fixture("tone.voc")},
    };
    for (const auto& c : cases)
    {
        WriteFile("plain.snd", c.bytes);
        WriteFile("tagged.snd", tag + c.bytes);
        Mix_Chunk* plain = CSDLMixerEffectData::Load("plain.snd");
        Mix_Chunk* tagged = CSDLMixerEffectData::Load("tagged.snd");
        ASSERT_TRUE(plain && tagged) << c.what << ": " << SDL_GetError();
        EXPECT_EQ(plain->alen, tagged->alen) << c.what;
        EXPECT_EQ(0, std::memcmp(plain->abuf, tagged->abuf, std::min(plain->alen, tagged->alen))) << c.what;
        CSDLMixerEffectData::Free(plain);
        CSDLMixerEffectData::Free(tagged);
        CSDLMixerMusicStream* plainMusic = CSDLMixerMusicData::Load("plain.snd");
        CSDLMixerMusicStream* taggedMusic = CSDLMixerMusicData::Load("tagged.snd");
        ASSERT_TRUE(plainMusic && taggedMusic) << c.what << ": " << SDL_GetError();
        EXPECT_EQ(PlayedTwice(plainMusic->GetMusic()), PlayedTwice(taggedMusic->GetMusic())) << c.what;
        CSDLMixerMusicData::Free(plainMusic);
        CSDLMixerMusicData::Free(taggedMusic);
    }
    WriteFile("damaged.ogg", Corpus("id3_before_ogg_of_damaged_headers.ogg"));
    EXPECT_EQ(nullptr, CSDLMixerEffectData::Load("damaged.ogg"));
    EXPECT_EQ(0u, std::string(SDL_GetError()).find(kUnreadable)) << SDL_GetError();
    EXPECT_EQ(nullptr, CSDLMixerMusicData::Load("damaged.ogg"));
    EXPECT_EQ(0u, std::string(SDL_GetError()).find(kUnreadable)) << SDL_GetError();
}

TEST_F(SoundFiles, FlacOfEveryLayoutIsDecodedWhereSdlMixerDecodesOnlySixteenBitStereo)
{
    const std::string unable = "fails: Unable to process FLAC file.";
    struct Case
    {
        int bits;
        int channels;
        int rate;
        std::string effect; // SDL_mixer's effect load
        std::string plays;  // the non-silent samples of SDL_mixer's two plays as music
    } cases[] = {
        {8, 1, 11025, unable, "0 + 0"},
        {8, 1, 44100, unable, "0 + 0"},
        {8, 2, 11025, unable, "0 + 0"},
        {8, 2, 44100, unable, "0 + 0"},
        {8, 6, 11025, unable, "0 + 0"},
        {8, 6, 44100, unable, "0 + 0"},
        {16, 1, 11025, unable, "0 + 0"},
        {16, 1, 44100, unable, "0 + 0"},
        {16, 2, 11025, "loads 1760 bytes", "880 + 880"},
        {16, 2, 44100, "loads 1764 bytes", "882 + 882"},
        {16, 6, 11025, unable, "0 + 0"},
        {16, 6, 44100, unable, "0 + 0"},
        {24, 1, 11025, unable, "0 + 0"},
        {24, 1, 44100, unable, "0 + 0"},
        {24, 2, 11025, unable, "0 + 0"},
        {24, 2, 44100, unable, "0 + 0"},
        {24, 6, 11025, unable, "0 + 0"},
        {24, 6, 44100, unable, "0 + 0"},
    };
    std::vector<std::string> files;
    std::vector<std::function<std::string()>> bodies;
    for (const Case& c : cases)
    {
        files.push_back("flac_" + std::to_string(c.bits) + "bit_" + std::to_string(c.channels) + "ch_" +
                        std::to_string(c.rate) + ".flac");
        const std::string bytes = Fixture(files.back());
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
            bodies.emplace_back([bytes, loader] { return DirectOutcome(bytes, loader); });
    }
    const std::vector<ChildResult> direct = MixingChildren(bodies);
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        const Case& c = cases[i];
        const std::string& file = files[i];
        WriteFile(file, Fixture(file));
        const ChildResult& effect = direct[2 * i];
        const ChildResult& music = direct[2 * i + 1];
        EXPECT_EQ(c.effect, effect.text) << file << " as an effect, SDL_mixer";
        EXPECT_EQ("loads\n" + c.plays, music.text) << file << " as music, SDL_mixer";
        // SDL_mixer's FLAC effect reader keeps 56 bytes of every file.
        LeaksIgnored kept;
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
            EXPECT_EQ("loads", EngineOutcome(file, loader))
                << file << (loader == SoundLoader::Effect ? " as an effect" : " as music");
    }
}
