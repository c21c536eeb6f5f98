// A VOC's blocks read by the engine: the samples of every block in order, silence, repeats and cut files
// sample for sample; one block as libsndfile reads it; what it cannot read refused with the reason.
#include "tarn/sound/decode/soundsource.h"
#include "tests/sound/vocblocks.h"

namespace
{

// Samples as a VOC holds them, and the frames the decoder gives of them.
struct Samples
{
    std::string bytes;
    std::vector<float> frames;
};

Samples Eight(const std::vector<int>& values)
{
    Samples s;
    for (int v : values)
    {
        s.bytes += static_cast<char>(v);
        s.frames.push_back(static_cast<float>(v - 128) / 128);
    }
    return s;
}

Samples Sixteen(const std::vector<int>& values)
{
    Samples s;
    for (int v : values)
    {
        s.bytes += LittleEndian(static_cast<std::uint32_t>(v) & 0xFFFF, 2);
        s.frames.push_back(static_cast<float>(v) / 32768);
    }
    return s;
}

std::vector<float> Join(const std::vector<std::vector<float>>& parts)
{
    std::vector<float> all;
    for (const std::vector<float>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<float> Zeros(std::size_t samples)
{
    return std::vector<float>(samples, 0.0f);
}

// Every frame the source gives, or "no source: " and the reason.
std::string ReadAll(const std::string& bytes, int& rate, int& channels, std::vector<float>& frames)
{
    std::string reason;
    const std::unique_ptr<CSoundSource> source = OpenSource(MemoryOver(bytes, nullptr), reason);
    if (!source)
        return "no source: " + reason;
    rate = source->rate;
    channels = source->channels;
    std::vector<float> block(4096 * 8);
    for (long got; (got = source->Read(block.data(), 4096)) > 0;)
        frames.insert(frames.end(), block.begin(), block.begin() + got * channels);
    return "";
}

// The first difference between the frames, "" where there is none.
std::string Difference(const std::vector<float>& expected, const std::vector<float>& got)
{
    if (expected.size() != got.size())
        return "expected " + std::to_string(expected.size()) + " samples, got " + std::to_string(got.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != got[i])
            return "sample " + std::to_string(i) + ": expected " + std::to_string(expected[i]) + ", got " +
                   std::to_string(got[i]);
    return "";
}

// libsndfile's reading of the bytes: its rate, channels and frames.
bool SndFileReads(const std::string& bytes, int& rate, int& channels, std::vector<float>& frames)
{
    SF_VIRTUAL_IO io = {OutLength, OutSeek, OutRead, OutWrite, OutTell};
    MemoryOut in;
    in.bytes = bytes;
    SF_INFO info = SF_INFO();
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &in);
    if (!file)
        return false;
    rate = info.samplerate;
    channels = info.channels;
    std::vector<float> block(4096 * static_cast<std::size_t>(channels));
    for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0;)
        frames.insert(frames.end(), block.begin(), block.begin() + got * channels);
    sf_close(file);
    return true;
}

} // namespace

