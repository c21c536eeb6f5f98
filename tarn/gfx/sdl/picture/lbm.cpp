#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/readerbytes.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsLbm(const std::string& b)
{
    return HasText(b, 0, "FORM") && (HasText(b, 8, "ILBM") || HasText(b, 8, "PBM "));
}

// An LBM's chunks as SDL_image's reader walks them up to the BODY: each chunk's size padded to an even
// count, less what it read of it (a BMHD's 20 bytes, a colour map whole, a CAMG's 4 bytes, even from a
// chunk that says it is smaller), skipped with an int offset, so that a size of 2 GiB or more goes back.
// The last BMHD, colour map and CAMG count.
struct LbmHeader
{
    bool bmhd = false;
    bool body = false;
    bool pbm = false;
    std::uint32_t w = 0, h = 0, planes = 0, mask = 0;
    std::uint32_t cmap = 0; // the colour map's bytes
    bool ham = false, ehb = false;
    std::string refusal; // a walk the reader cannot finish
};

// The fields the reader keeps from the chunk of `size` bytes whose data starts at `at`, which is left
// past what it read of them (`loaded`, as the reader counts it); false where the file ends before them.
bool ReadLbmChunkFields(const std::string& bytes, std::uint64_t& at, std::uint32_t size, LbmHeader& lbm,
                        std::uint32_t& loaded)
{
    if (HasText(bytes, at - 8, "BMHD"))
    {
        if (!Has(bytes, at, 20))
            return false;
        lbm.bmhd = true;
        lbm.w = std::uint32_t(Be(bytes, at, 2));
        lbm.h = std::uint32_t(Be(bytes, at + 2, 2));
        lbm.planes = Byte(bytes, at + 8);
        lbm.mask = Byte(bytes, at + 9);
        at += 20;
        loaded = 20;
    }
    else if (HasText(bytes, at - 8, "CMAP"))
    {
        if (size == 0 || !Has(bytes, at, size))
            return false;
        lbm.cmap = size;
        at += size;
        loaded = size;
    }
    else if (HasText(bytes, at - 8, "CAMG"))
    {
        if (!Has(bytes, at, 4))
            return false;
        const std::uint64_t modes = Be(bytes, at, 4);
        lbm.ham = (modes & 0x800) != 0;
        lbm.ehb = (modes & 0x80) != 0;
        at += 4;
        loaded = size;
    }
    return true;
}

// The chunks up to the BODY, as the reader walks them.
LbmHeader ReadLbmHeader(const std::string& bytes)
{
    LbmHeader lbm;
    if (!Has(bytes, 0, 12))
        return lbm;
    lbm.pbm = HasText(bytes, 8, "PBM ");
    std::uint64_t at = 12;
    std::set<std::uint64_t> seen;
    while (seen.insert(at).second)
    {
        if (!Has(bytes, at, 8))
            return lbm;
        if (HasText(bytes, at, "BODY"))
        {
            lbm.body = true;
            return lbm;
        }
        std::uint32_t size = std::uint32_t(Be(bytes, at + 4, 4));
        at += 8;
        std::uint32_t loaded = 0;
        if (!ReadLbmChunkFields(bytes, at, size, lbm, loaded))
            return lbm;
        if (size & 1)
            ++size;
        size -= loaded;
        at = std::uint64_t(std::clamp<std::int64_t>(std::int64_t(at) + static_cast<std::int32_t>(size), 0,
                                                    std::int64_t(bytes.size())));
    }
    lbm.refusal = "LBM whose chunk sizes lead back to the chunk at byte " + std::to_string(at) +
                  ": SDL_image's reader walks them for ever";
    return lbm;
}

// The largest colour a HAM pixel of that many planes takes from the reader's colour map.
std::uint64_t HamLargestColour(std::uint32_t planes)
{
    // A HAM pixel whose top two bits are 0 takes its colour from the map, with the shifts of this machine
    // (a count past 31 bits wraps).
    const std::uint32_t shift = (planes - 2) & 31;
    const std::uint64_t held = std::uint64_t(1) << std::min<std::uint32_t>(planes, 32);
    return std::min<std::uint64_t>(std::uint64_t(1) << shift, held) - 1;
}

// The reader makes its surface from the last BMHD it reads before the BODY: the width, rounded up to
// rows of 16 pixels, and the height, 16 bits each; at 3 bytes a pixel for 24 planes or HAM, else 1.
std::string LbmFits(const std::string& b)
{
    const LbmHeader header = ReadLbmHeader(b);
    if (!header.bmhd)
        return "";
    return SizeRefusal("LBM", (header.w + 15) / 16 * 16, header.h, header.planes == 24 || header.ham ? 3 : 1,
                       HeldBytes(b));
}

// Debian's LBM reader refuses a colour map past 256 colours and ILBM planes other than 1 to 8 and 24,
// and makes an 8-bit PBM whatever its planes. An ILBM of 24 planes with a colour map (no HAM) still
// writes the map into the palette its 24-bit surface has not, and a HAM one of 24 planes takes colours
// from far past its map.
std::string LbmRefusal(const std::string& bytes)
{
    const LbmHeader lbm = ReadLbmHeader(bytes);
    if (!lbm.refusal.empty())
        return lbm.refusal;
    if (!lbm.body || lbm.pbm)
        return "";
    if (lbm.planes == 24 && lbm.cmap / 3 > 0 && !lbm.ham)
        return "ILBM of 24 planes with a colour map: SDL_image's reader writes the map into the palette a "
               "24-bit surface has not";
    if (lbm.ham)
    {
        const std::uint64_t largest = HamLargestColour(lbm.planes);
        if (largest > 255)
            return "HAM ILBM of " + std::to_string(lbm.planes) + " planes: SDL_image's reader takes colour " +
                   std::to_string(largest) + " from its map of 256";
    }
    return "";
}

// The LBM reader keeps a colour map of 256 colours on its stack and fills as much of it as the last
// CMAP says, and a HAM pixel takes its base colour from the map: a CMAP of black as long as the pixels
// take goes first, and the file's own maps over it.
void DefineHamColourMap(std::string& bytes)
{
    const LbmHeader lbm = ReadLbmHeader(bytes);
    if (!lbm.refusal.empty() || !lbm.body || lbm.pbm || lbm.planes == 24 || !lbm.ham)
        return;
    const std::uint64_t needed = 3 * (HamLargestColour(lbm.planes) + 1);
    if (needed <= lbm.cmap || needed > 3 * 256)
        return;
    bytes.insert(12, "CMAP" + Be32Bytes(std::uint32_t(needed)) + std::string(needed + needed % 2, '\0'));
}

// SDL_image makes an LBM's surface as wide as its lines, the width rounded up to 16, and shows the
// lines' padding as columns: the surface is cut to the width the header declares, its rows kept.
std::string CutLbmToItsWidth(const std::string& bytes, IPictureSurface& surface)
{
    const LbmHeader lbm = ReadLbmHeader(bytes);
    if (lbm.bmhd && lbm.w > 0 && int(lbm.w) < surface.Read().w)
        surface.Narrow(int(lbm.w));
    return "";
}

} // namespace

const PictureReader kLbmReader = {"LBM", IsLbm, LbmFits, LbmRefusal, DefineHamColourMap, CutLbmToItsWidth};

} // namespace tarn
