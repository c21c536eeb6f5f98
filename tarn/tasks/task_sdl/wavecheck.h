// The check a WAVE file passes before SDL_mixer sees it, and the copy SDL_mixer is given instead of it (a
// leaf of soundfile.h). SDL_mixer's loaders trust the file: a WAVE with 0 channels makes SDL's converter
// recurse without end, a rate far from the device's overruns the converter's filter list, and both readers
// walk the chunks back to back without pad bytes, expect "fmt " first (stepping over "fact" and "LIST" only)
// and read every format chunk (a chunk they do not expect first makes the music loader free twice). So the
// engine plays only RIFF/WAVE files with a "fmt " chunk of channels and a rate SDL's converter takes
// (IsConvertibleFormat): PCM of 8 or 16 bits, and for effects also IMA and MS ADPCM that SDL's decoders
// finish (a block align of 0 divides by zero, and blocks that do not fill the samples SDL keeps leave
// them unwritten). It hands SDL_mixer a normalised copy: "RIFF" <size> "WAVE", the file's first "fmt "
// chunk whole (extension bytes too), then its data chunk, nothing else.
//
//     std::string wave;
//     if (NormalizeWave(bytes, deviceRate, wave, SoundLoader::Effect))
//         chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1);
#pragma once

#include "tarn/tasks/task_sdl/soundfile.h"

#include <string>

namespace tarn
{

// The normalised copy of a WAVE file for a device mixing at deviceRate Hz (0: no rate is checked).
// The original's chunks may come in any order, with any others (JUNK, LIST, bext, fact, ...) among
// them and a pad byte after each of odd size, or none: the chunks are walked with pad bytes, and when
// that walk finds no format and data, back to back, as SDL's readers take them, and last with a pad
// byte only where a chunk name follows it (some writers pad some chunks only). The first "fmt " chunk
// must lie whole in the bytes, and the first data chunk keeps the bytes present when its size runs past
// the end. The RIFF size is not read: the copy has its own. The loader is the one the copy is for:
// music (Mix_LoadMUS_RW) takes PCM only, an effect (Mix_LoadWAV_RW, decoding with SDL_LoadWAV_RW) also
// ADPCM. False, and wave empty, when there is no playable format or no data.
bool NormalizeWave(const std::string& bytes, int deviceRate, std::string& wave,
                   SoundLoader loader = SoundLoader::Music);

} // namespace tarn
