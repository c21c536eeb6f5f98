// Feeds arbitrary bytes to the audio task's effect and music loaders as a sound file of any kind
// (OGG, FLAC, MP3, AIFF, VOC, tracker modules, MIDI; WAVs have a target of their own), on the disk
// audio driver into /dev/null: the device is opened once by an audio task; each input gets fresh players,
// which play the file as an effect and as music to its end and again, and delete what they loaded when they
// go. SDL_mixer's FluidSynth reader keeps the copy of every MIDI file (a load of one is not watched for
// leaks), its OGG music reader 8 bytes of a chain with a stream of no identification header (nor is that
// load), its FLAC effect reader 56 bytes of every file (tests/fuzz/lsan.supp).
#include "tests/fuzz/fuzzaudio.h"
#include "tests/fuzz/fuzzinput.h"
#include "tests/fuzz/fuzzlimit.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarn::fuzz::StartAudio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    static const tarn::fuzz::InputFile input("fuzz_sound_input", "");
    if (!input.Write(data, size))
        return 0;
    tarn::fuzz::PlayAsEffectAndMusic(input.Name(), data, size, 1);
    return 0;
}
