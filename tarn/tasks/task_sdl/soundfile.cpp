#include "tarn/tasks/task_sdl/soundfile.h"

#include "tarn/tasks/task_sdl/aiffcheck.h"
#include "tarn/tasks/task_sdl/codeccheck.h"
#include "tarn/tasks/task_sdl/wavecheck.h"
#include "tarn/utils/file/filebytes.h"
#include "tarn/utils/file/regularfile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

namespace tarn
{

namespace
{

const std::size_t kLargestSoundFile = 256u * 1024 * 1024;

// SDL's converter holds 10 filters: format and channel steps take up to 5, a rate step one per factor
// of 2 and one more.
const long long kLargestRateFactor = 16;

} // namespace

bool IsConvertibleFormat(long long channels, long long rate, int deviceRate, SoundLoader loader)
{
    if (channels < 1 || channels > 8 || rate <= 0)
        return false;
    if (deviceRate <= 0)
        return true;
    if (loader == SoundLoader::Effect && channels % 2 == 1 && channels > 1 && rate != deviceRate)
        return false;
    return rate * kLargestRateFactor > deviceRate && deviceRate * kLargestRateFactor > rate;
}

bool ReadSoundFile(const std::string& file, const char* missingError, SoundLoader loader, std::string& sound)
{
    sound.clear();
    int rate = 0;
    if (Mix_QuerySpec(&rate, nullptr, nullptr) == 0)
    {
        SDL_SetError("Audio device hasn't been opened");
        return false;
    }
    std::string bytes;
    switch (PosixReadRegularFile(file, bytes, kLargestSoundFile))
    {
    case ReadResult::Ok:
        break;
    case ReadResult::Missing:
        SDL_SetError(missingError, file.c_str());
        return false;
    case ReadResult::NotRegular:
        SDL_SetError("Not a regular file: %s", file.c_str());
        return false;
    case ReadResult::TooLarge:
        SDL_SetError("Sound file too large: %s", file.c_str());
        return false;
    case ReadResult::ReadFailed:
        SDL_SetError("Could not read file: %s", file.c_str());
        return false;
    }
    // SDL's WAVE readers also take "RIFF" "WAVE" or "WAVE" "WAVE" with the chunks right after.
    if ((HasText(bytes, 0, "RIFF") && (HasText(bytes, 4, "WAVE") || HasText(bytes, 8, "WAVE"))) ||
        HasText(bytes, 0, "WAVEWAVE"))
    {
        if (NormalizeWave(bytes, rate, sound, loader))
            return true;
        SDL_SetError("Not a WAVE file the mixer can play: %s", file.c_str());
        return false;
    }
    if (IsAiffContent(bytes) && !AiffLoaderFinishes(bytes, rate, loader))
    {
        SDL_SetError("Not an AIFF file the mixer can play: %s", file.c_str());
        return false;
    }
    // SDL_mixer's VOC reader divides by zero, allocates 4 GiB or writes past its buffer on ordinary
    // blocks (silence first, an extended mono block, 0 channels, a short data block).
    if (loader == SoundLoader::Effect && HasText(bytes, 0, "Crea"))
    {
        SDL_SetError("VOC files are not played, SDL_mixer's reader is unsafe: %s", file.c_str());
        return false;
    }
    if (!CodecHeadersConvertible(bytes, rate, loader))
    {
        SDL_SetError("Not a sound format the mixer can convert: %s", file.c_str());
        return false;
    }
    if (!FlacDecodable(bytes))
    {
        SDL_SetError("FLAC files other than 16-bit stereo are not played, SDL_mixer's reader cannot decode "
                     "them: %s",
                     file.c_str());
        return false;
    }
    sound = std::move(bytes);
    return true;
}

} // namespace tarn
