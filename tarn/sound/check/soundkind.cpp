#include "tarn/sound/check/soundkind.h"

#include "tarn/sound/check/aiffcheck.h"
#include "tarn/sound/check/voccheck.h"
#include "tarn/utils/file/filebytes.h"

namespace tarn
{

SoundKind SoundKindOf(const std::string& bytes)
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

} // namespace tarn
