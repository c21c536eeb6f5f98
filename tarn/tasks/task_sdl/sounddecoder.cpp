#include "tarn/tasks/task_sdl/sounddecoder.h"

#include <FLAC/stream_decoder.h>
#include <SDL_audio.h>
#include <sndfile.h>
#include <soxr.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>

namespace tarn
{

namespace
{

// A rate may lie this far from the device's, either way.
const int kLargestRateFactor = 256;
const int kMostChannels = 8;
// Frames decoded at a time.
const long kBlock = 4096;

// Decoder calls in a row that read no byte and make no frame before a FLAC is taken to have ended.
const int kMostStillCalls = 65536;

const float kMinus3dB = 0.70710678f;
const float kMinus6dB = 0.5f;

// The bytes libsndfile reads, as a file in memory.
struct CMemoryFile
{
    const std::string* bytes;
    sf_count_t at;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<CMemoryFile*>(user)->bytes->size());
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
    const sf_count_t left = MemoryLength(user) - file->at;
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, left));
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

// An open decoder: the rate and channels it reads, where each channel belongs (libsndfile's
// SF_CHANNEL_MAP_* values, empty where the file does not say), and its frames, interleaved, at the
// decoder's scale (a 16-bit sample s is s / 32768).
class CSoundSource
{
public:
    virtual ~CSoundSource() {}
    // Up to count frames; 0 at the end or where a frame could not be read.
    virtual long Read(float* frames, long count) = 0;
    // Why the last read gave nothing, "" at a clean end.
    virtual std::string Error() const = 0;

    int rate = 0;
    int channels = 0;
    int container = 0; // libsndfile's major format
    std::vector<int> positions;
    std::string openError; // why the decoder did not open the bytes, "" where it did
};

// libsndfile: WAV, AIFF, 8SVX, FLAC, MP3 and the rest it reads.
class CSndFileSource : public CSoundSource
{
public:
    explicit CSndFileSource(const std::string& bytes) : myMemory{&bytes, 0}
    {
        static SF_VIRTUAL_IO io = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
        SF_INFO info = SF_INFO();
        myFile = sf_open_virtual(&io, SFM_READ, &info, &myMemory);
        if (!myFile)
        {
            openError = sf_strerror(nullptr);
            return;
        }
        rate = info.samplerate;
        channels = info.channels;
        container = info.format & SF_FORMAT_TYPEMASK;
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
    CMemoryFile myMemory;
    SNDFILE* myFile = nullptr;
};

size_t VorbisRead(void* out, size_t size, size_t count, void* user)
{
    if (size == 0)
        return 0;
    return static_cast<size_t>(MemoryRead(out, static_cast<sf_count_t>(size * count), user)) / size;
}

int VorbisSeek(void* user, ogg_int64_t offset, int whence)
{
    return MemorySeek(offset, whence, user) < 0 ? -1 : 0;
}

long VorbisTell(void* user)
{
    return static_cast<long>(MemoryTell(user));
}

// libvorbisfile: OGG Vorbis, each chained stream in turn while its format stays the first's (libsndfile
// leaks what it set up for a file it cannot open).
class CVorbisSource : public CSoundSource
{
public:
    explicit CVorbisSource(const std::string& bytes) : myMemory{&bytes, 0}
    {
        const ov_callbacks callbacks = {VorbisRead, VorbisSeek, nullptr, VorbisTell};
        const int opened = ov_open_callbacks(&myMemory, &myFile, nullptr, 0, callbacks);
        if (opened != 0)
        {
            openError = "not an OGG Vorbis stream, error " + std::to_string(opened);
            return;
        }
        const vorbis_info* info = ov_info(&myFile, -1);
        rate = info ? static_cast<int>(info->rate) : 0;
        channels = info ? info->channels : 0;
        container = SF_FORMAT_OGG;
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
            const vorbis_info* info = ov_info(&myFile, link);
            if (got > 0 && (!info || info->channels != channels || info->rate != rate))
                return 0; // a chained stream of another format ends the sound
            for (long f = 0; f < got; ++f)
                for (int c = 0; c < channels; ++c)
                    frames[f * channels + c] = planes[c][f];
            return got;
        }
    }
    std::string Error() const override { return myError; }

private:
    CMemoryFile myMemory;
    OggVorbis_File myFile;
    std::string myError;
};

