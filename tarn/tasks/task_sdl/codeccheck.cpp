#include "tarn/tasks/task_sdl/codeccheck.h"

#include "tarn/utils/file/filebytes.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// The length of the whole page at `at` where its header and body lie in the bytes and its checksum
// holds, else 0.
std::size_t WholePage(const std::string& bytes, std::size_t at)
{
    if (!Has(bytes, at, 27) || !Has(bytes, at + 27, Byte(bytes, at + 26)))
        return 0;
    const std::size_t segments = Byte(bytes, at + 26);
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i)
        length += Byte(bytes, at + 27 + i);
    if (!Has(bytes, at, length) || OggChecksum(bytes, at, length) != Le(bytes, at + 22, 4))
        return 0;
    return length;
}

// Bytes handed to libogg's sync at a time: a stream's headers mostly lie in its first 8 KB.
const std::size_t kSyncChunk = 4096;

// A packet's bits as Vorbis packs them, least significant first.
struct PacketBits
{
    const unsigned char* data;
    std::int64_t size;
    std::int64_t bit;

    // The next n bits (at most 32), or -1 past the end.
    std::int64_t Read(int n)
    {
        if (bit + n > 8 * size)
            return -1;
        std::uint64_t value = 0;
        for (int got = 0; got < n;)
        {
            const int shift = static_cast<int>(bit & 7);
            const int take = std::min(8 - shift, n - got);
            value |= std::uint64_t((data[bit >> 3] >> shift) & ((1u << take) - 1)) << got;
            got += take;
            bit += take;
        }
        return static_cast<std::int64_t>(value);
    }

    bool Skip(std::int64_t n)
    {
        bit += n;
        return bit <= 8 * size;
    }
};

// The bits a count below `value` takes: 0 for 0, 1 for 1, 2 for 2 and 3, ...
int BitsOf(std::int64_t value)
{
    int bits = 0;
    for (; value > 0; value >>= 1)
        ++bits;
    return bits;
}

// The greatest v whose dim-th power is at most entries: the values of a lattice codebook.
std::int64_t LatticeValues(std::int64_t entries, std::int64_t dim)
{
    if (entries < 1)
        return 0;
    const auto fits = [entries, dim](std::int64_t v)
    {
        std::int64_t power = 1;
        for (std::int64_t d = 0; v > 1 && d < dim; ++d)
        {
            if (power > entries / v)
                return false;
            power *= v;
        }
        return true;
    };
    std::int64_t v =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::pow(double(entries), 1.0 / double(dim))));
    while (v > 1 && !fits(v))
        --v;
    while (fits(v + 1))
        ++v;
    return v;
}

// Whether every codebook of a setup header that libvorbis has read gives a whole Huffman tree. Its
// decoder set-up fails on a book whose code lengths leave codes over or unused (a book of a single code
// of length 1 excepted), and leaves the info half made. The books come first, after the header's type
// and "vorbis": per book a sync pattern, dimensions, entries, code lengths and a value list.
bool EveryCodebookWhole(const ogg_packet& setup)
{
    PacketBits bits{setup.packet, setup.bytes, 7 * 8};
    const std::int64_t books = bits.Read(8) + 1;
    for (std::int64_t book = 0; book < books; ++book)
    {
        if (bits.Read(24) != 0x564342)
            return false;
        const std::int64_t dim = bits.Read(16);
        const std::int64_t entries = bits.Read(24);
        const std::int64_t ordered = bits.Read(1);
        if (dim < 0 || entries < 0 || ordered < 0)
            return false;
        // The tree's share each code takes, in units of a code of 32 bits.
        std::uint64_t taken = 0;
        std::int64_t used = 0;
        std::int64_t lastLength = 0;
        if (!ordered)
        {
            const std::int64_t sparse = bits.Read(1);
            if (sparse < 0)
                return false;
            for (std::int64_t i = 0; i < entries; ++i)
            {
                const std::int64_t present = sparse ? bits.Read(1) : 1;
                const std::int64_t length = present > 0 ? bits.Read(5) : -1;
                if (present < 0 || (present > 0 && length < 0))
                    return false;
                if (present == 0)
                    continue;
                taken += std::uint64_t(1) << (31 - length);
                ++used;
                lastLength = length + 1;
            }
        }
        else
        {
            std::int64_t length = bits.Read(5) + 1;
            for (std::int64_t i = 0; i < entries; ++length)
            {
                const std::int64_t count = bits.Read(BitsOf(entries - i));
                if (length < 1 || length > 32 || count < 0 || count > entries - i)
                    return false;
                taken += std::uint64_t(count) << (32 - length);
                used += count;
                lastLength = count ? length : lastLength;
                i += count;
            }
        }
        const std::int64_t lookup = bits.Read(4);
        if (lookup == 1 || lookup == 2)
        {
            bits.Skip(64);
            const std::int64_t valueBits = bits.Read(4) + 1;
            if (valueBits < 1 || bits.Read(1) < 0)
                return false;
            const std::int64_t values = lookup == 1 ? (dim ? LatticeValues(entries, dim) : 0) : entries * dim;
            if (!bits.Skip(values * valueBits))
                return false;
        }
        else if (lookup != 0)
            return false;
        const bool whole = used > 1 ? taken == (std::uint64_t(1) << 32) : used == 0 || lastLength == 1;
        if (!whole)
            return false;
    }
    return true;
}

