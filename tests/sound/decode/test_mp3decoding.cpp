// MP3 decoded whole by libmpg123: tags and junk around the frames change no sample, a VBR file without
// its Xing frame and files joined play to their end, and every shape decodes as mpg123 decodes it.
#include "tests/sound/mp3shapes.h"

namespace
{

const int kMp3Rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

// A device of the file's own rate and channels: the decode is the decoder's samples, unconverted.
CSoundDevice DeviceFor(int rate, int channels)
{
    return {rate, channels, AUDIO_S16LSB};
}

// The 16-bit samples of the decode for the device, empty with the reason where there is none.
std::vector<Sint16> Decoded(const std::string& bytes, const CSoundDevice& device, std::string& reason)
{
    std::string wave;
    if (!DecodeToWave(bytes, device, {256u << 20, nullptr}, wave, reason))
        return {};
    const Sint16* samples = reinterpret_cast<const Sint16*>(wave.data() + 44);
    return std::vector<Sint16>(samples, samples + (wave.size() - 44) / 2);
}

// The shapes of one tone at a rate: what they are, their bytes.
struct Shape
{
    std::string what;
    std::string bytes;
};

std::vector<Shape> TaggedShapes(const std::string& tone)
{
    const std::string body =
        "TXXX" + std::string(3, '\0') + "\x0a" + std::string(3, '\0') + "a comment" + std::string(40, '\0');
    return {
        {"an ID3v1 tag after the frames", tone + Id3v1()},
        {"an ID3v2.3 tag before them", Id3v2(body) + tone},
        {"an ID3v2.4 tag with a footer", Id3v2(body, true, 4) + tone},
        {"two ID3v2 tags", Id3v2(body) + Id3v2(body, true, 4) + tone},
        {"an ID3v2 tag whose size is short", Id3v2(body, false, 3, 10) + tone},
        {"APEv2 and ID3v1 tags after them", tone + Ape("\x05\0\0\0\0\0\0\0Title\0tone!") + Id3v1()},
        {"300 bytes of noise before them", Junk(300, 7) + tone},
        {"20000 bytes of noise before them", Junk(20000, 8) + tone},
    };
}

std::string RateText(int rate, int channels)
{
    return std::to_string(rate) + " Hz " + (channels == 1 ? "mono" : "stereo");
}

} // namespace

// Tags of every kind, and junk before the first frame, are skipped: the samples are those of the frames
// alone, at every rate, mono and stereo.
TEST(Mp3Decoding, TagsAndJunkAroundTheFramesChangeNoSample)
{
    for (int rate : kMp3Rates)
        for (int channels : {1, 2})
        {
            const std::string tone = Mp3Tone(rate, channels);
            ASSERT_FALSE(tone.empty()) << RateText(rate, channels) << ": " << sf_strerror(nullptr);
            const CSoundDevice device = DeviceFor(rate, channels);
            std::string reason;
            const std::vector<Sint16> alone = Decoded(tone, device, reason);
            ASSERT_EQ(static_cast<std::size_t>(rate * channels), alone.size())
                << RateText(rate, channels) << ": expected the second the encoder was given, " << reason;
            for (const Shape& shape : TaggedShapes(tone))
            {
                EXPECT_EQ(static_cast<int>(SoundKind::Mp3), static_cast<int>(SoundKindOf(shape.bytes)))
                    << shape.what;
                const std::vector<Sint16> samples = Decoded(shape.bytes, device, reason);
                EXPECT_TRUE(samples == alone)
                    << RateText(rate, channels) << ", " << shape.what << ": expected " << alone.size()
                    << " samples as the frames alone, got " << samples.size()
                    << (samples.empty() ? ": " + reason : "");
            }
        }
}

