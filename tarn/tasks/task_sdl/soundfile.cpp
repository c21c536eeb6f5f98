#include "tarn/tasks/task_sdl/soundfile.h"

#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/task_sdl/aiffcheck.h"
#include "tarn/tasks/task_sdl/codeccheck.h"
#include "tarn/tasks/task_sdl/sounddecoder.h"
#include "tarn/tasks/task_sdl/wavecheck.h"
#include "tarn/utils/file/filebytes.h"
#include "tarn/utils/file/regularfile.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sndfile.h>

#include <algorithm>
#include <utility>

namespace tarn
{

namespace
{

const std::size_t kLargestSoundFile = 256u * 1024 * 1024;
// Decoded samples at the device's format are bounded like the file.
const std::size_t kLargestDecodedSound = kLargestSoundFile;

// SDL's converter holds 10 filters: format and channel steps take up to 5, a rate step one per factor
// of 2 and one more.
const long long kConverterRateFactor = 16;

} // namespace

bool IsConvertibleFormat(long long channels, long long rate, int deviceRate)
{
    if (channels < 1 || channels > kMostSoundChannels || rate <= 0)
        return false;
    if (deviceRate <= 0)
        return true;
    return rate * kConverterRateFactor > deviceRate && deviceRate * kConverterRateFactor > rate;
}

bool IsExactlyConvertible(long long channels, long long rate, int deviceRate, int deviceChannels)
{
    const bool sameChannels = channels == deviceChannels || (channels == 1 && deviceChannels == 2) ||
                              (channels == 2 && deviceChannels == 1);
    if (!sameChannels || !IsConvertibleFormat(channels, rate, deviceRate))
        return false;
    const long long low = std::min<long long>(rate, deviceRate);
    const long long high = std::max<long long>(rate, deviceRate);
    return high % low == 0 && ((high / low) & (high / low - 1)) == 0;
}

namespace
{

bool Fail(const char* format, const std::string& file)
{
    SDL_SetError(format, file.c_str());
    return false;
}

// Whether a quit was asked for since the program began: a signal, or a window closed (SDL's quit event,
// left in the queue for the event task).
bool QuitAsked()
{
    if (CKernel::QuitSignalled())
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

// The sound decoded for the device as a WAVE (sounddecoder.h), stopped by a quit; a WAVE libsndfile
// does not open is decoded from the copy NormalizeWave makes, as SDL's readers took it.
bool Decode(const std::string& bytes, SoundKind kind, const CSoundDevice& device, const std::string& file,
            std::string& sound)
{
    const CDecodeLimits limits = {kLargestDecodedSound, QuitAsked};
    std::string reason;
    bool opened = false;
    if (DecodeToWave(bytes, device, limits, sound, reason, &opened))
        return true;
    std::string copy;
    std::string ignored;
    if (!opened && kind == SoundKind::Wave && NormalizeWave(bytes, 0, copy, SoundLoader::Effect) &&
        DecodeToWave(copy, device, limits, sound, ignored))
        return true;
    SDL_SetError("%s: %s", reason.c_str(), file.c_str());
    return false;
}

// Music that SDL_mixer streams from the file as it is (a WAVE as its normalised copy): SDL's converter
// takes its format exactly, and SDL_mixer's reader finishes it. Where the check fails, the file is
// decoded instead.
bool Streams(const std::string& bytes, SoundKind kind, const CSoundDevice& device, std::string& sound)
{
    const auto exact = [&device](long long channels, long long rate)
    { return IsExactlyConvertible(channels, rate, device.rate, device.channels); };
    CSoundFormat format;
    switch (kind)
    {
    case SoundKind::Wave:
        // The copy's format chunk comes first (channels at byte 22, the rate at 24, the block at 32, its
        // size at 16), then the data chunk: a copy of no whole frame has nothing to stream.
        if (NormalizeWave(bytes, device.rate, sound, SoundLoader::Music) &&
            exact(static_cast<long long>(Le(sound, 22, 2)), static_cast<long long>(Le(sound, 24, 4))) &&
            sound.size() >= 28 + Le(sound, 16, 4) + std::max<std::uint64_t>(1, Le(sound, 32, 2)))
            return true;
        sound.clear();
        return false;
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
        // One stream with sound: the decoder plays a chain stream by stream, each at its own rate, and
        // holds the set-up of one at a time.
        int streams = 0;
        if (!EndsWithSamples(bytes) ||
            !EveryVorbisHeader(bytes, [&](long long channels, long long rate)
                               { return ++streams == 1 && exact(channels, rate); }) ||
            streams != 1)
            return false;
        break;
    }
    case SoundKind::Flac:
        return false;
    case SoundKind::None:
        // MP3: its reader converts the rate on its own, and badly. Any other file goes as it is.
        if (ReadSoundFormat(bytes, format) && format.container == SF_FORMAT_MPEG &&
            (format.rate != device.rate || format.seconds == 0))
            return false;
        break;
    }
    sound = bytes;
    return true;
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
    switch (PosixReadRegularFile(file, bytes, kLargestSoundFile))
    {
    case ReadResult::Ok:
        break;
    case ReadResult::Missing:
        return Fail(missingError, file);
    case ReadResult::NotRegular:
        return Fail("Not a regular file: %s", file);
    case ReadResult::TooLarge:
        return Fail("Sound file too large: %s", file);
    case ReadResult::ReadFailed:
    case ReadResult::Stopped: // neither is asked for
    case ReadResult::Refused:
        return Fail("Could not read file: %s", file);
    }
    const SoundKind kind = SoundKindOf(bytes);
    if (loader == SoundLoader::Effect)
    {
        if (kind != SoundKind::None)
            return Decode(bytes, kind, device, file, sound);
        // SDL_mixer's VOC reader divides by zero, allocates 4 GiB or writes past its buffer on ordinary
        // blocks (silence first, an extended mono block, 0 channels, a short data block).
        if (HasText(bytes, 0, "Crea"))
            return Fail("VOC files are not played, SDL_mixer's reader is unsafe: %s", file);
        sound = std::move(bytes);
        return true;
    }
    // SDL_mixer's FLAC music reader writes past its buffers on damaged frames and hangs on a total of 0.
    if (Streams(bytes, kind, device, sound))
        return true;
    return Decode(bytes, kind, device, file, sound);
}

} // namespace tarn
