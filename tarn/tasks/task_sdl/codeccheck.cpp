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

} // namespace

bool EveryVorbisHeader(const std::string& bytes, const std::function<bool(long long, long long)>& accepts)
{
    if (!HasText(bytes, 0, "OggS"))
        return true;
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
        if (!accepts(Byte(bytes, packet + 11), static_cast<long long>(Le(bytes, packet + 12, 4))))
            return false;
    }
    return true;
}

} // namespace tarn
