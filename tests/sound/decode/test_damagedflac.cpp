// Damaged and unusual FLACs load or are refused with a reason, in children with a time limit, without
// crashing or hanging.
#include "tests/sound/soundtestsupport.h"

namespace
{

// A FLAC as the probe loads it through the engine on a 44100 Hz device of its own (a child has no audio
// thread of its parent's): as music, played to its end and again, then as an effect. The answer says
// what each load did: "music plays N (...) + M (...), effect loads B bytes (...)" with the non-silent
// samples of each play, the chunk's size and, in parentheses, what each holds (Measured); a refusal with
// SDL's error; or what went wrong ("refused without a reason", "does not end").
const int kProbeRate = 44100;

// " (S s, left L right R)": the length of 16-bit stereo samples from the first to the last loud frame and
// each side's level there (Listen); " (silent)".
std::string Measured(const std::vector<Sint16>& stereo)
{
    const Heard heard = Listen(stereo, kProbeRate);
    if (heard.silent)
        return " (silent)";
    char text[80];
    std::snprintf(text, sizeof(text), " (%.4f s, left %.4f right %.4f)", heard.seconds, heard.level[0],
                  heard.level[1]);
    return text;
}

std::string Refusal(const char* what)
{
    const std::string error = SDL_GetError();
    return std::string(what) + (error.empty() ? " refused without a reason" : " refused: " + error);
}

std::string LoadFlac(const std::string& bytes)
{
    FastDevice device(kProbeRate);
    if (!device.IsOpen())
        return std::string("no device: ") + Mix_GetError();
    ScratchDir dir;
    const char* const file = "sound.flac";
    WriteFile(file, bytes);
    std::string answer;
    SDL_ClearError();
    if (CSDLMixerMusicStream* music = CSDLMixerMusicData::Load(file))
    {
        answer = "music plays";
        for (int play = 0; play < 2; ++play)
        {
            std::vector<Sint16> mixed;
            const long heard = PlayToEnd([music] { return Mix_PlayMusic(music->GetMusic(), 0) == 0; },
                                         60L * kProbeRate * 2, &mixed);
            answer += (play ? " + " : " ") + std::to_string(heard) + Measured(mixed);
            if (heard < 0 || Mix_PlayingMusic())
                answer += heard < 0 ? " (does not play)" : " (does not end)";
            Mix_HaltMusic();
        }
        CSDLMixerMusicData::Free(music);
    }
    else
        answer = Refusal("music");
    SDL_ClearError();
    if (Mix_Chunk* chunk = CSDLMixerEffectData::Load(file))
    {
        const Sint16* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        answer += ", effect loads " + std::to_string(chunk->alen) + " bytes" +
                  Measured(std::vector<Sint16>(samples, samples + chunk->alen / 2));
        CSDLMixerEffectData::Free(chunk);
    }
    else
        answer += ", " + Refusal("effect");
    return answer;
}

const bool s_flacProbe = RegisterProbe({"flac", nullptr, LoadFlac});

enum class Damage
{
    BitFlips,
    ByteRuns,
    Blocks, // deleted or duplicated
    Splices,
    Unusual,
};

const char* DamageName(Damage damage)
{
    static const char* const kNames[] = {"BitFlips", "ByteRuns", "Blocks", "Splices", "Unusual"};
    return kNames[static_cast<int>(damage)];
}

void PrintTo(Damage damage, std::ostream* out)
{
    *out << DamageName(damage);
}

// 50 mutants of the FLAC of this kind of damage, each in its middle half, from a fixed seed; splices
// join it with the other at a place in each's middle, either way round.
std::vector<std::string> Mutants(Damage damage, const std::string& flac, const std::string& other)
{
    std::mt19937 random(1000 + static_cast<unsigned>(damage));
    const auto middle = [&random](const std::string& bytes)
    { return std::uniform_int_distribution<std::size_t>(bytes.size() / 4, bytes.size() * 3 / 4)(random); };
    const auto upTo = [&random](std::size_t most)
    { return std::uniform_int_distribution<std::size_t>(1, most)(random); };
    std::vector<std::string> mutants;
    for (int i = 0; i < 50; ++i)
    {
        std::string bytes = flac;
        switch (damage)
        {
        case Damage::BitFlips:
            for (std::size_t flips = upTo(16); flips > 0; --flips)
                bytes[middle(flac)] ^= static_cast<char>(1 << (upTo(8) - 1));
            break;
        case Damage::ByteRuns:
        {
            const std::size_t at = middle(flac);
            bytes.replace(at, upTo(256), upTo(256), i % 2 ? '\xFF' : '\0');
            break;
        }
        case Damage::Blocks:
        {
            const std::size_t at = middle(flac);
            const std::size_t length = upTo(8192);
            if (i % 2)
                bytes.erase(at, length);
            else
                bytes.insert(at, flac.substr(at, length));
            break;
        }
        case Damage::Splices:
            bytes = i % 2 ? flac.substr(0, middle(flac)) + other.substr(middle(other))
                          : other.substr(0, middle(other)) + flac.substr(middle(flac));
            break;
        case Damage::Unusual:
            break;
        }
        mutants.push_back(bytes);
    }
    return mutants;
}

class DamagedFlac : public ::testing::TestWithParam<Damage>
{
};

// What Measured wrote into a probe's answer, in order: each play's, then the effect's (a silent one is
// left out).
struct Measure
{
    double seconds = 0;
    double left = 0;
    double right = 0;
};

std::vector<Measure> MeasuresIn(const std::string& answer)
{
    std::vector<Measure> found;
    for (std::size_t at = answer.find(" s, left "); at != std::string::npos;
         at = answer.find(" s, left ", at + 1))
    {
        const std::size_t open = answer.rfind('(', at);
        Measure m;
        if (open != std::string::npos && std::sscanf(answer.c_str() + open, "(%lf s, left %lf right %lf)",
                                                     &m.seconds, &m.left, &m.right) == 3)
            found.push_back(m);
    }
    return found;
}

// The size of the effect's chunk in a probe's answer; 0 without one.
std::size_t EffectBytes(const std::string& answer)
{
    const std::string::size_type at = answer.find("effect loads ");
    return at == std::string::npos ? 0 : std::strtoul(answer.c_str() + at + 13, nullptr, 10);
}

} // namespace

