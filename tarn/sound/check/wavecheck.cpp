#include "tarn/sound/check/wavecheck.h"

#include "tarn/utils/file/filebytes.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

const std::size_t kNone = std::string::npos;

// The first format chunk and the first data chunk of a walk over the chunks, where found.
struct WaveChunks
{
    std::size_t format = kNone;
    std::size_t formatSize = 0;
    std::size_t data = kNone;
    std::size_t dataSize = 0;
};

const std::uint64_t kPcm = 1;

bool IsPlayableFormat(const std::string& bytes, const WaveChunks& found, int deviceRate, SoundLoader loader)
{
    const std::size_t at = found.format;
    const std::uint64_t size = found.formatSize;
    // SDL reads the first 16 bytes of the chunk as its format.
    if (size < 16)
        return false;
    const std::uint64_t encoding = Le(bytes, at, 2);
    const std::uint64_t channels = Le(bytes, at + 2, 2);
    const long long rate = static_cast<long long>(Le(bytes, at + 4, 4));
    const std::uint64_t bits = Le(bytes, at + 14, 2);
    if (!IsConvertibleFormat(static_cast<long long>(channels), rate, deviceRate))
        return false;
    // SDL_mixer's music reader takes PCM of 8 or 16 bits only; the engine's decoder reads the rest.
    return loader == SoundLoader::Effect || (encoding == kPcm && (bits == 8 || bits == 16));
}

// How a walk steps over the byte after a chunk of odd size: always, as the format asks (a pad byte);
// never, as SDL's readers do; or by what follows, as writers that pad some chunks and not others need:
// the pad byte is taken unless no chunk name follows it but one follows the chunk.
enum class Walk
{
    Padded,
    BackToBack,
    ByNames,
};

// Four printable ASCII characters at this place, as every chunk name is ("fmt ", "LIST", "_PMX").
bool IsChunkName(const std::string& bytes, std::size_t at)
{
    if (!Has(bytes, at, 4))
        return false;
    for (std::size_t i = at; i < at + 4; ++i)
        if (Byte(bytes, i) < 0x20 || Byte(bytes, i) > 0x7E)
            return false;
    return true;
}

std::size_t PadAfter(const std::string& bytes, std::size_t end, std::size_t size, Walk walk)
{
    if (size % 2 == 0 || walk == Walk::BackToBack)
        return 0;
    if (walk == Walk::ByNames && !IsChunkName(bytes, end + 1) && IsChunkName(bytes, end))
        return 0;
    return 1;
}

// Walks the chunks from the first one, stepping over pad bytes as the walk says. A chunk that runs past
// the end of the bytes is the last one; the data keeps the bytes there, but a format must lie whole in
// them. True when the walk found a whole format and data.
bool FindChunks(const std::string& bytes, Walk walk, WaveChunks& found)
{
    found = WaveChunks();
    std::size_t at = 12;
    while (at + 8 <= bytes.size() && (found.format == kNone || found.data == kNone))
    {
        const std::size_t size = static_cast<std::size_t>(Le(bytes, at + 4, 4));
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
        at += 8 + size;
        at += PadAfter(bytes, at, size, walk);
    }
    return found.format != kNone && found.data != kNone;
}

void PutLe32(std::string& bytes, std::size_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

bool NormalWaveParts(const std::string& bytes, int deviceRate, SoundLoader loader, CNormalWave& parts)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    // The pad bytes first; a writer that left them out is read back to back, as SDL does; one that left
    // out some of them is read by the chunk names.
    WaveChunks found;
    if (!FindChunks(bytes, Walk::Padded, found) && !FindChunks(bytes, Walk::BackToBack, found) &&
        !FindChunks(bytes, Walk::ByNames, found))
        return false;
    if (!IsPlayableFormat(bytes, found, deviceRate, loader))
        return false;
    parts.header.clear();
    parts.header.reserve(12 + 8 + found.formatSize + 8);
    parts.header += "RIFF";
    PutLe32(parts.header, 4 + 8 + found.formatSize + 8 + found.dataSize);
    parts.header += "WAVEfmt ";
    PutLe32(parts.header, found.formatSize);
    parts.header.append(bytes, found.format, found.formatSize);
    parts.header += "data";
    PutLe32(parts.header, found.dataSize);
    parts.data = found.data;
    parts.dataSize = found.dataSize;
    return true;
}

bool NormalizeWave(const std::string& bytes, int deviceRate, std::string& wave, SoundLoader loader)
{
    wave.clear();
    CNormalWave parts;
    if (!NormalWaveParts(bytes, deviceRate, loader, parts))
        return false;
    wave.reserve(parts.header.size() + parts.dataSize);
    wave = parts.header;
    wave.append(bytes, parts.data, parts.dataSize);
    return true;
}

void MakeNormalWave(std::string& bytes, const CNormalWave& parts)
{
    if (parts.data < parts.header.size())
    {
        bytes = parts.header + bytes.substr(parts.data, parts.dataSize);
        return;
    }
    // The header goes right before the data, and what lies before it goes.
    const std::size_t start = parts.data - parts.header.size();
    bytes.replace(start, parts.header.size(), parts.header);
    bytes.resize(parts.data + parts.dataSize);
    bytes.erase(0, start);
}

} // namespace tarn
