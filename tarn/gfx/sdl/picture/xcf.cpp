#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarn
{

namespace
{

// The canvas after the 14-byte signature, 32 bits each. The reader reads into a second surface of the
// canvas's size beside its result, freed before the conversion.
std::string XcfFits(const std::string& b)
{
    if (!Has(b, 14, 8))
        return "";
    const std::int64_t w = std::int64_t(Be(b, 14, 4));
    const std::int64_t h = std::int64_t(Be(b, 18, 4));
    const bool sized = w <= kWidestPicture && h <= kTallestPicture;
    return SizeRefusal("XCF", w, h, 4, HeldBytes(b) + (sized ? w * h * 4 : 0));
}

// XCF: SDL_image's reader walks the file by its offsets without a check: every read must lie in the
// file (past its end the reader takes what its variables held), and what it reads must fit where it
// puts it. The walk is bounded: offsets that point back make the reader read the same data again.
class CXcfWalk
{
public:
    explicit CXcfWalk(const std::string& bytes) : myBytes(bytes) {}

    std::string Refusal()
    {
        Walk();
        return myWhy;
    }

private:
    static const std::uint64_t kLargestWork = 256u * 1024 * 1024;

    bool Fail(const std::string& why)
    {
        if (myWhy.empty())
            myWhy = "XCF: " + why;
        return false;
    }

    bool Read(std::uint64_t n, const char* what)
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

    bool Be32(std::uint32_t& value, const char* what)
    {
        if (!Read(4, what))
            return false;
        value = std::uint32_t(Be(myBytes, myAt - 4, 4));
        return true;
    }

    // SDL's memory stream: an offset taken as an int, held to the file.
    void Seek(std::int64_t to)
    {
        myAt = std::uint64_t(std::clamp<std::int64_t>(to, 0, std::int64_t(myBytes.size())));
    }

    void SeekSet(std::uint32_t offset) { Seek(static_cast<std::int32_t>(offset)); }

    // A list of offsets up to a 0.
    bool Offsets(std::vector<std::uint32_t>& offsets, const char* what)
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

    // Properties up to the end property. The header's colour map and compression are kept.
    bool Properties(bool header)
    {
        for (;;)
        {
            std::uint32_t id = 0, length = 0;
            if (!Be32(id, "a property") || !Be32(length, "a property") || !Property(id, length, header))
                return false;
            if (id == 0)
                return true;
        }
    }

    // One property's data as the reader reads it: the ones it keeps by their fields, the rest skipped by
    // their length.
    bool Property(std::uint32_t id, std::uint32_t length, bool header)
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
                return Fail("compression property of no bytes: SDL_image's reader takes a value it "
                            "did not read");
            // Read into the reader's property union of 24 bytes; the bytes past it are read as the
            // next property.
            const std::uint32_t read = std::min<std::uint32_t>(length, 24);
            if (!Read(read, "a property"))
                return false;
            if (id == 17 && header)
                myCompression = Byte(myBytes, myAt - read);
        }
        else
        {
            Seek(std::int64_t(myAt) + static_cast<std::int32_t>(length));
            myWork += 8;
        }
        return true;
    }

    bool String()
    {
        std::uint32_t length = 0;
        return Be32(length, "a name") && Read(length, "a name");
    }

    // One tile's bytes as the reader decodes them, its first channel's values kept for an indexed
    // image; the reader's buffer holds `length` bytes.
    bool Tile(std::uint32_t length, std::int64_t bpp, std::int64_t pixels, std::vector<std::uint8_t>& first)
    {
        const std::uint64_t loaded = std::min<std::uint64_t>(length, myBytes.size() - myAt);
        const std::uint64_t start = myAt;
        first.clear();
        const bool read = myCompression == 0 ? RawTile(length, bpp, pixels, first)
                                             : RunLengthTile(start, loaded, bpp, pixels, first);
        if (read)
            Seek(std::int64_t(start + loaded));
        return read;
    }

    // An uncompressed tile: each pixel's bytes in turn.
    bool RawTile(std::uint32_t length, std::int64_t bpp, std::int64_t pixels,
                 std::vector<std::uint8_t>& first)
    {
        const std::uint64_t start = myAt;
        const std::int64_t used = bpp >= 1 && bpp <= 4 ? pixels * bpp : 0;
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
    bool TakeRunBytes(std::uint64_t start, std::uint64_t loaded, std::uint64_t& taken, std::uint64_t n)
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
    bool RunLengthTile(std::uint64_t start, std::uint64_t loaded, std::int64_t bpp, std::int64_t pixels,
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

    // The tiles of a level of w x h, from the offsets given; false where the walk stops.
    bool Tiles(const std::vector<std::uint32_t>& tiles, std::uint32_t w, std::uint32_t h, std::int64_t bpp,
               bool& drawn)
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
            if (!Tile(length, bpp, std::int64_t(ox) * oy, first))
                return false;
            myWork += std::uint64_t(ox) * oy;
            if (!IndicesInColourMap(bpp, first))
                return false;
            if ((bpp == 1 || bpp == 2) && myImageType > 2)
            {
                drawn = true;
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

    // An indexed picture's pixels of 1 or 2 bytes must name colours of its map.
    bool IndicesInColourMap(std::int64_t bpp, const std::vector<std::uint8_t>& first)
    {
        if (myImageType == 2 && (bpp == 1 || bpp == 2))
            for (std::uint8_t index : first)
                if (index >= myColours)
                    return Fail("pixel of colour " + std::to_string(index) + " in an indexed picture of " +
                                std::to_string(myColours) +
                                " colours: SDL_image's reader reads past its colour map");
        return true;
    }

    // A layer: its header, name and properties, then its hierarchy's levels.
    bool Layer(std::uint32_t offset)
    {
        SeekSet(offset);
        if (!Read(12, "a layer") || !String() || !Properties(false))
            return false;
        std::uint32_t hierarchyAt = 0, mask = 0;
        if (!Be32(hierarchyAt, "a layer") || !Be32(mask, "a layer"))
            return false;
        SeekSet(hierarchyAt);
        if (!Read(8, "a hierarchy"))
            return false;
        std::uint32_t bpp32 = 0;
        if (!Be32(bpp32, "a hierarchy"))
            return false;
        const std::int64_t bpp = static_cast<std::int32_t>(bpp32);
        std::vector<std::uint32_t> levels;
        if (!Offsets(levels, "a level offset"))
            return false;
        for (std::uint32_t levelAt : levels)
        {
            SeekSet(levelAt);
            std::uint32_t w = 0, h = 0;
            std::vector<std::uint32_t> tiles;
            if (!Be32(w, "a level") || !Be32(h, "a level") || !Offsets(tiles, "a tile offset"))
                return false;
            // Debian's reader draws no level larger than the picture, and no pixels of other than 1 to 4
            // bytes.
            if (w > myW || h > myH || bpp < 1 || bpp > 4)
                return true;
            bool drawn = false;
            if (!Tiles(tiles, w, h, bpp, drawn))
                return false;
            if (drawn)
                return true;
        }
        return true;
    }

    // The channels after the layers: each one's header, name and properties.
    void Channels()
    {
        for (std::uint32_t offset = 0;;)
        {
            if (!Be32(offset, "a channel offset") || offset == 0)
                return;
            const std::uint64_t back = myAt;
            SeekSet(offset);
            if (!Read(8, "a channel") || !String() || !Properties(false) || !Read(4, "a channel"))
                return;
            myAt = back;
        }
    }

    void Walk()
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
        if (!Offsets(layers, "a layer offset"))
            return;
        const std::uint64_t channelsAt = myAt;
        for (std::size_t i = layers.size(); i > 0; --i)
            if (!Layer(layers[i - 1]))
                return;
        myAt = channelsAt;
        Channels();
    }

    const std::string& myBytes;
    std::uint64_t myAt = 0;
    std::uint64_t myWork = 0;
    std::string myWhy;
    std::uint32_t myW = 0, myH = 0;
    std::int64_t myImageType = 0;
    std::uint32_t myCompression = 0;
    std::uint32_t myColours = 0;
};

} // namespace

const PictureReader kXcfReader = {"XCF", [](const std::string& b) { return HasText(b, 0, "gimp xcf "); },
                                  XcfFits, [](const std::string& b) { return CXcfWalk(b).Refusal(); }};

} // namespace tarn