// Each load in a child killed after its time limit: it answers, and each of its loads either plays (and
// ends) or is refused with SDL's error saying why.
TEST_P(DamagedFlac, LoadsOrIsRefusedWithAReasonAndNeverCrashesOrHangs)
{
    const std::string flac = StereoFlac();
    ASSERT_GT(flac.size(), kStreamInfo + 34);
    const std::size_t maxBlock =
        static_cast<std::uint8_t>(flac[10]) << 8 | static_cast<std::uint8_t>(flac[11]);
    ASSERT_GE(TotalSamples(flac), 33 * maxBlock)
        << "expected at least 33 frames of " << maxBlock << " samples";
    std::vector<std::string> what;
    std::vector<std::string> inputs;
    if (GetParam() == Damage::Unusual)
    {
        const std::string mono = Flac(1, 44100, SF_FORMAT_PCM_16, Tone(44100, 1, 0, 1));
        inputs = {flac, WithoutTotal(flac),
                  Flac(2, 44100, SF_FORMAT_PCM_16, Tone(44100, 2, 0, 0.2)) +
                      Flac(2, 44100, SF_FORMAT_PCM_16, Noise(44100, 2, 1, 11)),
                  WithChannels(mono, 2)};
        what = {"the undamaged FLAC", "a FLAC of 0 samples in STREAMINFO",
                "a FLAC of 0.2 s followed by one of 1 s",
                "a FLAC of 2 channels in STREAMINFO over mono frames"};
    }
    else
    {
        const std::string other = Flac(1, 22050, SF_FORMAT_PCM_24, Noise(22050, 1, 2, 13));
        inputs = Mutants(GetParam(), flac, other);
        for (std::size_t i = 0; i < inputs.size(); ++i)
            what.push_back(std::string(DamageName(GetParam())) + " mutant " + std::to_string(i));
    }
    // Under valgrind, where it can be, the unusual ones and every fifth mutant; the others unchecked.
    std::vector<std::string> runs[2];
    for (std::size_t i = 0; i < inputs.size(); ++i)
        runs[GetParam() == Damage::Unusual || i % 5 == 0].push_back(inputs[i]);
    const auto started = std::chrono::steady_clock::now();
    const std::vector<ProbeResult> ran[2] = {RunProbe("flac", runs[0], 20, false), RunProbe("flac", runs[1])};
    ASSERT_EQ(runs[0].size(), ran[0].size());
    ASSERT_EQ(runs[1].size(), ran[1].size());
    std::vector<ProbeResult> results;
    std::size_t next[2] = {0, 0};
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        const bool checked = GetParam() == Damage::Unusual || i % 5 == 0;
        results.push_back(ran[checked][next[checked]++]);
    }
    int loaded = 0;
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        const ProbeResult& r = results[i];
        const bool fine = r.end == ProbeEnd::Answered && r.text.compare(0, 5, "music") == 0 &&
                          r.text.find("without a reason") == std::string::npos &&
                          r.text.find("(does not") == std::string::npos;
        EXPECT_TRUE(fine) << what[i] << ": expected it loaded or refused with a reason, got "
                          << ProbeEndName(r.end) << ": " << r.text;
        loaded += r.text.compare(0, 11, "music plays") == 0;
    }
    if (GetParam() == Damage::Unusual)
    {
        EXPECT_EQ(0u, results[0].text.find("music plays"))
            << "expected the undamaged FLAC to play, got " << results[0].text;
        // A total of 0 declares the length unknown: the frames play all the same.
        EXPECT_EQ(results[0].text, results[1].text)
            << what[1] << ": expected it to play as the undamaged FLAC";
        // Two FLACs one after the other play one after the other, as music on each play and as the
        // effect's chunk (16-bit stereo); mono frames under a STREAMINFO of 2 channels play on both sides
        // equally.
        struct Played
        {
            std::size_t input;
            double seconds;
            bool equalSides;
        };
        const Played played[] = {{2, 1.2, false}, {3, 1.0, true}};
        for (const Played& p : played)
        {
            const std::string& text = results[p.input].text;
            const std::vector<Measure> measures = MeasuresIn(text);
            EXPECT_EQ(3u, measures.size())
                << what[p.input] << ": expected sound in both plays and in the effect, got " << text;
            for (const Measure& m : measures)
            {
                EXPECT_NEAR(p.seconds, m.seconds, kLengthTolerance * p.seconds)
                    << what[p.input] << ": expected " << p.seconds << " s of sound, got " << text;
                if (p.equalSides)
                {
                    EXPECT_LE(std::fabs(m.left - m.right), kEqualSides * std::max(m.left, m.right))
                        << what[p.input] << ": expected both sides equally loud, got " << text;
                }
            }
            const double bytes = p.seconds * kProbeRate * 2 * 2;
            EXPECT_NEAR(bytes, static_cast<double>(EffectBytes(text)), kLengthTolerance * bytes)
                << what[p.input] << ": expected an effect of about " << bytes << " bytes, got " << text;
        }
    }
    std::printf("%d of %zu load as music, in %.1f s\n", loaded, inputs.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

INSTANTIATE_TEST_SUITE_P(Flac, DamagedFlac,
                         ::testing::Values(Damage::BitFlips, Damage::ByteRuns, Damage::Blocks,
                                           Damage::Splices, Damage::Unusual),
                         [](const ::testing::TestParamInfo<Damage>& info) { return DamageName(info.param); });