// libFLAC: every frame it finds, at STREAMINFO's rate and channels. A damaged frame is skipped (the decoder
// finds the next one), frames past the declared length play on, and a frame of other channels than
// STREAMINFO's is mixed into them.
class CFlacSource : public CSoundSource
{
public:
    explicit CFlacSource(const std::string& bytes)
        : myMemory{&bytes, 0}, myDecoder(FLAC__stream_decoder_new())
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
        for (int still = 0; myPending.empty() && still < kMostStillCalls;)
        {
            const sf_count_t before = myMemory.at;
            if (FLAC__stream_decoder_get_state(myDecoder) == FLAC__STREAM_DECODER_END_OF_STREAM ||
                !FLAC__stream_decoder_process_single(myDecoder))
                break;
            still = myMemory.at == before ? still + 1 : 0;
        }
        const long n = std::min<long>(count, static_cast<long>(myPending.size() / channels));
        std::copy(myPending.begin(), myPending.begin() + n * channels, frames);
        myPending.erase(myPending.begin(), myPending.begin() + n * channels);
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
        *bytes = static_cast<size_t>(MemoryRead(buffer, static_cast<sf_count_t>(*bytes), &self->myMemory));
        return *bytes ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE
                      : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__bool FlacEof(const FLAC__StreamDecoder*, void* user)
    {
        CFlacSource* self = static_cast<CFlacSource*>(user);
        return self->myMemory.at >= MemoryLength(&self->myMemory);
    }

    static void FlacMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* user)
    {
        CFlacSource* self = static_cast<CFlacSource*>(user);
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || self->rate > 0)
            return;
        self->rate = static_cast<int>(metadata->data.stream_info.sample_rate);
        self->channels = static_cast<int>(metadata->data.stream_info.channels);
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
        std::vector<std::vector<float>> weights;
        if (from != self->channels)
            weights = ChannelWeights(from, self->channels, std::vector<int>());
        for (unsigned i = 0; i < frame->header.blocksize; ++i)
            for (int c = 0; c < self->channels; ++c)
            {
                float sample = 0;
                if (weights.empty())
                    sample = static_cast<float>(buffer[c][i]) * scale;
                else
                    for (int k = 0; k < from; ++k)
                        sample += weights[c][k] * static_cast<float>(buffer[k][i]) * scale;
                self->myPending.push_back(sample);
            }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void FlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* user)
    {
        static_cast<CFlacSource*>(user)->myError =
            std::string("a damaged FLAC, ") + FLAC__StreamDecoderErrorStatusString[status];
    }

    CMemoryFile myMemory;
    FLAC__StreamDecoder* myDecoder;
    std::deque<float> myPending;
    bool myDecoded = false;
    std::string myError;
};

// The decoder for the bytes, or null with the reason.
std::unique_ptr<CSoundSource> OpenSource(const std::string& bytes, std::string& reason)
{
    std::unique_ptr<CSoundSource> source;
    if (bytes.compare(0, 4, "OggS") == 0)
        source.reset(new CVorbisSource(bytes));
    else if (bytes.compare(0, 4, "fLaC") == 0)
        source.reset(new CFlacSource(bytes));
    else
        source.reset(new CSndFileSource(bytes));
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
    if (channels < 1 || channels > kMostChannels)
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
void PutSample(float value, unsigned format, std::string& out)
{
    if ((format & 0xFF) == 8)
    {
        const long sample = std::max(0L, std::min(255L, std::lrint(value * 128.0f) + 128));
        out.push_back(static_cast<char>(static_cast<std::uint8_t>(sample)));
        return;
    }
    const long sample = std::max(-32768L, std::min(32767L, std::lrint(value * 32768.0f)));
    const std::uint16_t bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample));
    out.push_back(static_cast<char>(bits & 0xFF));
    out.push_back(static_cast<char>(bits >> 8));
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

// Mixed frames at the file's rate in, device frames out: resampled where the rates differ, written as
// samples after the header while they fit in `largest` bytes.
class CSampleSink
{
public:
    CSampleSink(int fromRate, const CSoundDevice& device, std::size_t largest, std::string& wave)
        : myDevice(device), myBits((device.format & 0xFF) == 8 ? 8 : 16), myLargest(largest), myWave(wave)
    {
        myWave = WaveHeader(device, myBits);
        if (fromRate != device.rate)
        {
            const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
            const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
            const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
            soxr_error_t error = nullptr;
            myResampler.reset(soxr_create(fromRate, device.rate, static_cast<unsigned>(device.channels),
                                          &error, &io, &quality, &runtime));
            myRatio = static_cast<double>(device.rate) / fromRate;
            myFailed = error != nullptr || !myResampler;
        }
    }

