#include "tarn/sound/decode/flacsource.h"

#include "tarn/sound/decode/channelmix.h"

#include <FLAC/stream_decoder.h>
#include <sndfile.h>

#include <algorithm>

namespace tarn
{

namespace
{

// Decoder calls in a row that read no byte and make no frame before a FLAC is taken to have ended.
const int kMostStillCalls = 65536;

// libFLAC: every frame it finds, at STREAMINFO's rate and channels. A damaged frame is skipped (the decoder
// finds the next one), frames past the declared length play on, and a frame of other channels than
// STREAMINFO's is mixed into them.
class CFlacSource : public CSoundSource
{
public:
    explicit CFlacSource(const CMemoryFile& file) : CSoundSource(file), myDecoder(FLAC__stream_decoder_new())
    {
        if (!myDecoder ||
            FLAC__stream_decoder_init_stream(myDecoder, FlacRead, nullptr, nullptr, nullptr, FlacEof,
                                             FlacWrite, FlacMetadata, FlacError,
                                             this) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
            !FLAC__stream_decoder_process_until_end_of_metadata(myDecoder) || rate <= 0 || channels <= 0)
            openError = "a FLAC without a STREAMINFO it can play";
        container = SF_FORMAT_FLAC;
    }
    ~CFlacSource() override
    {
        if (myDecoder)
            FLAC__stream_decoder_delete(myDecoder);
    }

    long Read(float* frames, long count) override
    {
        // Frames are decoded one at a time until there is something to give. A damaged frame uses up
        // bytes the decoder holds without reading more; calls that read no byte and make no frame for
        // long end it, in case a decoder ever stood still.
        if (myPendingAt == myPending.size())
        {
            myPending.clear();
            myPendingAt = 0;
        }
        for (int still = 0; myPending.empty() && still < kMostStillCalls;)
        {
            const sf_count_t before = memory.at;
            if (FLAC__stream_decoder_get_state(myDecoder) == FLAC__STREAM_DECODER_END_OF_STREAM ||
                !FLAC__stream_decoder_process_single(myDecoder))
                break;
            still = memory.at == before ? still + 1 : 0;
        }
        const long n = std::min<long>(count, static_cast<long>((myPending.size() - myPendingAt) / channels));
        const float* from = myPending.data() + myPendingAt;
        std::copy(from, from + n * channels, frames);
        myPendingAt += static_cast<std::size_t>(n * channels);
        if (n > 0)
            myDecoded = true;
        return n;
    }
    std::string Error() const override { return myDecoded ? std::string() : myError; }

private:
    static FLAC__StreamDecoderReadStatus FlacRead(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                                  size_t* bytes, void* user)
    {
        CFlacSource* self = static_cast<CFlacSource*>(user);
        *bytes = static_cast<size_t>(MemoryRead(buffer, static_cast<sf_count_t>(*bytes), &self->memory));
        return *bytes ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE
                      : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__bool FlacEof(const FLAC__StreamDecoder*, void* user)
    {
        CFlacSource* self = static_cast<CFlacSource*>(user);
        return self->memory.at >= static_cast<sf_count_t>(self->memory.bytes->size());
    }

    static void FlacMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* user)
    {
        CFlacSource* self = static_cast<CFlacSource*>(user);
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || self->rate > 0)
            return;
        self->rate = static_cast<int>(metadata->data.stream_info.sample_rate);
        self->channels = static_cast<int>(metadata->data.stream_info.channels);
        // A total of 0 declares the length unknown.
        if (metadata->data.stream_info.total_samples > 0)
            self->Declare(static_cast<long long>(metadata->data.stream_info.total_samples));
    }

    static FLAC__StreamDecoderWriteStatus FlacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const buffer[], void* user)
    {
        CFlacSource* self = static_cast<CFlacSource*>(user);
        const int from = static_cast<int>(frame->header.channels);
        const int bits = static_cast<int>(frame->header.bits_per_sample);
        if (self->channels <= 0 || from <= 0 || bits <= 0 || bits > 32)
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        const float scale = 1.0f / static_cast<float>(1LL << (bits - 1));
        const int to = self->channels;
        const std::size_t frames = frame->header.blocksize;
        std::vector<float>& pending = self->myPending;
        const std::size_t at = pending.size();
        pending.resize(at + frames * to);
        float* out = &pending[at];
        if (from == to)
        {
            for (int c = 0; c < to; ++c)
                for (std::size_t i = 0; i < frames; ++i)
                    out[i * to + c] = static_cast<float>(buffer[c][i]) * scale;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }
        const std::vector<std::vector<float>> weights = ChannelWeights(from, to, std::vector<int>());
        for (std::size_t i = 0; i < frames; ++i)
            for (int c = 0; c < to; ++c)
            {
                float sample = 0;
                for (int k = 0; k < from; ++k)
                    sample += weights[c][k] * static_cast<float>(buffer[k][i]) * scale;
                out[i * to + c] = sample;
            }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void FlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* user)
    {
        static_cast<CFlacSource*>(user)->myError =
            std::string("a damaged FLAC, ") + FLAC__StreamDecoderErrorStatusString[status];
    }

    FLAC__StreamDecoder* myDecoder;
    std::vector<float> myPending; // frames decoded and not yet read, from myPendingAt on
    std::size_t myPendingAt = 0;
    bool myDecoded = false;
    std::string myError;
};

} // namespace

std::unique_ptr<CSoundSource> MakeFlacSource(const CMemoryFile& file)
{
    return std::unique_ptr<CSoundSource>(new CFlacSource(file));
}

} // namespace tarn
