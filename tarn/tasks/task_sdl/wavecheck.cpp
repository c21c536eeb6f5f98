#include "tarn/tasks/task_sdl/wavecheck.h"

#include "tarn/utils/file/regularfile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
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

const std::size_t kNone = std::string::npos;

// The first format chunk and the first data chunk of a walk over the chunks, where found.
struct WaveChunks
{
    std::size_t format = kNone;
    std::size_t formatSize = 0;
    std::size_t data = kNone;
    std::size_t dataSize = 0;
};

// Walks the chunks from the first one, each of odd size followed by its pad byte (padded) or not, as SDL
// reads them. A chunk that runs past the end of the bytes is the last one; the data keeps the bytes
// there, but a format must lie whole in them. True when the walk found a whole format and data.
bool FindChunks(const std::string& bytes, bool padded, WaveChunks& found)
{
    found = WaveChunks();
    std::size_t at = 12;
    while (at + 8 <= bytes.size() && (found.format == kNone || found.data == kNone))
    {
        const std::size_t size = Le32(bytes, at + 4);
        const std::size_t left = bytes.size() - at - 8;
        if (found.format == kNone && bytes.compare(at, 4, "fmt ") == 0)
        {
            if (size > left)
                return false;
            found.format = at + 8;
            found.formatSize = size;
        }
        else if (found.data == kNone && bytes.compare(at, 4, "data") == 0)
        {
            found.data = at + 8;
            found.dataSize = std::min(size, left);
        }
        if (size >= left)
            break;
        at += 8 + size + (padded ? size % 2 : 0);
    }
    return found.format != kNone && found.data != kNone;
}

void PutLe32(std::string& bytes, std::size_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

bool NormalizeWave(const std::string& bytes, int deviceRate, std::string& wave)
{
    wave.clear();
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    // The pad bytes first; a writer that left them out is read back to back, as SDL does.
    WaveChunks found;
    if (!FindChunks(bytes, true, found) && !FindChunks(bytes, false, found))
        return false;
    if (!IsPlayableFormat(bytes, found.format, found.formatSize, deviceRate))
        return false;
    wave.reserve(12 + 8 + found.formatSize + 8 + found.dataSize);
    wave += "RIFF";
    PutLe32(wave, 4 + 8 + found.formatSize + 8 + found.dataSize);
    wave += "WAVEfmt ";
    PutLe32(wave, found.formatSize);
    wave.append(bytes, found.format, found.formatSize);
    wave += "data";
    PutLe32(wave, found.dataSize);
    wave.append(bytes, found.data, found.dataSize);
    return true;
}

bool ReadSoundFile(const std::string& file, const char* missingError, std::string& wave)
{
    wave.clear();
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
    if (NormalizeWave(bytes, rate, wave))
        return true;
    SDL_SetError("Not a WAVE file the mixer can play: %s", file.c_str());
    return false;
}

} // namespace tarn
