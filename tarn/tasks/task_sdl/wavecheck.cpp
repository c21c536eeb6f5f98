#include "tarn/tasks/task_sdl/wavecheck.h"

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
const std::uint64_t kMsAdpcm = 2;
const std::uint64_t kImaAdpcm = 0x11;

// What one block of ADPCM data costs SDL's decoder: the bytes it reads and the bytes of samples it writes.
struct AdpcmBlock
{
    std::uint64_t read;
    std::uint64_t written;
};

// Whether SDL's ADPCM decoder (SDL_LoadWAV_RW) finishes the data with every sample it keeps written. It
// takes (data size / block align) blocks and makes a buffer of samples-per-block 16-bit samples a
// channel for each; it reads the blocks one after the other from the start of the data, each as long
// as its decoding needs, whatever the block align says, and stops with an error where a block would
// read past the data or write past the buffer. It keeps the buffer's length ANDed with the inverse of
// (frame size - 1), and a decoder that writes less than a block's share leaves the rest unwritten.
bool DecodesWhole(std::uint64_t dataSize, std::uint64_t blockAlign, std::uint64_t channels,
                  std::uint64_t samplesPerBlock, std::uint64_t frameSize, AdpcmBlock block)
{
    if (blockAlign == 0) // SDL divides by it
        return false;
    const std::uint64_t blocks = dataSize / blockAlign;
    const std::uint64_t buffer = blocks * samplesPerBlock * channels * 2;
    const std::uint64_t kept = buffer & ~(frameSize - 1);
    return blocks * block.read <= dataSize && blocks * block.written <= buffer &&
           kept <= blocks * block.written;
}

// Whether every block header that SDL's MS decoder reads (at the start of each block it reads, which
// DecodesWhole keeps inside the data) names one of the 7 coefficient pairs: it fails on another, and
// leaks its buffer each time.
bool HasOnlyKnownPredictors(const std::string& bytes, const WaveChunks& found, std::uint64_t blockAlign,
                            AdpcmBlock block, std::uint64_t headers)
{
    const std::uint64_t blocks = found.dataSize / blockAlign;
    for (std::uint64_t k = 0; k < blocks; ++k)
        for (std::uint64_t h = 0; h < headers; ++h)
            if (Byte(bytes, found.data + k * block.read + h) >= 7)
                return false;
    return true;
}

// Whether SDL decodes the ADPCM data whole and cleanly. Its set-up reads its fields after the 16 of the
// format, past the extension size (whose value it ignores): IMA the samples per block, MS the samples
// per block, the number of coefficient pairs and the pairs. What it refuses with an error is refused
// here too: a format too short for those fields, a number of pairs other than 7, more than 2 IMA
// channels, bits other than 4, 8 or 16.
bool IsDecodableAdpcm(const std::string& bytes, const WaveChunks& found)
{
    const std::size_t at = found.format;
    const std::uint64_t size = found.formatSize;
    const std::uint64_t dataSize = found.dataSize;
    const std::uint64_t encoding = Le(bytes, at, 2);
    const std::uint64_t channels = Le(bytes, at + 2, 2);
    const std::uint64_t blockAlign = Le(bytes, at + 12, 2);
    const std::uint64_t bits = Le(bytes, at + 14, 2);
    // The decoders write 16-bit samples, which SDL takes as bytes when the format says 8 bits.
    if (bits != 4 && bits != 8 && bits != 16)
        return false;
    const std::uint64_t frameSize = channels * (bits == 8 ? 1 : 2);
    if (encoding == kImaAdpcm)
    {
        if (size < 20 || channels > 2)
            return false;
        // Each channel: a header of 4 bytes giving 1 sample, then groups of 4 bytes giving 8.
        const std::uint64_t samplesPerBlock = Le(bytes, at + 18, 2);
        const std::uint64_t groups = samplesPerBlock > 1 ? (samplesPerBlock - 1 + 7) / 8 : 0;
        const AdpcmBlock block{4 * channels * (1 + groups), 2 * channels * (1 + 8 * groups)};
        return DecodesWhole(dataSize, blockAlign, channels, samplesPerBlock, frameSize, block);
    }
    if (size < 50 || Le(bytes, at + 20, 2) != 7)
        return false;
    // A header of 7 bytes giving 2 samples, for both channels when there are 2 (any other count is
    // decoded as one); then each byte gives 2 samples until samples per block - 2 are given a channel.
    const std::uint64_t samplesPerBlock = Le(bytes, at + 18, 2);
    const std::uint64_t headers = channels == 2 ? 2 : 1;
    const std::uint64_t pairs = samplesPerBlock > 2 ? ((samplesPerBlock - 2) * channels + 1) / 2 : 0;
    const AdpcmBlock block{7 * headers + pairs, 4 * headers + 4 * pairs};
    return DecodesWhole(dataSize, blockAlign, channels, samplesPerBlock, frameSize, block) &&
           HasOnlyKnownPredictors(bytes, found, blockAlign, block, headers);
}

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
    if (encoding == kPcm)
        return bits == 8 || bits == 16;
    // SDL_mixer's music reader takes PCM only.
    return loader == SoundLoader::Effect && (encoding == kImaAdpcm || encoding == kMsAdpcm) &&
           IsDecodableAdpcm(bytes, found);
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

bool NormalizeWave(const std::string& bytes, int deviceRate, std::string& wave, SoundLoader loader)
{
    wave.clear();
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

} // namespace tarn
