#include "tarn/tasks/task_sdl/wavecheck.h"

#include "tarn/io/posixfiles.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>

namespace tarn
{

namespace
{

const std::size_t kLargestSoundFile = 256u * 1024 * 1024;
// SDL's converter holds 10 filters: format and channel steps take up to 5, a rate step one per factor
// of 2 and one more.
const long long kLargestRateFactor = 16;

std::uint32_t Le32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

std::uint32_t Le16(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
}

bool IsPlayableFormat(const std::string& bytes, std::size_t at, std::uint32_t size, int deviceRate)
{
    // SDL reads the first 16 bytes of the chunk as its format.
    if (size < 16)
        return false;
    const std::uint32_t encoding = Le16(bytes, at);
    const std::uint32_t channels = Le16(bytes, at + 2);
    const long long rate = Le32(bytes, at + 4);
    const std::uint32_t bits = Le16(bytes, at + 14);
    if (encoding != 1 || channels < 1 || channels > 8 || rate <= 0 || (bits != 8 && bits != 16))
        return false;
    return deviceRate <= 0 ||
           (rate * kLargestRateFactor > deviceRate && deviceRate * kLargestRateFactor > rate);
}

} // namespace

bool IsPlayableWave(const std::string& bytes, int deviceRate)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    if (Le32(bytes, 4) > bytes.size() - 8)
        return false;
    // The chunks follow one another without padding, as SDL's readers walk them; each lies in the file.
    bool format = false;
    bool data = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        const std::uint32_t size = Le32(bytes, at + 4);
        if (size > bytes.size() - at - 8)
            return false;
        const std::string id = bytes.substr(at, 4);
        // The music loader reads every format chunk until it has seen data after one.
        if (id == "fmt ")
        {
            if (!IsPlayableFormat(bytes, at + 8, size, deviceRate))
                return false;
            format = true;
        }
        else if (id == "data")
            data = data || format;
        at += 8 + size;
    }
    return format && data;
}

bool ReadSoundFile(const std::string& file, const char* missingError, std::string& bytes)
{
    int rate = 0;
    if (Mix_QuerySpec(&rate, nullptr, nullptr) == 0)
    {
        SDL_SetError("Audio device hasn't been opened");
        return false;
    }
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
    }
    if (IsPlayableWave(bytes, rate))
        return true;
    bytes.clear();
    SDL_SetError("Not a WAVE file the mixer can play: %s", file.c_str());
    return false;
}

} // namespace tarn