// Layouts of blocks, each with the frames it plays: 8-bit blocks with silence, continuation, text and
// markers after the first, 16-bit blocks with silence between, type 9 with a continuation, stereo by an
// extended block, repeats as their counts say, and files cut anywhere, which play the whole frames they
// hold and nothing more.
TEST(VocBlocks, EveryBlockPlaysInOrderAsItsTypeSays)
{
    const Samples a = Eight({0x10, 0x80, 0xF0, 0x7F});
    const Samples b = Eight({0x00, 0xFF, 0x81, 0x01});
    const Samples c = Sixteen({-32768, 1, 32767, -2});
    const Samples d = Sixteen({100, -100});
    // 131 is the time constant of 8000 Hz; 6 that of 4000 Hz.
    const std::string eightA = SoundData(131, 0, a.bytes);
    const std::string cut = Voc({eightA}, false);
    struct Case
    {
        const char* what;
        std::string bytes;
        int rate;
        int channels;
        std::vector<float> frames;
    } cases[] = {
        {"8-bit, silence, 8-bit", Voc({eightA, Silence(3, 131), SoundData(131, 0, b.bytes)}), 8000, 1,
         Join({a.frames, Zeros(3), b.frames})},
        {"8-bit and a continuation", Voc({eightA, VocBlock(2, b.bytes)}), 8000, 1,
         Join({a.frames, b.frames})},
        {"text and a marker between",
         Voc({eightA, VocBlock(5, std::string("hi", 3)), VocBlock(4, std::string("\x01\x00", 2)),
              VocBlock(2, b.bytes)}),
         8000, 1, Join({a.frames, b.frames})},
        {"text and silence first", Voc({VocBlock(5, "x"), Silence(2, 131), eightA}), 8000, 1,
         Join({Zeros(2), a.frames})},
        {"a block of an unknown type", Voc({eightA, VocBlock(77, "abc"), VocBlock(2, b.bytes)}), 8000, 1,
         Join({a.frames, b.frames})},
        // 100 samples at 4000 Hz last as long as 200 at 8000 Hz.
        {"silence at half the rate", Voc({eightA, Silence(100, 6)}), 8000, 1, Join({a.frames, Zeros(200)})},
        {"16-bit, silence, 16-bit",
         Voc({NewSoundData(8000, 16, 1, 4, c.bytes), Silence(2, 131), NewSoundData(8000, 16, 1, 4, d.bytes)}),
         8000, 1, Join({c.frames, Zeros(2), d.frames})},
        {"type 9 and a continuation", Voc({NewSoundData(11025, 16, 1, 4, c.bytes), VocBlock(2, d.bytes)}),
         11025, 1, Join({c.frames, d.frames})},
        {"8-bit of type 9 and a continuation",
         Voc({NewSoundData(11025, 8, 1, 0, a.bytes), VocBlock(2, b.bytes)}), 11025, 1,
         Join({a.frames, b.frames})},
        // 8 samples at 8000 Hz are 22.05 frames at 22050 Hz.
        {"16-bit stereo and silence at 8000 Hz",
         Voc({NewSoundData(22050, 16, 2, 4, c.bytes), Silence(8, 131)}), 22050, 2,
         Join({c.frames, Zeros(2 * 22)})},
        {"stereo by extended blocks",
         Voc({Extended(22050, 2, 0), SoundData(0, 0, a.bytes), Extended(22050, 2, 0),
              SoundData(0, 0, b.bytes)}),
         22049, 2, Join({a.frames, b.frames})},
        {"a repeat twice more", Voc({Repeat(2), eightA, RepeatEnd(), VocBlock(2, b.bytes)}), 8000, 1,
         Join({a.frames, a.frames, a.frames, b.frames})},
        {"a repeat inside a repeat",
         Voc({Repeat(1), eightA, Repeat(1), VocBlock(2, b.bytes), RepeatEnd(), RepeatEnd()}), 8000, 1,
         Join({a.frames, b.frames, b.frames, a.frames, b.frames, b.frames})},
        {"a repeat of silence first", Voc({Repeat(1), Silence(2, 131), RepeatEnd(), eightA}), 8000, 1,
         Join({Zeros(4), a.frames})},
        {"an endless repeat", Voc({Repeat(0xFFFF), eightA, RepeatEnd()}), 8000, 1, a.frames},
        {"a repeat of text alone", Voc({eightA, Repeat(65534), VocBlock(5, "x"), RepeatEnd()}), 8000, 1,
         a.frames},
        {"a repeat without its end", Voc({Repeat(3), eightA}), 8000, 1, a.frames},
        {"an end without its repeat", Voc({eightA, RepeatEnd(), VocBlock(2, b.bytes)}), 8000, 1,
         Join({a.frames, b.frames})},
        {"samples after the terminator", Voc({eightA}) + SoundData(131, 0, b.bytes), 8000, 1, a.frames},
        {"no terminator", cut, 8000, 1, a.frames},
        {"cut in the samples", cut.substr(0, cut.size() - 1), 8000, 1,
         std::vector<float>(a.frames.begin(), a.frames.end() - 1)},
        {"16-bit cut inside a sample",
         Voc({NewSoundData(8000, 16, 1, 4, c.bytes)}, false).substr(0, 26 + 16 + 7), 8000, 1,
         std::vector<float>(c.frames.begin(), c.frames.end() - 1)},
        {"stereo cut inside a frame",
         Voc({NewSoundData(8000, 8, 2, 0, a.bytes)}, false).substr(0, 26 + 16 + 3), 8000, 2,
         std::vector<float>(a.frames.begin(), a.frames.begin() + 2)},
        {"cut in the next block's size", cut + "\x02\x05", 8000, 1, a.frames},
        {"cut in the next block's fields", cut + std::string("\x09\x10\x00\x00\x40\x1f", 6), 8000, 1,
         a.frames},
        {"cut in a text block", cut + std::string("\x05\x10\x00\x00", 4) + "ab", 8000, 1, a.frames},
        {"cut in a continuation", cut + std::string("\x02\x10\x00\x00", 4) + b.bytes.substr(0, 3), 8000, 1,
         Join({a.frames, std::vector<float>(b.frames.begin(), b.frames.begin() + 3)})},
    };
    for (const Case& k : cases)
    {
        int rate = 0;
        int channels = 0;
        std::vector<float> frames;
        const std::string error = ReadAll(k.bytes, rate, channels, frames);
        EXPECT_EQ("", error) << k.what;
        EXPECT_EQ(k.rate, rate) << k.what;
        EXPECT_EQ(k.channels, channels) << k.what;
        EXPECT_EQ("", Difference(k.frames, frames)) << k.what;
    }
}

