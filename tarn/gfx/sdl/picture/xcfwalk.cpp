#include "tarn/gfx/sdl/picture/xcfwalk.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>

namespace tarn
{

namespace
{

// The pixels of the layer at the record that the reader blends onto the canvas for each entry naming
// it: its size (16 bits of it) cut to the canvas from its offsets, where it is visible.
std::uint64_t ShownPixels(const std::string& bytes, std::int64_t offsetX, std::int64_t offsetY,
                          std::uint64_t start, std::int64_t canvasW, std::int64_t canvasH)
{
    std::int64_t w = std::min<std::int64_t>(Be(bytes, start, 4) & 0xffff, canvasW);
    std::int64_t h = std::min<std::int64_t>(Be(bytes, start + 4, 4) & 0xffff, canvasH);
    const std::int64_t x = std::int16_t(std::uint16_t(offsetX)), y = std::int16_t(std::uint16_t(offsetY));
    w = std::min(w + std::min<std::int64_t>(x, 0), canvasW - std::max<std::int64_t>(x, 0));
    h = std::min(h + std::min<std::int64_t>(y, 0), canvasH - std::max<std::int64_t>(y, 0));
    return w > 0 && h > 0 ? std::uint64_t(w * h) : 0;
}

} // namespace

std::string CXcfWalk::Refusal()
{
    Walk();
    return myWhy;
}

bool CXcfWalk::Fail(const std::string& why)
{
    if (myWhy.empty())
        myWhy = "XCF: " + why;
    return false;
}

bool CXcfWalk::Work(std::uint64_t steps)
{
    myWork += steps;
    if (myWork > kLargestWork)
        return Fail("SDL_image's reader would take more than " + std::to_string(kLargestWork) +
                    " steps of about a nanosecond (its entries name the same layers, levels or channels "
                    "again and again, or it draws large ones many times)");
    return true;
}

// The reader reads through SDL's stream: a call, then the bytes copied.
bool CXcfWalk::Read(std::uint64_t n, const char* what)
{
    if (!Work(n / 8 + 8))
        return false;
    if (!Has(myBytes, myAt, n))
        return Fail(std::string(what) + " at byte " + std::to_string(myAt) +
                    " runs past the end of the file");
    myAt += n;
    return true;
}

bool CXcfWalk::Be32(std::uint32_t& value, const char* what)
{
    if (!Read(4, what))
        return false;
    value = std::uint32_t(Be(myBytes, myAt - 4, 4));
    return true;
}

// SDL's memory stream: an offset taken as an int, held to the file.
void CXcfWalk::Seek(std::int64_t to)
{
    myAt = std::uint64_t(std::clamp<std::int64_t>(to, 0, std::int64_t(myBytes.size())));
}

// A list of offsets up to a 0.
bool CXcfWalk::Offsets(std::vector<std::uint32_t>& offsets, const char* what)
{
    for (std::uint32_t offset = 0;;)
    {
        if (!Be32(offset, what))
            return false;
        if (offset == 0)
            return true;
        offsets.push_back(offset);
    }
}

// Properties up to the end property. The header's colour map and compression are kept; a layer's or
// channel's ids and the properties the reader reads go to its record. Where a property's length leads
// back to one read before, the reader reads the same properties for ever.
bool CXcfWalk::Properties(bool header, Record* record)
{
    std::set<std::uint64_t> seen;
    for (;;)
    {
        const std::uint64_t at = myAt;
        if (!seen.insert(at).second)
            return Fail("properties whose lengths lead back to the one at byte " + std::to_string(at) +
                        ": SDL_image's reader reads them for ever");
        std::uint32_t id = 0, length = 0;
        if (!Be32(id, "a property") || !Be32(length, "a property"))
            return false;
        if (!Property(id, length, header))
            return false;
        if (record)
        {
            record->ids.insert(id);
            if (id == 1 || id == 6 || id == 8 || (id >= 15 && id <= 17))
                record->read.emplace_back(at, myAt);
        }
        if (id == 0)
            return true;
    }
}

// One property's data as the reader reads it: the ones it keeps by their fields, the rest skipped by
// their length.
bool CXcfWalk::Property(std::uint32_t id, std::uint32_t length, bool header)
{
    if (id == 1)
    {
        std::uint32_t count = 0;
        if (!Be32(count, "a colour map") || !Read(std::uint64_t(count) * 3, "a colour map"))
            return false;
        if (header)
            myColours = count;
    }
    else if (id == 15)
        return Read(8, "an offsets property");
    else if (id == 6 || id == 8)
        return Read(4, "a property");
    else if (id == 16 || id == 17)
    {
        if (length == 0 && id == 17 && header)
            return Fail("compression property of no bytes: SDL_image's reader takes a value it did not read");
        // Read into the reader's property union of 24 bytes; the bytes past it are read as the next
        // property.
        const std::uint32_t read = std::min<std::uint32_t>(length, 24);
        if (!Read(read, "a property"))
            return false;
        if (id == 17 && header)
            myCompression = Byte(myBytes, myAt - read);
    }
    else
        Seek(std::int64_t(myAt) + static_cast<std::int32_t>(length));
    return true;
}

bool CXcfWalk::String()
{
    std::uint32_t length = 0;
    return Be32(length, "a name") && Read(length, "a name");
}

// One tile's bytes as the reader decodes them into a buffer of `length` bytes (`pixels` of them, of
// which `drawn` are drawn): an uncompressed tile is read only where drawn. The reader copies the bytes it
// loads, decodes a run-length tile whole, and draws the drawn pixels.
bool CXcfWalk::Tile(std::uint32_t length, std::int64_t bpp, std::int64_t pixels, std::int64_t drawn)
{
    const std::uint64_t loaded = std::min<std::uint64_t>(length, myBytes.size() - myAt);
    const std::uint64_t start = myAt;
    const std::uint64_t decoded =
        myCompression == 0 ? 0 : std::uint64_t(pixels * std::max<std::int64_t>(bpp, 1));
    if (!Work(loaded / 8 + 64 + decoded + std::uint64_t(drawn)))
        return false;
    const bool read =
        myCompression == 0 ? RawTile(length, bpp, drawn) : RunLengthTile(start, loaded, bpp, pixels, drawn);
    if (read)
        Seek(std::int64_t(start + loaded));
    return read;
}

// An uncompressed tile: each drawn pixel's bytes in turn.
bool CXcfWalk::RawTile(std::uint32_t length, std::int64_t bpp, std::int64_t drawn)
{
    const std::uint64_t start = myAt;
    const std::int64_t used = bpp >= 1 && bpp <= 4 ? drawn * bpp : 0;
    if (std::uint64_t(used) > length)
        return Fail("tile of " + std::to_string(length) + " bytes where its pixels take " +
                    std::to_string(used) + ": SDL_image's reader reads past its buffer");
    if (!Read(std::uint64_t(used), "tile data"))
        return false;
    if (myImageType == 2 && (bpp == 1 || bpp == 2))
        for (std::int64_t i = 0; i < used; i += bpp)
            if (!IndexInColourMap(bpp, Byte(myBytes, start + std::uint64_t(i))))
                return false;
    return true;
}

// n more of a run-length tile's `loaded` bytes from `start`, of which `taken` are read.
bool CXcfWalk::TakeRunBytes(std::uint64_t start, std::uint64_t loaded, std::uint64_t& taken, std::uint64_t n)
{
    if (taken + n > loaded)
        return Fail("run-length tile at byte " + std::to_string(start) + " of " + std::to_string(loaded) +
                    " bytes in the file ends before its pixels: "
                    "SDL_image's reader reads past it");
    taken += n;
    return true;
}

// A run-length tile: per channel, runs of one value and literal runs up to the tile's pixels; the first
// channel's values of the drawn pixels name colours of an indexed picture's map.
bool CXcfWalk::RunLengthTile(std::uint64_t start, std::uint64_t loaded, std::int64_t bpp, std::int64_t pixels,
                             std::int64_t drawn)
{
    const bool indexed = myImageType == 2 && (bpp == 1 || bpp == 2);
    std::uint64_t t = 0;
    for (std::int64_t channel = 0; channel < bpp; ++channel)
    {
        for (std::int64_t left = pixels; left > 0;)
        {
            if (!TakeRunBytes(start, loaded, t, 1))
                return false;
            std::int64_t n = Byte(myBytes, start + t - 1);
            const bool literal = n >= 128;
            n = literal ? 256 - n : n + 1;
            if (n == 128)
            {
                if (!TakeRunBytes(start, loaded, t, 2))
                    return false;
                n = std::int64_t(Be(myBytes, start + t - 2, 2));
            }
            // Debian's reader ends the tile at a run past its pixels.
            if (n > left)
                return true;
            const std::uint64_t from = t;
            if (!TakeRunBytes(start, loaded, t, literal ? std::uint64_t(n) : 1))
                return false;
            // A run of one value is looked up once.
            const std::int64_t first = pixels - left;
            const std::int64_t last = std::min(first + (literal ? n : 1), drawn);
            if (channel == 0 && indexed)
                for (std::int64_t i = first; i < last; ++i)
                    if (!IndexInColourMap(bpp, Byte(myBytes, start + from + std::uint64_t(i - first))))
                        return false;
            left -= n;
        }
    }
    return true;
}

// An indexed picture's drawn pixels of 1 or 2 bytes must name colours of its map.
bool CXcfWalk::IndexInColourMap(std::int64_t bpp, std::uint32_t index)
{
    if (myImageType != 2 || (bpp != 1 && bpp != 2) || index < myColours)
        return true;
    return Fail("pixel of colour " + std::to_string(index) + " in an indexed picture of " +
                std::to_string(myColours) + " colours: SDL_image's reader reads past its colour map");
}

// Every tile of a level of w x h the reader loads, each into a buffer as long as the offsets say (of any
// level, also one larger than the picture), decoded, and drawn where its rows lie in the picture; false
// where the walk stops. The reader stops the layer at a drawn tile of an image type it does not know.
bool CXcfWalk::Tiles(const std::vector<std::uint32_t>& tiles, std::uint32_t w, std::uint32_t h,
                     std::int64_t bpp, bool& unknownType)
{
    std::uint32_t tx = 0, ty = 0;
    for (std::size_t j = 0; j < tiles.size(); ++j)
    {
        SeekSet(tiles[j]);
        const std::uint32_t ox = tx + 64 > w ? w % 64 : 64;
        const std::uint32_t oy = ty + 64 > h ? h % 64 : 64;
        const std::uint32_t length = j + 1 < tiles.size() ? tiles[j + 1] - tiles[j] : ox * oy * 6;
        if (j + 1 < tiles.size() && length > myBytes.size())
            return Fail("tile of " + std::to_string(length) + " bytes (from its offsets) in a file of " +
                        std::to_string(myBytes.size()));
        // Debian's reader draws a tile's rows inside the picture, none of a tile past its right edge.
        const std::uint32_t rows = tx + ox > myW || ty >= myH ? 0 : std::min(oy, myH - ty);
        const std::int64_t drawn = std::int64_t(ox) * rows;
        if (!Tile(length, bpp, std::int64_t(ox) * oy, drawn))
            return false;
        if ((bpp == 1 || bpp == 2) && myImageType > 2 && drawn > 0)
        {
            unknownType = true;
            return true;
        }
        tx += 64;
        if (tx >= w)
        {
            tx = 0;
            ty += 64;
        }
        if (ty >= h)
            break;
    }
    return true;
}

// A level of a hierarchy of bpp bytes a pixel: its size, its tiles' offsets and its tiles, read once; a
// level named again costs the reader its work again.
bool CXcfWalk::Level(std::uint32_t levelAt, std::uint32_t bpp, bool& unknownType)
{
    SeekSet(levelAt);
    const std::pair<std::uint64_t, std::uint32_t> key(myAt, bpp);
    const auto known = myLevels.find(key);
    if (known != myLevels.end())
    {
        unknownType = known->second.second;
        return Work(known->second.first);
    }
    const std::uint64_t before = myWork;
    std::uint32_t w = 0, h = 0;
    std::vector<std::uint32_t> tiles;
    if (!Be32(w, "a level") || !Be32(h, "a level") || !Offsets(tiles, "a tile offset") ||
        !Tiles(tiles, w, h, bpp, unknownType))
        return false;
    myLevels.emplace(key, std::make_pair(myWork - before, unknownType));
    return true;
}

// The value at `at` in the data of the record's last property of that id, 0 without one.
std::uint32_t CXcfWalk::LastValue(const Record& record, std::uint32_t id, std::uint64_t at) const
{
    for (auto read = record.read.rbegin(); read != record.read.rend(); ++read)
        if (Be(myBytes, read->first, 4) == id)
            return std::uint32_t(Be(myBytes, read->first + 8 + at, 4));
    return 0;
}

// A layer from its start: its header, name and properties, then its hierarchy's levels.
bool CXcfWalk::LayerBody(Record& record, Drawn& drawn)
{
    if (!Read(12, "a layer") || !String() || !Properties(false, &record))
        return false;
    record.tail = myAt;
    std::uint32_t hierarchyAt = 0, mask = 0, bpp = 0;
    if (!Be32(hierarchyAt, "a layer") || !Be32(mask, "a layer"))
        return false;
    Keep(record);
    drawn.record = myRecords.size() - 1;
    // A layer without a visible property is given one that shows it (xcf.cpp).
    if (!record.ids.count(8) || LastValue(record, 8, 0) != 0)
        drawn.shown = ShownPixels(myBytes, std::int32_t(LastValue(record, 15, 0)),
                                  std::int32_t(LastValue(record, 15, 4)), record.start, myW, myH);
    SeekSet(hierarchyAt);
    if (!Read(8, "a hierarchy") || !Be32(bpp, "a hierarchy"))
        return false;
    // Debian's reader draws no pixels of more than 4 bytes, and stops there.
    if (bpp > 4)
        return true;
    std::vector<std::uint32_t> levels;
    if (!Offsets(levels, "a level offset"))
        return false;
    // The reader stops the layer at a tile of an image type it does not know.
    bool unknownType = false;
    for (std::size_t i = 0; i < levels.size() && !unknownType; ++i)
        if (!Level(levels[i], bpp, unknownType))
            return false;
    return true;
}

// A layer or channel at the walk, named by the entry at `slot`: read once by `body`, kept in `known`.
// Each entry naming it costs the reader its reading again and the canvas's pixels it shows, at
// `pixelSteps` each.
bool CXcfWalk::Named(std::map<std::uint64_t, Drawn>& known, bool channel,
                     bool (CXcfWalk::*body)(Record&, Drawn&), std::uint64_t slot, std::uint64_t pixelSteps)
{
    auto read = known.find(myAt);
    if (read == known.end())
    {
        Record record;
        record.start = myAt;
        record.channel = channel;
        Drawn drawn;
        const std::uint64_t before = myWork;
        if (!(this->*body)(record, drawn))
            return false;
        drawn.work = myWork - before;
        read = known.emplace(record.start, drawn).first;
    }
    else if (!Work(read->second.work))
        return false;
    myRecords[read->second.record].slots.push_back(slot);
    return Work(pixelSteps * read->second.shown);
}

// A layer whose offset lies at `slot`: each visible entry blends it onto the canvas (2.6 ns a pixel,
// measured).
bool CXcfWalk::Layer(std::uint32_t offset, std::uint64_t slot)
{
    SeekSet(offset);
    return Named(myLayers, false, &CXcfWalk::LayerBody, slot, 3);
}

// A channel from its start: its header, name and properties.
bool CXcfWalk::ChannelBody(Record& record, Drawn& drawn)
{
    if (!Read(8, "a channel") || !String() || !Properties(false, &record))
        return false;
    record.tail = myAt;
    if (!Read(4, "a channel"))
        return false;
    Keep(record);
    drawn.record = myRecords.size() - 1;
    // A channel without a visible property is given one that hides it (xcf.cpp).
    if (record.ids.count(8) && LastValue(record, 8, 0) != 0 && !record.ids.count(4))
        drawn.shown = std::uint64_t(myW) * myH;
    return true;
}

// A channel whose offset lies at `slot`, the walk at its start: each entry naming a shown one fills a
// canvas and blends it onto the picture.
bool CXcfWalk::Channel(std::uint64_t slot)
{
    return Named(myChannels, true, &CXcfWalk::ChannelBody, slot, 4);
}

// The channels after the layers.
void CXcfWalk::Channels()
{
    for (std::uint32_t offset = 0;;)
    {
        if (!Be32(offset, "a channel offset") || offset == 0)
            return;
        const std::uint64_t back = myAt;
        SeekSet(offset);
        if (!Channel(back - 4))
            return;
        myAt = back;
    }
}

// The record read up to here.
void CXcfWalk::Keep(Record& record)
{
    record.end = myAt;
    myRecords.push_back(record);
}

void CXcfWalk::Walk()
{
    std::uint32_t type = 0;
    if (!Read(14, "the signature") || !Be32(myW, "the canvas") || !Be32(myH, "the canvas") ||
        !Be32(type, "the image type") || !Properties(true, nullptr))
        return;
    myImageType = static_cast<std::int32_t>(type);
    // Other compressions: the reader stops there.
    if (myCompression > 1)
        return;
    std::vector<std::uint32_t> layers;
    const std::uint64_t layersAt = myAt;
    if (!Offsets(layers, "a layer offset"))
        return;
    const std::uint64_t channelsAt = myAt;
    for (std::size_t i = layers.size(); i > 0; --i)
        if (!Layer(layers[i - 1], layersAt + 4 * (i - 1)))
            return;
    myAt = channelsAt;
    Channels();
}

} // namespace tarn
