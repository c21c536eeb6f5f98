#include "tarn/tasks/task_sdl/soundfile.h"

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
const long long kLargestRateFactor = 16;

} // namespace

bool IsConvertibleFormat(long long channels, long long rate, int deviceRate)
{
    if (channels < 1 || channels > 8 || rate <= 0)
        return false;
    if (deviceRate <= 0)
        return true;
    return rate * kLargestRateFactor > deviceRate && deviceRate * kLargestRateFactor > rate;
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

enum class SampledKind
{
    None,
    Wave,
    Aiff, // AIFF, AIFF-C and 8SVX
    Ogg,
    Flac,
};

SampledKind KindOf(const std::string& bytes)
{
    // SDL's WAVE readers also take "RIFF" "WAVE" or "WAVE" "WAVE" with the chunks right after.
    if ((HasText(bytes, 0, "RIFF") && (HasText(bytes, 4, "WAVE") || HasText(bytes, 8, "WAVE"))) ||
        HasText(bytes, 0, "WAVEWAVE"))
        return SampledKind::Wave;
    if (IsAiffContent(bytes))
        return SampledKind::Aiff;
    if (HasText(bytes, 0, "OggS"))
        return SampledKind::Ogg;
    if (HasText(bytes, 0, "fLaC"))
        return SampledKind::Flac;
    return SampledKind::None;
}

bool Fail(const char* format, const std::string& file)
{
    SDL_SetError(format, file.c_str());
    return false;
}

// The sound decoded for the device as a WAVE (sounddecoder.h); a WAVE libsndfile does not open is
// decoded from the copy NormalizeWave makes, as SDL's readers took it.
bool Decode(const std::string& bytes, SampledKind kind, const CSoundDevice& device, const std::string& file,
            std::string& sound)
{
    std::string reason;
    if (DecodeToWave(bytes, device, kLargestDecodedSound, sound, reason))
        return true;
    std::string copy;
    std::string ignored;
    if (kind == SampledKind::Wave && NormalizeWave(bytes, 0, copy, SoundLoader::Effect) &&
        DecodeToWave(copy, device, kLargestDecodedSound, sound, ignored))
        return true;
    SDL_SetError("%s: %s", reason.c_str(), file.c_str());
    return false;
}

// Music that SDL_mixer streams from the file as it is (a WAVE as its normalised copy): SDL's converter
// takes its format exactly, and SDL_mixer's reader finishes it. Where the check fails, the file is
// decoded instead.
bool Streams(const std::string& bytes, SampledKind kind, const CSoundDevice& device, std::string& sound)
{
    const auto exact = [&device](long long channels, long long rate)
    { return IsExactlyConvertible(channels, rate, device.rate, device.channels); };
    CSoundFormat format;
    switch (kind)
    {
    case SampledKind::Wave:
        // The copy's format chunk comes first: channels at byte 22, the rate at 24.
        if (NormalizeWave(bytes, device.rate, sound, SoundLoader::Music) &&
            exact(static_cast<long long>(Le(sound, 22, 2)), static_cast<long long>(Le(sound, 24, 4))))
            return true;
        sound.clear();
        return false;
    case SampledKind::Aiff:
        if ((ReadSoundFormat(bytes, format) && !exact(format.channels, format.rate)) ||
            !AiffLoaderFinishes(bytes, device.rate))
            return false;
        break;
    case SampledKind::Ogg:
        if (!EveryVorbisHeader(bytes, exact))
            return false;
        break;
    case SampledKind::Flac:
        return false;
    case SampledKind::None:
        // MP3: its reader converts the rate on its own, and badly. Any other file goes as it is.
        if (ReadSoundFormat(bytes, format) && format.container == SF_FORMAT_MPEG &&
            format.rate != device.rate)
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
        return Fail("Could not read file: %s", file);
    }
    const SampledKind kind = KindOf(bytes);
    if (loader == SoundLoader::Effect)
    {
        if (kind != SampledKind::None)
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
