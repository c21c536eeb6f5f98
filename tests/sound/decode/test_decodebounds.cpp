// A decode is bounded by its header, the samples it reads, its result, the rate and the stop; a quit
// stops it, and a header that declares too much refuses it before the rest is read.
#include "tarn/platform/sdl/heldevents.h"
#include "tests/sound/soundtestsupport.h"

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
        // libmpg123 reads the whole stream, whatever length its Xing frame declares.
        {"an MP3 of 15 s", ToneFile(mp3, 44100, longer), kMiB, false, tooLarge, true},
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
        {"an MP3 when a quit was asked for", ToneFile(mp3, 44100), 256 * kMiB, true,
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
// them), a closed window, whose quit event is held for the event task, or a quit the kernel holds
// already.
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
    EXPECT_TRUE(TakeEvent(event) && event.type == SDL_QUIT)
        << "expected the quit event held for the event task";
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

// Resampling costs what its output costs, whatever the ratio: two minutes of a 200 Hz WAV, a hundred and
// ten samples out for each in, take about as long as two minutes at 11025 Hz (the resampler asked for all
// the output of a read at once grew its buffers to hold it, copying them at each step: many times as long
// under the sanitizers).
TEST(DecodeBounds, AFarRateCostsWhatItsOutputCosts)
{
    const int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const std::string low = ToneFile(wav, 200, 120);
    const std::string near = ToneFile(wav, 11025, 120);
    const auto seconds = [](const std::string& bytes, std::string& wave)
    {
        std::string reason;
        const double start = ThreadSeconds();
        EXPECT_TRUE(DecodeToWave(bytes, kDevice, {256u << 20, nullptr}, wave, reason)) << reason;
        return ThreadSeconds() - start;
    };
    std::string lowWave;
    std::string nearWave;
    const double nearSeconds = seconds(near, nearWave);
    const double lowSeconds = seconds(low, lowWave);
    EXPECT_EQ(nearWave.size(), lowWave.size());
    EXPECT_LT(lowSeconds, 3 * nearSeconds + 0.05)
        << "200 Hz took " << lowSeconds << " s, 11025 Hz " << nearSeconds << " s";
}
