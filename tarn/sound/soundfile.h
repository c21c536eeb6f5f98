// Sound files as SDL_mixer is to be given them. SDL_mixer's readers trust the file: some crash, hang or
// read past their buffers on what an ordinary file may hold, and SDL's converter changes a rate only by
// factors of 2 and aborts on formats it cannot change. So sampled sound (WAV, AIFF, 8SVX, VOC, OGG
// Vorbis, FLAC) is decoded by the engine and resampled to the device's rate and channels
// (sounddecoder.h) and reaches SDL_mixer as a WAVE at the device's format: every effect of those kinds,
// every FLAC and VOC, AIFF-C and 8SVX, and music whose format SDL's converter cannot change exactly or
// that declares no sample (MP3 music too where its rate is not the device's or its frames are not whole
// frames of one format that SDL_mixer's reader converts within its buffer, an OGG chain of many streams,
// or of streams too short for what SDL_mixer's reader loses at each change of stream). Other music
// SDL_mixer streams from the file as it is (an MP3 as its frames alone), once the check of its kind passed
// (soundroute.h; wavecheck.h, aiffcheck.h, codeccheck.h, mp3frames.h); tracker modules and MIDI, which
// SDL_mixer renders at the device's rate, go to it unchanged. The file is read a megabyte at a time: one
// the engine decodes is refused by the length its header declares before the rest is read, and a quit
// asked for (a signal, the window closed, a quit the kernel holds) stops the read, the checks and the
// decode. ReadSoundFile reads a file and hands back the bytes a loader is given, or refuses it with SDL's
// error naming the reason.
//
//     std::string sound;
//     if (ReadSoundFile(file, "Couldn't open %s", SoundLoader::Effect, sound))   // else SDL's error says why
//         chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(sound.data(), int(sound.size())), 1);
#pragma once

#include "tarn/sound/check/sdlrules.h"

#include <string>

namespace tarn
{

// Reads a regular file for the loader, as SDL_mixer is to be given it: sampled sound decoded for the
// open device where the engine decodes it, music SDL_mixer streams as it is only where its check passed
// (a WAVE as the copy NormalizeWave makes), any other file as it is, for SDL_mixer to detect. Otherwise
// false with SDL's error set: missingError (a format with one %s for the name) when it does not exist,
// else a line naming the reason (an MP3 effect: MP3 plays as music only; memory that runs out).
bool ReadSoundFile(const std::string& file, const char* missingError, SoundLoader loader, std::string& sound);

} // namespace tarn