// The samples of every block are one stream: a block may end anywhere inside a frame, and the frame goes on
// in the next block of samples, after any silence, text or marker between; a cut at the file's end plays
// the whole frames it holds. Layouts made here split a stream of each format at every byte, with the
// frames it plays: a continuation starting mid-frame, a second type 9 block, silence in the middle of a
// frame, three blocks. Silence plays the length its block holds plus one, and the blocks start at the
// header's data offset.
TEST(VocBlocks, TheBlocksHoldOneStreamFromTheDataOffset)
{
    struct Format
    {
        const char* what;
        int bits;
        int channels;
        int codec;
        Samples stream;
    };
    // Left and right of opposite signs, so that a swap of channels shows.
    const Format formats[] = {
        {"16-bit stereo", 16, 2, 4,
         Sixteen({1000, -1000, 2000, -2000, 3000, -3000, 4000, -4000, 5000, -5000})},
        {"16-bit mono", 16, 1, 4, Sixteen({-32768, 1, 32767, -2, 300})},
        {"16-bit of 3 channels", 16, 3, 4, Sixteen({1, 2, 3, -1, -2, -3, 4, 5, 6})},
        {"8-bit stereo", 8, 2, 0, Eight({0xF0, 0x10, 0xE0, 0x20, 0xD0, 0x30})},
    };
    struct Case
    {
        std::string what;
        std::string bytes;
        int channels;
        std::vector<float> frames;
    };
    const Samples a = Eight({0x10, 0x80, 0xF0, 0x7F});
    const std::string eightA = SoundData(131, 0, a.bytes);
    // The block of silence as the file holds it: the length less one, the time constant.
    const auto silence = [](std::uint32_t field, int constant)
    { return VocBlock(3, LittleEndian(field, 2) + static_cast<char>(constant)); };
    std::vector<Case> cases = {
        {"silence of 0", Voc({eightA, silence(0, 131)}), 1, Join({a.frames, Zeros(1)})},
        {"silence of 1", Voc({eightA, silence(1, 131)}), 1, Join({a.frames, Zeros(2)})},
        {"silence of 65535", Voc({eightA, silence(65535, 131)}), 1, Join({a.frames, Zeros(65536)})},
        // At 4000 Hz, twice as long.
        {"silence of 0 at half the rate", Voc({eightA, silence(0, 6)}), 1, Join({a.frames, Zeros(2)})},
        {"silence of 65535 at half the rate", Voc({eightA, silence(65535, 6)}), 1,
         Join({a.frames, Zeros(131072)})},
        {"silence of 0 first", Voc({silence(0, 131), eightA}), 1, Join({Zeros(1), a.frames})},
        {"a data offset of 26", Voc({eightA}, true, 26), 1, a.frames},
        // Six bytes between the header and the blocks, which read as a block would change the rate.
        {"a data offset of 32", Voc({std::string("\x01\x02\0\0\x9c\0", 6), eightA}, true, 32), 1, a.frames},
        {"a data offset of 32 past zeros", Voc({std::string(6, '\0'), eightA}, true, 32), 1, a.frames},
    };
    for (const Format& f : formats)
    {
        const std::string& s = f.stream.bytes;
        const std::size_t frameBytes = static_cast<std::size_t>(f.bits / 8 * f.channels);
        const auto samples = [&](std::size_t from, std::size_t to) { return s.substr(from, to - from); };
        // The stream's frames with n frames of silence after the first `frames`.
        const auto withSilence = [&](std::size_t frames, std::size_t n)
        {
            std::vector<float> out = f.stream.frames;
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(frames * f.channels), n * f.channels, 0.0f);
            return out;
        };
        const auto first = [&](const std::string& bytes)
        { return NewSoundData(8000, f.bits, f.channels, f.codec, bytes); };
        for (std::size_t at = 1; at < s.size(); ++at)
        {
            const std::string where = std::string(f.what) + " split at byte " + std::to_string(at);
            cases.push_back({where + " by a continuation",
                             Voc({first(samples(0, at)), VocBlock(2, samples(at, s.size()))}), f.channels,
                             f.stream.frames});
            cases.push_back({where + " by a second block",
                             Voc({first(samples(0, at)), first(samples(at, s.size()))}), f.channels,
                             f.stream.frames});
            cases.push_back({where + " with silence and text between",
                             Voc({first(samples(0, at)), Silence(3, 131), VocBlock(5, "x"),
                                  VocBlock(2, samples(at, s.size()))}),
                             f.channels, withSilence(at / frameBytes, 3)});
            if (at + 1 < s.size())
                cases.push_back({where + " and the next",
                                 Voc({first(samples(0, at)), VocBlock(2, samples(at, at + 1)),
                                      VocBlock(2, samples(at + 1, s.size()))}),
                                 f.channels, f.stream.frames});
            const std::string split = Voc({first(samples(0, at)), VocBlock(2, samples(at, s.size()))}, false);
            cases.push_back(
                {where + ", cut a byte short", split.substr(0, split.size() - 1), f.channels,
                 std::vector<float>(f.stream.frames.begin(), f.stream.frames.end() - f.channels)});
        }
    }
    for (const Case& k : cases)
    {
        int rate = 0;
        int channels = 0;
        std::vector<float> frames;
        EXPECT_EQ("", ReadAll(k.bytes, rate, channels, frames)) << k.what;
        EXPECT_EQ(8000, rate) << k.what;
        EXPECT_EQ(k.channels, channels) << k.what;
        EXPECT_EQ("", Difference(k.frames, frames)) << k.what;
    }
}

