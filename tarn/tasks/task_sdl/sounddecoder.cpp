#include "tarn/tasks/task_sdl/sounddecoder.h"

#include "tarn/sound/check/oggpages.h"
#include "tarn/sound/check/stopcheck.h"
#include "tarn/sound/check/voccheck.h"
#include "tarn/utils/file/filebytes.h"

#include <FLAC/stream_decoder.h>
#include <SDL_audio.h>
#include <sndfile.h>
#include <soxr.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tarn
{

namespace
{

// A rate may lie this far from the device's, either way, and no higher than real files go.
const int kLargestRateFactor = 256;
const int kHighestRate = 384000;
// A decode reads at most this many samples of the source for each byte of its largest result: four
// times the samples of a 16-bit result, so that a stereo file at up to twice the device's rate is bounded
// by its result alone.
const std::size_t kSourceSamplesPerByte = 2;
// Frames decoded at a time.
const long kBlock = 4096;
// The most samples a header is taken to declare: more than any bound, and far from overflowing.
const long long kMostDeclaredSamples = 1LL << 62;

// Decoder calls in a row that read no byte and make no frame before a FLAC is taken to have ended.
const int kMostStillCalls = 65536;

const float kMinus3dB = 0.70710678f;
const float kMinus6dB = 0.5f;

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

// An open decoder: the rate and channels it reads (those of the frames the last read gave: a chained OGG
// changes them between streams), where each channel belongs (libsndfile's SF_CHANNEL_MAP_* values, empty
// where the file does not say), the length its header declares, and its frames, interleaved, at the
// decoder's scale (a 16-bit sample s is s / 32768). Its reads go through its memory file, whose stop the
// decode sets once the header has passed.
class CSoundSource
{
public:
    explicit CSoundSource(const CMemoryFile& file) : memory(file) {}
    virtual ~CSoundSource() {}
    // Up to count frames, of at most kMostSoundChannels channels; 0 at the end or where a frame could not
    // be read.
    virtual long Read(float* frames, long count) = 0;
    // Why the last read gave nothing, "" at a clean end.
    virtual std::string Error() const = 0;

    int rate = 0;
    int channels = 0;
    int container = 0; // libsndfile's major format
    std::vector<int> positions;
    double declaredSeconds = -1;    // -1 where the header declares no length
    long long declaredFrames = -1;  // likewise
    long long declaredSamples = -1; // of every channel, likewise
    std::string openError;          // why the decoder did not open the bytes, "" where it did
    CMemoryFile memory;

protected:
    void Declare(long long frames)
    {
        if (frames < 0 || rate <= 0 || channels <= 0)
            return;
        declaredSeconds = static_cast<double>(frames) / rate;
        declaredFrames = frames;
        declaredSamples = frames > kMostDeclaredSamples / channels ? kMostDeclaredSamples : frames * channels;
    }
};

// libsndfile: WAV, AIFF, 8SVX, FLAC, MP3 and the rest it reads.
class CSndFileSource : public CSoundSource
{
public:
    explicit CSndFileSource(const CMemoryFile& file) : CSoundSource(file)
    {
        static SF_VIRTUAL_IO io = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
        SF_INFO info = SF_INFO();
        myFile = sf_open_virtual(&io, SFM_READ, &info, &memory);
        if (!myFile)
        {
            openError = sf_strerror(nullptr);
            return;
        }
        rate = info.samplerate;
        channels = info.channels;
        container = info.format & SF_FORMAT_TYPEMASK;
        // libsndfile gives SF_COUNT_MAX where it cannot tell.
        if (info.frames < SF_COUNT_MAX / 2)
            Declare(info.frames);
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

// The decoder for the file, or null with the reason.
std::unique_ptr<CSoundSource> OpenSource(const CMemoryFile& file, std::string& reason)
{
    std::unique_ptr<CSoundSource> source;
    const SoundKind kind = SoundKindOf(*file.bytes);
    if (kind == SoundKind::Voc && !VocSamplesReadable(*file.bytes, reason))
        return nullptr;
    if (kind == SoundKind::Ogg)
        source.reset(new CVorbisSource(file));
    else if (kind == SoundKind::Flac)
        source.reset(new CFlacSource(file));
    else
        source.reset(new CSndFileSource(file));
    if (source->openError.empty())
        return source;
    reason = "Not a sound file the decoder reads (" + source->openError + ")";
    return nullptr;
}

// The positions of WAVE's channel order, and of Vorbis's, by channel count.
std::vector<int> DefaultPositions(int channels, bool vorbis)
{
    enum
    {
        FL = SF_CHANNEL_MAP_FRONT_LEFT,
        FR = SF_CHANNEL_MAP_FRONT_RIGHT,
        FC = SF_CHANNEL_MAP_FRONT_CENTER,
        LFE = SF_CHANNEL_MAP_LFE,
        BL = SF_CHANNEL_MAP_REAR_LEFT,
        BR = SF_CHANNEL_MAP_REAR_RIGHT,
        BC = SF_CHANNEL_MAP_REAR_CENTER,
        SL = SF_CHANNEL_MAP_SIDE_LEFT,
        SR = SF_CHANNEL_MAP_SIDE_RIGHT,
    };
    static const std::vector<int> kWave[] = {
        {SF_CHANNEL_MAP_MONO},
        {FL, FR},
        {FL, FR, FC},
        {FL, FR, BL, BR},
        {FL, FR, FC, BL, BR},
        {FL, FR, FC, LFE, BL, BR},
        {FL, FR, FC, LFE, BC, SL, SR},
        {FL, FR, FC, LFE, BL, BR, SL, SR},
    };
    static const std::vector<int> kVorbis[] = {
        {SF_CHANNEL_MAP_MONO},
        {FL, FR},
        {FL, FC, FR},
        {FL, FR, BL, BR},
        {FL, FC, FR, BL, BR},
        {FL, FC, FR, BL, BR, LFE},
        {FL, FC, FR, SL, SR, BC, LFE},
        {FL, FC, FR, SL, SR, BL, BR, LFE},
    };
    if (channels < 1 || channels > kMostSoundChannels)
        return std::vector<int>(std::max(channels, 0), SF_CHANNEL_MAP_INVALID);
    return vorbis ? kVorbis[channels - 1] : kWave[channels - 1];
}

// How much of a channel at this position goes to the left and to the right of a stereo pair.
void StereoGains(int position, float& left, float& right)
{
    switch (position)
    {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
        left = 1, right = 0;
        return;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
        left = 0, right = 1;
        return;
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        left = kMinus3dB, right = 0;
        return;
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        left = 0, right = kMinus3dB;
        return;
    case SF_CHANNEL_MAP_REAR_CENTER:
    case SF_CHANNEL_MAP_TOP_REAR_CENTER:
    case SF_CHANNEL_MAP_LFE:
        left = kMinus6dB, right = kMinus6dB;
        return;
    default: // mono, centres, and channels of no known place
        left = kMinus3dB, right = kMinus3dB;
        return;
    }
}

// The positions of SDL's device channels.
std::vector<int> DevicePositions(int channels)
{
    switch (channels)
    {
    case 1:
        return {SF_CHANNEL_MAP_MONO};
    case 4:
        return {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_REAR_LEFT,
                SF_CHANNEL_MAP_REAR_RIGHT};
    case 6:
        return {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_CENTER,
                SF_CHANNEL_MAP_LFE,        SF_CHANNEL_MAP_REAR_LEFT,   SF_CHANNEL_MAP_REAR_RIGHT};
    default:
        return {SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_RIGHT};
    }
}

// A sample of the decoder's scale (a 16-bit sample s is s / 32768) at the device's size, so that 8- and
// 16-bit sound comes out as it went in.
// Writes count samples at `out` and answers the end.
char* PutSamples(const float* values, std::size_t count, int bits, char* out)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        if (bits == 8)
        {
            const long sample = std::max(0L, std::min(255L, std::lrint(values[i] * 128.0f) + 128));
            *out++ = static_cast<char>(static_cast<std::uint8_t>(sample));
            continue;
        }
        const long sample = std::max(-32768L, std::min(32767L, std::lrint(values[i] * 32768.0f)));
        const std::uint16_t word = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample));
        *out++ = static_cast<char>(word & 0xFF);
        *out++ = static_cast<char>(word >> 8);
    }
    return out;
}

void PutLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteLe(std::string& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A WAVE header of PCM at the device's rate and channels, its sizes filled in by FinishWave.
std::string WaveHeader(const CSoundDevice& device, int bits)
{
    std::string out = "RIFF";
    PutLe(out, 0, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(device.channels), 2);
    PutLe(out, static_cast<std::uint32_t>(device.rate), 4);
    PutLe(out, static_cast<std::uint32_t>(device.rate * device.channels * bits / 8), 4);
    PutLe(out, static_cast<std::uint32_t>(device.channels * bits / 8), 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    PutLe(out, 0, 4);
    return out;
}

const std::size_t kWaveHeader = 44;

void FinishWave(std::string& wave)
{
    WriteLe(wave, 4, static_cast<std::uint32_t>(wave.size() - 8));
    WriteLe(wave, 40, static_cast<std::uint32_t>(wave.size() - kWaveHeader));
}

struct CSoxrDeleter
{
    void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};
typedef std::unique_ptr<std::remove_pointer<soxr_t>::type, CSoxrDeleter> SoxrPtr;

// Mixed frames in, device frames out: resampled where the rates differ (each run of one rate on its
// own, Start beginning the next), kept as samples while they fit in `largest` bytes. The samples of a
// length declared go straight into the WAVE, reserved at that size; others gather in pieces that End
// joins, so that the WAVE is never copied as it grows.
class CSampleSink
{
public:
    CSampleSink(const CSoundDevice& device, std::size_t largest, std::size_t expected, std::string& wave)
        : myDevice(device), myBits((device.format & 0xFF) == 8 ? 8 : 16), myLargest(largest), myWave(wave)
    {
        myWave = WaveHeader(device, myBits);
        if (expected > 0)
            myWave.reserve(kWaveHeader + std::min(expected, largest));
    }

    bool Failed() const { return myFailed; }
    bool TooLarge() const { return myTooLarge; }
    bool Empty() const { return myWritten == 0; }

    // Frames at fromRate follow: what the last rate left in the resampler comes out first.
    void Start(int fromRate)
    {
        Drain();
        if (fromRate == myDevice.rate || myFailed)
            return;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        soxr_error_t error = nullptr;
        myResampler.reset(soxr_create(fromRate, myDevice.rate, static_cast<unsigned>(myDevice.channels),
                                      &error, &io, &quality, &runtime));
        myRatio = static_cast<double>(myDevice.rate) / fromRate;
        myFailed = error != nullptr || !myResampler;
    }

    // Frames of the device's channels.
    void Put(const float* frames, std::size_t count)
    {
        if (myFailed || myTooLarge)
            return;
        if (!myResampler)
        {
            Write(frames, count);
            return;
        }
        Resample(frames, count);
    }

    void End()
    {
        Drain();
        if (myFailed)
            return;
        if (!myPieces.empty())
        {
            myWave.reserve(kWaveHeader + myWritten);
            for (std::string& piece : myPieces)
            {
                myWave += piece;
                std::string().swap(piece);
            }
        }
        FinishWave(myWave);
    }

private:
    // Null frames drain the resampler.
    void Resample(const float* frames, std::size_t count)
    {
        const std::size_t room = static_cast<std::size_t>(count * myRatio) + kBlock;
        myOut.resize(room * myDevice.channels);
        while (!myTooLarge)
        {
            std::size_t used = 0;
            std::size_t made = 0;
            if (soxr_process(myResampler.get(), frames, count, &used, myOut.data(), room, &made))
            {
                myFailed = true;
                return;
            }
            Write(myOut.data(), made);
            if (!frames && made == 0)
                return;
            if (frames)
            {
                frames += used * myDevice.channels;
                count -= used;
                if (count == 0 || (used == 0 && made == 0))
                    return;
            }
        }
    }

    void Drain()
    {
        if (myResampler && !myFailed && !myTooLarge)
            Resample(nullptr, 0);
        myResampler.reset();
    }

    void Write(const float* frames, std::size_t count)
    {
        const std::size_t samples = count * myDevice.channels;
        const std::size_t bytes = samples * (myBits / 8);
        if (bytes > myLargest - myWritten)
        {
            myTooLarge = true;
            return;
        }
        // Into the WAVE while it has room reserved, else into the last piece.
        std::string* into = &myWave;
        if (myPieces.empty() && myWave.size() + bytes > myWave.capacity())
            myPieces.emplace_back();
        if (!myPieces.empty())
        {
            if (myPieces.back().size() + bytes > kPiece && !myPieces.back().empty())
                myPieces.emplace_back();
            if (myPieces.back().empty())
                myPieces.back().reserve(std::max(kPiece, bytes));
            into = &myPieces.back();
        }
        const std::size_t at = into->size();
        into->resize(at + bytes);
        PutSamples(frames, samples, myBits, &(*into)[at]);
        myWritten += bytes;
    }

    static constexpr std::size_t kPiece = 1u << 20;

    const CSoundDevice myDevice;
    const int myBits;
    const std::size_t myLargest;
    std::string& myWave;
    SoxrPtr myResampler;
    double myRatio = 1.0;
    std::vector<float> myOut;
    std::vector<std::string> myPieces;
    std::size_t myWritten = 0;
    bool myFailed = false;
    bool myTooLarge = false;
};

// Whether the decoder plays this many channels at this rate for the device; else false with the reason.
bool Playable(long long rate, int channels, const CSoundDevice& device, std::string& reason)
{
    if (channels < 1 || channels > kMostSoundChannels)
    {
        reason = "A sound of " + std::to_string(channels) + " channels, 1 to " +
                 std::to_string(kMostSoundChannels) + " are played";
        return false;
    }
    if (rate > kHighestRate && rate <= static_cast<long long>(device.rate) * kLargestRateFactor)
    {
        reason = "A rate of " + std::to_string(rate) + " Hz, above the highest of " +
                 std::to_string(kHighestRate) + " Hz";
        return false;
    }
    if (rate <= 0 || rate * kLargestRateFactor < device.rate ||
        rate > static_cast<long long>(device.rate) * kLargestRateFactor)
    {
        reason = "A rate of " + std::to_string(rate) + " Hz, too far from the device's " +
                 std::to_string(device.rate) + " Hz";
        return false;
    }
    return true;
}

std::string TooLargeReason(std::size_t largest)
{
    return "Decoded sound larger than " + std::to_string(largest >> 20) + " MiB";
}

std::string TooLongReason(std::size_t samples)
{
    return "A sound of more than " + std::to_string(samples) + " samples to decode";
}

std::size_t BytesPerSample(const CSoundDevice& device)
{
    return (device.format & 0xFF) == 8 ? 1 : 2;
}

// Whether the length the source's header declares fits in `largest` bytes of samples at the device's
// format (`expected` of them), and within the samples a decode reads; else false with the reason.
bool DeclaredFits(const CSoundSource& source, const CSoundDevice& device, std::size_t largest,
                  double& expected, std::string& reason)
{
    const std::size_t mostSourceSamples = largest * kSourceSamplesPerByte;
    expected = source.declaredSeconds * device.rate * device.channels * BytesPerSample(device);
    if (expected > static_cast<double>(largest))
    {
        reason = TooLargeReason(largest);
        return false;
    }
    if (source.declaredSamples > static_cast<long long>(mostSourceSamples))
    {
        reason = TooLongReason(mostSourceSamples);
        return false;
    }
    return true;
}

} // namespace

bool ReadSoundFormat(const std::string& bytes, CSoundFormat& format)
{
    std::string reason;
    const std::unique_ptr<CSoundSource> source = OpenSource(MemoryOver(bytes, nullptr), reason);
    if (!source)
        return false;
    format.rate = source->rate;
    format.channels = source->channels;
    format.container = source->container;
    format.seconds = source->declaredSeconds;
    format.frames = source->declaredFrames;
    return true;
}

bool HeaderRefuses(const std::string& first, std::uint64_t size, const CSoundDevice& device,
                   std::size_t largest, std::string& reason)
{
    // An OGG declares its length on its last pages, an MP3 is not decoded as an effect.
    const SoundKind kind = SoundKindOf(first);
    if (kind == SoundKind::None || kind == SoundKind::Ogg || size < first.size())
        return false;
    CMemoryFile file = MemoryOver(first, nullptr);
    file.length = static_cast<sf_count_t>(std::min<std::uint64_t>(size, std::uint64_t(1) << 62));
    std::string ignored;
    const std::unique_ptr<CSoundSource> source = OpenSource(file, ignored);
    double expected = 0;
    return source && Playable(source->rate, source->channels, device, ignored) &&
           !DeclaredFits(*source, device, largest, expected, reason);
}

std::vector<std::vector<float>> ChannelWeights(int from, int to, const std::vector<int>& positions)
{
    std::vector<std::vector<float>> weights(static_cast<std::size_t>(to), std::vector<float>(from, 0.0f));
    if (from == to)
    {
        for (int c = 0; c < to; ++c)
            weights[c][c] = 1;
        return weights;
    }
    const std::vector<int> outputs = DevicePositions(to);
    const std::vector<int> inputs =
        static_cast<int>(positions.size()) == from ? positions : DefaultPositions(from, false);
    for (int c = 0; c < from; ++c)
    {
        float left = 1;
        float right = 1;
        if (from > 1)
            StereoGains(inputs[c], left, right);
        if (to == 1)
        {
            weights[0][c] = from == 1 ? 1.0f : (left + right) / 2;
            continue;
        }
        const auto same = std::find(outputs.begin(), outputs.end(), inputs[c]);
        if (from > 1 && same != outputs.end())
        {
            weights[same - outputs.begin()][c] = 1;
            continue;
        }
        weights[0][c] = left;
        weights[1][c] = right;
    }
    float loudest = 1;
    for (const std::vector<float>& row : weights)
    {
        float sum = 0;
        for (float weight : row)
            sum += weight;
        loudest = std::max(loudest, sum);
    }
    for (std::vector<float>& row : weights)
        for (float& weight : row)
            weight /= loudest;
    return weights;
}

bool DecodeToWave(const std::string& bytes, const CSoundDevice& device, const CDecodeLimits& limits,
                  std::string& wave, std::string& reason, bool* opened)
{
    wave.clear();
    if (opened)
        *opened = false;
    const std::unique_ptr<CSoundSource> source = OpenSource(MemoryOver(bytes, nullptr), reason);
    if (!source)
        return false;
    if (opened)
        *opened = true;
    // What the header declares is checked before anything is decoded.
    double expected = 0;
    if (!Playable(source->rate, source->channels, device, reason) ||
        !DeclaredFits(*source, device, limits.largest, expected, reason))
        return false;
    const std::size_t bytesPerSample = BytesPerSample(device);
    const std::size_t mostSourceSamples = limits.largest * kSourceSamplesPerByte;

    // A little more than declared: the resampler's rounding, and a last block.
    const std::size_t reserved = expected > 0
                                     ? static_cast<std::size_t>(expected) +
                                           static_cast<std::size_t>(kBlock) * bytesPerSample * device.channels
                                     : 0;
    CSampleSink sink(device, limits.largest, reserved, wave);
    std::vector<float> in(static_cast<std::size_t>(kBlock * kMostSoundChannels));
    std::vector<float> mixed(static_cast<std::size_t>(kBlock * device.channels));
    std::vector<float> weights; // row by output channel
    int rate = 0;
    int from = 0;
    std::size_t read = 0;
    bool tooLong = false;
    // The stop is asked between blocks and inside the decoder's reads, where one call of a library may
    // walk long (chained streams of headers alone).
    CStopCheck stop(limits.stopped);
    source->memory.stop = &stop;
    for (long got; !sink.Failed() && !sink.TooLarge();)
    {
        if (stop.Stopped() || (got = source->Read(in.data(), kBlock)) <= 0)
            break;
        if (source->rate != rate || source->channels != from)
        {
            // A chained stream of another format: converted from its own, or the end where it cannot be.
            std::string ignored;
            if (!Playable(source->rate, source->channels, device, ignored))
                break;
            rate = source->rate;
            from = source->channels;
            const std::vector<int> positions =
                static_cast<int>(source->positions.size()) == from
                    ? source->positions
                    : DefaultPositions(from, source->container == SF_FORMAT_OGG);
            weights.clear();
            for (const std::vector<float>& row : ChannelWeights(from, device.channels, positions))
                weights.insert(weights.end(), row.begin(), row.end());
            sink.Start(rate);
        }
        read += static_cast<std::size_t>(got) * from;
        if (read > mostSourceSamples)
        {
            tooLong = true;
            break;
        }
        const float* frame = in.data();
        float* into = mixed.data();
        for (long f = 0; f < got; ++f, frame += from)
            for (int out = 0; out < device.channels; ++out)
            {
                const float* weight = &weights[static_cast<std::size_t>(out * from)];
                float sum = 0;
                for (int c = 0; c < from; ++c)
                    sum += weight[c] * frame[c];
                *into++ = sum;
            }
        sink.Put(mixed.data(), static_cast<std::size_t>(got));
    }
    const bool stopped = stop.HasStopped();
    if (!stopped && !tooLong && !sink.Failed() && !sink.TooLarge())
        sink.End();
    if (stopped)
        reason = "Decoding stopped by a quit";
    else if (tooLong)
        reason = TooLongReason(mostSourceSamples);
    else if (sink.TooLarge())
        reason = TooLargeReason(limits.largest);
    else if (sink.Failed())
        reason = "The resampler failed";
    else if (sink.Empty())
        reason = "Not a sound file the decoder reads (" +
                 (source->Error().empty() ? std::string("no samples") : source->Error()) + ")";
    else
        return true;
    wave.clear();
    wave.shrink_to_fit();
    return false;
}

} // namespace tarn
