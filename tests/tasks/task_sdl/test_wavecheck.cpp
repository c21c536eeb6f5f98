// The check every sound file passes before SDL_mixer, a PCM format it can convert for the device, and
// the normalised copy it is given: "fmt " first, then the data, nothing else and no pad bytes.
#include "tarn/tasks/task_sdl/wavecheck.h"
#include "tests/support/wavfile.h"
#include "tests/tasks/task_sdl/audiotestsupport.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Printable: letters and digits as they are, other bytes as \xNN.
std::string Shown(const std::string& bytes)
{
    // Bytes go through unsigned char because isalnum is undefined for a negative char other than
    // EOF, and a negative value shifted right would index before the digit table. 0x7f, for
    // instance, gives digits 7 and 15 and prints as \x7f.
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (char c : bytes)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == ' ')
            out += c;
        else
            out += std::string("\\x") + kDigits[u >> 4] + kDigits[u & 15];
    }
    return out;
}

// Keeps just the verdict. The copy NormalizeWave writes is dropped here; the tests that care about
// its bytes call NormalizeWave themselves.
bool IsPlayable(const std::string& bytes, int deviceRate)
{
    std::string wave;
    return NormalizeWave(bytes, deviceRate, wave);
}

// SDL_mixer's own load of the bytes, or null.
Mix_Chunk* LoadChunk(const std::string& bytes)
{
    // The final 1 hands the RWops to SDL_mixer, which closes it whether or not the load works. The
    // RWops reads straight from the string's memory, so the string has to live through the call.
    // The caller frees the returned chunk with Mix_FreeChunk.
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

// The bytes are those SDL_mixer holds after converting to the device format, so they are not the
// file's own data bytes. Two chunks loaded with the same device open can be compared this way. The
// chunk must not be null.
std::string Samples(const Mix_Chunk* chunk)
{
    return std::string(reinterpret_cast<const char*>(chunk->abuf), chunk->alen);
}

// The audio task's device (22050 Hz, S16LSB, stereo) open, for SDL_mixer's own loads.
class WaveCheckOnTheDevice : public StartedAudioTask
{
};

} // namespace

