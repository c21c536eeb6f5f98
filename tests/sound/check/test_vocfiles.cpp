// VOC files with odd blocks play at their pitch and length or are refused with the reason.
#include "tests/sound/vocblocks.h"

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
        std::string outcome; // the refusal; "" where it plays the tone alone, else what it plays ("sound: ")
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
        // Skipped, as SDL_mixer skips it.
        {"a block of an unknown type first", Voc({VocBlock(77, "abc"), SoundData(131, 0, tone8)}), ""},
        // The tone, 0.125 s of silence, the tone again: the pitch counts the cycles the silence lacks.
        {"silence between two blocks of samples",
         Voc({SoundData(131, 0, tone8), VocBlock(3, "\xe7\x03\x83"), SoundData(131, 0, tone8)}),
         "sound: 414.06 Hz for 2.1249 s"},
        {"silence between two blocks of 16-bit samples",
         Voc({NewSoundData(8000, 16, 1, 4, tone16), Silence(1000, 131),
              NewSoundData(8000, 16, 1, 4, tone16)}),
         "sound: 414.06 Hz for 2.1249 s"},
        {"a continuation block", Voc({SoundData(131, 0, tone8), VocBlock(2, tone8)}),
         "sound: 440.00 Hz for 1.9999 s"},
        {"a continuation of 16-bit samples", Voc({NewSoundData(8000, 16, 1, 4, tone16), VocBlock(2, tone16)}),
         "sound: 440.00 Hz for 1.9999 s"},
        {"a continuation first", Voc({VocBlock(2, tone8), SoundData(131, 0, tone8)}),
         "A VOC continuation block at byte 26 without a block of samples before it"},
        {"packed samples after the samples", Voc({SoundData(131, 0, tone8), SoundData(131, 1, tone8)}),
         packed(1)},
        {"blocks of two rates", Voc({SoundData(131, 0, tone8), SoundData(156, 0, tone8)}),
         "A VOC whose block at byte 8032 changes the rate, channels or samples"},
        {"blocks of 8 and 16 bits",
         Voc({NewSoundData(8000, 16, 1, 4, tone16), NewSoundData(8000, 8, 1, 0, tone8)}),
         "A VOC whose block at byte 16042 changes the rate, channels or samples"},
        // As sox writes 16-bit stereo: the size 8 bytes short; libsndfile reads the samples to the end,
        // whose last 8 bytes would start an extended block of packing 212.
        {"a size short of the samples",
         Voc({shortBy(NewSoundData(22050, 16, 2, 4,
                                   VocSamples(22050, 2, 16) + std::string("\x08\0\x08\0\xd4\xff\xd4\xff", 8)),
                      8)}),
         ""},
        {"a repeat", Voc({Repeat(1), SoundData(131, 0, tone8), RepeatEnd()}),
         "sound: 440.00 Hz for 1.9999 s"},
        {"an endless repeat", Voc({Repeat(0xFFFF), SoundData(131, 0, tone8), RepeatEnd()}), ""},
        // 65535 s of the tone: refused before anything is decoded.
        {"a repeat of hours", Voc({Repeat(65534), SoundData(131, 0, tone8), RepeatEnd()}),
         "Decoded sound larger than 256 MiB"},
        {"no terminator", Voc({SoundData(131, 0, tone8)}, false), ""},
        // The blocks start where the header says, inside the file and after the header.
        {"a data offset past the end", Voc({SoundData(131, 0, tone8)}, true, 9000),
         "A VOC whose data offset 9000 lies past its end (8033 bytes)"},
        {"a data offset of 0", Voc({SoundData(131, 0, tone8)}, true, 0),
         "A VOC whose data offset 0 lies inside its header"},
        {"a data offset of 32",
         Voc({std::string("\x01\x02\0\0\x9c\0", 6), SoundData(131, 0, tone8)}, true, 32), ""},
        {"a wrong checksum", Voc({SoundData(131, 0, tone8)}, true, 26, 0), ""},
        {"no samples", Voc({SoundData(131, 0, "")}), "Not a sound file the decoder reads (no samples)"},
        {"the header alone", Voc({}, false), unreadable},
        {"a block larger than the file",
         Voc({}, false) + "\x01\xff\xff\xff\x83" + std::string(1, '\0') + tone8, ""},
        {"not a VOC after Crea", "Creative writing, no sound", unreadable},
    };
    for (const Case& c : cases)
    {
        WriteFile("odd.voc", c.bytes);
        const std::string expected = c.outcome.empty()                         ? std::string("tone")
                                     : c.outcome.compare(0, 7, "sound: ") == 0 ? c.outcome
                                                                               : "refused: " + c.outcome;
        for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
        {
            const std::string got = Outcome("odd.voc", loader, deviceRate);
            EXPECT_EQ(expected, got.substr(0, expected.size()))
                << c.what << (loader == SoundLoader::Effect ? " as effect" : " as music") << ": got " << got;
        }
    }
}
