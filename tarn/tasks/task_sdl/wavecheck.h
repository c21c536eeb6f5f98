// The check a sound file passes before SDL_mixer sees it. SDL_mixer's loaders trust the file: a WAVE
// with 0 channels makes SDL's converter recurse without end, a data size past the end of the file makes
// the music loader free twice, and a rate far from the device's overruns the converter's filter list.
// So the engine plays only RIFF/WAVE files with whole chunks and a PCM "fmt " chunk of 1 to 8 channels,
// 8 or 16 bits and a rate within a factor of 16 of the device's; anything else does not load.
//
//     std::string bytes;
//     if (ReadSoundFile(file, "Couldn't open %s", bytes))   // else SDL's error says why
//         chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
#pragma once

#include <string>

namespace tarn
{

// The bytes form a WAVE file as above, for a device mixing at deviceRate Hz (0: no rate is checked).
bool IsPlayableWave(const std::string& bytes, int deviceRate);

// Reads the file when it is a regular file that IsPlayableWave accepts for the open device. Otherwise
// false with SDL's error set: missingError (a format with one %s for the name) when it does not exist,
// else a line naming the reason.
bool ReadSoundFile(const std::string& file, const char* missingError, std::string& bytes);

} // namespace tarn
