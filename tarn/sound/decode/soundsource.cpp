/*
 * The kind found in the bytes picks the one decoder to try, and no other follows if it fails.
 * Whatever has no branch of its own, an unrecognised kind included, goes to libsndfile.
 */
#include "tarn/sound/decode/soundsource.h"

#include "tarn/sound/decode/flacsource.h"
#include "tarn/sound/decode/mpg123source.h"
#include "tarn/sound/decode/sndfilesource.h"
#include "tarn/sound/decode/vocsource.h"
#include "tarn/sound/decode/vorbissource.h"

namespace tarn
{

std::unique_ptr<CSoundSource> OpenSource(const CMemoryFile& file, std::string& reason)
{
    std::unique_ptr<CSoundSource> source;
    const SoundKind kind = SoundKindOf(*file.bytes);
    if (kind == SoundKind::Voc)
    {
        // A VOC whose blocks are refused has a line of its own.
        if (!(source = MakeVocSource(file, reason)))
            return nullptr;
    }
    else if (kind == SoundKind::Ogg)
        source = MakeVorbisSource(file);
    else if (kind == SoundKind::Flac)
        source = MakeFlacSource(file);
    else if (kind == SoundKind::Mp3)
        source = MakeMpg123Source(file);
    else
        source = MakeSndFileSource(file);
    // A source object comes back even where its library did not open the bytes, so openError
    // decides whether it is handed out.
    if (source->openError.empty())
        return source;
    reason = "Not a sound file the decoder reads (" + source->openError + ")";
    return nullptr;
}

} // namespace tarn
