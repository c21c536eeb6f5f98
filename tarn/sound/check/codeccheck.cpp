#include "tarn/sound/check/codeccheck.h"

#include "tarn/sound/check/oggpages.h"
#include "tarn/utils/file/filebytes.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>

namespace tarn
{

namespace
{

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

// One stream's header reading: libogg's stream of its serial, and libvorbis's info and comment as the
// headers fill them; cleared when it goes.
class CVorbisHeaders
{
public:
    explicit CVorbisHeaders(std::uint32_t serial)
    {
        ogg_stream_init(&myStream, static_cast<int>(serial));
        vorbis_info_init(&myInfo);
        vorbis_comment_init(&myComment);
    }
    ~CVorbisHeaders()
    {
        ogg_stream_clear(&myStream);
        vorbis_comment_clear(&myComment);
        vorbis_info_clear(&myInfo);
    }
    CVorbisHeaders(const CVorbisHeaders&) = delete;
    CVorbisHeaders& operator=(const CVorbisHeaders&) = delete;

    enum class State
    {
        Reading,
        SetUp,    // three headers read, with codebooks libvorbis's decoder sets up from, on this page
        Counting, // set up on an earlier page
        Failed,   // a header that does not read
    };

    // A page of its stream: its headers read, then (once set up) its audio packets counted.
    State Take(const std::string& bytes, const COggPage& page)
    {
        ogg_page libogg = LibOggPage(bytes, page);
        if (ogg_stream_pagein(&myStream, &libogg) != 0)
            return myRead < 3 ? State::Failed : State::Counting;
        const int before = myRead;
        ogg_packet packet;
        for (int got; (got = ogg_stream_packetout(&myStream, &packet)) != 0;)
        {
            if (myRead == 3)
            {
                if (got > 0)
                    CountAudio(packet);
                continue;
            }
            if (got < 0 || vorbis_synthesis_headerin(&myInfo, &myComment, &packet) != 0)
                return State::Failed;
            if (++myRead == 3 && !EveryCodebookWhole(packet))
                return State::Failed;
        }
        return myRead < 3 ? State::Reading : before < 3 ? State::SetUp : State::Counting;
    }

    // The samples its audio packets give so far, per channel.
    long long Samples() const { return mySamples; }

    // A page of another stream: false where it is a first page after other pages, which begins the next
    // link before this stream's headers were read.
    bool Passes(const COggPage& page)
    {
        if (page.first && myPastFirstPages)
            return false;
        myPastFirstPages = myPastFirstPages || !page.first;
        return true;
    }

private:
    // An audio packet's block (a packet of another kind, or of no mode the set-up holds, gives nothing).
    void CountAudio(ogg_packet& packet)
    {
        const long block = vorbis_packet_blocksize(&myInfo, &packet);
        if (block <= 0)
            return;
        if (myLastBlock > 0)
            mySamples += myLastBlock / 4 + block / 4;
        myLastBlock = block;
    }

    ogg_stream_state myStream;
    vorbis_info myInfo;
    vorbis_comment myComment;
    int myRead = 0;
    bool myPastFirstPages = false;
    long myLastBlock = 0;
    long long mySamples = 0;
};

// What the check of an OGG file asks of its Vorbis streams.
struct CVorbisDemands
{
    const std::function<bool(long long, long long)>& accepts;
    std::size_t mostStreams;
    bool samples;                    // each declares samples
    std::vector<CVorbisPlay>* plays; // where given, receives the plays of a file that meets the demands
};

// How the reader plays each stream: the samples the pages declare, or the fewer its packets give.
std::vector<CVorbisPlay> Plays(const std::vector<COggStream>& streams,
                               const std::map<int, std::unique_ptr<CVorbisHeaders>>& counted)
{
    std::vector<CVorbisPlay> plays;
    for (std::size_t i = 0; i < streams.size(); ++i)
    {
        const COggStream& stream = streams[i];
        const auto found = counted.find(static_cast<int>(i));
        const long long samples =
            found == counted.end() ? 0 : std::min(stream.samples, found->second->Samples());
        plays.push_back({stream.rate, stream.channels,
                         stream.rate > 0 ? static_cast<double>(samples) / stream.rate : 0.0});
    }
    return plays;
}

// One walk over the pages: each Vorbis stream's identification header is asked about as its first page
// comes, and its headers are read from the pages of its serial that follow (libvorbisfile's own: libogg's
// sync skips a page whose checksum fails; the first pages of the other streams of its link are passed
// over, and its headers must be read before the next link begins).
bool VorbisStreamsMeet(const std::string& bytes, const CVorbisDemands& demands, CStopCheck* stop)
{
    COggStreams streams;
    std::map<int, std::unique_ptr<CVorbisHeaders>> reading; // by stream, until set up
    std::map<int, std::unique_ptr<CVorbisHeaders>> counted; // by stream, once set up (where plays asked)
    bool met = true;
    const auto visit = [&](const COggPage& page)
    {
        const std::size_t before = streams.Streams().size();
        const int index = streams.Take(bytes, page);
        for (auto& [stream, headers] : reading)
            if (stream != index && !headers->Passes(page))
                return met = false;
        if (streams.Streams().size() > before)
        {
            const COggStream& stream = streams.Streams().back();
            if (streams.Streams().size() > demands.mostStreams ||
                !demands.accepts(stream.channels,
                                 static_cast<long long>(Le(bytes, page.at + page.header + 12, 4))))
                return met = false;
            reading[index] = std::make_unique<CVorbisHeaders>(page.serial);
        }
        const auto found = reading.find(index);
        if (found != reading.end())
            switch (found->second->Take(bytes, page))
            {
            case CVorbisHeaders::State::Reading:
                return true;
            case CVorbisHeaders::State::SetUp:
            case CVorbisHeaders::State::Counting:
                if (demands.plays)
                    counted[index] = std::move(found->second);
                reading.erase(found);
                return true;
            case CVorbisHeaders::State::Failed:
                return met = false;
            }
        const auto counting = counted.find(index);
        if (counting != counted.end())
            counting->second->Take(bytes, page);
        return true;
    };
    if (!WalkOggPages(bytes, visit, stop) || !met || !reading.empty())
        return false;
    if (demands.samples)
        for (const COggStream& stream : streams.Streams())
            if (stream.samples <= 0 || stream.unended || stream.unusual)
                return false;
    if (demands.samples && streams.Streams().empty())
        return false;
    if (demands.plays)
        *demands.plays = Plays(streams.Streams(), counted);
    return true;
}

} // namespace

bool EveryVorbisHeader(const std::string& bytes, const std::function<bool(long long, long long)>& accepts)
{
    if (!HasText(bytes, 0, "OggS"))
        return true;
    return VorbisStreamsMeet(bytes, {accepts, std::numeric_limits<std::size_t>::max(), false, nullptr},
                             nullptr);
}

bool OggReaderFinishes(const std::string& bytes, const std::function<bool(long long, long long)>& accepts,
                       std::size_t mostStreams, CStopCheck* stop, std::vector<CVorbisPlay>* plays)
{
    return VorbisStreamsMeet(bytes, {accepts, mostStreams, true, plays}, stop);
}

} // namespace tarn