    bool Failed() const { return myFailed; }
    bool TooLarge() const { return myTooLarge; }

    // Frames of the device's channels; null at the end, which drains the resampler.
    void Put(const float* frames, std::size_t count)
    {
        if (myFailed || myTooLarge)
            return;
        if (!myResampler)
        {
            Write(frames, count);
            return;
        }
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

    void End()
    {
        if (myResampler)
            Put(nullptr, 0);
        if (!myFailed)
            FinishWave(myWave);
    }

private:
    void Write(const float* frames, std::size_t count)
    {
        const std::size_t samples = count * myDevice.channels;
        if (samples * (myBits / 8) > myLargest - (myWave.size() - kWaveHeader))
        {
            myTooLarge = true;
            return;
        }
        for (std::size_t i = 0; i < samples; ++i)
            PutSample(frames[i], myDevice.format, myWave);
    }

    const CSoundDevice myDevice;
    const int myBits;
    const std::size_t myLargest;
    std::string& myWave;
    SoxrPtr myResampler;
    double myRatio = 1.0;
    std::vector<float> myOut;
    bool myFailed = false;
    bool myTooLarge = false;
};

} // namespace

bool ReadSoundFormat(const std::string& bytes, CSoundFormat& format)
{
    std::string reason;
    const std::unique_ptr<CSoundSource> source = OpenSource(bytes, reason);
    if (!source)
        return false;
    format.rate = source->rate;
    format.channels = source->channels;
    format.container = source->container;
    return true;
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

bool DecodeToWave(const std::string& bytes, const CSoundDevice& device, std::size_t largest,
                  std::string& wave, std::string& reason)
{
    wave.clear();
    const std::unique_ptr<CSoundSource> source = OpenSource(bytes, reason);
    if (!source)
        return false;
    const int from = source->channels;
    if (from < 1 || from > kMostChannels)
    {
        reason = "A sound of " + std::to_string(from) + " channels, 1 to 8 are played";
        return false;
    }
    const long long rate = source->rate;
    if (rate <= 0 || rate * kLargestRateFactor < device.rate ||
        rate > static_cast<long long>(device.rate) * kLargestRateFactor)
    {
        reason = "A rate of " + std::to_string(rate) + " Hz, too far from the device's " +
                 std::to_string(device.rate) + " Hz";
        return false;
    }
    const std::vector<int> positions = static_cast<int>(source->positions.size()) == from
                                           ? source->positions
                                           : DefaultPositions(from, source->container == SF_FORMAT_OGG);
    const std::vector<std::vector<float>> weights = ChannelWeights(from, device.channels, positions);

    CSampleSink sink(static_cast<int>(rate), device, largest, wave);
    std::vector<float> in(static_cast<std::size_t>(kBlock * from));
    std::vector<float> mixed(static_cast<std::size_t>(kBlock * device.channels));
    long decoded = 0;
    for (long got; !sink.Failed() && !sink.TooLarge() && (got = source->Read(in.data(), kBlock)) > 0;)
    {
        decoded += got;
        for (long f = 0; f < got; ++f)
            for (int out = 0; out < device.channels; ++out)
            {
                float sum = 0;
                const float* frame = &in[static_cast<std::size_t>(f * from)];
                for (int c = 0; c < from; ++c)
                    sum += weights[out][c] * frame[c];
                mixed[static_cast<std::size_t>(f * device.channels + out)] = sum;
            }
        sink.Put(mixed.data(), static_cast<std::size_t>(got));
    }
    if (!sink.Failed() && !sink.TooLarge())
        sink.End();
    if (sink.TooLarge())
    {
        reason = "Decoded sound larger than " + std::to_string(largest >> 20) + " MiB";
        wave.clear();
        return false;
    }
    if (sink.Failed())
    {
        reason = "The resampler failed";
        wave.clear();
        return false;
    }
    if (decoded == 0 && !source->Error().empty())
    {
        reason = "Not a sound file the decoder reads (" + source->Error() + ")";
        wave.clear();
        return false;
    }
    return true;
}

} // namespace tarn
