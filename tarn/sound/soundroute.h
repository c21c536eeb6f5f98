// The route of a sound file (soundfile.h): which music SDL_mixer streams from the file as it is, once
// SDL's converter takes its format exactly and the check of its kind passed (wavecheck.h, aiffcheck.h,
// codeccheck.h, mp3frames.h), and which sound the engine decodes instead, whatever the file holds.
//
//     if (AlwaysDecoded(bytes, kind, loader) || !MusicStreams(bytes, kind, device, QuitAsked, sound)) ...
//     decode
#pragma once

#include "tarn/sound/check/sdlrules.h"
#include "tarn/sound/check/soundkind.h"
#include "tarn/sound/decode/sounddevice.h"

#include <functional>
#include <string>

namespace tarn
{

// Music that SDL_mixer streams from the file as it is (a WAVE as its normalised copy), the bytes moved
// into the sound: SDL's converter takes its format exactly, and SDL_mixer's reader finishes it. Where
// the check fails, the bytes are left for the decoder. The OGG check asks `quit` as it walks.
bool MusicStreams(std::string& bytes, SoundKind kind, const CSoundDevice& device,
                  const std::function<bool()>& quit, std::string& sound);

// Whether the loader decodes the kind whatever the file holds: every sampled effect but MP3 (which plays
// as music only); FLAC, VOC, AIFF-C and 8SVX music.
bool AlwaysDecoded(const std::string& bytes, SoundKind kind, SoundLoader loader);

} // namespace tarn
