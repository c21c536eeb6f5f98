#include "tarn/gfx/sdl/picture/xcfwalk.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>

namespace tarn
{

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

bool CXcfWalk::Read(std::uint64_t n, const char* what)
{
    myWork += n + 1;
    if (myWork > kLargestWork)
        return Fail("SDL_image's reader would take more than " + std::to_string(kLargestWork) +
                    " steps (its offsets lead back over the same data)");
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

// Properties up to the end property. The header's colour map and compression are kept, and the ids read.
bool CXcfWalk::Properties(bool header)
{
    myIds.clear();
    myContiguous = true;
    for (;;)
    {
        std::uint32_t id = 0, length = 0;
        if (!Be32(id, "a property") || !Be32(length, "a property"))
            return false;
        myIds.insert(id);
        if (!Property(id, length, header))
            return false;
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
    {
        if (static_cast<std::int32_t>(length) < 0)
            myContiguous = false;
        Seek(std::int64_t(myAt) + static_cast<std::int32_t>(length));
        myWork += 8;
    }
    return true;
}

bool CXcfWalk::String()
{
    std::uint32_t length = 0;
    return Be32(length, "a name") && Read(length, "a name");
}

// One tile's bytes as the reader decodes them, its first channel's values kept for an indexed image;
// the reader's buffer holds `length` bytes. An uncompressed tile is read only where drawn.
bool CXcfWalk::Tile(std::uint32_t length, std::int64_t bpp, std::int64_t pixels, std::int64_t drawn,
                    std::vector<std::uint8_t>& first)
{
    const std::uint64_t loaded = std::min<std::uint64_t>(length, myBytes.size() - myAt);
    const std::uint64_t start = myAt;
    first.clear();
    const bool read = myCompression == 0 ? RawTile(length, bpp, drawn, first)
                                         : RunLengthTile(start, loaded, bpp, pixels, first);
    if (read)
        Seek(std::int64_t(start + loaded));
    return read;
}

// An uncompressed tile: each drawn pixel's bytes in turn.
bool CXcfWalk::RawTile(std::uint32_t length, std::int64_t bpp, std::int64_t drawn,
                       std::vector<std::uint8_t>& first)
{
    const std::uint64_t start = myAt;
    const std::int64_t used = bpp >= 1 && bpp <= 4 ? drawn * bpp : 0;
    if (std::uint64_t(used) > length)
        return Fail("tile of " + std::to_string(length) + " bytes where its pixels take " +
                    std::to_string(used) + ": SDL_image's reader reads past its buffer");
    if (!Read(std::uint64_t(used), "tile data"))
        return false;
    for (std::int64_t i = 0; i < used; i += bpp)
        first.push_back(std::uint8_t(Byte(myBytes, start + std::uint64_t(i))));
    return true;
}

// n more of a run-length tile's `loaded` bytes from `start`, of which `taken` are read.
bool CXcfWalk::TakeRunBytes(std::uint64_t start, std::uint64_t loaded, std::uint64_t& taken, std::uint64_t n)
{
    myWork += n;
    if (myWork > kLargestWork)
        return Fail("SDL_image's reader would take more than " + std::to_string(kLargestWork) +
                    " steps (its offsets lead back over the same data)");
    if (taken + n > loaded)
        return Fail("run-length tile at byte " + std::to_string(start) + " of " + std::to_string(loaded) +
                    " bytes in the file ends before its pixels: "
                    "SDL_image's reader reads past it");
    taken += n;
    return true;
}

// A run-length tile: per channel, runs of one value and literal runs up to the tile's pixels.
bool CXcfWalk::RunLengthTile(std::uint64_t start, std::uint64_t loaded, std::int64_t bpp, std::int64_t pixels,
                             std::vector<std::uint8_t>& first)
{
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
            if (channel == 0)
                for (std::int64_t i = 0; i < n; ++i)
                    first.push_back(std::uint8_t(Byte(myBytes, start + from + (literal ? i : 0))));
            left -= n;
        }
    }
    return true;
}

// Every tile of a level of w x h the reader loads, each into a buffer as long as the offsets say (of any
// level, also one larger than the picture), decoded, and drawn where its rows lie in the picture; false
// where the walk stops.
bool CXcfWalk::Tiles(const std::vector<std::uint32_t>& tiles, std::uint32_t w, std::uint32_t h,
                     std::int64_t bpp)
{
    std::uint32_t tx = 0, ty = 0;
    std::vector<std::uint8_t> first;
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
        if (!Tile(length, bpp, std::int64_t(ox) * oy, drawn, first))
            return false;
        myWork += std::uint64_t(ox) * oy;
        first.resize(std::min<std::size_t>(first.size(), std::size_t(drawn)));
        if (!IndicesInColourMap(bpp, first))
            return false;
        if ((bpp == 1 || bpp == 2) && myImageType > 2 && drawn > 0)
        {
            myUnknownType = true;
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

// An indexed picture's drawn pixels of 1 or 2 bytes must name colours of its map.
bool CXcfWalk::IndicesInColourMap(std::int64_t bpp, const std::vector<std::uint8_t>& first)
{
    if (myImageType == 2 && (bpp == 1 || bpp == 2))
        for (std::uint8_t index : first)
            if (index >= myColours)
                return Fail("pixel of colour " + std::to_string(index) + " in an indexed picture of " +
                            std::to_string(myColours) +
                            " colours: SDL_image's reader reads past its colour map");
    return true;
}

// A layer whose offset lies at `slot`: its header, name and properties, then its hierarchy's levels.
bool CXcfWalk::Layer(std::uint32_t offset, std::uint64_t slot)
{
    SeekSet(offset);
    Record record;
    record.slot = slot;
    record.start = myAt;
    if (!Read(12, "a layer") || !String())
        return false;
    record.nameEnd = myAt;
    std::uint32_t hierarchyAt = 0, mask = 0, bpp = 0;
    if (!Properties(false) || !Be32(hierarchyAt, "a layer") || !Be32(mask, "a layer"))
        return false;
    Keep(record);
    SeekSet(hierarchyAt);
    if (!Read(8, "a hierarchy") || !Be32(bpp, "a hierarchy"))
        return false;
    // Debian's reader draws no pixels of more than 4 bytes, and stops there.
    if (bpp > 4)
        return true;
    std::vector<std::uint32_t> levels;
    if (!Offsets(levels, "a level offset"))
        return false;
    for (std::uint32_t levelAt : levels)
    {
        SeekSet(levelAt);
        std::uint32_t w = 0, h = 0;
        std::vector<std::uint32_t> tiles;
        if (!Be32(w, "a level") || !Be32(h, "a level") || !Offsets(tiles, "a tile offset") ||
            !Tiles(tiles, w, h, bpp))
            return false;
        if (myUnknownType)
            return true;
    }
    return true;
}

// A channel whose offset lies at `slot`, the walk at its start: its header, name and properties.
bool CXcfWalk::Channel(std::uint64_t slot)
{
    Record record;
    record.slot = slot;
    record.start = myAt;
    record.channel = true;
    if (!Read(8, "a channel") || !String())
        return false;
    record.nameEnd = myAt;
    if (!Properties(false) || !Read(4, "a channel"))
        return false;
    Keep(record);
    return true;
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

// The record read up to here, with the properties just read.
void CXcfWalk::Keep(Record& record)
{
    record.end = myAt;
    record.ids = myIds;
    record.contiguous = myContiguous;
    myRecords.push_back(record);
}

void CXcfWalk::Walk()
{
    std::uint32_t type = 0;
    if (!Read(14, "the signature") || !Be32(myW, "the canvas") || !Be32(myH, "the canvas") ||
        !Be32(type, "the image type") || !Properties(true))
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
