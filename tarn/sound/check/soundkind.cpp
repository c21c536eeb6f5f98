#include "tarn/sound/check/soundkind.h"

#include "tarn/sound/check/aiffcheck.h"
#include "tarn/sound/check/mp3frames.h"
#include "tarn/sound/check/voccheck.h"
#include "tarn/utils/file/filebytes.h"

namespace tarn
{

namespace
{

// The kinds told by the first bytes alone.
SoundKind KindByName(const std::string& bytes)
{
    // SDL's WAVE readers also take "RIFF" "WAVE" or "WAVE" "WAVE" with the chunks right after.
    if ((HasText(bytes, 0, "RIFF") && (HasText(bytes, 4, "WAVE") || HasText(bytes, 8, "WAVE"))) ||
        HasText(bytes, 0, "WAVEWAVE"))
        return SoundKind::Wave;
    if (IsAiffContent(bytes))
        return SoundKind::Aiff;
    if (HasText(bytes, 0, "OggS"))
        return SoundKind::Ogg;
    if (HasText(bytes, 0, "fLaC"))
        return SoundKind::Flac;
    if (IsVocContent(bytes))
        return SoundKind::Voc;
    return SoundKind::None;
}

// The bytes after an ID3v2 tag that tell another kind.
const std::size_t kNameBytes = 16;

} // namespace

SoundKind SoundKindOf(const std::string& bytes)
{
    const SoundKind kind = KindByName(bytes);
    if (kind != SoundKind::None || !IsMp3Content(bytes))
        return kind;
    // An ID3v2 tag before the bytes of another kind leaves them to libsndfile, which reads on after it.
    const std::size_t tags = Id3v2End(bytes);
    return tags > 0 && KindByName(bytes.substr(tags, kNameBytes)) != SoundKind::None ? SoundKind::None
                                                                                     : SoundKind::Mp3;
}

} // namespace tarn