// A VOC of one block of samples gives libsndfile's rate, channels and frames, sample for sample.
TEST(VocBlocks, OneBlockReadsAsLibsndfileReadsIt)
{
    const std::vector<float> tone = Tone(8000, 1, 0, 0.1);
    const std::vector<float> stereo = Tone(22050, 2, 1, 0.1);
    std::string every;
    for (int v = 0; v < 256; ++v)
        every += static_cast<char>(v);
    const std::string sixteen = VocSamples(22050, 2, 16);
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"8-bit at 8000 Hz", Voc({SoundData(131, 0, every)})},
        {"8-bit at the slowest rate", Voc({SoundData(0, 0, every)})},
        {"8-bit at 10000 Hz", Voc({SoundData(156, 0, every)})},
        {"stereo by an extended block", Voc({Extended(22050, 2, 0), SoundData(0, 0, every)})},
        {"a text block first", Voc({VocBlock(5, "words"), SoundData(131, 0, every)})},
        {"8-bit of type 9", Voc({NewSoundData(11025, 8, 1, 0, every)})},
        {"16-bit stereo of type 9", Voc({NewSoundData(22050, 16, 2, 4, sixteen)})},
        {"A-law of every code", Voc({NewSoundData(8000, 8, 1, 6, every)})},
        {"u-law of every code", Voc({NewSoundData(8000, 8, 1, 7, every)})},
        {"16-bit as libsndfile writes it", Encode(SF_FORMAT_VOC | SF_FORMAT_PCM_16, 22050, 2, stereo)},
        {"8-bit as libsndfile writes it", Encode(SF_FORMAT_VOC | SF_FORMAT_PCM_U8, 8000, 1, tone)},
        {"A-law as libsndfile writes it", Encode(SF_FORMAT_VOC | SF_FORMAT_ALAW, 8000, 1, tone)},
        {"u-law as libsndfile writes it", Encode(SF_FORMAT_VOC | SF_FORMAT_ULAW, 8000, 1, tone)},
    };
    for (const Case& k : cases)
    {
        ASSERT_FALSE(k.bytes.empty()) << k.what;
        int rate = 0;
        int channels = 0;
        std::vector<float> frames;
        ASSERT_TRUE(SndFileReads(k.bytes, rate, channels, frames)) << k.what << ": " << sf_strerror(nullptr);
        ASSERT_FALSE(frames.empty()) << k.what;
        int ownRate = 0;
        int ownChannels = 0;
        std::vector<float> own;
        EXPECT_EQ("", ReadAll(k.bytes, ownRate, ownChannels, own)) << k.what;
        EXPECT_EQ(rate, ownRate) << k.what;
        EXPECT_EQ(channels, ownChannels) << k.what;
        EXPECT_EQ("", Difference(frames, own)) << k.what;
    }
}

