// The walk of MP3 frames: whole frames of one format stream through SDL_mixer's reader as the frames
// alone; a change of format, a damaged header, free format or junk leaves the file to the decoder.
#include "tarn/sound/check/mp3frames.h"
#include "tarn/sound/decode/mpg123source.h"
#include "tests/sound/mp3shapes.h"

namespace
{

// Frames of 8 kbit/s (32 for MPEG-1) without CRC, their lengths from the standard's tables.
const std::string kMono22 = Mp3Frame(0xF3, 0x10, 0xC0, 26); // MPEG-2 layer III, 22050 Hz mono
const std::string kPadded22 = Mp3Frame(0xF3, 0x12, 0xC0, 27);
const std::string kStereo22 = Mp3Frame(0xF3, 0x10, 0x00, 26);
const std::string kJoint22 = Mp3Frame(0xF3, 0x10, 0x40, 26);
const std::string kMono24 = Mp3Frame(0xF3, 0x14, 0xC0, 24);
const std::string kLayer2Mono22 = Mp3Frame(0xF5, 0x10, 0xC0, 52);
const std::string kMpeg1Mono44 = Mp3Frame(0xFB, 0x10, 0xC0, 104);
const std::string kMpeg1Stereo44 = Mp3Frame(0xFB, 0x10, 0x00, 104);
const std::string kLayer1Stereo44 = Mp3Frame(0xFF, 0x10, 0x00, 32);
const std::string kMono11 = Mp3Frame(0xE3, 0x10, 0xC0, 52); // MPEG-2.5

// Text with two frames of MPEG-2.5 mono inside, which libmad takes for the stream's first frames where
// it hunts for a sync word in the tag.
const std::string kFalseFrames = "TXXX title " + kMono11 + kMono11 + " end";

} // namespace

