// The kinds of sampled sound the engine tells apart by a file's first bytes, which choose its check, its
// decoder and its route (soundfile.h).
//
//     if (SoundKindOf(bytes) == SoundKind::Ogg) ...
#pragma once

#include <cstddef>
#include <string>

namespace tarn
{

// The most channels a sound may have.
const int kMostSoundChannels = 8;

// The kinds of sampled sound the engine tells apart by their first bytes (tracker modules, MIDI and the
// rest are None).
enum class SoundKind
{
    None,
    Wave,
    Aiff, // AIFF, AIFF-C and 8SVX
    Ogg,
    Flac,
    Voc, // by SDL_mixer's first four bytes, "Crea"
    Mp3, // MPEG audio as libmpg123 finds it (mp3frames.h's IsMp3Content), not an ID3v2 tag before another
         // kind
};

SoundKind SoundKindOf(const std::string& bytes);

// The bytes of the ID3v2 tags at the start (and the zero bytes after them) where another kind's first
// bytes follow them; 0 where they do not. The sound is that kind once they are dropped.
std::size_t TagsBeforeAnotherKind(const std::string& bytes);

} // namespace tarn
