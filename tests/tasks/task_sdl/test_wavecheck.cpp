// The check every sound file passes before SDL_mixer, a PCM format it can convert for the device, and
// the normalised copy it is given: "fmt " first, then the data, nothing else and no pad bytes.
#include "tarn/tasks/task_sdl/wavecheck.h"
#include "tests/support/wavfile.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Printable: letters and digits as they are, other bytes as \xNN.
std::string Shown(const std::string& bytes)
{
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

bool IsPlayable(const std::string& bytes, int deviceRate)
{
    std::string wave;
    return NormalizeWave(bytes, deviceRate, wave);
}

} // namespace

TEST(WaveCheck, OnlyPcmWavesOfOneToEightChannelsEightOrSixteenBitsAndANearRatePass)
{
    const std::string good = SilentWav(2, 22050, 16, 100);
    std::string shortFormat = good;
    shortFormat[16] = 14; // the "fmt " chunk's size
    std::string riffTooLong = good;
    riffTooLong[7] = 0x10;
    const std::string withJunk = WithChunkFirst(good, RiffChunk("JUNK", "abcd"));
    std::string secondFormat = good.substr(0, 36) + good.substr(12, 24) + good.substr(36);
    secondFormat[36 + 10] = 0; // the second format has 0 channels
    secondFormat[4] = static_cast<char>(secondFormat[4] + 24);
    struct Case
    {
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
    const std::string format = SilentWav(1, 22050, 16, 0).substr(20, 16);
    // A format with its extension: 2 more bytes counted, then 1 odd byte (19 in all).
    const std::string extended = format + std::string("\x01\x00\x7f", 3);
    const std::string samples = "0123456789abcdefghij";
    const std::string oddSamples = samples + "k";
    const std::string fmt = RiffChunk("fmt ", format);
    const std::string data = RiffChunk("data", samples);
    const std::string list = RiffChunk("LIST", "INFOx"); // 5 bytes and a pad byte
    const std::string junk = RiffChunk("JUNK", std::string(6, '\0'));
    const std::string bext = RiffChunk("bext", std::string(7, 'b'));
    const std::string fact = RiffChunk("fact", LittleEndian(10, 4));
    const std::string expected =
        RiffWave(RiffChunk("fmt ", format, false) + RiffChunk("data", samples, false));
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
         RiffWave(RiffChunk("fmt ", format, false) + RiffChunk("data", oddSamples, false))},
        {"a format with an extension of odd size",
         RiffWave(junk + RiffChunk("fmt ", extended) + RiffChunk("data", samples)),
         RiffWave(RiffChunk("fmt ", extended, false) + RiffChunk("data", samples, false))},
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
        std::string wave = "left over";
        EXPECT_EQ(!c.wave.empty(), NormalizeWave(c.bytes, 22050, wave)) << c.what;
        EXPECT_EQ(Shown(c.wave), Shown(wave)) << c.what;
    }
}
