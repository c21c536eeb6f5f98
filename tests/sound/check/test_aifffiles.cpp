// AIFFs with odd values in COMM and SSND play or are refused with the reason.
#include "tests/sound/soundtestsupport.h"

namespace
{

// An 80-bit extended float of the rate (positive, whole).
std::string Extended80(std::uint64_t rate)
{
    // Zero has no one bit for the loop below to shift to the top, so the loop would never end; ten
    // zero bytes are the format's zero.
    if (rate == 0)
        return std::string(10, '\0');
    // The format keeps its leading one as an explicit top bit of the 64-bit mantissa, so the rate
    // is shifted up until bit 63 is set and the exponent falls by one per shift. For 22050, whose
    // highest bit is bit 14, that is 49 shifts and an exponent of 14.
    int exponent = 63;
    while (!(rate >> 63))
    {
        rate <<= 1;
        --exponent;
    }
    // The exponent is stored with a bias of 16383, and the mantissa goes out in two halves, high
    // half first. 22050 gives 16397, so the bytes are 40 0D AC 44 and six zeros.
    return BigEndian(static_cast<std::uint32_t>(16383 + exponent), 2) +
           BigEndian(static_cast<std::uint32_t>(rate >> 32), 4) +
           BigEndian(static_cast<std::uint32_t>(rate & 0xFFFFFFFF), 4);
}

std::string AiffChunk(const std::string& id, const std::string& body)
{
    // The size counts the body without its pad byte, which keeps the next chunk at an even offset:
    // a body of 9 bytes is written with size 9 and takes 10.
    return id + BigEndian(static_cast<std::uint32_t>(body.size()), 4) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}

// COMM: channels, frames, bits, the rate as 10 bytes.
std::string AiffComm(std::uint32_t channels, std::uint32_t frames, std::uint32_t bits,
                     const std::string& rate)
{
    // The body is 18 bytes only if the rate is 10; nothing here checks that, so a caller can pass
    // a rate made by hand.
    return AiffChunk("COMM", BigEndian(channels, 2) + BigEndian(frames, 4) + BigEndian(bits, 2) + rate);
}

// A second of the tone at the rate as big-endian samples of `bytes` bytes on each of the channels.
std::string AiffSamples(double rate, int channels, int bytes)
{
    std::string out;
    // Callers write the rate itself as COMM's frame count, which agrees with this loop only while
    // kToneSeconds is one second.
    for (long n = 0; n < std::lround(rate * kToneSeconds); ++n)
    {
        const double value = kToneAmplitude * std::sin(2 * kPi * kToneHz * static_cast<double>(n) / rate);
        // The tone is scaled to 32 bits whatever the width written. The cast to unsigned keeps the
        // two's complement bits of a negative value: -0.5 becomes 0xC0000000, and its top bytes
        // are the right sample at any width.
        const std::uint32_t sample = static_cast<std::uint32_t>(std::llround(value * 2147483647.0));
        // Each channel gets the same top bytes of the sample: 2 bytes shift it by 16, 4 bytes by
        // 0. The width must be 1 to 4, as 0 would shift a 32-bit value by 32, which is undefined.
        for (int c = 0; c < channels; ++c)
            out += BigEndian(sample >> (32 - 8 * bytes), bytes);
    }
    return out;
}

std::string AiffForm(const std::string& chunks)
{
    // The FORM size covers the four letters of the type and the chunks, but not the eight bytes of
    // its own id and size.
    return "FORM" + BigEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "AIFF" + chunks;
}

} // namespace

// AIFFs of the tone with odd values in COMM and SSND, as effects and as music: each plays the tone at its
// rate, or is refused with the reason.
TEST(AiffFiles, OddCommAndSsndPlayOrAreRefusedWithAReason)
{
    // The text in tooFar spells this rate out as 22050, so the two have to change together.
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string at22050 = Extended80(22050);
    const std::string mono16 = AiffSamples(22050, 1, 2);
    // The eight zeros are SSND's offset and block size, four bytes each; the samples follow them.
    const std::string ssnd = AiffChunk("SSND", std::string(8, '\0') + mono16);
    // The declared bits and the bytes written per sample are separate so that a case can make them
    // disagree, as 33 bits in 4 bytes does.
    const auto plain = [&](std::uint32_t channels, std::uint32_t bits, int bytes)
    {
        return AiffForm(
            AiffComm(channels, 22050, bits, at22050) +
            AiffChunk("SSND", std::string(8, '\0') + AiffSamples(22050, static_cast<int>(channels), bytes)));
    };
    // The frame count equals the rate, so each file lasts one second: 8000 Hz has 8000 frames,
    // 384001 Hz has 384001.
    const auto atRate = [&](std::uint64_t rate)
    {
        return AiffForm(
            AiffComm(1, static_cast<std::uint32_t>(rate), 16, Extended80(rate)) +
            AiffChunk("SSND", std::string(8, '\0') + AiffSamples(static_cast<double>(rate), 1, 2)));
    };
    // The parenthesis stays open here; each reason below adds its text and closes it.
    const std::string unreadable = "refused: Not a sound file the decoder reads (";
    // This and the next two quote libsndfile's error strings word for word, so a libsndfile that
    // words them otherwise fails these cases.
    const std::string unimplemented = unreadable + "File contains data in an unimplemented format.)";
    const std::string badChannels = unreadable + "Bad channel count.)";
    const std::string incomplete = unreadable + "Internal error : SF_INFO struct incomplete.)";
    const std::string noSamples = unreadable + "no samples)";
    const auto channels = [](int count)
    { return "refused: A sound of " + std::to_string(count) + " channels, 1 to 8 are played"; };
    // The rate is the one the decoder reports, not always the one in COMM: a header of 0 Hz is
    // expected as 1 Hz, and one of 2^64 as 800000000 Hz.
    const auto tooFar = [](long rate)
    { return "refused: A rate of " + std::to_string(rate) + " Hz, too far from the device's 22050 Hz"; };
    // The two loaders have separate expectations because they differ on some files: a COMM of 40
    // bytes or a second SSND is refused as an effect but plays as music, and an empty first SSND
    // is refused by both for different reasons.
    struct Case
    {
        const char* what;
        // Rates that Extended80 cannot make are spelled as bytes: C0 0D is the exponent of 22050
        // with the sign bit set, and 40 3F 80 is an exponent of 64 with a mantissa of one. Runs of
        // zeros are built by count, since a plain literal would end at its first zero.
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
        // One name serves all the cases, so each file replaces the last and both loaders read the
        // same bytes.
        WriteFile("odd.aiff", c.bytes);
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
        {
            const std::string& expected = loader == SoundLoader::Effect ? c.effect : c.music;
            const std::string got = Outcome("odd.aiff", loader, deviceRate);
            // Position 0 means the outcome begins with the expected text, so a refusal may go on
            // after it; a text found later or not at all fails.
            EXPECT_EQ(0u, got.find(expected))
                << c.what << (loader == SoundLoader::Effect ? " as effect" : " as music") << ": expected "
                << expected << ", got " << got;
        }
    }
}