// libsndfile's MPEG reader stopped at the length it took from the first frame. A VBR file without its
// Xing frame plays its second (and the encoder's delay and padding, which only that frame gives); two
// files joined play one after the other, also where the second is of another rate and channels; a file
// cut in a frame plays the samples of the frames before the cut.
TEST(Mp3Decoding, VbrWithoutXingJoinedAndCutFilesPlayToTheirEnd)
{
    for (int rate : kMp3Rates)
        for (int channels : {1, 2})
        {
            const std::string what = RateText(rate, channels);
            const CSoundDevice device = DeviceFor(rate, channels);
            const std::string vbr = Mp3Tone(rate, channels, kToneSeconds, true);
            const std::string noXing = WithoutFirstFrame(vbr);
            ASSERT_FALSE(noXing.empty()) << what << ": expected frames after the Xing frame";
            std::string reason;
            // The decoder's delay (529) and the encoder's (576) before the sound, its padding after.
            const std::size_t frames = Decoded(noXing, device, reason).size() / channels;
            EXPECT_TRUE(frames >= static_cast<std::size_t>(rate) + 1105 &&
                        frames <= static_cast<std::size_t>(rate) + 1105 + 1152)
                << what << ", VBR without its Xing frame: expected " << rate << " frames and the delays, got "
                << frames << " " << reason;
            const std::string half = Mp3Tone(rate, channels, 0.5);
            const std::size_t halfFrames = Decoded(half, device, reason).size() / channels;
            const std::size_t joined = Decoded(half + half, device, reason).size() / channels;
            EXPECT_TRUE(joined >= 2 * halfFrames && joined <= 2 * halfFrames + 3 * 1152)
                << what << ", two files joined: expected twice " << halfFrames << " frames, got " << joined;
            const std::string tone = Mp3Tone(rate, channels);
            const std::vector<Sint16> whole = Decoded(tone, device, reason);
            const std::vector<Sint16> cut = Decoded(tone.substr(0, tone.size() * 6 / 10 + 7), device, reason);
            EXPECT_TRUE(cut.size() >= whole.size() / 4 && cut.size() < whole.size() &&
                        std::equal(cut.begin(), cut.end(), whole.begin()))
                << what << ", cut after 60 % of its bytes: expected the first of " << whole.size() / channels
                << " frames, got " << cut.size() / channels;
        }
    // Joined to a file of another rate and channels, each part is converted from its own (each with its
    // encoder's delay and padding: libmpg123 takes them off for files of one format only).
    const std::string mono = Mp3Tone(22050, 1, 0.5);
    const std::string stereo = Mp3Tone(44100, 2, 0.5);
    std::string reason;
    const std::size_t frames = Decoded(mono + stereo, kDevice, reason).size() / 2;
    EXPECT_TRUE(frames >= 22050 && frames <= 22050 + 4410)
        << "22050 Hz mono, then 44100 Hz stereo: expected both halves at the device's 22050 Hz, got "
        << frames << " frames " << reason;
}

// Every shape, at every rate, mono and stereo, decodes to the samples mpg123 -w writes, 16-bit sample
// for sample within 1 (the decoder gives floats, which the engine rounds); where mpg123 writes nothing
// the decode is refused with libmpg123's reason. Files that change format are left out: mpg123 -w writes
// the last format alone.
TEST(Mp3Decoding, EveryShapeDecodesAsMpg123DecodesIt)
{
    if (!HasMpg123())
        GTEST_SKIP() << "mpg123 is not installed";
    ScratchDir dir;
    int compared = 0;
    std::string failures;
    for (int rate : kMp3Rates)
        for (int channels : {1, 2})
        {
            const std::string tone = Mp3Tone(rate, channels);
            const std::string vbr = Mp3Tone(rate, channels, kToneSeconds, true);
            const std::string half = Mp3Tone(rate, channels, 0.5);
            std::vector<Shape> shapes = TaggedShapes(tone);
            shapes.push_back({"CBR", tone});
            shapes.push_back({"VBR", vbr});
            shapes.push_back({"VBR without its Xing frame", WithoutFirstFrame(vbr)});
            shapes.push_back({"two files joined", half + half});
            shapes.push_back({"VBR files joined", vbr + vbr});
            shapes.push_back({"cut in a frame", tone.substr(0, tone.size() * 6 / 10 + 7)});
            shapes.push_back(
                {"an ID3v2 tag whose size reaches into the frames", Id3v2("", false, 3, 300) + tone});
            shapes.push_back({"an ID3v2 tag alone", Id3v2(std::string(100, '\0'))});
            shapes.push_back(
                {"the Xing frame alone", vbr.substr(0, vbr.size() - WithoutFirstFrame(vbr).size())});
            for (const Shape& shape : shapes)
            {
                const std::string what = "\n" + RateText(rate, channels) + ", " + shape.what + ": ";
                WriteFile("shape.mp3", shape.bytes);
                std::vector<Sint16> expected;
                int expectedRate = 0;
                int expectedChannels = 0;
                const bool written = Mpg123Decode("shape.mp3", expected, expectedRate, expectedChannels);
                std::string reason;
                const std::vector<Sint16> samples = Decoded(shape.bytes, DeviceFor(rate, channels), reason);
                ++compared;
                if (!written)
                {
                    const bool refused = samples.empty() && reason.find("(libmpg123") != std::string::npos;
                    const bool none =
                        samples.empty() && reason.find("(no MPEG audio frame") != std::string::npos;
                    if (!refused && !none)
                        failures += what + "mpg123 writes nothing, the engine gives " +
                                    std::to_string(samples.size()) + " samples " + reason;
                    continue;
                }
                if (expectedRate != rate || expectedChannels != channels)
                {
                    failures += what + "mpg123 writes " + RateText(expectedRate, expectedChannels);
                    continue;
                }
                std::size_t differs = samples.size() == expected.size() ? samples.size() : 0;
                for (std::size_t i = 0; i < differs; ++i)
                    if (std::abs(samples[i] - expected[i]) > 1)
                        differs = i;
                if (differs != samples.size() || samples.size() != expected.size())
                    failures +=
                        what + "expected " + std::to_string(expected.size()) + " samples as mpg123's, got " +
                        std::to_string(samples.size()) +
                        (samples.size() == expected.size() ? ", the first off at " + std::to_string(differs)
                                                           : " " + reason);
            }
        }
    EXPECT_TRUE(failures.empty()) << failures;
    std::printf("%d shapes decoded as mpg123 decodes them\n", compared);
}

