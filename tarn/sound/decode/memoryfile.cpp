/*
 * Presents a string of bytes as a seekable file through callbacks whose whole state is the
 * CMemoryFile behind the user pointer. Seeks and reads share its one position. The string is
 * pointed to, not copied, so it must outlive the file.
 */
#include "tarn/sound/decode/memoryfile.h"

#include <algorithm>
#include <cstring>

namespace tarn
{

CMemoryFile MemoryOver(const std::string& bytes, CStopCheck* stop)
{
    return {&bytes, 0, static_cast<sf_count_t>(bytes.size()), stop};
}

sf_count_t MemoryLength(void* user)
{
    return static_cast<CMemoryFile*>(user)->length;
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    CMemoryFile* file = static_cast<CMemoryFile*>(user);
    const sf_count_t size = MemoryLength(user);
    sf_count_t to = offset;
    if (whence == SEEK_CUR)
        to = file->at + offset;
    else if (whence == SEEK_END)
        to = size + offset;
    // Landing exactly on the end is allowed; a refused seek leaves the position alone.
    if (to < 0 || to > size)
        return -1;
    file->at = to;
    return to;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user)
{
    CMemoryFile* file = static_cast<CMemoryFile*>(user);
    if (file->stop && file->stop->Stopped())
        return 0;
    // Seeks are bounded by length, reads by the bytes held. With 100 held and a position of 300
    // the remainder is -200, which the max turns into 0.
    const sf_count_t held = static_cast<sf_count_t>(file->bytes->size());
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, held - file->at));
    if (n > 0)
        std::memcpy(out, file->bytes->data() + file->at, static_cast<std::size_t>(n));
    file->at += n;
    return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<CMemoryFile*>(user)->at;
}

} // namespace tarn
