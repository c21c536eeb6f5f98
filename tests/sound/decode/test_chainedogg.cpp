// Chained OGGs play every stream in order at its own pitch; a few streams stream, more are decoded, and
// damaged chains decode or are refused with a reason.
#include "tests/sound/soundtestsupport.h"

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