// The walk's table: where the frames are, their format, or why SDL_mixer's reader is not given them.
TEST(Mp3Frames, WholeFramesOfOneFormatAreWalkedAndAnythingElseIsRefusedWithTheReason)
{
    const std::string three = Times(kMono22, 3);
    const std::string tag = Id3v2(kFalseFrames);
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string reason;                // "" where the walk takes it
        std::vector<std::size_t> expected; // begin, end, count, version, layer, rate, channels, samples
    } cases[] = {
        {"frames of MPEG-2 layer III", Times(kMono22, 10), "", {0, 260, 10, 2, 3, 22050, 1, 576}},
        {"padded frames among them", kMono22 + kPadded22 + kMono22, "", {0, 79, 3, 2, 3, 22050, 1, 576}},
        {"MPEG-1 layer III stereo", Times(kMpeg1Stereo44, 3), "", {0, 312, 3, 1, 3, 44100, 2, 1152}},
        {"MPEG-1 layer I", Times(kLayer1Stereo44, 4), "", {0, 128, 4, 1, 1, 44100, 2, 384}},
        {"MPEG-2 layer II", Times(kLayer2Mono22, 2), "", {0, 104, 2, 2, 2, 22050, 1, 1152}},
        {"MPEG-2.5", Times(kMono11, 2), "", {0, 104, 2, 25, 3, 11025, 1, 576}},
        {"stereo, then joint stereo", kStereo22 + kJoint22, "", {0, 52, 2, 2, 3, 22050, 2, 576}},
        {"the version changes",
         three + kMpeg1Mono44,
         "An MPEG audio frame of MPEG-1 layer III, 44100 Hz mono at byte 78 after frames of MPEG-2 layer "
         "III, "
         "22050 Hz mono",
         {}},
        {"the layer changes",
         three + kLayer2Mono22,
         "An MPEG audio frame of MPEG-2 layer II, 22050 Hz mono at byte 78 after frames of MPEG-2 layer III, "
         "22050 Hz mono",
         {}},
        {"the rate changes",
         three + kMono24 + kMono24,
         "An MPEG audio frame of MPEG-2 layer III, 24000 Hz mono at byte 78 after frames of MPEG-2 layer "
         "III, "
         "22050 Hz mono",
         {}},
        {"the channels change",
         three + kStereo22,
         "An MPEG audio frame of MPEG-2 layer III, 22050 Hz stereo at byte 78 after frames of MPEG-2 layer "
         "III, 22050 Hz mono",
         {}},
        {"a frame of another format cut by the end",
         three + kMpeg1Stereo44.substr(0, 50),
         "An MPEG audio frame of MPEG-1 layer III, 44100 Hz stereo at byte 78 after frames of MPEG-2 layer "
         "III, 22050 Hz mono",
         {}},
        {"free format",
         Times(Mp3Frame(0xF3, 0x00, 0xC0, 26), 3),
         "No MPEG audio frame at byte 0: free format",
         {}},
        {"free format after frames",
         three + Mp3Frame(0xF3, 0x00, 0xC0, 26),
         "Bytes after MPEG audio frames at byte 78: free format",
         {}},
        {"a bitrate index of 15",
         three + Mp3Frame(0xF3, 0xF0, 0xC0, 26),
         "Bytes after MPEG audio frames at byte 78: a bitrate index of 15",
         {}},
        {"a rate index of 3",
         three + Mp3Frame(0xF3, 0x1C, 0xC0, 26),
         "Bytes after MPEG audio frames at byte 78: a rate index of 3",
         {}},
        {"a reserved layer",
         three + Mp3Frame(0xF1, 0x10, 0xC0, 26),
         "Bytes after MPEG audio frames at byte 78: a reserved layer",
         {}},
        {"a reserved version",
         three + Mp3Frame(0xEB, 0x10, 0xC0, 26),
         "Bytes after MPEG audio frames at byte 78: a reserved version",
         {}},
        {"junk between frames",
         Times(kMono22, 2) + "junk" + three,
         "Bytes after MPEG audio frames at byte 52: no frame header",
         {}},
        {"a frame that is one byte longer",
         kPadded22.substr(0, 2) + "\x10" + kPadded22.substr(3) + three,
         "Bytes after MPEG audio frames at byte 26: no frame header",
         {}},
        {"a cut frame", three + kMono22.substr(0, 10), "", {0, 78, 3, 2, 3, 22050, 1, 576}},
        {"a frame cut in its header", three + kMono22.substr(0, 2), "", {0, 78, 3, 2, 3, 22050, 1, 576}},
        {"zeros after the frames", three + std::string(300, '\0'), "", {0, 78, 3, 2, 3, 22050, 1, 576}},
        {"an ID3v2 tag with frames in it",
         tag + three,
         "",
         {tag.size(), tag.size() + 78, 3, 2, 3, 22050, 1, 576}},
        {"an ID3v2 tag with a footer, then zeros",
         Id3v2(kFalseFrames, true) + std::string(7, '\0') + three,
         "",
         {tag.size() + 17, tag.size() + 95, 3, 2, 3, 22050, 1, 576}},
        {"two ID3v2 tags",
         tag + tag + three,
         "",
         {2 * tag.size(), 2 * tag.size() + 78, 3, 2, 3, 22050, 1, 576}},
        {"an ID3v2 tag that runs past the end",
         tag.substr(0, 40),
         "An ID3v2 tag that runs past the end at byte 0",
         {}},
        {"an ID3v2 tag of a damaged size",
         "ID3\x03" + std::string(2, '\0') + std::string("\x80\x00\x00\x10", 4) + three,
         "An ID3v2 tag of a damaged size at byte 0",
         {}},
        {"an ID3v1 tag after the frames", three + Id3v1(), "", {0, 78, 3, 2, 3, 22050, 1, 576}},
        {"APEv2 and ID3v1 tags after the frames",
         three + Ape(kFalseFrames) + Id3v1(),
         "",
         {0, 78, 3, 2, 3, 22050, 1, 576}},
        {"a cut frame before an ID3v1 tag",
         three + kMono22.substr(0, 20) + Id3v1(),
         "",
         {0, 78, 3, 2, 3, 22050, 1, 576}},
        {"one frame", kMono22, "One whole MPEG audio frame alone", {}},
        {"nothing", "", "No whole MPEG audio frame", {}},
        {"junk before the frames", "junk" + three, "No MPEG audio frame at byte 0: no frame header", {}},
        {"text", "no frames here", "No whole MPEG audio frame", {}},
    };
    for (const Case& c : cases)
    {
        CMp3Frames frames;
        std::string reason;
        const bool walked = WalkMp3Frames(c.bytes, frames, reason);
        if (!c.reason.empty())
        {
            EXPECT_FALSE(walked) << c.what << ": expected \"" << c.reason << "\", got frames";
            EXPECT_EQ(c.reason, reason) << c.what;
            continue;
        }
        if (!walked)
        {
            ADD_FAILURE() << c.what << ": expected frames, got \"" << reason << "\"";
            continue;
        }
        const std::vector<std::size_t> got = {frames.begin,
                                              frames.end,
                                              frames.count,
                                              std::size_t(frames.version),
                                              std::size_t(frames.layer),
                                              std::size_t(frames.rate),
                                              std::size_t(frames.channels),
                                              std::size_t(frames.samples)};
        EXPECT_EQ(c.expected, got) << c.what
                                   << " (begin, end, count, version, layer, rate, channels, samples)";
    }
}

