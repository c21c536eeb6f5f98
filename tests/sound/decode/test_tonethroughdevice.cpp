// A 1 s tone on one channel of files of every container, rate and channel count comes out of the device
// at its pitch, for its length and on its side, as an effect and as music.
#include "tests/sound/soundtestsupport.h"

namespace
{

// The rows of one container: each rate with each channel count, the tone on channel (rate's place) mod
// channels, so that every channel of each count is heard at some rate.
struct Rows
{
    const char* name;
    int format;
    std::vector<int> rates;
    std::vector<int> channels;
    bool vorbisOrder;
    const char* extension;
};

const std::vector<int> kRates = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
const std::vector<int> kOneToEight = {1, 2, 3, 4, 5, 6, 7, 8};

const Rows kContainers[] = {
    {"Wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRates, kOneToEight, false, "wav"},
    {"Wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, {8000, 44100, 96000}, {1, 2, 6, 8}, false, "wav"},
    {"Aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, kRates, kOneToEight, false, "aiff"},
    {"Ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kRates, kOneToEight, true, "ogg"},
    {"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kRates, kOneToEight, false, "flac"},
    // VOC holds 1 or 2 channels; libsndfile writes 16-bit samples with the rate whole, 8-bit ones with a
    // time constant that gives 8000 Hz exactly.
    {"Voc", SF_FORMAT_VOC | SF_FORMAT_PCM_16, {8000, 22050, 48000}, {1, 2}, false, "voc"},
    {"Voc8", SF_FORMAT_VOC | SF_FORMAT_PCM_U8, {8000}, {1, 2}, false, "voc"},
    // MP3 has no rate above 48000 and at most 2 channels; it is played as music only.
    {"Mp3",
     SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
     {8000, 11025, 16000, 22050, 32000, 44100, 48000},
     {1, 2},
     false,
     "mp3"},
};

struct SoundCase
{
    int deviceRate;
    std::size_t container; // in kContainers
    SoundLoader loader;
};

std::vector<SoundCase> SoundCases()
{
    std::vector<SoundCase> cases;
    for (int deviceRate : {22050, 44100})
        for (std::size_t c = 0; c < std::size(kContainers); ++c)
            for (SoundLoader loader : {SoundLoader::Effect, SoundLoader::Music})
                if (kContainers[c].format != (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) ||
                    loader == SoundLoader::Music)
                    cases.push_back({deviceRate, c, loader});
    return cases;
}

// "OggMusicOn22050": the case's name, and its value in the test's name.
std::string CaseName(const SoundCase& c)
{
    return std::string(kContainers[c.container].name) +
           (c.loader == SoundLoader::Effect ? "Effect" : "Music") + "On" + std::to_string(c.deviceRate);
}

void PrintTo(const SoundCase& c, std::ostream* out)
{
    *out << CaseName(c);
}

class ToneThroughTheDevice : public ::testing::TestWithParam<SoundCase>
{
};

} // namespace

TEST_P(ToneThroughTheDevice, ComesOutAtItsPitchForItsLengthOnItsSide)
{
    const SoundCase& param = GetParam();
    const Rows& rows = kContainers[param.container];
    FastDevice device(param.deviceRate);
    ASSERT_TRUE(device.IsOpen()) << Mix_GetError();
    ScratchDir dir;
    const std::string file = std::string("tone.") + rows.extension;
    std::string failures;
    Worst worst;
    int checked = 0;
    for (std::size_t r = 0; r < rows.rates.size(); ++r)
        for (int channels : rows.channels)
        {
            const int rate = rows.rates[r];
            const int k = static_cast<int>(r) % channels;
            const char place = PlaceOf(channels, k, rows.vorbisOrder);
            const Side side = SideOf(place);
            const double hz = ToneHzOf(place);
            char row[96];
            std::snprintf(row, sizeof(row), "\n%d Hz %d ch k=%d: expected %.0f Hz for %.0f s %s, got ", rate,
                          channels, k, hz, kToneSeconds, SideName(side));
            const std::string bytes =
                Encode(rows.format, rate, channels, Tone(rate, channels, k, kToneSeconds, hz));
            if (bytes.empty())
            {
                failures += row + std::string("no file from libsndfile: ") + sf_strerror(nullptr);
                continue;
            }
            WriteFile(file, bytes);
            std::vector<std::vector<Sint16>> plays;
            std::string error;
            if (!Played(file, param.loader, param.deviceRate, plays, error))
            {
                failures += row + error;
                continue;
            }
            for (std::size_t play = 0; play < plays.size(); ++play)
            {
                const std::string heard = Judge(plays[play], param.deviceRate, hz, side, worst);
                if (!heard.empty())
                    failures +=
                        row + (plays.size() > 1 ? "play " + std::to_string(play + 1) + ": " : "") + heard;
            }
            ++checked;
        }
    EXPECT_TRUE(failures.empty()) << "rows off:" << failures;
    std::printf("%d rows; worst pitch error %.3f %%, length error %.3f %%, quiet side %.5f of the other\n",
                checked, 100 * worst.pitch, 100 * worst.length, worst.quiet);
}

INSTANTIATE_TEST_SUITE_P(Sound, ToneThroughTheDevice, ::testing::ValuesIn(SoundCases()),
                         [](const ::testing::TestParamInfo<SoundCase>& info)
                         { return CaseName(info.param); });
