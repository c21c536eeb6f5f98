// Feeds arbitrary bytes to the audio task's effect and music loaders as a WAV file, on the disk audio
// driver into /dev/null: the device is opened once by an audio task; each input gets fresh players,
// which play the file twice as an effect and as music to its end and again, and delete what they loaded
// when they go. The normalised copy the engine's decoder falls back on is also decoded for the device and
// played.
#include "tarn/sound/check/wavecheck.h"
#include "tarn/sound/decode/sounddecoder.h"

#include "tests/fuzz/fuzzaudio.h"
#include "tests/fuzz/fuzzinput.h"
#include "tests/fuzz/fuzzlimit.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarn::fuzz::StartAudio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    static const tarn::fuzz::InputFile input("fuzz_wave_input", ".wav");
    if (!input.Write(data, size))
        return 0;
    tarn::fuzz::PlayAsEffectAndMusic(input.Name(), data, size, 2);

    std::string copy;
    std::string wave;
    std::string reason;
    const tarn::CSoundDevice device = {22050, 2, AUDIO_S16LSB};
    if (tarn::NormalizeWave(std::string(reinterpret_cast<const char*>(data), size), 0, copy,
                            tarn::SoundLoader::Effect) &&
        tarn::DecodeToWave(copy, device, {64u << 20, nullptr}, wave, reason))
    {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
        if (chunk && Mix_PlayChannel(-1, chunk, 0) != -1)
            Mix_HaltChannel(-1);
        Mix_FreeChunk(chunk);
    }
    return 0;
}