// The states of one stream's header reading, cleared on every way out.
struct VorbisHeaders
{
    VorbisHeaders()
    {
        ogg_sync_init(&sync);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisHeaders()
    {
        if (streamStarted)
            ogg_stream_clear(&stream);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_sync_clear(&sync);
    }
    VorbisHeaders(const VorbisHeaders&) = delete;
    VorbisHeaders& operator=(const VorbisHeaders&) = delete;

    ogg_sync_state sync;
    ogg_stream_state stream;
    bool streamStarted = false;
    vorbis_info info;
    vorbis_comment comment;
};

// Whether the stream whose first page starts at `at` gives libvorbis three headers it reads, with
// codebooks its decoder sets up from. The pages are those libvorbisfile reads: libogg's sync from the
// first page on, which skips a page whose checksum fails; the stream's own pages, the first pages of
// other streams of its link passed over, until the next link begins. The bytes handed to the sync come
// out of `budget`: false once it is spent.
bool SetsUpDecoder(const std::string& bytes, std::size_t at, std::size_t& budget)
{
    VorbisHeaders headers;
    std::size_t fed = at;
    bool pastFirstPages = false;
    int read = 0;
    ogg_page page;
    for (;;)
    {
        const int found = ogg_sync_pageout(&headers.sync, &page);
        if (found < 0)
            continue;
        if (found == 0)
        {
            const std::size_t count = std::min(kSyncChunk, bytes.size() - fed);
            char* buffer =
                count && count <= budget ? ogg_sync_buffer(&headers.sync, static_cast<long>(count)) : nullptr;
            if (!buffer)
                return false;
            budget -= count;
            std::memcpy(buffer, bytes.data() + fed, count);
            ogg_sync_wrote(&headers.sync, static_cast<long>(count));
            fed += count;
            continue;
        }
        if (!headers.streamStarted)
        {
            if (!ogg_page_bos(&page))
                return false;
            ogg_stream_init(&headers.stream, ogg_page_serialno(&page));
            headers.streamStarted = true;
        }
        else if (ogg_page_serialno(&page) != headers.stream.serialno)
        {
            // A first page after other pages begins the next link.
            if (ogg_page_bos(&page) && pastFirstPages)
                return false;
            pastFirstPages = pastFirstPages || !ogg_page_bos(&page);
            continue;
        }
        if (ogg_stream_pagein(&headers.stream, &page) != 0)
            return false;
        ogg_packet packet;
        while (read < 3)
        {
            const int got = ogg_stream_packetout(&headers.stream, &packet);
            if (got == 0)
                break;
            if (got < 0 || vorbis_synthesis_headerin(&headers.info, &headers.comment, &packet) != 0)
                return false;
            if (++read == 3)
                return EveryCodebookWhole(packet);
        }
    }
}

} // namespace

bool EveryVorbisHeader(const std::string& bytes, const std::function<bool(long long, long long)>& accepts)
{
    if (!HasText(bytes, 0, "OggS"))
        return true;
    // The headers of every stream together may take the file twice over: a file made to have its pages
    // read again for each of many streams is decoded instead.
    std::size_t budget = 2 * bytes.size();
    for (std::size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1))
    {
        // A first page, whole, of a Vorbis identification header (version 0).
        if (!Has(bytes, at, 27) || (Byte(bytes, at + 5) & 0x02) == 0)
            continue;
        const std::size_t packet = at + 27 + Byte(bytes, at + 26);
        const std::size_t length = WholePage(bytes, at);
        if (length < packet - at + 16 || !HasText(bytes, packet, "\x01vorbis") ||
            Le(bytes, packet + 7, 4) != 0)
            continue;
        if (!accepts(Byte(bytes, packet + 11), static_cast<long long>(Le(bytes, packet + 12, 4))) ||
            !SetsUpDecoder(bytes, at, budget))
            return false;
    }
    return true;
}

bool EndsWithSamples(const std::string& bytes)
{
    for (std::size_t at = bytes.rfind("OggS"); at != std::string::npos && at > 0;
         at = bytes.rfind("OggS", at - 1))
    {
        if (!WholePage(bytes, at))
            continue;
        // A page on which no packet ends has no granule position of its own.
        const std::uint64_t granule = Le(bytes, at + 6, 8);
        if (granule != ~std::uint64_t(0))
            return granule > 0;
    }
    return false;
}

} // namespace tarn
