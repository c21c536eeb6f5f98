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
    return TagsBeforeAnotherKind(bytes) > 0 ? SoundKind::None : SoundKind::Mp3;
}

std::size_t TagsBeforeAnotherKind(const std::string& bytes)
{
    if (!HasText(bytes, 0, "ID3"))
        return 0;
    const std::size_t tags = Id3v2End(bytes);
    return tags > 0 && KindByName(bytes.substr(tags, kNameBytes)) != SoundKind::None ? tags : 0;
}

} // namespace tarn
