// The bytes a decoder reads, as a file in memory, behind libsndfile's virtual I/O and the reads of
// libvorbisfile, libFLAC and libmpg123 (soundsource.h). A read asks the decode's stop first.
//
//     CMemoryFile file = MemoryOver(bytes, nullptr);
//     sf_count_t n = MemoryRead(buffer, 4096, &file);   // 0 at the end, or once the stop answered true
#pragma once

#include "tarn/sound/check/stopcheck.h"

#include <sndfile.h>

#include <string>

namespace tarn
{

// The bytes a decoder reads, as a file in memory of `length` bytes: where the bytes are only the first
// part of the file, reads past them give nothing. A read asks the stop (where given) first and gives
// nothing once it answered true, which every decoder takes for the end.
struct CMemoryFile
{
    const std::string* bytes;
    sf_count_t at;
    sf_count_t length;
    CStopCheck* stop;
};

// A file of all the bytes, with the stop (may be null).
CMemoryFile MemoryOver(const std::string& bytes, CStopCheck* stop);

// libsndfile's virtual I/O over a CMemoryFile (the user pointer); it writes nothing.
sf_count_t MemoryLength(void* user);
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user);
sf_count_t MemoryRead(void* out, sf_count_t count, void* user);
sf_count_t MemoryWrite(const void*, sf_count_t, void*);
sf_count_t MemoryTell(void* user);

} // namespace tarn