// Each row changes one property of an acceptable wave, and just the verdict is checked. The broken
// files are made by patching bytes of a good one, which relies on the plain layout: 12 bytes of
// RIFF header, the format chunk at 12, its body at 20 and the data chunk at 36.
TEST(WaveCheck, OnlyPcmWavesOfOneToEightChannelsEightOrSixteenBitsAndANearRatePass)
{
    // The arguments are channels, rate, bits and length in sample frames. Two optional ones
    // follow: the size the data chunk states and the format tag, as in the rows for a data size
    // past the end and for ADPCM.
    const std::string good = SilentWav(2, 22050, 16, 100);
    std::string shortFormat = good;
    shortFormat[16] = 14; // the "fmt " chunk's size
    std::string riffTooLong = good;
    // Byte 7 is the top byte of the little-endian RIFF size at 4 to 7, so 0x10 there makes the
    // file claim over 268 million bytes.
    riffTooLong[7] = 0x10;
    const std::string withJunk = WithChunkFirst(good, RiffChunk("JUNK", "abcd"));
    // Bytes 12 to 35 are the whole format chunk, 8 of header and 16 of body. They are put in a
    // second time between the first format and the data.
    std::string secondFormat = good.substr(0, 36) + good.substr(12, 24) + good.substr(36);
    // Counted from the second chunk's start, 8 bytes of header and 2 of format tag come before the
    // channel count, so offset 10 is its low byte. The high byte is already 0 for 2 channels.
    secondFormat[36 + 10] = 0; // the second format has 0 channels
    // The RIFF size grows by the 24 bytes put in. Just its low byte is changed, so the sum has to
    // stay under 256: a carry would be lost.
    secondFormat[4] = static_cast<char>(secondFormat[4] + 24);
    struct Case
    {
        // The rate limits are relative to deviceRate. A rate of 1 is refused at 22050 but passes
        // with a deviceRate of 0, which stands for no known device.
        const char* what;
        std::string bytes;
        int deviceRate;
        bool playable;
    } cases[] = {
        {"16-bit stereo", good, 22050, true},
        {"8-bit mono at 44100 Hz", SilentWav(1, 44100, 8, 10), 22050, true},
        {"8 channels", SilentWav(8, 22050, 16, 10), 22050, true},
        {"no device rate", SilentWav(1, 1, 16, 10), 0, true},
        {"a chunk before the format", withJunk, 22050, true},
        {"an empty data chunk", SilentWav(2, 22050, 16, 0), 22050, true},
        {"0 channels", SilentWav(0, 22050, 16, 10), 22050, false},
        {"9 channels", SilentWav(9, 22050, 16, 10), 22050, false},
        {"rate 0", SilentWav(1, 0, 16, 10), 22050, false},
        {"rate 1", SilentWav(1, 1, 16, 10), 22050, false},
        {"16 times the device rate", SilentWav(1, 22050 * 16, 16, 10), 22050, false},
        {"24 bits", SilentWav(1, 22050, 24, 10), 22050, false},
        {"ADPCM", SilentWav(1, 22050, 16, 10, -1, 2), 22050, false},
        {"0 channels after a chunk", WithChunkFirst(SilentWav(0, 22050, 16, 10), RiffChunk("JUNK", "ab")),
         22050, false},
        // The data is cut to the bytes there, the RIFF size is rewritten and only the first format counts.
        {"data size past the end", SilentWav(1, 22050, 16, 10, 0xFFFFFFF0), 22050, true},
        {"data size one past the end", SilentWav(1, 22050, 16, 10, 21), 22050, true},
        {"a RIFF size past the end", riffTooLong, 22050, true},
        {"a second, bad format", secondFormat, 22050, true},
        {"a format of 14 bytes", shortFormat, 22050, false},
        {"cut in the header", good.substr(0, 30), 22050, false},
        {"empty", "", 22050, false},
        {"not RIFF", "OggS" + good.substr(4), 22050, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.playable, IsPlayable(c.bytes, c.deviceRate))
            << c.what << ": expected " << (c.playable ? "playable" : "refused");
}

TEST(WaveCheck, TheCopyHoldsTheFirstFormatWholeThenTheDataAndNothingElse)
{
    // Skips 12 bytes of RIFF header and 8 of chunk header to take the 16-byte format body alone,
    // so that it can be wrapped again in chunks of other sizes and orders.
    const std::string format = SilentWav(1, 22050, 16, 0).substr(20, 16);
    // A format with its extension: 2 more bytes counted, then 1 odd byte (19 in all).
    const std::string extended = format + std::string("\x01\x00\x7f", 3);
    // 20 bytes, which is 10 frames of 16-bit mono. All characters differ, so a copy that starts a
    // byte off or is cut short does not match.
    const std::string samples = "0123456789abcdefghij";
    const std::string oddSamples = samples + "k";
    // RiffChunk puts the name and the size before the body, and adds a pad byte after an odd-sized
    // body unless told not to. This chunk is 24 bytes and the data chunk below is 28, so a LIST
    // that claims 100 bytes in front of both runs past the end.
    const std::string fmt = RiffChunk("fmt ", format);
    const std::string data = RiffChunk("data", samples);
    const std::string list = RiffChunk("LIST", "INFOx"); // 5 bytes and a pad byte
    const std::string junk = RiffChunk("JUNK", std::string(6, '\0'));
    const std::string bext = RiffChunk("bext", std::string(7, 'b'));
    const std::string fact = RiffChunk("fact", LittleEndian(10, 4));
    // One result serves many rows, since chunks around the format and the data must leave no trace
    // in the copy. Where the file claims 1000000 data bytes, the copy has to state the 20 really
    // there.
    const std::string expected = PlainWave(format, samples);
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string wave; // "" when refused
    } cases[] = {
        {"already plain", RiffWave(fmt + data), expected},
        {"JUNK first", RiffWave(junk + fmt + data), expected},
        {"an odd-sized LIST and its pad byte first", RiffWave(list + fmt + data), expected},
        {"fact and bext between", RiffWave(fmt + fact + bext + data), expected},
        {"bext, the data, then the format", RiffWave(bext + data + fact + fmt), expected},
        {"fact, the format, LIST, the data, bext", RiffWave(fact + fmt + list + data + bext), expected},
        {"an unknown chunk first", RiffWave(RiffChunk("abc!", "xyz") + fmt + data), expected},
        {"a second format and data stepped over",
         RiffWave(fmt + data + RiffChunk("fmt ", SilentWav(0, 1, 24, 0).substr(20, 16)) +
                  RiffChunk("data", "zz")),
         expected},
        {"data size past the end: the bytes there",
         RiffWave(list + fmt + "data" + LittleEndian(1000000, 4) + samples), expected},
        {"odd-sized data with its pad byte, then LIST", RiffWave(fmt + RiffChunk("data", oddSamples) + list),
         PlainWave(format, oddSamples)},
        {"a format with an extension of odd size",
         RiffWave(junk + RiffChunk("fmt ", extended) + RiffChunk("data", samples)),
         PlainWave(extended, samples)},
        {"a RIFF size of 0", "RIFF" + LittleEndian(0, 4) + "WAVE" + fmt + data, expected},
        // Refused: no data, no format, a format cut short, a format behind a chunk past the end.
        {"no data", RiffWave(junk + fmt + list), ""},
        {"no format", RiffWave(junk + data), ""},
        {"the format cut short", RiffWave(junk + fmt.substr(0, 20)), ""},
        {"the format behind a LIST past the end", RiffWave("LIST" + LittleEndian(100, 4) + fmt + data), ""},
        {"a bad first format before a good one",
         RiffWave(RiffChunk("fmt ", SilentWav(0, 22050, 16, 0).substr(20, 16)) + fmt + data), ""},
        {"a format of 15 bytes", RiffWave(RiffChunk("fmt ", format.substr(0, 15)) + data), ""},
        {"not WAVE", "RIFF" + LittleEndian(36, 4) + "AVI " + fmt + data, ""},
    };
    for (const Case& c : cases)
    {
        // Starting from a non-empty string shows that a refusal also clears the output: the
        // refused rows expect "", so text left behind would fail the comparison.
        std::string wave = "left over";
        // An empty expected wave stands for a refusal. That is unambiguous because an accepted
        // copy has at least its headers.
        EXPECT_EQ(!c.wave.empty(), NormalizeWave(c.bytes, 22050, wave)) << c.what;
        EXPECT_EQ(Shown(c.wave), Shown(wave)) << c.what;
    }
}

