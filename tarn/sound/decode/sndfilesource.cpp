/*
 * Files are opened from memory through libsndfile's virtual I/O, each callback working on the
 * source's own memory file. The constructor sets the format, declared length and channel map, or
 * else openError; Read then passes the library's float frames on.
 */
#include "tarn/sound/decode/sndfilesource.h"

#include <sndfile.h>

namespace tarn
{

namespace
{

// libsndfile: WAV, AIFF, 8SVX and the rest it reads.
class CSndFileSource : public CSoundSource
{
public:
    explicit CSndFileSource(const CMemoryFile& file) : CSoundSource(file)
    {
        static SF_VIRTUAL_IO io = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
        SF_INFO info = SF_INFO();
        // The library keeps the address of `memory` for later reads, so the source must not move
        // before sf_close.
        myFile = sf_open_virtual(&io, SFM_READ, &info, &memory);
        if (!myFile)
        {
            // With no handle to ask, a null one gives the error of the failed open.
            openError = sf_strerror(nullptr);
            return;
        }
        // Rate and channels come before Declare, which does nothing without them.
        rate = info.samplerate;
        channels = info.channels;
        container = info.format & SF_FORMAT_TYPEMASK;
        // libsndfile gives SF_COUNT_MAX where it cannot tell.
        if (info.frames < SF_COUNT_MAX / 2)
            Declare(info.frames);
        // Where libsndfile has no map, the list is emptied again, which tells users of the source
        // that the file does not say.
        if (channels > 0 && channels <= 64)
        {
            positions.resize(static_cast<std::size_t>(channels));
            if (sf_command(myFile, SFC_GET_CHANNEL_MAP_INFO, positions.data(),
                           static_cast<int>(positions.size() * sizeof(int))) != SF_TRUE)
                positions.clear();
        }
    }
    ~CSndFileSource() override
    {
        if (myFile)
            sf_close(myFile);
    }

    long Read(float* frames, long count) override
    {
        return static_cast<long>(sf_readf_float(myFile, frames, count));
    }
    std::string Error() const override
    {
        return sf_error(myFile) == SF_ERR_NO_ERROR ? std::string() : sf_strerror(myFile);
    }

private:
    SNDFILE* myFile = nullptr;
};

} // namespace

std::unique_ptr<CSoundSource> MakeSndFileSource(const CMemoryFile& file)
{
    return std::unique_ptr<CSoundSource>(new CSndFileSource(file));
}

} // namespace tarn
