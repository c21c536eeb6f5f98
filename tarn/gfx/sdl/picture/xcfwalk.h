// XCF: SDL_image's reader walks the file by its offsets without a check: every read must lie in the
// file (past its end the reader takes what its variables held), and what it reads must fit where it
// puts it. The walk is bounded: offsets that point back make the reader read the same data again. It
// keeps each layer and channel it read whole, for the fields the reader leaves unset (xcfmend.cpp).
//
//     CXcfWalk walk(bytes);
//     const std::string why = walk.Refusal(); // "XCF: ..." or ""
//     for (const CXcfWalk::Record& r : walk.Records()) ...
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tarn
{

class CXcfWalk
{
public:
    explicit CXcfWalk(const std::string& bytes) : myBytes(bytes) {}

    std::string Refusal();

    // A layer or channel the walk read whole: where its offset lies in the file, where it starts, where
    // its name ends and where it ends, the properties it has, and whether they lie one after another.
    struct Record
    {
        std::uint64_t slot = 0, start = 0, nameEnd = 0, end = 0;
        bool channel = false;
        std::set<std::uint32_t> ids;
        bool contiguous = true;
    };
    const std::vector<Record>& Records() const { return myRecords; }

private:
    static const std::uint64_t kLargestWork = 256u * 1024 * 1024;

    bool Fail(const std::string& why);
    bool Read(std::uint64_t n, const char* what);
    bool Be32(std::uint32_t& value, const char* what);
    void Seek(std::int64_t to);
    void SeekSet(std::uint32_t offset) { Seek(static_cast<std::int32_t>(offset)); }
    bool Offsets(std::vector<std::uint32_t>& offsets, const char* what);
    bool Properties(bool header);
    bool Property(std::uint32_t id, std::uint32_t length, bool header);
    bool String();
    bool Tile(std::uint32_t length, std::int64_t bpp, std::int64_t pixels, std::int64_t drawn,
              std::vector<std::uint8_t>& first);
    bool RawTile(std::uint32_t length, std::int64_t bpp, std::int64_t drawn,
                 std::vector<std::uint8_t>& first);
    bool TakeRunBytes(std::uint64_t start, std::uint64_t loaded, std::uint64_t& taken, std::uint64_t n);
    bool RunLengthTile(std::uint64_t start, std::uint64_t loaded, std::int64_t bpp, std::int64_t pixels,
                       std::vector<std::uint8_t>& first);
    bool Tiles(const std::vector<std::uint32_t>& tiles, std::uint32_t w, std::uint32_t h, std::int64_t bpp);
    bool IndicesInColourMap(std::int64_t bpp, const std::vector<std::uint8_t>& first);
    bool Layer(std::uint32_t offset, std::uint64_t slot);
    bool Channel(std::uint64_t slot);
    void Channels();
    void Keep(Record& record);
    void Walk();

    const std::string& myBytes;
    std::uint64_t myAt = 0;
    std::uint64_t myWork = 0;
    std::string myWhy;
    std::uint32_t myW = 0, myH = 0;
    std::int64_t myImageType = 0;
    std::uint32_t myCompression = 0;
    std::uint32_t myColours = 0;
    bool myUnknownType = false;    // the reader stopped at a drawn tile of an image type it does not know
    std::set<std::uint32_t> myIds; // of the last properties read
    bool myContiguous = true;
    std::vector<Record> myRecords;
};

} // namespace tarn