// Each file goes through both NormalizeWave and SDL_mixer. NormalizeWave may accept files that
// SDL_mixer refuses, but not the reverse, and where both accept, the original and the copy must
// give the same samples.
TEST_F(WaveCheckOnTheDevice, AnOddChunkIsReadOnWithOrWithoutItsPadByteAndAllThatSdlMixerReadsLoads)
{
    const std::string format = SilentWav(1, 22050, 16, 0).substr(20, 16);
    const std::string extended = format + std::string("\x01\x00\x7f", 3); // 19 bytes
    const std::string samples = "0123456789abcdefghij";
    const std::string oddSamples = samples + "k";
    const std::string fmt = RiffChunk("fmt ", format);
    const std::string data = RiffChunk("data", samples);
    const std::string list = RiffChunk("LIST", "INFOx");
    // Without the pad byte the chunk is 13 bytes instead of 14, so the next chunk starts at once.
    // A reader that skips a pad byte here loses the first letter of the next name.
    const std::string bareList = RiffChunk("LIST", "INFOx", false);
    const std::string junk = RiffChunk("JUNK", "abc");
    const std::string bareJunk = RiffChunk("JUNK", "abc", false);
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string format; // "" when refused
        std::string samples;
        // Reading back to back, SDL takes the pad byte and "fmt" as the next name after a padded
        // odd LIST, so it misses the format. That is why padded rows are false where the format or
        // the data still has to be found.
        bool sdlReads; // SDL_mixer loads the original bytes
    } cases[] = {
        // SDL steps over LIST and fact before the format, then reads chunks back to back.
        {"a padded odd LIST before the format", RiffWave(list + fmt + data), format, samples, false},
        {"an unpadded odd LIST before the format", RiffWave(bareList + fmt + data), format, samples, true},
        {"a pad byte that is a letter", RiffWave(bareList + "x" + fmt + data), format, samples, false},
        {"a padded odd format", RiffWave(RiffChunk("fmt ", extended) + data), extended, samples, false},
        {"an unpadded odd format", RiffWave(RiffChunk("fmt ", extended, false) + data), extended, samples,
         true},
        {"unpadded odd data before the format", RiffWave(RiffChunk("data", oddSamples, false) + fmt), format,
         oddSamples, false},
        {"a padded odd JUNK between format and data", RiffWave(fmt + junk + data), format, samples, false},
        {"an unpadded odd JUNK between format and data", RiffWave(fmt + bareJunk + data), format, samples,
         true},
        {"unpadded odd LIST and JUNK between", RiffWave(fmt + bareList + bareJunk + data), format, samples,
         true},
        {"padded odd data, then LIST", RiffWave(fmt + RiffChunk("data", oddSamples) + list), format,
         oddSamples, true},
        {"unpadded odd data, then LIST", RiffWave(fmt + RiffChunk("data", oddSamples, false) + list), format,
         oddSamples, true},
        {"a padded odd LIST after the data, then the format", RiffWave(data + list + fmt), format, samples,
         false},
        {"an unpadded odd LIST after the data, then the format", RiffWave(data + bareList + fmt), format,
         samples, false},
        // No chunk name after the pad byte nor right after the chunk: the next chunk runs past the end.
        {"bytes that are no chunk after an odd LIST",
         RiffWave(bareList + "\x01\x02\x03\x04\x05\x06" + fmt + data), "", "", false},
    };
    for (const Case& c : cases)
    {
        std::string wave;
        const bool loads = NormalizeWave(c.bytes, 22050, wave);
        // Only the last row has no format. Right after its LIST the size field is 05 06 'f' 'm',
        // or 0x6D660605, and one byte later it is 06 'f' 'm' 't', or 0x746D6606. Both reach far
        // past the end, so neither way of reading on finds a chunk.
        const bool expected = !c.format.empty();
        EXPECT_EQ(expected, loads) << c.what << ": expected " << (expected ? "loads" : "refused") << ", got "
                                   << (loads ? "loads" : "refused");
        if (expected)
        {
            EXPECT_EQ(Shown(PlainWave(c.format, c.samples)), Shown(wave)) << c.what;
        }
        // Loaded even when NormalizeWave refuses, so that a file SDL_mixer can read but the check
        // turns away is reported below.
        Mix_Chunk* original = LoadChunk(c.bytes);
        EXPECT_EQ(c.sdlReads, original != nullptr)
            << c.what << ": expected SDL_mixer to " << (c.sdlReads ? "read" : "refuse")
            << " the original, got " << (original ? "read" : SDL_GetError());
        // What SDL_mixer reads, the engine plays, and with the same samples.
        if (original && !loads)
            ADD_FAILURE() << c.what << ": expected loads, as SDL_mixer reads it, got refused";
        // The copy is loaded just when there is an original to compare it with. Rows that
        // SDL_mixer refuses check the copy's bytes alone.
        Mix_Chunk* copy = original && loads ? LoadChunk(wave) : nullptr;
        if (original && loads && !copy)
            ADD_FAILURE() << c.what << ": expected SDL_mixer to read the copy, got " << SDL_GetError();
        if (original && copy)
        {
            EXPECT_EQ(Shown(Samples(original)), Shown(Samples(copy))) << c.what;
        }
        // Mix_FreeChunk accepts null, so no test is needed for loads that failed or were skipped.
        // The checks above do not leave the loop body on failure, so both chunks are freed in each
        // round.
        Mix_FreeChunk(copy);
        Mix_FreeChunk(original);
    }
}

