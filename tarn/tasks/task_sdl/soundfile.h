// Sound files as SDL_mixer is to be given them. SDL_mixer's readers trust the file: some crash, hang or
// read past their buffers on what an ordinary file may hold, and SDL's converter aborts on formats it
// cannot change. ReadSoundFile reads a file and hands back the bytes a loader is given (a WAVE as a
// normalised copy), or refuses it with SDL's error naming the reason; the checks of each kind of file
// are the leaves beneath it (wavecheck.h, aiffcheck.h, codeccheck.h), and IsConvertibleFormat is the
// rule on channels and rate they share.
//
//     std::string sound;
//     if (ReadSoundFile(file, "Couldn't open %s", SoundLoader::Effect, sound))   // else SDL's error says why
//         chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(sound.data(), int(sound.size())), 1);
#pragma once

#include <string>

namespace tarn
{

// Which of SDL_mixer's loaders is given the file.
enum class SoundLoader
{
    Effect, // Mix_LoadWAV_RW: decoded whole and converted to the device's format by SDL's converter
    Music,  // Mix_LoadMUS_RW: streamed, converted by the music player as it plays
};

// Whether SDL's converter takes this many channels at this rate for a device mixing at deviceRate Hz (0:
// any rate above 0): 1 to 8 channels, at a rate within a factor of 16 of the device's, which leaves room
// in the converter for every step. An effect of 3, 5 or 7 channels must be at the device's rate: the
// converter changes the rate of 1, 2, 4, 6 and 8 channels only, and fails on the others.
bool IsConvertibleFormat(long long channels, long long rate, int deviceRate, SoundLoader loader);

// Reads a regular file for the loader, as SDL_mixer is to be given it: a file SDL's WAVE readers take
// ("RIFF" or "WAVEWAVE" first, "WAVE" at byte 4 or 8) only as the copy NormalizeWave makes for the open
// device, an AIFF only where its reader can finish it, an OGG or FLAC only with formats SDL_mixer
// decodes and SDL's converter takes, a VOC never as an effect, any other file as it is, for SDL_mixer to
// detect. Otherwise false with SDL's error set: missingError (a format with one %s for the name) when
// it does not exist, else a line naming the reason.
bool ReadSoundFile(const std::string& file, const char* missingError, SoundLoader loader, std::string& sound);

} // namespace tarn