// Whether libmpg123 decodes a sample of the bytes.
bool Mpg123Decodes(const std::string& bytes)
{
    const std::unique_ptr<CSoundSource> source = MakeMpg123Source(MemoryOver(bytes, nullptr));
    std::vector<float> frames(4096 * 2);
    return source->openError.empty() && source->Read(frames.data(), 4096) > 0;
}

// MPEG audio is told by what libmpg123 reads: its tags, whatever their size says, and up to 64 KiB of
// junk before the first frame (more it gives up on; after junk, three frames in a row tell it); a frame
// header at the start of any version or bitrate. What is taken for it libmpg123 decodes, but for a tag
// or a frame with nothing after it, which libmpg123 then refuses with its reason. An ID3v2 tag before another
// kind's bytes, the other kinds, tracker modules, MIDI, text and noise are not taken for it.
TEST(Mp3Frames, MpegAudioIsToldAsLibmpg123FindsItAndNoOtherKindIsTakenForIt)
{
    const std::string tone = Mp3Tone(44100, 2, 0.2);
    ASSERT_FALSE(tone.empty()) << sf_strerror(nullptr);
    const std::string body = "TIT2" + std::string(3, '\0') + "\x08" + std::string(2, '\0') + "\x03" +
                             "a title" + std::string(64, '\0');
    const std::string free = Mp3Frame(0xF3, 0x00, 0xC0, 26);
    const std::string wave = ToneFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 0.1);
    const auto fixture = [](const char* name)
    { return ReadFile(std::string(TARN_SOUND_FIXTURES "/") + name); };
    struct Case
    {
        const char* what;
        std::string bytes;
        SoundKind kind;
        int decodes; // whether libmpg123 decodes a sample of it: 1 or 0, -1 where not asked
    } cases[] = {
        {"frames", tone, SoundKind::Mp3, 1},
        {"300 bytes of noise before the frames", Junk(300, 1) + tone, SoundKind::Mp3, 1},
        {"60000 bytes of noise before the frames", Junk(60000, 2) + tone, SoundKind::Mp3, 1},
        {"65535 zero bytes before the frames", std::string(65535, '\0') + tone, SoundKind::Mp3, 1},
        {"65536 zero bytes before the frames", std::string(65536, '\0') + tone, SoundKind::None, 0},
        {"an ID3v2.3 tag", Id3v2(body) + tone, SoundKind::Mp3, 1},
        {"an ID3v2.4 tag with a footer", Id3v2(body, true, 4) + tone, SoundKind::Mp3, 1},
        {"an ID3v2 tag whose size is short", Id3v2(body, false, 3, 20) + tone, SoundKind::Mp3, 1},
        {"an ID3v2 tag whose size reaches into the frames", Id3v2(body, false, 3, 300) + tone, SoundKind::Mp3,
         1},
        {"an ID3v2 tag that runs past the end", Id3v2(body, false, 3, 1 << 20) + tone, SoundKind::Mp3, 0},
        {"an ID3v2 tag alone", Id3v2(body), SoundKind::Mp3, 0},
        {"junk, then an ID3v2 tag and the frames", Junk(100, 3) + Id3v2(body) + tone, SoundKind::Mp3, 1},
        {"frames of MPEG-2.5", Times(kMono11, 3), SoundKind::Mp3, 1},
        {"one frame of MPEG-2.5", kMono11, SoundKind::Mp3, 0},
        {"noise, then one frame", Junk(300, 4) + kMono22, SoundKind::None, 0},
        {"frames of MPEG-1 layer I", Times(kLayer1Stereo44, 4), SoundKind::Mp3, 1},
        {"frames of free format", Times(free, 4), SoundKind::Mp3, 1},
        {"an ID3v2 tag before a WAVE", Id3v2(body) + wave, SoundKind::None, -1},
        {"a WAVE", wave, SoundKind::Wave, -1},
        {"an OGG", fixture("tone.ogg"), SoundKind::Ogg, -1},
        {"a FLAC", fixture("tone.flac"), SoundKind::Flac, -1},
        {"an AIFF", fixture("tone.aiff"), SoundKind::Aiff, -1},
        {"a VOC", fixture("tone.voc"), SoundKind::Voc, -1},
        {"a MOD", fixture("tone.mod"), SoundKind::None, -1},
        {"an S3M", fixture("tone.s3m"), SoundKind::None, -1},
        {"an XM", fixture("tone.xm"), SoundKind::None, -1},
        {"an IT", fixture("tone.it"), SoundKind::None, -1},
        {"a MIDI file", fixture("tone.mid"), SoundKind::None, -1},
        {"text", "no frames here, only words\n", SoundKind::None, -1},
        {"nothing", "", SoundKind::None, -1},
    };
    for (const Case& c : cases)
    {
        const SoundKind kind = SoundKindOf(c.bytes);
        EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(kind)) << c.what;
        if (c.decodes >= 0)
        {
            EXPECT_EQ(c.decodes == 1, Mpg123Decodes(c.bytes))
                << c.what << ": expected libmpg123 " << (c.decodes ? "to decode it" : "to decode nothing");
        }
    }
    // Noise: a run of frame headers that follow each other turns up in none of these.
    for (unsigned seed = 10; seed < 60; ++seed)
        EXPECT_NE(SoundKind::Mp3, SoundKindOf(Junk(65536, seed))) << "noise of seed " << seed;
}

