#include "tarn/sound/check/oggpages.h"

#include "tarn/utils/file/filebytes.h"

#include <algorithm>
#include <cstring>

namespace tarn
{

namespace
{

const std::uint64_t kNoGranule = ~std::uint64_t(0);
// A granule position past this (23 years at 384 kHz) declares no length.
const std::uint64_t kLargestGranule = std::uint64_t(1) << 48;
// The checksums of a walk: twice the file and a megabyte.
const std::size_t kChecksumSlack = 1u << 20;
// Candidates between two asks of the stop.
const unsigned kCandidatesPerAsk = 256;

// The page that starts at `at` where its header and body lie in the bytes (its length, else 0), with the
// fields the walk reads.
std::size_t CandidateLength(const std::string& bytes, std::size_t at, COggPage& page)
{
    if (!Has(bytes, at, 27) || !Has(bytes, at + 27, Byte(bytes, at + 26)))
        return 0;
    page = COggPage();
    page.at = at;
    const std::size_t segments = Byte(bytes, at + 26);
    page.header = 27 + segments;
    page.length = page.header;
    for (std::size_t i = 0; i < segments; ++i)
    {
        const std::uint32_t lace = Byte(bytes, at + 27 + i);
        page.length += lace;
        page.packetsEnding += lace < 255;
    }
    if (!Has(bytes, at, page.length))
        return 0;
    page.version = Byte(bytes, at + 4);
    page.first = (Byte(bytes, at + 5) & 0x02) != 0;
    page.granule = Le(bytes, at + 6, 8);
    page.serial = static_cast<std::uint32_t>(Le(bytes, at + 14, 4));
    return page.length;
}

// Whether the page's checksum holds, by libogg's own checksum over a copy of its header.
bool ChecksumHolds(const std::string& bytes, const COggPage& page)
{
    unsigned char header[27 + 255];
    std::memcpy(header, bytes.data() + page.at, page.header);
    ogg_page copy = LibOggPage(bytes, page);
    copy.header = header;
    ogg_page_checksum_set(&copy);
    return std::memcmp(header + 22, bytes.data() + page.at + 22, 4) == 0;
}

} // namespace

ogg_page LibOggPage(const std::string& bytes, const COggPage& page)
{
    unsigned char* at = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())) + page.at;
    ogg_page out;
    out.header = at;
    out.header_len = static_cast<long>(page.header);
    out.body = at + page.header;
    out.body_len = static_cast<long>(page.length - page.header);
    return out;
}

bool WalkOggPages(const std::string& bytes, const std::function<bool(const COggPage&)>& visit,
                  CStopCheck* stop)
{
    std::size_t budget = 2 * bytes.size() + kChecksumSlack;
    unsigned untilAsk = kCandidatesPerAsk;
    COggPage page;
    for (std::size_t at = bytes.find("OggS"); at != std::string::npos;)
    {
        if (--untilAsk == 0)
        {
            untilAsk = kCandidatesPerAsk;
            if (stop && stop->Stopped())
                return false;
        }
        const std::size_t length = CandidateLength(bytes, at, page);
        if (length == 0)
            return true; // libogg waits for the rest, which never comes
        if (length > budget)
            return false;
        budget -= length;
        if (!ChecksumHolds(bytes, page))
        {
            at = bytes.find("OggS", at + 1);
            continue;
        }
        if (!visit(page))
            return true;
        at = bytes.find("OggS", at + length);
    }
    return true;
}

int COggStreams::Take(const std::string& bytes, const COggPage& page)
{
    const std::size_t body = page.at + page.header;
    if (page.first)
    {
        if (!HasText(bytes, body, "\x01vorbis") || page.length - page.header < 16)
            return -1;
        COggStream stream;
        stream.unusual = page.version != 0;
        stream.channels = static_cast<int>(Byte(bytes, body + 11));
        stream.rate = static_cast<int>(std::min<std::uint64_t>(Le(bytes, body + 12, 4), 0x7FFFFFFF));
        CTrack track;
        track.headers = page.packetsEnding;
        // The long block's size (at most 2^15 as it is read), else the largest a stream may have.
        const unsigned exponent = page.length - page.header > 28 ? Byte(bytes, body + 28) >> 4 : 13;
        track.halfBlock = (std::uint64_t(1) << exponent) / 2;
        myStreams.push_back(stream);
        myTracks.push_back(track);
        myBySerial[page.serial] = myStreams.size() - 1;
        return static_cast<int>(myStreams.size() - 1);
    }
    const auto found = myBySerial.find(page.serial);
    if (found == myBySerial.end())
        return -1;
    COggStream& stream = myStreams[found->second];
    stream.unended = page.granule == kNoGranule;
    stream.unusual = stream.unusual || page.version != 0;
    CTrack& track = myTracks[found->second];
    unsigned sound = page.packetsEnding;
    if (track.headers < 3)
    {
        // The header pages' granule positions are not the sound's; a page that ends the headers and
        // more packets holds sound too.
        const unsigned headers = std::min(3u - track.headers, sound);
        track.headers += headers;
        sound -= headers;
        if (sound == 0)
            return static_cast<int>(found->second);
    }
    if (!track.started)
        track.soundPackets += sound;
    if (page.granule != kNoGranule)
    {
        if (page.granule > kLargestGranule || (track.started && page.granule < track.last))
            track.broken = true;
        else if (!track.started)
        {
            // The packets up to the first granule position give at most half a long block each.
            track.started = true;
            track.start = page.granule - std::min(page.granule, track.soundPackets * track.halfBlock);
        }
        track.last = page.granule;
        Declare(found->second);
    }
    return static_cast<int>(found->second);
}

void COggStreams::Declare(std::size_t index)
{
    const CTrack& track = myTracks[index];
    myStreams[index].samples = track.broken ? -1 : static_cast<long long>(track.last - track.start);
}

void COggStreams::DeclareNone()
{
    for (COggStream& stream : myStreams)
        stream.samples = -1;
}

std::vector<COggStream> ReadOggStreams(const std::string& bytes, CStopCheck* stop)
{
    COggStreams streams;
    if (!WalkOggPages(
            bytes,
            [&](const COggPage& page)
            {
                streams.Take(bytes, page);
                return true;
            },
            stop))
        streams.DeclareNone();
    return streams.Streams();
}

} // namespace tarn
