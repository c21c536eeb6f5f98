// VOC files with odd blocks play at their pitch or are refused with the reason.
#include "tests/sound/soundtestsupport.h"

namespace
{

// A VOC block: its type, 3 bytes of size, its body.
std::string VocBlock(int type, const std::string& body)
{
    return static_cast<char>(type) + LittleEndian(static_cast<std::uint32_t>(body.size()), 3) + body;
}

// A VOC of version 1.20 with these blocks and, unless told not to, the terminator; the header's data
// offset and checksum as given.
std::string Voc(const std::vector<std::string>& blocks, bool terminated = true, std::uint32_t offset = 26,
                std::uint32_t checksum = 0x111F)
{
    std::string voc = std::string("Creative Voice File\x1a", 20) + LittleEndian(offset, 2) +
                      LittleEndian(0x114, 2) + LittleEndian(checksum, 2);
    for (const std::string& block : blocks)
        voc += block;
    return terminated ? voc + '\0' : voc;
}

// A second of the tone at the rate as unsigned 8-bit or signed 16-bit samples, interleaved.
std::string VocSamples(double rate, int channels, int bits)
{
    std::string out;
    for (long n = 0; n < std::lround(rate * kToneSeconds); ++n)
    {
        const double value = kToneAmplitude * std::sin(2 * kPi * kToneHz * static_cast<double>(n) / rate);
        for (int c = 0; c < channels; ++c)
            out += bits == 8
                       ? std::string(1, static_cast<char>(std::lround(128 + 127 * value)))
                       : LittleEndian(static_cast<std::uint32_t>(std::lround(32767 * value)) & 0xFFFF, 2);
    }
    return out;
}

// Sound data of 1.10: the rate's time constant, the packing, 8-bit samples.
std::string SoundData(int constant, int packing, const std::string& samples)
{
    return VocBlock(1, std::string{static_cast<char>(constant), static_cast<char>(packing)} + samples);
}

// Sound data of 1.20: the rate whole, bits, channels, the codec and 4 bytes kept for later.
std::string NewSoundData(std::uint32_t rate, int bits, int channels, int codec, const std::string& samples)
{
    return VocBlock(9, LittleEndian(rate, 4) + static_cast<char>(bits) + static_cast<char>(channels) +
                           LittleEndian(static_cast<std::uint32_t>(codec), 2) + std::string(4, '\0') +
                           samples);
}

// An extended block: a 16-bit time constant for the rate times the channels, the packing, the mode.
std::string Extended(double rate, int channels, int packing)
{
    const std::uint32_t constant =
        65536 - static_cast<std::uint32_t>(std::lround(256000000.0 / (channels * rate)));
    return VocBlock(8,
                    LittleEndian(constant, 2) + static_cast<char>(packing) + static_cast<char>(channels - 1));
}

} // namespace

