// OGGs whose granule positions start late, go back or lie far out play their sound; pages of capture
// patterns are answered at once; odd values in the pages' header fields play or are refused with the reason.
#include "tests/sound/soundtestsupport.h"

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
// them at once; a second of sound before them plays. A hundred thousand streams are read in a moment.
// Each takes about 0.1 s of processor time here; the bound is twenty times that, since a crowded virtual
// machine counts stalls as processor time too, and far below what a walk of quadratic cost took (24 s for
// the megabyte, 2 s for 40,000 streams).
const double kMomentSeconds = 2.0;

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
        EXPECT_LT(spent, kMomentSeconds * kSanitizerSlowdown)
            << "a megabyte of capture patterns: " << spent << " s";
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
    EXPECT_LT(spent, kMomentSeconds * kSanitizerSlowdown) << "100000 streams: " << spent << " s";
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
