// Sound loads on a 22050 Hz 16-bit stereo device: the engine's music and effect loads (CSDLMixerMusicData,
// CSDLMixerEffectData), which decode and resample what SDL's converter cannot change exactly, beside
// SDL_mixer's own loaders of the same bytes (streamed music, SDL's decode and converter for an effect),
// measured in alternating order in one run. Then the time from a load to the first mix of music that
// streams as before, beside the same through SDL_mixer directly. The OGG files are written at start by
// libsndfile into a scratch folder: a tone with a little noise, so that Vorbis has work.
#include "tarn/tasks/task_sdl/cSDLmixereffectdata.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicdata.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarn;

namespace
{

const int kDeviceRate = 22050;
const int kSeconds = 180;
const int kLoadRounds = 7;
const int kPlayRounds = 41;
const int kDecodedPlayRounds = 5;

// A stereo OGG Vorbis of kSeconds at `rate`: 440 and 660 Hz tones at -12 dB with noise at -40 dB, from a
// fixed seed.
bool WriteOgg(const std::string& path, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        std::printf("cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    unsigned seed = 1;
    std::vector<float> block(2 * 4096);
    const double step = 2 * M_PI / rate;
    for (long frame = 0; frame < long(kSeconds) * rate;)
    {
        const long count = std::min<long>(4096, long(kSeconds) * rate - frame);
        for (long i = 0; i < count; ++i, ++frame)
        {
            for (int c = 0; c < 2; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                const double noise = (double(seed >> 8) / double(1u << 24) - 0.5) * 0.02;
                block[2 * i + c] = float(0.25 * std::sin(step * (c ? 660 : 440) * double(frame)) + noise);
            }
        }
        sf_writef_float(file, block.data(), count);
    }
    return sf_close(file) == 0;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(size_t(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(&bytes[0], std::streamsize(bytes.size()));
    return bytes;
}

double Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1) + 0.5)];
}

void PrintComparison(const char* name, const std::vector<double>& engine, const std::vector<double>& sdl,
                     double scale, const char* unit)
{
    const double e = Percentile(engine, 0.5) * scale, c = Percentile(sdl, 0.5) * scale;
    std::printf("%-34s engine median %9.3f %s p95 %9.3f %s | SDL_mixer median %9.3f %s p95 %9.3f %s | "
                "ratio %.2f\n",
                name, e, unit, Percentile(engine, 0.95) * scale, unit, c, unit, Percentile(sdl, 0.95) * scale,
                unit, e / c);
}

// Each round measures both in turn, the first of them alternating.
void Compare(const char* name, int rounds, const std::function<double()>& engine,
             const std::function<double()>& sdl, double scale, const char* unit)
{
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r)
    {
        if (r % 2 == 0)
        {
            a.push_back(engine());
            b.push_back(sdl());
        }
        else
        {
            b.push_back(sdl());
            a.push_back(engine());
        }
    }
    PrintComparison(name, a, b, scale, unit);
}

