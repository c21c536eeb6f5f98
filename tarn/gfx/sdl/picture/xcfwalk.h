// XCF: SDL_image's reader walks the file by its offsets without a check: every read must lie in the
// file (past its end the reader takes what its variables held), and what it reads must fit where it
// puts it. The reader's work is bounded: offsets that name one layer, level or channel many times make
// it read and draw the same data again, each visible layer entry is blended onto the canvas and each
// shown channel fills and blends a canvas. The walk reads each layer, level and channel once, however
// many entries name it, and counts the reader's work for every entry. It keeps each layer and channel it
// read, for the fields the reader leaves unset (the mend, xcf.cpp).
//
//     CXcfWalk walk(bytes);
//     const std::string why = walk.Refusal(); // "XCF: ..." or ""
//     for (const CXcfWalk::Record& r : walk.Records()) ...
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarn
{

class CXcfWalk
{
public:
    explicit CXcfWalk(const std::string& bytes) : myBytes(bytes) {}

    std::string Refusal();

    // A layer or channel the walk read whole: where the entries that name it lie in the file, where it
    // starts, where the fields after its end property lie and where it ends, the properties it has, and
    // the bytes of each property the reader reads (those it skips by their length aside), in turn.
    struct Record
    {
        std::vector<std::uint64_t> slots;
        std::uint64_t start = 0, tail = 0, end = 0;
        bool channel = false;
        std::set<std::uint32_t> ids;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> read;
    };
    // In the order the reader reads them, each once.
    const std::vector<Record>& Records() const { return myRecords; }

    // The reader's work, counted in steps of about a nanosecond of processor time here (measured: 2.6 ns
    // a pixel blended onto the canvas, about 1 ns a byte of a tile decoded and a pixel drawn).
    static const std::uint64_t kLargestWork = 2000ull * 1000 * 1000;

private:
    // The state a layer's or channel's properties leave that the reader's drawing takes.
    struct Drawn
    {
        std::size_t record = 0;
        std::uint64_t work = 0;  // the reader's work on reading it (and a layer's tiles)
        std::uint64_t shown = 0; // the pixels each entry naming it blends onto the canvas
    };

    bool Fail(const std::string& why);
    bool Work(std::uint64_t steps);
    bool Read(std::uint64_t n, const char* what);
    bool Be32(std::uint32_t& value, const char* what);
    void Seek(std::int64_t to);
    void SeekSet(std::uint32_t offset) { Seek(static_cast<std::int32_t>(offset)); }
    bool Offsets(std::vector<std::uint32_t>& offsets, const char* what);
    bool Properties(bool header, Record* record);
    bool Property(std::uint32_t id, std::uint32_t length, bool header);
    bool String();
    bool Tile(std::uint32_t length, std::int64_t bpp, std::int64_t pixels, std::int64_t drawn);
    bool RawTile(std::uint32_t length, std::int64_t bpp, std::int64_t drawn);
    bool TakeRunBytes(std::uint64_t start, std::uint64_t loaded, std::uint64_t& taken, std::uint64_t n);
    bool RunLengthTile(std::uint64_t start, std::uint64_t loaded, std::int64_t bpp, std::int64_t pixels,
                       std::int64_t drawn);
    bool IndexInColourMap(std::int64_t bpp, std::uint32_t index);
    bool Tiles(const std::vector<std::uint32_t>& tiles, std::uint32_t w, std::uint32_t h, std::int64_t bpp,
               bool& unknownType);
    bool Level(std::uint32_t levelAt, std::uint32_t bpp, bool& unknownType);
    bool LayerBody(Record& record, Drawn& drawn);
    bool Named(std::map<std::uint64_t, Drawn>& known, bool channel, bool (CXcfWalk::*body)(Record&, Drawn&),
               std::uint64_t slot, std::uint64_t pixelSteps);
    bool Layer(std::uint32_t offset, std::uint64_t slot);
    bool ChannelBody(Record& record, Drawn& drawn);
    bool Channel(std::uint64_t slot);
    void Channels();
    void Keep(Record& record);
    std::uint32_t LastValue(const Record& record, std::uint32_t id, std::uint64_t at) const;
    void Walk();

    const std::string& myBytes;
    std::uint64_t myAt = 0;
    std::uint64_t myWork = 0;
    std::string myWhy;
    std::uint32_t myW = 0, myH = 0;
    std::int64_t myImageType = 0;
    std::uint32_t myCompression = 0;
    std::uint32_t myColours = 0;
    std::vector<Record> myRecords;
    // What each layer, level and channel read so far took, by where it starts (a level with its bytes
    // a pixel; its flag: it stopped at a tile of an image type the reader does not know).
    std::map<std::uint64_t, Drawn> myLayers, myChannels;
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::pair<std::uint64_t, bool>> myLevels;
};

} // namespace tarn
