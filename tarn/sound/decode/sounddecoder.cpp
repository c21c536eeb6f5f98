#include "tarn/sound/decode/sounddecoder.h"

#include "tarn/sound/check/stopcheck.h"
#include "tarn/sound/decode/decodelimits.h"
#include "tarn/sound/decode/samplesink.h"
#include "tarn/sound/decode/soundsource.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace tarn
{

namespace
{

// The bytes reserved for the samples of a declared length: a little more than declared, for the
// resampler's rounding and a last block.
std::size_t ReservedBytes(double expected, const CSoundDevice& device)
{
    const std::size_t bytesPerSample = BytesPerSample(device);
    return expected > 0 ? static_cast<std::size_t>(expected) +
                              static_cast<std::size_t>(kBlock) * bytesPerSample * device.channels
                        : 0;
}

// Where the source's channels belong: where the file says, else in its container's order.
std::vector<int> PositionsOf(const CSoundSource& source)
{
    return static_cast<int>(source.positions.size()) == source.channels
               ? source.positions
               : DefaultPositions(source.channels, source.container == SF_FORMAT_OGG);
}

// Decodes the source block by block into the sink, mixed into the device's channels, until the source
// ends, the stop answers true, the sink fails or fills, or a chained stream comes of a format it does not
// play. False where the source gave more than mostSamples samples.
bool DecodeBlocks(CSoundSource& source, const CSoundDevice& device, std::size_t mostSamples, CStopCheck& stop,
                  CSampleSink& sink)
{
    std::vector<float> in(static_cast<std::size_t>(kBlock * kMostSoundChannels));
    std::vector<float> mixed(static_cast<std::size_t>(kBlock * device.channels));
    CChannelMix mix(device.channels);
    int rate = 0;
    int from = 0;
    std::size_t read = 0;
    for (long got; !sink.Failed() && !sink.TooLarge();)
    {
        if (stop.Stopped() || (got = source.Read(in.data(), kBlock)) <= 0)
            break;
        if (source.rate != rate || source.channels != from)
        {
            // A chained stream of another format: converted from its own, or the end where it cannot be.
            std::string ignored;
            if (!Playable(source.rate, source.channels, device, ignored))
                break;
            rate = source.rate;
            from = source.channels;
            mix.Set(from, PositionsOf(source));
            sink.Start(rate);
        }
        read += static_cast<std::size_t>(got) * from;
        if (read > mostSamples)
            return false;
        mix.Mix(in.data(), got, mixed.data());
        sink.Put(mixed.data(), static_cast<std::size_t>(got));
    }
    return true;
}

// Ends the decode: the WAVE is finished unless it was stopped, read too much, or the sink failed or
// filled. True where it holds samples, else false with the reason.
bool Finish(const CSoundSource& source, const CStopCheck& stop, bool tooLong, std::size_t largest,
            CSampleSink& sink, std::string& reason)
{
    const bool stopped = stop.HasStopped();
    if (!stopped && !tooLong && !sink.Failed() && !sink.TooLarge())
        sink.End();
    if (stopped)
        reason = "Decoding stopped by a quit";
    else if (tooLong)
        reason = TooLongReason(largest * kSourceSamplesPerByte);
    else if (sink.TooLarge())
        reason = TooLargeReason(largest);
    else if (sink.Failed())
        reason = "The resampler failed";
    else if (sink.Empty())
        reason = "Not a sound file the decoder reads (" +
                 (source.Error().empty() ? std::string("no samples") : source.Error()) + ")";
    else
        return true;
    return false;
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
    // An OGG declares its length on its last pages, an MP3 none the decoder keeps to.
    const SoundKind kind = SoundKindOf(first);
    if (kind == SoundKind::None || kind == SoundKind::Ogg || kind == SoundKind::Mp3 || size < first.size())
        return false;
    CMemoryFile file = MemoryOver(first, nullptr);
    file.length = static_cast<sf_count_t>(std::min<std::uint64_t>(size, std::uint64_t(1) << 62));
    std::string ignored;
    const std::unique_ptr<CSoundSource> source = OpenSource(file, ignored);
    double expected = 0;
    return source && Playable(source->rate, source->channels, device, ignored) &&
           !DeclaredFits(*source, device, largest, expected, reason);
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
    CSampleSink sink(device, limits.largest, ReservedBytes(expected, device), wave);
    // The stop is asked between blocks and inside the decoder's reads, where one call of a library may
    // walk long (chained streams of headers alone).
    CStopCheck stop(limits.stopped);
    source->memory.stop = &stop;
    const bool tooLong = !DecodeBlocks(*source, device, limits.largest * kSourceSamplesPerByte, stop, sink);
    if (Finish(*source, stop, tooLong, limits.largest, sink, reason))
        return true;
    wave.clear();
    wave.shrink_to_fit();
    return false;
}

} // namespace tarn
