#include "tarn/tasks/task_sdl/soundfile.h"

#include "tarn/sound/check/aiffcheck.h"
#include "tarn/sound/check/codeccheck.h"
#include "tarn/sound/check/stopcheck.h"
#include "tarn/sound/check/wavecheck.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/sound/decode/sounddecoder.h"
#include "tarn/utils/file/filebytes.h"
#include "tarn/utils/file/regularfile.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tarn
{

namespace
{

const std::size_t kLargestSoundFile = 256u * 1024 * 1024;
// Decoded samples at the device's format are bounded like the file.
const std::size_t kLargestDecodedSound = kLargestSoundFile;
// The streams of a chained OGG that SDL_mixer streams: it keeps the set-up of each (about 90 KB).
const std::size_t kMostStreamedOggStreams = 32;
// What SDL_mixer may lose of a streamed chain an hour of it playing over and over (ChainLossFits).
const double kMostChainLossAnHour = 1024 * 1024;
// The bytes SDL_mixer's OGG reader reads at a time, which its conversion buffer holds times the growth.
const double kOggReadBytes = 4096;

bool Fail(const char* format, const std::string& file)
{
    SDL_SetError(format, file.c_str());
    return false;
}

// Whether a quit was asked for since the program began: a signal (noted, or taken by a pass of the
// main loop), a window closed (SDL's quit event, left in the queue for the event task, or taken by it),
// or a script's quit.
bool QuitAsked()
{
    if (CKernel::QuitSignalled() || (CKernel::HasInstance() && CKernel::GetSingletonPtr()->QuitRequested()))
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

const char* const kStoppedReason = "Decoding stopped by a quit";

// The sound decoded for the device as a WAVE (sounddecoder.h), stopped by a quit; a WAVE libsndfile
// does not open is decoded from the copy NormalizeWave makes, as SDL's readers took it.
bool Decode(const std::string& bytes, SoundKind kind, const CSoundDevice& device, const std::string& file,
            std::string& sound)
{
    const CDecodeLimits limits = {kLargestDecodedSound, QuitAsked};
    std::string reason = kStoppedReason;
    bool opened = false;
    if (!QuitAsked() && DecodeToWave(bytes, device, limits, sound, reason, &opened))
        return true;
    std::string copy;
    std::string ignored;
    if (!opened && kind == SoundKind::Wave && reason != kStoppedReason &&
        NormalizeWave(bytes, 0, copy, SoundLoader::Effect) &&
        DecodeToWave(copy, device, limits, sound, ignored))
        return true;
    SDL_SetError("%s: %s", reason.c_str(), file.c_str());
    return false;
}

// The buffer SDL's converter needs for a read of the stream on the device: kOggReadBytes times the growth
// of its conversion; 0 where it needs no conversion, -1 where SDL builds none.
double ConversionBuffer(const CVorbisPlay& stream, const CSoundDevice& device)
{
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, static_cast<Uint8>(stream.channels), stream.rate,
                                        static_cast<Uint16>(device.format),
                                        static_cast<Uint8>(device.channels), device.rate);
    return built < 0 ? -1 : built == 0 ? 0 : kOggReadBytes * cvt.len_mult;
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

// Music that SDL_mixer streams from the file as it is (a WAVE as its normalised copy), the bytes moved
// into the sound: SDL's converter takes its format exactly, and SDL_mixer's reader finishes it. Where
// the check fails, the bytes are left for the decoder.
bool Streams(std::string& bytes, SoundKind kind, const CSoundDevice& device, std::string& sound)
{
    const auto exact = [&device](long long channels, long long rate)
    { return IsExactlyConvertible(channels, rate, device.rate, device.channels); };
    CSoundFormat format;
    switch (kind)
    {
    case SoundKind::Wave:
    {
        // The copy's format chunk comes first (channels at byte 22, the rate at 24, the block at 32), then
        // the data chunk: a copy of no whole frame has nothing to stream.
        CNormalWave parts;
        if (!NormalWaveParts(bytes, device.rate, SoundLoader::Music, parts) ||
            !exact(static_cast<long long>(Le(parts.header, 22, 2)),
                   static_cast<long long>(Le(parts.header, 24, 4))) ||
            parts.dataSize < std::max<std::uint64_t>(1, Le(parts.header, 32, 2)))
            return false;
        sound = std::move(bytes);
        MakeNormalWave(sound, parts);
        return true;
    }
    case SoundKind::Aiff:
        // SDL_mixer's AIFF reader takes plain AIFF only, not AIFF-C or 8SVX.
        if (!HasText(bytes, 8, "AIFF") ||
            (ReadSoundFormat(bytes, format) &&
             (!exact(format.channels, format.rate) || format.seconds == 0)) ||
            !AiffLoaderFinishes(bytes, device.rate))
            return false;
        break;
    case SoundKind::Ogg:
    {
        // SDL_mixer's reader plays a chain stream by stream, each at its own rate, keeps the set-up of
        // every stream and loses a little at each change: a few streams that play long enough stream,
        // others are decoded.
        CStopCheck stop(QuitAsked);
        std::vector<CVorbisPlay> streams;
        if (!OggReaderFinishes(bytes, exact, kMostStreamedOggStreams, &stop, &streams) ||
            !ChainLossFits(streams, device))
            return false;
        break;
    }
    case SoundKind::Flac:
    case SoundKind::Voc: // SDL_mixer's music reader takes no VOC
        return false;
    case SoundKind::None:
        // MP3: its reader converts the rate on its own, and badly. Any other file goes as it is.
        if (ReadSoundFormat(bytes, format) && format.container == SF_FORMAT_MPEG &&
            (format.rate != device.rate || format.seconds == 0))
            return false;
        break;
    }
    sound = std::move(bytes);
    return true;
}

// Whether the loader decodes the kind whatever the file holds: every sampled effect; FLAC, VOC, AIFF-C
// and 8SVX music.
bool AlwaysDecoded(const std::string& bytes, SoundKind kind, SoundLoader loader)
{
    if (loader == SoundLoader::Effect)
        return kind != SoundKind::None;
    return kind == SoundKind::Flac || kind == SoundKind::Voc ||
           (kind == SoundKind::Aiff && !HasText(bytes, 8, "AIFF"));
}

// Reads the file a piece at a time, stopped by a quit; one that will be decoded is refused by its
// header's length before the rest is read. False with SDL's error set.
bool ReadSound(const std::string& file, const char* missingError, SoundLoader loader,
               const CSoundDevice& device, std::string& bytes)
{
    std::string reason;
    CReadQuestions questions;
    questions.stopped = QuitAsked;
    questions.refused = [&](const std::string& first, std::uint64_t size)
    {
        return AlwaysDecoded(first, SoundKindOf(first), loader) &&
               HeaderRefuses(first, size, device, kLargestDecodedSound, reason);
    };
    switch (PosixReadRegularFile(file, bytes, kLargestSoundFile, questions))
    {
    case ReadResult::Ok:
        return true;
    case ReadResult::Missing:
        return Fail(missingError, file);
    case ReadResult::NotRegular:
        return Fail("Not a regular file: %s", file);
    case ReadResult::TooLarge:
        return Fail("Sound file too large: %s", file);
    case ReadResult::ReadFailed:
        return Fail("Could not read file: %s", file);
    case ReadResult::Stopped:
        reason = kStoppedReason;
        break;
    case ReadResult::Refused:
        break;
    }
    SDL_SetError("%s: %s", reason.c_str(), file.c_str());
    return false;
}

} // namespace

bool ReadSoundFile(const std::string& file, const char* missingError, SoundLoader loader, std::string& sound)
{
    sound.clear();
    CSoundDevice device;
    Uint16 format = 0;
    if (Mix_QuerySpec(&device.rate, &format, &device.channels) == 0)
        return Fail("Audio device hasn't been opened", file);
    device.format = format;
    std::string bytes;
    if (!ReadSound(file, missingError, loader, device, bytes))
        return false;
    const SoundKind kind = SoundKindOf(bytes);
    if (loader == SoundLoader::Effect)
    {
        if (kind != SoundKind::None)
            return Decode(bytes, kind, device, file, sound);
        sound = std::move(bytes);
        return true;
    }
    // SDL_mixer's FLAC music reader writes past its buffers on damaged frames and hangs on a total of 0.
    if (Streams(bytes, kind, device, sound))
        return true;
    return Decode(bytes, kind, device, file, sound);
}

} // namespace tarn
