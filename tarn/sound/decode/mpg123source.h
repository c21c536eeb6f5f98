// The libmpg123 source (soundsource.h): MPEG audio (layers I-III, MPEG-1, 2 and 2.5) to the end of the
// stream, as libmpg123 reads a file: tags skipped, junk and damaged frames resynced, a stream of other
// rates or channels part-way (files joined) played at its own.
#pragma once

#include "tarn/sound/decode/soundsource.h"

#include <memory>

namespace tarn
{

// The source over the file; its openError says why the library did not open it.
std::unique_ptr<CSoundSource> MakeMpg123Source(const CMemoryFile& file);

} // namespace tarn
