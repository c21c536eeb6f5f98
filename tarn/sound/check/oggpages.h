// The pages of an OGG file in one walk, as libogg's sync finds them (a leaf of sounddecoder.h and
// codeccheck.h): from an "OggS" on, a page whose header and body lie in the bytes and whose checksum holds
// (libogg's own); the walk goes on right after it, and after a candidate whose checksum fails from the
// next "OggS". A candidate that runs past the end ends the walk, as libogg then waits for bytes that never
// come. The checksums are bounded (twice the file and a megabyte, which a file whose pages follow each
// other never reaches): past that, or where the stop answers true, the walk ends unfinished, and its users
// answer as for a file they cannot tell (decode it rather than stream it, declare no length).
//
// COggStreams follows the Vorbis streams of the pages given to it: each first page of a Vorbis
// identification header begins one (a chain's next link, or one of a link's streams).
//
//     COggStreams streams;
//     if (WalkOggPages(bytes, [&](const COggPage& page) { streams.Take(bytes, page); return true; }))
//         for (const COggStream& s : streams.Streams()) ...   // every page was walked
#pragma once

#include "tarn/sound/check/stopcheck.h"

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarn
{

struct COggPage
{
    std::size_t at = 0;     // where it begins in the bytes
    std::size_t header = 0; // the header's bytes, its lacing values included
    std::size_t length = 0; // header and body
    std::uint32_t serial = 0;
    unsigned version = 0;
    bool first = false;         // the first page of its stream
    std::uint64_t granule = 0;  // ~0: no packet ends on it
    unsigned packetsEnding = 0; // its lacing values below 255
};

// The page as libogg takes it, over the bytes (which libogg only reads).
ogg_page LibOggPage(const std::string& bytes, const COggPage& page);

// Walks the pages in order, each given to visit, which answers false to end the walk. True where the walk
// reached the end of the pages or visit ended it; false where the bound of its checksums or the stop
// (where given) ended it first.
bool WalkOggPages(const std::string& bytes, const std::function<bool(const COggPage&)>& visit,
                  CStopCheck* stop = nullptr);

// A Vorbis stream as its pages declare it: the rate and channels of its identification header, and the
// samples its granule positions declare: the last less the one its sound starts at.
struct COggStream
{
    int rate = 0;
    int channels = 0;
    long long samples = 0; // per channel; 0 where no page of its sound ends a packet, -1 where its granule
                           // positions declare no length (one goes back, or lies past any bound)
    bool unended = false;  // its last page ends no packet
    bool unusual = false;  // a page of it is of a version other than 0, which libogg does not take
};

class COggStreams
{
public:
    // The index of the page's stream, -1 where it belongs to none.
    int Take(const std::string& bytes, const COggPage& page);
    const std::vector<COggStream>& Streams() const { return myStreams; }
    // Every stream's samples declared by none (an unfinished walk).
    void DeclareNone();

private:
    // What a stream's pages have shown so far.
    struct CTrack
    {
        unsigned headers = 0;           // packets ended, up to the three headers
        std::uint64_t soundPackets = 0; // packets of sound ended up to its first granule position
        std::uint64_t halfBlock = 0;    // the most samples a packet adds
        bool started = false;           // a page of its sound has given a granule position
        std::uint64_t start = 0;        // the granule position its sound starts at
        std::uint64_t last = 0;
        bool broken = false;
    };

    void Declare(std::size_t index);

    std::unordered_map<std::uint32_t, std::size_t> myBySerial;
    std::vector<CTrack> myTracks;
    std::vector<COggStream> myStreams;
};

// The Vorbis streams of an OGG file, in the order they begin; each one's samples -1 where the walk is
// unfinished.
std::vector<COggStream> ReadOggStreams(const std::string& bytes, CStopCheck* stop = nullptr);

} // namespace tarn
