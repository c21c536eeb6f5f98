// The check an OGG Vorbis or FLAC file passes before SDL_mixer's readers see it (a leaf of
// soundfile.h). Both give SDL's converter the rate and channels their headers declare, unchecked: a rate
// of 0 makes it recurse without end, one far from the device's overruns its list of 10 filters. So a
// file is refused where a header its decoder takes declares a format that IsConvertibleFormat refuses: in an
// OGG every Vorbis identification header on a first page (libvorbisfile reads those of each chained stream; a
// page whose checksum fails is skipped, as libogg skips it), in a FLAC every whole STREAMINFO block of the
// metadata, of which there must be one (without it the readers give the converter 0 Hz). Everything
// else goes to SDL_mixer as it is. SDL_mixer's FLAC readers decode 16-bit stereo alone: its effect
// reader fails on any other layout, its music reader plays silence and may spin without end, holding the
// audio lock, when the music is played again; so FlacDecodable refuses every STREAMINFO block of
// another layout.
//
//     if (!CodecHeadersConvertible(bytes, rate, SoundLoader::Music)) ... refuse
//     if (!FlacDecodable(bytes)) ... refuse
#pragma once

#include "tarn/tasks/task_sdl/soundfile.h"

#include <string>

namespace tarn
{

// False where an OGG Vorbis or FLAC file (by its first four bytes) declares a format SDL's converter
// cannot take for the loader on a device mixing at deviceRate Hz; true for every other file.
bool CodecHeadersConvertible(const std::string& bytes, int deviceRate, SoundLoader loader);

// False where a FLAC file (by its first four bytes) has a whole STREAMINFO block of other than 16 bits
// and 2 channels; true for every other file.
bool FlacDecodable(const std::string& bytes);

} // namespace tarn
