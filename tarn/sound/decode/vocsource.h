// The VOC source (soundsource.h): the engine's own reader of a VOC's blocks (voccheck.h, walked by
// vocwalk.h), the one stream of samples of every block in order, silence as silence, repeats played out,
// at the file's rate and channels.
#pragma once

#include "tarn/sound/decode/soundsource.h"

#include <memory>
#include <string>

namespace tarn
{

// The source over the file, its openError set where it is no VOC the decoder reads; null with the
// reason where its blocks are refused.
std::unique_ptr<CSoundSource> MakeVocSource(const CMemoryFile& file, std::string& reason);

} // namespace tarn