// Music of the shapes libsndfile and SDL_mixer did not finish, on a 22050 Hz stereo device at its own rate
// and at twice it: each plays (decoded, or streamed where SDL_mixer's reader finishes its frames), the tone
// at its pitch for its length, on both plays. What libmpg123 decodes nothing of is refused with its reason.
TEST(Mp3Decoding, MusicOfEveryShapePlaysAtItsPitchForItsLength)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    for (int rate : {22050, 44100})
    {
        const std::string tone = Mp3Tone(rate, 2);
        const std::string vbr = Mp3Tone(rate, 2, kToneSeconds, true);
        const std::string half = Mp3Tone(rate, 2, 0.5);
        struct Case
        {
            std::string what;
            std::string bytes;
            double seconds; // of the tone each play holds, 0 where it is refused
            double gap;     // of silence that may lie within it
        } cases[] = {
            {"300 bytes of noise before the frames", Junk(300, 5) + tone, 1, 0},
            {"an ID3v2.4 tag with a footer", Id3v2(std::string(30, '\0'), true, 4) + tone, 1, 0},
            {"an ID3v2 tag whose size is short", Id3v2(std::string(60, '\0'), false, 3, 20) + tone, 1, 0},
            {"VBR without its Xing frame", WithoutFirstFrame(vbr), 1, 0},
            // The first one's padding, the second one's Xing frame and delay (at the device's rate
            // SDL_mixer's reader streams them, which takes off no delay).
            {"two files joined", half + half, 1, 3500.0 / rate},
            {"the Xing frame alone", vbr.substr(0, vbr.size() - WithoutFirstFrame(vbr).size()), 0, 0},
            {"an ID3v2 tag alone", Id3v2(std::string(30, '\0')), 0, 0},
        };
        for (const Case& c : cases)
        {
            const std::string what = RateText(rate, 2) + ", " + c.what;
            WriteFile("music.mp3", c.bytes);
            std::vector<std::vector<Sint16>> plays;
            std::string error;
            const bool played = Played("music.mp3", SoundLoader::Music, deviceRate, plays, error);
            if (c.seconds == 0)
            {
                EXPECT_FALSE(played) << what << ": expected it refused";
                EXPECT_EQ(
                    "refused: Not a sound file the decoder reads (no MPEG audio frame libmpg123 decodes): "
                    "music.mp3",
                    error)
                    << what;
                continue;
            }
            if (!played)
            {
                ADD_FAILURE() << what << ": expected it to play, got " << error;
                continue;
            }
            for (const std::vector<Sint16>& play : plays)
            {
                const Heard heard = Listen(play, deviceRate);
                const double pitch = PitchBetween(play, deviceRate, 0.05, 0.45);
                const double later = PitchBetween(play, deviceRate, 0.6, 0.95);
                EXPECT_TRUE(heard.seconds >= 0.99 * c.seconds && heard.seconds <= 1.01 * c.seconds + c.gap &&
                            std::fabs(pitch / kToneHz - 1) <= kPitchTolerance &&
                            std::fabs(later / kToneHz - 1) <= kPitchTolerance)
                    << what << ": expected " << kToneHz << " Hz for " << c.seconds << " s, got " << pitch
                    << " Hz, then " << later << " Hz, for " << heard.seconds << " s";
            }
        }
    }
}
