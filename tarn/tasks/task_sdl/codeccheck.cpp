#include "tarn/tasks/task_sdl/codeccheck.h"

#include "tarn/utils/file/filebytes.h"

#include <cstdint>

namespace tarn
{

namespace
{

// Ogg's page checksum: CRC-32 with the polynomial 0x04C11DB7, most significant bit first, no
// reflection, over the page with its checksum field as zeros.
std::uint32_t OggChecksum(const std::string& bytes, std::size_t at, std::size_t length)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const std::uint32_t byte = (i >= 22 && i < 26) ? 0 : Byte(bytes, at + i);
        crc ^= byte << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

bool OggConvertible(const std::string& bytes, int deviceRate, SoundLoader loader)
{
    for (std::size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1))
    {
        if (!Has(bytes, at, 27) || !Has(bytes, at + 27, Byte(bytes, at + 26)))
            continue;
        const std::size_t segments = Byte(bytes, at + 26);
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += Byte(bytes, at + 27 + i);
        const std::size_t packet = at + 27 + segments;
        const bool firstPage = (Byte(bytes, at + 5) & 0x02) != 0;
        if (!firstPage || !Has(bytes, packet, body) || body < 16 || !HasText(bytes, packet, "\x01vorbis") ||
            Le(bytes, packet + 7, 4) != 0 ||
            OggChecksum(bytes, at, packet + body - at) != Le(bytes, at + 22, 4))
            continue;
        if (!IsConvertibleFormat(Byte(bytes, packet + 11), static_cast<long long>(Le(bytes, packet + 12, 4)),
                                 deviceRate, loader))
            return false;
    }
    return true;
}

// Calls onStreamInfo with the place of the body of every whole STREAMINFO block of the metadata, until
// it answers false; false then, or when there is no such block.
template <typename OnStreamInfo> bool EachStreamInfo(const std::string& bytes, OnStreamInfo onStreamInfo)
{
    bool found = false;
    std::uint64_t at = 4;
    while (Has(bytes, at, 4))
    {
        const std::uint32_t type = Byte(bytes, at) & 0x7F;
        const bool last = (Byte(bytes, at) & 0x80) != 0;
        const std::uint64_t body = at + 4;
        if (type == 0 && Has(bytes, body, 34))
        {
            if (!onStreamInfo(body))
                return false;
            found = true;
        }
        if (last || type == 127)
            break;
        at = body + Be(bytes, at + 1, 3);
    }
    return found;
}

long long FlacChannels(const std::string& bytes, std::uint64_t body)
{
    return ((Byte(bytes, body + 12) >> 1) & 7) + 1;
}

// Without a STREAMINFO block the readers give the converter 0 Hz and 0 channels.
bool FlacConvertible(const std::string& bytes, int deviceRate, SoundLoader loader)
{
    return EachStreamInfo(bytes,
                          [&bytes, deviceRate, loader](std::uint64_t body)
                          {
                              const long long rate = Byte(bytes, body + 10) << 12 |
                                                     Byte(bytes, body + 11) << 4 |
                                                     Byte(bytes, body + 12) >> 4;
                              return IsConvertibleFormat(FlacChannels(bytes, body), rate, deviceRate, loader);
                          });
}

} // namespace

bool CodecHeadersConvertible(const std::string& bytes, int deviceRate, SoundLoader loader)
{
    if (HasText(bytes, 0, "OggS"))
        return OggConvertible(bytes, deviceRate, loader);
    if (HasText(bytes, 0, "fLaC"))
        return FlacConvertible(bytes, deviceRate, loader);
    return true;
}

bool FlacDecodable(const std::string& bytes)
{
    if (!HasText(bytes, 0, "fLaC"))
        return true;
    bool decodable = true;
    EachStreamInfo(bytes,
                   [&bytes, &decodable](std::uint64_t body)
                   {
                       const long long bits =
                           ((Byte(bytes, body + 12) & 1) << 4 | Byte(bytes, body + 13) >> 4) + 1;
                       decodable = bits == 16 && FlacChannels(bytes, body) == 2;
                       return decodable;
                   });
    return decodable;
}

} // namespace tarn