// The format, an odd LIST without its pad byte, then the data: read with the pad byte, the data's name
// and size come out one byte late, so whatever the size's low byte is, only reading on back to back
// finds the data, as SDL_mixer does.
TEST_F(WaveCheckOnTheDevice, DataAfterAnUnpaddedOddListLoadsForEveryLowByteOfItsSize)
{
    const std::string format = SilentWav(1, 22050, 16, 0).substr(20, 16);
    const std::string bareList = RiffChunk("LIST", "INFOx", false);
    // The low byte of the size is what a reader one byte late sees as the last letter of the name,
    // after "ata". Some values make that look like a proper name and others do not, hence all 256.
    for (int low = 0; low < 256; ++low)
    {
        // Sizes run from 3840 to 4095, so the second size byte stays 0x0F while the low byte takes
        // every value.
        std::string samples(0x0F00 + low, '\0');
        // The values step by 7 modulo 256 and repeat after 256 bytes, so a shift by one byte
        // shows, which silence would hide. The first is 3, so the size read one byte late is 0F 00
        // 00 03, or 0x0300000F, far past the end.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<char>(i * 7 + 3);
        const std::string bytes = RiffWave(RiffChunk("fmt ", format) + bareList + RiffChunk("data", samples));
        std::string wave;
        const bool loads = NormalizeWave(bytes, 22050, wave);
        EXPECT_TRUE(loads) << "data size " << samples.size() << ": expected loads, got refused";
        // Compared with == inside EXPECT_TRUE so that a mismatch prints the size and not thousands
        // of raw bytes.
        EXPECT_TRUE(wave == PlainWave(format, samples))
            << "data size " << samples.size() << ": expected the format and all the samples in the copy";
        Mix_Chunk* original = LoadChunk(bytes);
        Mix_Chunk* copy = loads ? LoadChunk(wave) : nullptr;
        EXPECT_TRUE(original) << "data size " << samples.size()
                              << ": expected SDL_mixer to read the original, got " << SDL_GetError();
        // A failed load has been reported by now, and Samples would read through a null chunk.
        if (original && copy)
        {
            EXPECT_TRUE(Samples(original) == Samples(copy))
                << "data size " << samples.size()
                << ": expected the samples SDL_mixer reads from the original";
        }
        Mix_FreeChunk(copy);
        Mix_FreeChunk(original);
    }
}
