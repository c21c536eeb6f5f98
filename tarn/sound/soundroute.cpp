#include "tarn/sound/soundroute.h"

#include "tarn/sound/check/aiffcheck.h"
#include "tarn/sound/check/codeccheck.h"
#include "tarn/sound/check/mp3frames.h"
#include "tarn/sound/check/stopcheck.h"
#include "tarn/sound/check/wavecheck.h"
#include "tarn/sound/decode/sounddecoder.h"
#include "tarn/utils/file/filebytes.h"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarn
{

namespace
{

// The streams of a chained OGG that SDL_mixer streams: it keeps the set-up of each (about 90 KB).
const std::size_t kMostStreamedOggStreams = 32;
// What SDL_mixer may lose of a streamed chain an hour of it playing over and over (ChainLossFits).
const double kMostChainLossAnHour = 1024 * 1024;
// The bytes SDL_mixer's OGG reader reads at a time, which its conversion buffer holds times the growth.
const double kOggReadBytes = 4096;
// The buffer SDL_mixer's MP3 reader decodes a frame into and converts it in, in place.
const int kMadOutputBytes = 8192;

// SDL's conversion of 16-bit samples of these channels and rate to the device's format: 1 where it builds
// one, growing a buffer `growth` times (its len_mult), 0 where none is needed, -1 where it builds none.
int BuildConversion(int channels, int rate, const CSoundDevice& device, int& growth)
{
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, static_cast<Uint8>(channels), rate,
                                        static_cast<Uint16>(device.format),
                                        static_cast<Uint8>(device.channels), device.rate);
    growth = cvt.len_mult;
    return built;
}

// The buffer SDL's converter needs for a read of the stream on the device: kOggReadBytes times the growth
// of its conversion; 0 where it needs no conversion, -1 where SDL builds none.
double ConversionBuffer(const CVorbisPlay& stream, const CSoundDevice& device)
{
    int growth = 1;
    const int built = BuildConversion(stream.channels, stream.rate, device, growth);
    return built < 0 ? -1 : built == 0 ? 0 : kOggReadBytes * growth;
}

// Whether SDL_mixer loses little enough of the chain as it plays it. Its OGG reader builds a conversion
// at each change of stream and frees the one before, but SDL 1.2's SDL_BuildAudioCVT clears the buffer
// pointer of every conversion it builds: wherever the next stream needs converting, the buffer of the
// one before (kOggReadBytes times its growth, at least 1) is lost, at each change and at the change back
// to the first stream when the chain plays again. Within kMostChainLossAnHour of the chain played over
// and over (the seconds each stream plays at the least), it streams; more is decoded.
bool ChainLossFits(const std::vector<CVorbisPlay>& streams, const CSoundDevice& device)
{
    if (streams.size() < 2)
        return true;
    double lost = 0;
    double seconds = 0;
    for (std::size_t i = 0; i < streams.size(); ++i)
    {
        const double converts = ConversionBuffer(streams[i], device);
        const double before = ConversionBuffer(streams[(i + streams.size() - 1) % streams.size()], device);
        if (converts < 0 || before < 0)
            return false;
        if (converts > 0)
            lost += std::max(kOggReadBytes, before);
        seconds += streams[i].seconds;
    }
    return lost * 3600 <= kMostChainLossAnHour * seconds;
}

// A WAVE streams as its normalised copy: the copy's format chunk comes first (channels at byte 22, the
// rate at 24, the block at 32), then the data chunk: a copy of no whole frame has nothing to stream.
bool WaveStreams(std::string& bytes, const CSoundDevice& device, std::string& sound)
{
    CNormalWave parts;
    if (!NormalWaveParts(bytes, device.rate, SoundLoader::Music, parts) ||
        !IsExactlyConvertible(static_cast<long long>(Le(parts.header, 22, 2)),
                              static_cast<long long>(Le(parts.header, 24, 4)), device.rate,
                              device.channels) ||
        parts.dataSize < std::max<std::uint64_t>(1, Le(parts.header, 32, 2)))
        return false;
    sound = std::move(bytes);
    MakeNormalWave(sound, parts);
    return true;
}

// SDL_mixer's AIFF reader takes plain AIFF only, not AIFF-C or 8SVX.
bool AiffStreams(const std::string& bytes, const CSoundDevice& device)
{
    CSoundFormat format;
    return HasText(bytes, 8, "AIFF") &&
           !(ReadSoundFormat(bytes, format) &&
             (!IsExactlyConvertible(format.channels, format.rate, device.rate, device.channels) ||
              format.seconds == 0)) &&
           AiffLoaderFinishes(bytes, device.rate);
}

// SDL_mixer's reader plays a chain stream by stream, each at its own rate, keeps the set-up of every
// stream and loses a little at each change: a few streams that play long enough stream, others are
// decoded.
bool OggStreams(const std::string& bytes, const CSoundDevice& device, const std::function<bool()>& quit)
{
    const auto exact = [&device](long long channels, long long rate)
    { return IsExactlyConvertible(channels, rate, device.rate, device.channels); };
    CStopCheck stop(quit);
    std::vector<CVorbisPlay> streams;
    return OggReaderFinishes(bytes, exact, kMostStreamedOggStreams, &stop, &streams) &&
           ChainLossFits(streams, device);
}

// MP3 that SDL_mixer's reader finishes (mp3frames.h), the bytes replaced by its whole frames alone: frames
// of one format at the device's rate (the reader converts a rate on its own, and badly) whose conversion
// to the device's format fits the reader's buffer, the first of MPEG-1 or 2, which its loader takes for
// MP3 without a tag. Where it does not (junk before the frames, a tag whose size is wrong, frames of
// another format after them), the bytes are left for the decoder, which reads the whole stream.
bool Mp3Streams(std::string& bytes, const CSoundDevice& device)
{
    CMp3Frames frames;
    std::string reason;
    int growth = 1;
    if (!WalkMp3Frames(bytes, frames, reason) || frames.rate != device.rate ||
        BuildConversion(frames.channels, frames.rate, device, growth) < 0 ||
        frames.samples * frames.channels * 2 * growth > kMadOutputBytes ||
        !SdlTakesForMp3(bytes.substr(frames.begin, kMp3KindBytes)))
        return false;
    bytes.erase(frames.end);
    bytes.erase(0, frames.begin);
    return true;
}

// Any other file goes as it is, for SDL_mixer to detect, but for what libsndfile reads as MPEG audio (an
// ID3v2 tag before another kind's bytes among them), which the decoder plays.
bool OtherStreams(const std::string& bytes)
{
    CSoundFormat format;
    return !(ReadSoundFormat(bytes, format) && format.container == SF_FORMAT_MPEG);
}

// Whether music of the kind streams as it is (a WAVE streams as its copy, WaveStreams; an MP3 as its
// frames alone, Mp3Streams).
bool KindStreams(std::string& bytes, SoundKind kind, const CSoundDevice& device,
                 const std::function<bool()>& quit)
{
    switch (kind)
    {
    case SoundKind::Aiff:
        return AiffStreams(bytes, device);
    case SoundKind::Ogg:
        return OggStreams(bytes, device, quit);
    case SoundKind::Mp3:
        return Mp3Streams(bytes, device);
    case SoundKind::None:
        return SdlTakesForMp3(bytes) ? Mp3Streams(bytes, device) : OtherStreams(bytes);
    case SoundKind::Wave:
    case SoundKind::Flac:
    case SoundKind::Voc: // SDL_mixer's music reader takes no VOC
        break;
    }
    return false;
}

} // namespace

bool MusicStreams(std::string& bytes, SoundKind kind, const CSoundDevice& device,
                  const std::function<bool()>& quit, std::string& sound)
{
    if (kind == SoundKind::Wave)
        return WaveStreams(bytes, device, sound);
    if (!KindStreams(bytes, kind, device, quit))
        return false;
    sound = std::move(bytes);
    return true;
}

bool AlwaysDecoded(const std::string& bytes, SoundKind kind, SoundLoader loader)
{
    if (loader == SoundLoader::Effect)
        return kind != SoundKind::None && kind != SoundKind::Mp3;
    return kind == SoundKind::Flac || kind == SoundKind::Voc ||
           (kind == SoundKind::Aiff && !HasText(bytes, 8, "AIFF"));
}

} // namespace tarn
