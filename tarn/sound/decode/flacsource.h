// The libFLAC source (soundsource.h): FLAC, a damaged frame skipped.
#pragma once

#include "tarn/sound/decode/soundsource.h"

#include <memory>

namespace tarn
{

// The source over the file; its openError says why the library did not open it.
std::unique_ptr<CSoundSource> MakeFlacSource(const CMemoryFile& file);

} // namespace tarn