// VOC files with odd values in their header, their blocks' types, rates, channels, bits and codecs, as
// effects and as music: each plays its second of the tone at its own rate, or is refused with the reason.
TEST(VocFiles, OddBlocksPlayAtTheirPitchOrAreRefusedWithTheReason)
{
    const int deviceRate = 22050;
    FastDevice device(deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string unreadable = "Not a sound file the decoder reads (";
    const std::string tone8 = VocSamples(8000, 1, 8);
    const std::string tone16 = VocSamples(8000, 1, 16);
    // The rate a time constant gives.
    const auto rateOf = [](int constant) { return 1000000.0 / (256 - constant); };
    const auto packed = [](int packing)
    {
        return "A VOC of packed samples (packing " + std::to_string(packing) +
               "), which the decoder does not read";
    };
    // The block with a size that many bytes short of its body.
    const auto shortBy = [](std::string block, std::uint32_t bytes)
    {
        block.replace(1, 3, LittleEndian(static_cast<std::uint32_t>(block.size() - 4 - bytes), 3));
        return block;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string refusal; // "" where it plays
    } cases[] = {
        {"8-bit at 8000 Hz", Voc({SoundData(131, 0, tone8)}), ""},
        {"8-bit at the slowest rate", Voc({SoundData(0, 0, VocSamples(rateOf(0), 1, 8))}), ""},
        {"8-bit at a rate of 1 MHz", Voc({SoundData(255, 0, tone8)}),
         "A rate of 1000000 Hz, above the highest of 384000 Hz"},
        {"4-bit ADPCM", Voc({SoundData(131, 1, tone8)}), packed(1)},
        {"2.6-bit ADPCM", Voc({SoundData(131, 2, tone8)}), packed(2)},
        {"2-bit ADPCM", Voc({SoundData(131, 3, tone8)}), packed(3)},
        {"a packing of 128", Voc({SoundData(131, 128, tone8)}), packed(128)},
        {"stereo by an extended block",
         Voc({Extended(22050, 2, 0), SoundData(0, 0, VocSamples(22053, 2, 8))}), ""},
        {"an extended block of packed samples", Voc({Extended(22050, 1, 1), SoundData(0, 0, tone8)}),
         packed(1)},
        {"an extended block alone", Voc({Extended(22050, 1, 0)}), unreadable},
        {"16-bit at 48000 Hz", Voc({NewSoundData(48000, 16, 1, 4, VocSamples(48000, 1, 16))}), ""},
        {"16-bit stereo at 22050 Hz", Voc({NewSoundData(22050, 16, 2, 4, VocSamples(22050, 2, 16))}), ""},
        {"16-bit of 3 channels", Voc({NewSoundData(8000, 16, 3, 4, VocSamples(8000, 3, 16))}), ""},
        {"a rate of 0", Voc({NewSoundData(0, 16, 1, 4, tone16)}), unreadable},
        {"a rate of 1 Hz", Voc({NewSoundData(1, 8, 1, 0, tone8)}),
         "A rate of 1 Hz, too far from the device's 22050 Hz"},
        {"the largest rate", Voc({NewSoundData(0xFFFFFFFF, 8, 1, 0, tone8)}), unreadable},
        {"0 channels", Voc({NewSoundData(8000, 16, 0, 4, tone16)}), unreadable},
        {"255 channels", Voc({NewSoundData(8000, 8, 255, 0, tone8)}),
         "A sound of 255 channels, 1 to 8 are played"},
        {"A-law", Encode(SF_FORMAT_VOC | SF_FORMAT_ALAW, 8000, 1, Tone(8000, 1, 0, kToneSeconds)), ""},
        {"u-law", Encode(SF_FORMAT_VOC | SF_FORMAT_ULAW, 22050, 1, Tone(22050, 1, 0, kToneSeconds)), ""},
        {"16-bit declared as 0 bits", Voc({NewSoundData(8000, 0, 1, 4, tone16)}), ""},
        {"16-bit declared as 32 bits", Voc({NewSoundData(8000, 32, 1, 4, tone16)}), ""},
        {"Creative ADPCM of 1.20", Voc({NewSoundData(8000, 4, 1, 0x200, tone8)}), unreadable},
        {"codec 1", Voc({NewSoundData(8000, 4, 1, 1, tone8)}), unreadable},
        {"codec 8", Voc({NewSoundData(8000, 8, 1, 8, tone8)}), unreadable},
        {"a text block first", Voc({VocBlock(5, std::string("hello", 6)), SoundData(131, 0, tone8)}), ""},
        {"a block of an unknown type first", Voc({VocBlock(77, "abc"), SoundData(131, 0, tone8)}),
         unreadable},
        {"silence between two blocks of samples",
         Voc({SoundData(131, 0, tone8), VocBlock(3, "\xe8\x03\x83"), SoundData(131, 0, tone8)}), unreadable},
        {"a continuation block", Voc({SoundData(131, 0, tone8), VocBlock(2, tone8)}), unreadable},
        {"packed samples after the samples", Voc({SoundData(131, 0, tone8), SoundData(131, 1, tone8)}),
         unreadable},
        // As sox writes 16-bit stereo: the size 8 bytes short; libsndfile reads the samples to the end,
        // whose last 8 bytes would start an extended block of packing 212.
        {"a size short of the samples",
         Voc({shortBy(NewSoundData(22050, 16, 2, 4,
                                   VocSamples(22050, 2, 16) + std::string("\x08\0\x08\0\xd4\xff\xd4\xff", 8)),
                      8)}),
         ""},
        // libsndfile plays the samples once.
        {"a repeat", Voc({VocBlock(6, std::string(2, '\x01')), SoundData(131, 0, tone8), VocBlock(7, "")}),
         ""},
        {"no terminator", Voc({SoundData(131, 0, tone8)}, false), unreadable},
        {"a data offset past the end", Voc({SoundData(131, 0, tone8)}, true, 5000), ""},
        {"a data offset of 0", Voc({SoundData(131, 0, tone8)}, true, 0), ""},
        {"a wrong checksum", Voc({SoundData(131, 0, tone8)}, true, 26, 0), ""},
        {"no samples", Voc({SoundData(131, 0, "")}), "Not a sound file the decoder reads (no samples)"},
        {"the header alone", Voc({}, false), unreadable},
        {"a block larger than the file",
         Voc({}, false) + "\x01\xff\xff\xff\x83" + std::string(1, '\0') + tone8, unreadable},
        {"not a VOC after Crea", "Creative writing, no sound", unreadable},
    };
    for (const Case& c : cases)
    {
        WriteFile("odd.voc", c.bytes);
        const std::string expected = c.refusal.empty() ? "tone" : "refused: " + c.refusal;
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
        {
            const std::string got = Outcome("odd.voc", loader, deviceRate);
            EXPECT_EQ(expected, got.substr(0, expected.size()))
                << c.what << (loader == SoundLoader::Effect ? " as effect" : " as music") << ": got " << got;
        }
    }
}