// What the reader cannot decode is refused with the reason, before any sample is read: packed samples,
// blocks that change the rate, channels or samples, a continuation with nothing before it, a block too
// short for its fields, a codec it does not read, repeats nested too deep or that walk too many blocks, a
// data offset inside the header or past the file's end.
TEST(VocBlocks, WhatTheReaderCannotDecodeIsRefusedWithTheReason)
{
    const std::string eight = SoundData(131, 0, "\x10\x20");
    std::string nested;
    for (int i = 0; i < 17; ++i)
        nested += Repeat(1);
    std::string texts;
    for (int i = 0; i < 1100; ++i)
        texts += VocBlock(5, "");
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"packed samples after the first", Voc({eight, SoundData(131, 2, "\x10")}),
         "A VOC of packed samples (packing 2), which the decoder does not read"},
        {"an extended block of packed samples", Voc({eight, Extended(8000, 1, 3), SoundData(0, 0, "\x10")}),
         "A VOC of packed samples (packing 3), which the decoder does not read"},
        {"another rate", Voc({eight, Silence(3, 131), SoundData(156, 0, "\x10")}),
         "A VOC whose block at byte 41 changes the rate, channels or samples"},
        {"other channels",
         Voc({NewSoundData(8000, 8, 1, 0, "\x10"), NewSoundData(8000, 8, 2, 0, "\x10\x10")}),
         "A VOC whose block at byte 43 changes the rate, channels or samples"},
        {"stereo after mono", Voc({eight, Extended(8000, 2, 0), SoundData(0, 0, "\x10\x10")}),
         "A VOC whose block at byte 42 changes the rate, channels or samples"},
        {"16-bit after 8-bit",
         Voc({NewSoundData(8000, 8, 1, 0, "\x10"), NewSoundData(8000, 16, 1, 4, "\x10\x10")}),
         "A VOC whose block at byte 43 changes the rate, channels or samples"},
        {"a continuation first", Voc({VocBlock(2, "\x10"), eight}),
         "A VOC continuation block at byte 26 without a block of samples before it"},
        {"a block of samples of one byte", Voc({eight, VocBlock(1, "\x83")}),
         "A VOC block at byte 34 too short for its fields (type 1)"},
        {"a type 9 block of 11 bytes", Voc({VocBlock(9, std::string(11, '\x01'))}),
         "A VOC block at byte 26 too short for its fields (type 9)"},
        {"a silence of 2 bytes first", Voc({VocBlock(3, "\x01\x02"), eight}),
         "A VOC block at byte 26 too short for its fields (type 3)"},
        {"Creative's 16-bit ADPCM", Voc({NewSoundData(8000, 4, 1, 0x200, "\x10")}),
         "Not a sound file the decoder reads (a VOC of samples in codec 512)"},
        {"repeats 17 deep", Voc({eight, nested}), "A VOC of repeats nested more than 16 deep"},
        // 65535 plays of 1,101 blocks.
        {"a repeat of many blocks", Voc({Repeat(65534), texts, eight, RepeatEnd()}),
         "A VOC whose repeats walk more than 67108864 blocks"},
        {"no samples", Voc({VocBlock(5, "x"), Silence(3, 131)}),
         "Not a sound file the decoder reads (a VOC without samples)"},
        {"no VOC after Crea", "Creative Voice File, not quite",
         "Not a sound file the decoder reads (no VOC header)"},
        {"a data offset of 20", Voc({eight}, true, 20), "A VOC whose data offset 20 lies inside its header"},
        {"a data offset of 25", Voc({eight}, true, 25), "A VOC whose data offset 25 lies inside its header"},
        {"a data offset at the end", Voc({eight}, true, 35),
         "Not a sound file the decoder reads (a VOC without samples)"},
        {"a data offset past the end", Voc({eight}, true, 36),
         "A VOC whose data offset 36 lies past its end (35 bytes)"},
        {"the largest data offset", Voc({eight}, true, 0xFFFF),
         "A VOC whose data offset 65535 lies past its end (35 bytes)"},
    };
    for (const Case& k : cases)
    {
        int rate = 0;
        int channels = 0;
        std::vector<float> frames;
        EXPECT_EQ("no source: " + k.reason, ReadAll(k.bytes, rate, channels, frames)) << k.what;
    }
}

