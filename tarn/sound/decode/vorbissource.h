// The libvorbisfile source (soundsource.h): OGG Vorbis, each chained stream in turn.
#pragma once

#include "tarn/sound/decode/soundsource.h"

#include <memory>

namespace tarn
{

// The source over the file; its openError says why the library did not open it.
std::unique_ptr<CSoundSource> MakeVorbisSource(const CMemoryFile& file);

} // namespace tarn
