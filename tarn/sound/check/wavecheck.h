// The check a WAVE file passes before SDL_mixer's music reader streams it, and the copy it is given instead
// of it (a leaf of soundfile.h). The reader trusts the file: a WAVE with 0 channels makes SDL's converter
// recurse without end, a rate far from the device's overruns the converter's filter list, and it walks the
// chunks back to back without pad bytes, expects "fmt " first (stepping over "fact" and "LIST" only) and
// reads every format chunk (a chunk it does not expect first makes it free twice). So it is given only
// RIFF/WAVE files with a "fmt " chunk of channels and a rate SDL's converter takes (IsConvertibleFormat)
// and PCM of 8 or 16 bits, as a normalised copy: "RIFF" <size> "WAVE", the file's first "fmt " chunk whole
// (extension bytes too), then its data chunk, nothing else. The same copy of any encoding serves the
// engine's decoder where it cannot read a file as it is.
//
//     std::string wave;
//     if (NormalizeWave(bytes, deviceRate, wave, SoundLoader::Music))   // or NormalWaveParts, MakeNormalWave
//         music = Mix_LoadMUS_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())));
#pragma once

#include "tarn/sound/check/sdlrules.h"

#include <cstddef>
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
// music (Mix_LoadMUS_RW) takes PCM of 8 or 16 bits only, an effect (the engine's decoder) any encoding.
// False, and wave empty, when there is no playable format or no data.
bool NormalizeWave(const std::string& bytes, int deviceRate, std::string& wave,
                   SoundLoader loader = SoundLoader::Music);

// The normalised copy in two parts: its header (every byte before its samples) and where its samples lie
// in the original, so that a large file becomes its copy without a second one (MakeNormalWave).
struct CNormalWave
{
    std::string header;
    std::size_t data = 0;
    std::size_t dataSize = 0;
};

// False where NormalizeWave gives false.
bool NormalWaveParts(const std::string& bytes, int deviceRate, SoundLoader loader, CNormalWave& parts);

// Turns the bytes into their normalised copy: where the header fits before the samples only the bytes
// before them move (none for a file that is its own copy), else the samples are copied.
void MakeNormalWave(std::string& bytes, const CNormalWave& parts);

} // namespace tarn
