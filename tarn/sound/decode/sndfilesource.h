// The libsndfile source (soundsource.h): WAV, AIFF, 8SVX and the rest libsndfile reads.
#pragma once

#include "tarn/sound/decode/soundsource.h"

#include <memory>

namespace tarn
{

// The source over the file; its openError says why the library did not open it.
std::unique_ptr<CSoundSource> MakeSndFileSource(const CMemoryFile& file);

} // namespace tarn
