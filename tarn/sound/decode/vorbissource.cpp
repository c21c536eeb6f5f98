#include "tarn/sound/decode/vorbissource.h"

#include "tarn/sound/check/oggpages.h"

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>

namespace tarn
{

namespace
{

size_t VorbisRead(void* out, size_t size, size_t count, void* user)
{
    if (size == 0)
        return 0;
    return static_cast<size_t>(MemoryRead(out, static_cast<sf_count_t>(size * count), user)) / size;
}

// libvorbisfile: OGG Vorbis, each chained stream in turn at its own rate and channels. Opened without a
// seek, it reads the streams in order and keeps the set-up of one at a time (libsndfile leaks what it set
// up for a file it cannot open). The length declared is the sum of the streams' (oggpages.h), none where
// one declares none.
class CVorbisSource : public CSoundSource
{
public:
    explicit CVorbisSource(const CMemoryFile& file) : CSoundSource(file)
    {
        const ov_callbacks callbacks = {VorbisRead, nullptr, nullptr, nullptr};
        const int opened = ov_open_callbacks(&memory, &myFile, nullptr, 0, callbacks);
        if (opened != 0)
        {
            openError = "not an OGG Vorbis stream, error " + std::to_string(opened);
            return;
        }
        const vorbis_info* info = ov_info(&myFile, -1);
        rate = info ? static_cast<int>(info->rate) : 0;
        channels = info ? info->channels : 0;
        container = SF_FORMAT_OGG;
        DeclareStreams(ReadOggStreams(*memory.bytes));
    }
    ~CVorbisSource() override
    {
        if (openError.empty())
            ov_clear(&myFile);
    }

    long Read(float* frames, long count) override
    {
        for (;;)
        {
            float** planes = nullptr;
            int link = 0;
            const long got = ov_read_float(&myFile, &planes, static_cast<int>(count), &link);
            if (got == OV_HOLE)
                continue; // a gap in the data: read on after it
            if (got < 0)
            {
                myError = "a damaged OGG Vorbis stream, error " + std::to_string(got);
                return 0;
            }
            if (got == 0)
                return 0;
            // The stream being read, which a chain changes between its streams.
            const vorbis_info* info = ov_info(&myFile, -1);
            if (!info || info->channels < 1 || info->channels > kMostSoundChannels)
            {
                myError = "a chained stream of " + std::to_string(info ? info->channels : 0) + " channels";
                return 0;
            }
            rate = static_cast<int>(info->rate);
            channels = info->channels;
            for (long f = 0; f < got; ++f)
                for (int c = 0; c < channels; ++c)
                    frames[f * channels + c] = planes[c][f];
            return got;
        }
    }
    std::string Error() const override { return myError; }

private:
    void DeclareStreams(const std::vector<COggStream>& streams)
    {
        declaredSeconds = declaredFrames = declaredSamples = 0;
        for (const COggStream& stream : streams)
        {
            if (stream.samples < 0)
            {
                declaredSeconds = declaredFrames = declaredSamples = -1;
                return;
            }
            if (stream.rate <= 0)
                continue;
            declaredSeconds += static_cast<double>(stream.samples) / stream.rate;
            declaredFrames = std::min(kMostDeclaredSamples, declaredFrames + stream.samples);
            // Each stream's samples lie below 2^48 and its channels below 256: the sum is kept from passing
            // the most.
            declaredSamples =
                std::min(kMostDeclaredSamples, declaredSamples + stream.samples * stream.channels);
        }
    }

    OggVorbis_File myFile;
    std::string myError;
};

} // namespace

std::unique_ptr<CSoundSource> MakeVorbisSource(const CMemoryFile& file)
{
    return std::unique_ptr<CSoundSource>(new CVorbisSource(file));
}

} // namespace tarn
