// What SDL and SDL_mixer take (below the checks and the route, soundfile.h): the two loaders a sound
// goes to, and the rules of SDL's own converter, which changes a rate only by factors of 2, holds 10
// filters and aborts on formats it cannot change.
//
//     if (!IsConvertibleFormat(channels, rate, deviceRate)) ... refused, or decoded by the engine
#pragma once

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
// in the converter for every step.
bool IsConvertibleFormat(long long channels, long long rate, int deviceRate);

// Whether SDL's converter changes this format to the device's without a fault: the same channels, or mono
// and stereo either way, at the device's rate times a power of 2 that IsConvertibleFormat takes.
bool IsExactlyConvertible(long long channels, long long rate, int deviceRate, int deviceChannels);

} // namespace tarn