// SdlTakesForMp3 answers as SDL_mixer's music loader tells the kind.
TEST(Mp3Frames, TheKindIsToldAsSdlMixersLoaderTellsIt)
{
    FastDevice device(22050);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    const std::string three = Times(kMono22, 3);
    const std::string cases[] = {
        three,
        Times(kMpeg1Stereo44, 2),
        Times(kLayer1Stereo44, 2),
        Times(kMono11, 2),
        Times(Mp3Frame(0xF3, 0x00, 0xC0, 26), 3),
        Times(Mp3Frame(0xF3, 0xF0, 0xC0, 26), 3),
        Times(Mp3Frame(0xF3, 0x1C, 0xC0, 26), 3),
        Times(Mp3Frame(0xF1, 0x10, 0xC0, 26), 3),
        Id3v2("") + three,
        "ID3" + std::string(9, '\0'),
        "ID3" + std::string(8, '\0'),
        kMono22.substr(0, 11),
        "junk" + three,
    };
    for (const std::string& bytes : cases)
    {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Music* music = Mix_LoadMUS_RW(stream);
        const bool mp3 = music && Mix_GetMusicType(music) == MUS_MP3_MAD;
        if (music)
            Mix_FreeMusic(music);
        SDL_FreeRW(stream);
        EXPECT_EQ(mp3, SdlTakesForMp3(bytes))
            << "the " << bytes.size() << " bytes from " << std::hex << static_cast<unsigned>(bytes[0] & 0xFF)
            << " " << static_cast<unsigned>(bytes[1] & 0xFF) << " " << static_cast<unsigned>(bytes[2] & 0xFF)
            << ": expected " << (mp3 ? "" : "not ") << "MP3 as SDL_mixer tells it";
    }
}

// A tone on both sides of a stereo MP3 at the rate, of these seconds.
std::string StereoMp3(int rate, double seconds)
{
    const std::vector<float> mono = Tone(rate, 1, 0, seconds);
    std::vector<float> stereo;
    for (float f : mono)
        stereo.insert(stereo.end(), {f, f});
    return Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, rate, 2, stereo);
}

