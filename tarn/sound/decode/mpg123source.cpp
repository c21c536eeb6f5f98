#include "tarn/sound/decode/mpg123source.h"

#include <mpg123.h>
#include <sndfile.h>

#include <string>

namespace tarn
{

namespace
{

// Reads in a row that give nothing and read no byte before a stream is taken to have ended.
const int kMostStillReads = 64;

mpg123_ssize_t Mpg123Read(void* user, void* out, size_t count)
{
    return static_cast<mpg123_ssize_t>(MemoryRead(out, static_cast<sf_count_t>(count), user));
}

off_t Mpg123Seek(void* user, off_t offset, int whence)
{
    return static_cast<off_t>(MemorySeek(static_cast<sf_count_t>(offset), whence, user));
}

// libmpg123's text for its last error, without the closing full stop.
std::string Mpg123Reason(mpg123_handle* handle)
{
    std::string text = mpg123_plain_strerror(mpg123_errcode(handle));
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return "libmpg123: " + text;
}

// libmpg123 over the bytes as over a file it opened (it looks for an ID3v1 tag at the end, and takes
// the encoder's delay and padding off where a LAME tag gives them, as it does for a file): every frame
// to the end, at the rate and channels of the frames (nothing resampled or mixed by the library). A
// frame of another rate or channels starts a stream of its own format, as the frames of files joined
// do. Where its resync gives up on junk part-way, the decode goes on from where it stopped, as long as
// it reads on.
class CMpg123Source : public CSoundSource
{
public:
    explicit CMpg123Source(const CMemoryFile& file) : CSoundSource(file)
    {
        container = SF_FORMAT_MPEG;
        int error = MPG123_OK;
        myHandle = mpg123_new(nullptr, &error);
        if (!myHandle)
        {
            openError = std::string("libmpg123: ") + mpg123_plain_strerror(error);
            return;
        }
        mpg123_param(myHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_format_none(myHandle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(myHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        long frameRate = 0;
        int frameChannels = 0;
        int encoding = 0;
        if (mpg123_replace_reader_handle(myHandle, Mpg123Read, Mpg123Seek, nullptr) != MPG123_OK ||
            mpg123_open_handle(myHandle, &memory) != MPG123_OK)
        {
            openError = Mpg123Reason(myHandle);
            return;
        }
        const int format = mpg123_getformat(myHandle, &frameRate, &frameChannels, &encoding);
        if (format == MPG123_ERR)
            openError = Mpg123Reason(myHandle);
        else if (format != MPG123_OK)
            openError = "no MPEG audio frame libmpg123 decodes";
        rate = static_cast<int>(frameRate);
        channels = frameChannels;
    }
    ~CMpg123Source() override
    {
        if (myHandle)
            mpg123_delete(myHandle);
    }

    long Read(float* frames, long count) override
    {
        if (myNextChannels > 0)
        {
            rate = myNextRate;
            channels = myNextChannels;
            myNextChannels = 0;
        }
        for (int still = 0; still < kMostStillReads && channels > 0;)
        {
            const sf_count_t before = memory.at;
            size_t bytes = 0;
            const int result = mpg123_read(
                myHandle, reinterpret_cast<unsigned char*>(frames),
                static_cast<size_t>(count) * static_cast<size_t>(channels) * sizeof(float), &bytes);
            const long got = static_cast<long>(bytes / (sizeof(float) * static_cast<size_t>(channels)));
            if (result == MPG123_NEW_FORMAT)
            {
                long nextRate = 0;
                int nextChannels = 0;
                int encoding = 0;
                mpg123_getformat(myHandle, &nextRate, &nextChannels, &encoding);
                // What came before the change is given at the format it has.
                if (got > 0)
                {
                    myNextRate = static_cast<int>(nextRate);
                    myNextChannels = nextChannels;
                    return got;
                }
                rate = static_cast<int>(nextRate);
                channels = nextChannels;
                continue;
            }
            if (result == MPG123_ERR)
                myError = Mpg123Reason(myHandle);
            if (got > 0)
                return got;
            if (result == MPG123_DONE || result == MPG123_NEED_MORE)
                return 0;
            still = memory.at == before ? still + 1 : 0;
        }
        return 0;
    }
    std::string Error() const override { return myError; }

private:
    mpg123_handle* myHandle = nullptr;
    int myNextRate = 0;
    int myNextChannels = 0; // above 0 where the next read begins a stream of that format
    std::string myError;
};

} // namespace

std::unique_ptr<CSoundSource> MakeMpg123Source(const CMemoryFile& file)
{
    return std::unique_ptr<CSoundSource>(new CMpg123Source(file));
}

} // namespace tarn
