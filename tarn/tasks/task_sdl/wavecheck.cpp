#include "tarn/tasks/task_sdl/wavecheck.h"

#include "tarn/gfx/sdl/picturebytes.h"
#include "tarn/tasks/task_sdl/codeccheck.h"
#include "tarn/utils/file/regularfile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <utility>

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

// Four printable ASCII characters at this place, as every chunk name is ("fmt ", "LIST", "_PMX").
bool IsChunkName(const std::string& bytes, std::size_t at)
{
    if (at + 4 > bytes.size())
        return false;
    for (std::size_t i = at; i < at + 4; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

// Where the chunk after the one at this place begins: past the pad byte after an odd size, unless the
// writer left it out (SDL reads chunks back to back), which shows when no chunk name follows the pad
// byte but one follows the chunk.
std::size_t NextChunk(const std::string& bytes, std::size_t at, std::size_t size)
{
    const std::size_t end = at + 8 + size;
    if (size % 2 == 0 || (!IsChunkName(bytes, end + 1) && IsChunkName(bytes, end)))
        return end;
    return end + 1;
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
    // The first format and the first data chunk, wherever they are; a chunk that runs past the end of
    // the bytes is the last one.
    const std::size_t kNone = std::string::npos;
    std::size_t format = kNone;
    std::size_t formatSize = 0;
    std::size_t data = kNone;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size() && (format == kNone || data == kNone))
    {
        const std::size_t size = Le32(bytes, at + 4);
        const std::size_t left = bytes.size() - at - 8;
        if (format == kNone && bytes.compare(at, 4, "fmt ") == 0)
        {
            if (size > left)
                return false;
            format = at + 8;
            formatSize = size;
        }
        else if (data == kNone && bytes.compare(at, 4, "data") == 0)
        {
            data = at + 8;
            dataSize = std::min(size, left);
        }
        if (size >= left)
            break;
        at = NextChunk(bytes, at, size);
    }
    if (format == kNone || data == kNone || !IsPlayableFormat(bytes, format, formatSize, deviceRate))
        return false;
    wave.reserve(12 + 8 + formatSize + 8 + dataSize);
    wave += "RIFF";
    PutLe32(wave, 4 + 8 + formatSize + 8 + dataSize);
    wave += "WAVEfmt ";
    PutLe32(wave, formatSize);
    wave.append(bytes, format, formatSize);
    wave += "data";
    PutLe32(wave, dataSize);
    wave.append(bytes, data, dataSize);
    return true;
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
        if (NormalizeWave(bytes, rate, sound))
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
    if (!CodecHeadersConvertible(bytes, rate))
    {
        SDL_SetError("Not a sound format the mixer can convert: %s", file.c_str());
        return false;
    }
    sound = std::move(bytes);
    return true;
}

} // namespace tarn