// MP3 music through the engine's load on a 22050 Hz stereo device: whole frames of one format at the
// device's rate stream as the frames alone, whatever the tags around them hold (libmad takes frames in a
// tag for the stream's first); frames that change format mid-stream, which SDL_mixer's reader converts
// past its buffer, are decoded: the decoder plays the frames of each format, converted from theirs, one
// after the other (with the second file's delay between them). The sanitizers' build sees every write past
// a buffer.
TEST(Mp3Music, WhatSdlMixersReaderCannotFinishIsDecoded)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string tone = StereoMp3(22050, kToneSeconds);
    ASSERT_TRUE(SdlTakesForMp3(tone)) << "expected libsndfile to write MPEG-2 frames";
    const std::string mono = ToneFile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 0.5);
    struct Case
    {
        const char* what;
        std::string bytes;
        bool streams;
        double seconds; // of the tone each play holds
        int parts;      // of half a second each where it is more than one
    } cases[] = {
        {"frames of one format", tone, true, 1, 1},
        {"an ID3v2 tag holding frames of MPEG-2.5 mono", Id3v2(kFalseFrames) + tone, true, 1, 1},
        {"APEv2 and ID3v1 tags holding frames", tone + Ape(kFalseFrames) + Id3v1(), true, 1, 1},
        {"a cut frame after them", tone + kStereo22.substr(0, 10), true, 1, 1},
        {"mono frames, then MPEG-1 stereo", mono + StereoMp3(44100, 0.5), false, 1, 2},
        {"mono frames, then stereo", mono + StereoMp3(22050, 0.5), false, 1, 2},
        {"mono frames, then free format", mono + Times(Mp3Frame(0xF3, 0x00, 0x00, 26), 4), false, 0.5, 1},
    };
    for (const Case& c : cases)
    {
        WriteFile("music.mp3", c.bytes);
        EXPECT_EQ(c.streams, MusicStreams("music.mp3"))
            << c.what << ": expected " << (c.streams ? "streamed" : "decoded");
        std::vector<std::vector<Sint16>> plays;
        std::string error;
        if (!Played("music.mp3", SoundLoader::Music, deviceRate, plays, error))
        {
            ADD_FAILURE() << c.what << ": expected it to play, got " << error;
            continue;
        }
        for (const std::vector<Sint16>& play : plays)
        {
            const Heard heard = Listen(play, deviceRate);
            if (c.parts == 1)
            {
                EXPECT_TRUE(std::fabs(heard.frequency / kToneHz - 1) <= kPitchTolerance &&
                            std::fabs(heard.seconds / c.seconds - 1) <= 0.03)
                    << c.what << ": expected " << kToneHz << " Hz for " << c.seconds << " s, got "
                    << heard.frequency << " Hz for " << heard.seconds << " s";
                continue;
            }
            // Each half at its pitch, and a tenth of a second between them at the most.
            EXPECT_TRUE(heard.seconds >= c.seconds * 0.99 && heard.seconds <= c.seconds + 0.1)
                << c.what << ": expected " << c.seconds << " s, got " << heard.seconds << " s";
            for (double from : {0.05, 0.65})
            {
                const double pitch = PitchBetween(play, deviceRate, from, from + 0.3);
                EXPECT_LE(std::fabs(pitch / kToneHz - 1), kPitchTolerance)
                    << c.what << ": expected " << kToneHz << " Hz from " << from << " s, got " << pitch
                    << " Hz";
            }
        }
    }
}

// SDL_mixer's loader takes frames of MPEG-2.5 for a module, and its MP3 reader is given them only behind an
// ID3v2 tag: on a device of their rate they play decoded, tag or not.
TEST(Mp3Music, MpegTwoAndAHalfAtTheDevicesRatePlaysDecoded)
{
    const int deviceRate = 11025;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string tone = ToneFile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, deviceRate);
    CMp3Frames frames;
    std::string reason;
    ASSERT_TRUE(WalkMp3Frames(tone, frames, reason) && frames.version == 25)
        << "expected libsndfile to write MPEG-2.5 frames, got " << reason;
    for (const std::string& bytes : {tone, Id3v2("TXXX title") + tone})
    {
        WriteFile("music.mp3", bytes);
        const char* what = bytes == tone ? "untagged" : "behind an ID3v2 tag";
        EXPECT_FALSE(MusicStreams("music.mp3")) << what << ": expected decoded";
        EXPECT_EQ("tone", Outcome("music.mp3", SoundLoader::Music, deviceRate)) << what;
    }
}

// SDL_mixer's reader converts a frame to the device's channels in its buffer of 8192 bytes: the 1152
// samples of an MPEG-1 frame at 44100 Hz outgrow it on 4 channels (mono 4 times, stereo twice) and on 6
// (stereo 3 times), and are decoded; the frames that fit stream, and both play to their end.
TEST(Mp3Music, FramesWhoseConversionOutgrowsTheReadersBufferAreDecoded)
{
    const int deviceRate = 44100;
    ScratchDir dir;
    const std::string mono = ToneFile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, deviceRate);
    const std::string stereo = StereoMp3(deviceRate, kToneSeconds);
    struct Case
    {
        int channels; // of the device
        const std::string* file;
        bool streams;
    } cases[] = {
        {1, &stereo, true},  {2, &stereo, true},  {2, &mono, true},  {4, &mono, false},
        {4, &stereo, false}, {6, &stereo, false}, {6, &mono, false},
    };
    UseFastMixing();
    for (const Case& c : cases)
    {
        const char* what = c.file == &mono ? "mono" : "stereo";
        if (Mix_OpenAudio(deviceRate, AUDIO_S16SYS, c.channels, 1024) != 0)
        {
            ADD_FAILURE() << "a device of " << c.channels << " channels does not open: " << Mix_GetError();
            continue;
        }
        CountMixes();
        WriteFile("music.mp3", *c.file);
        EXPECT_EQ(c.streams, MusicStreams("music.mp3"))
            << what << " on " << c.channels << " channels: expected " << (c.streams ? "streamed" : "decoded");
        std::vector<std::vector<Sint16>> plays;
        std::string error;
        EXPECT_TRUE(Played("music.mp3", SoundLoader::Music, deviceRate, plays, error))
            << what << " on " << c.channels << " channels: " << error;
        Mix_CloseAudio();
    }
}