bool OpenDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, 1024) != 0)
    {
        std::printf("no audio: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void CloseDevice()
{
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Mixes that held a non-silent sample, counted by SDL_mixer's post-mix hook.
struct Heard
{
    std::mutex lock;
    std::condition_variable changed;
    long mixes = 0;
};

Heard s_heard;

void CountHeard(void*, Uint8* stream, int length)
{
    const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
    if (std::none_of(samples, samples + length / 2, [](Sint16 s) { return s != 0; }))
        return;
    {
        std::lock_guard<std::mutex> hold(s_heard.lock);
        ++s_heard.mixes;
    }
    s_heard.changed.notify_all();
}

// Milliseconds from the load through Mix_PlayMusic to the first mix that holds music; the music is
// halted and freed after.
template <typename Load> double FirstMix(Load load)
{
    std::unique_lock<std::mutex> hold(s_heard.lock);
    const long before = s_heard.mixes;
    hold.unlock();
    const auto start = std::chrono::steady_clock::now();
    auto music = load();
    if (!music.first || Mix_PlayMusic(music.first, 0) != 0)
    {
        std::printf("music did not start: %s\n", SDL_GetError());
        std::exit(1);
    }
    hold.lock();
    s_heard.changed.wait(hold, [before] { return s_heard.mixes != before; });
    hold.unlock();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Mix_HaltMusic();
    music.second();
    return ms;
}

} // namespace

int main()
{
    char folder[] = "/tmp/bench_sound_XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string ogg48 = std::string(folder) + "/tone48000.ogg";
    const std::string ogg44 = std::string(folder) + "/tone44100.ogg";
    const bool written = WriteOgg(ogg48, 48000) && WriteOgg(ogg44, 44100);
    const std::string bytes48 = ReadBytes(ogg48);
    const std::string bytes44 = ReadBytes(ogg44);
    int status = 1;
    if (written && OpenDevice())
    {
        char driver[32] = "?";
        SDL_AudioDriverName(driver, sizeof driver);
        std::printf("%d s stereo OGG Vorbis (48000 Hz %zu bytes, 44100 Hz %zu bytes), device %d Hz S16 "
                    "stereo, %s driver\n",
                    kSeconds, bytes48.size(), bytes44.size(), kDeviceRate, driver);
        // The comparators read the file as the engine does, then give SDL_mixer the bytes from memory.
        const auto engineMusic = [&ogg48]
        { return Milliseconds([&ogg48] { CSDLMixerMusicData::Free(CSDLMixerMusicData::Load(ogg48)); }); };
        const auto sdlMusic = [&ogg48]
        {
            return Milliseconds(
                [&ogg48]
                {
                    const std::string bytes = ReadBytes(ogg48);
                    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
                    Mix_FreeMusic(Mix_LoadMUS_RW(stream));
                    SDL_RWclose(stream);
                });
        };
        const auto engineEffect = [&ogg48]
        { return Milliseconds([&ogg48] { CSDLMixerEffectData::Free(CSDLMixerEffectData::Load(ogg48)); }); };
        const auto sdlEffect = [&ogg48]
        {
            return Milliseconds(
                [&ogg48]
                {
                    const std::string bytes = ReadBytes(ogg48);
                    Mix_FreeChunk(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1));
                });
        };
        std::printf("load per second of sound, %d rounds:\n", kLoadRounds);
        Compare("48000 Hz OGG as music", kLoadRounds, engineMusic, sdlMusic, 1000.0 / kSeconds, "us");
        Compare("48000 Hz OGG as effect", kLoadRounds, engineEffect, sdlEffect, 1000.0 / kSeconds, "us");
        CloseDevice();

        // The disk driver into /dev/null with no delay mixes again at once, so the first mix after the
        // start waits for nothing but the load and the mix itself.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        if (OpenDevice())
        {
            Mix_SetPostMix(CountHeard, nullptr);
            const auto engine = [](const std::string& path)
            {
                return FirstMix(
                    [&path]
                    {
                        CSDLMixerMusicStream* music = CSDLMixerMusicData::Load(path);
                        return std::make_pair(
                            music ? music->GetMusic() : nullptr,
                            std::function<void()>([music] { CSDLMixerMusicData::Free(music); }));
                    });
            };
            const auto sdl = [](const std::string& path)
            {
                return FirstMix(
                    [&path]
                    {
                        auto bytes = std::make_shared<std::string>(ReadBytes(path));
                        SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
                        Mix_Music* music = Mix_LoadMUS_RW(stream);
                        return std::make_pair(music, std::function<void()>(
                                                         [bytes, music, stream]
                                                         {
                                                             Mix_FreeMusic(music);
                                                             SDL_RWclose(stream);
                                                         }));
                    });
            };
            std::printf("load, Mix_PlayMusic and the first mix of music, disk driver, %d rounds:\n",
                        kPlayRounds);
            Compare(
                "44100 Hz OGG (streams)", kPlayRounds, [&] { return engine(ogg44); },
                [&] { return sdl(ogg44); }, 1.0, "ms");
            Compare(
                "48000 Hz OGG (decoded)", kDecodedPlayRounds, [&] { return engine(ogg48); },
                [&] { return sdl(ogg48); }, 1.0, "ms");
            Mix_SetPostMix(nullptr, nullptr);
            CloseDevice();
            status = 0;
        }
    }
    unlink(ogg48.c_str());
    unlink(ogg44.c_str());
    rmdir(folder);
    SDL_Quit();
    return status;
}