// A block's declared length refuses the file from its first bytes, before the rest is read; so does a
// repeat of it.
TEST(VocBlocks, TheLengthOfTheBlocksRefusesAFileFromItsFirstBytes)
{
    const CSoundDevice device = {22050, 2, AUDIO_S16LSB};
    const std::size_t largest = 256u << 20;
    // 16 MiB of 8-bit samples at 3906 Hz: 72 minutes, 381 MB at the device.
    const std::string first = Voc({}, false) + "\x01\xff\xff\xff" + std::string("\x00\x00", 2) + "\x80\x80";
    std::string reason;
    EXPECT_TRUE(HeaderRefuses(first, 16u << 20, device, largest, reason));
    EXPECT_EQ("Decoded sound larger than 256 MiB", reason);
    // A minute of samples repeated 100 times more.
    const std::string minute = SoundData(131, 0, std::string(8000 * 60, '\x80'));
    const std::string repeated = Voc({Repeat(100), minute, RepeatEnd()});
    reason.clear();
    EXPECT_TRUE(HeaderRefuses(repeated, repeated.size(), device, largest, reason));
    EXPECT_EQ("Decoded sound larger than 256 MiB", reason);
    reason.clear();
    EXPECT_FALSE(HeaderRefuses(Voc({minute}), minute.size() + 27, device, largest, reason)) << reason;
}
