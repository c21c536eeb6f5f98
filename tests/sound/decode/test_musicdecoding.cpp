// Music SDL's converter takes exactly streams; other music, AIFF-C and 8SVX, and AIFF whose COMM and
// SSND disagree play decoded at their pitch.
#include "tests/sound/soundtestsupport.h"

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
