// The check every sound file passes before SDL_mixer: whole RIFF/WAVE chunks and a PCM format it can
// convert for the device.
#include "tarn/tasks/task_sdl/wavecheck.h"
#include "tests/support/wavfile.h"

#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::test;

TEST(WaveCheck, OnlyWholePcmWavesOfOneToEightChannelsEightOrSixteenBitsAndANearRatePass)
{
    const std::string good = SilentWav(2, 22050, 16, 100);
    std::string shortFormat = good;
    shortFormat[16] = 14; // the "fmt " chunk's size
    std::string riffTooLong = good;
    riffTooLong[7] = 0x10;
    const std::string junkChunk = std::string("JUNK") + std::string("\x04\0\0\0", 4) + "abcd";
    std::string withJunk = good;
    withJunk.insert(12, junkChunk);
    withJunk[4] = static_cast<char>(withJunk[4] + junkChunk.size());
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
        {"data size past the end", SilentWav(1, 22050, 16, 10, 0xFFFFFFF0), 22050, false},
        {"data size one past the end", SilentWav(1, 22050, 16, 10, 21), 22050, false},
        {"a format of 14 bytes", shortFormat, 22050, false},
        {"a RIFF size past the end", riffTooLong, 22050, false},
        {"a second, bad format", secondFormat, 22050, false},
        {"cut in the header", good.substr(0, 30), 22050, false},
        {"empty", "", 22050, false},
        {"not RIFF", "OggS" + good.substr(4), 22050, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.playable, IsPlayableWave(c.bytes, c.deviceRate)) << c.what;
}
