// Feeds arbitrary bytes to the audio task's effect and music loaders as a sound file of any kind
// (OGG, FLAC, MP3, AIFF, VOC, tracker modules, MIDI; WAVs have a target of their own), on the dummy
// audio driver: the device is opened once by an audio task; each input gets fresh players, which play
// the file as an effect and as music, run an update and delete what they loaded when they go. The leaks
// SDL_mixer's MIDI and FLAC readers leave are not reported (tests/fuzz/lsan.supp).
#include "tests/fuzz/fuzzaudio.h"
#include "tests/fuzz/fuzzinput.h"

#include <cstddef>
#include <cstdint>

namespace
{

const char* const InputFile = "fuzz_sound_input";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarn::fuzz::StartAudio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!tarn::fuzz::WriteInput(InputFile, data, size))
        return 0;
    tarn::fuzz::PlayAsEffectAndMusic(InputFile, 1);
    return 0;
}
