#include "tarn/gfx/sdl/picturesize.h"

#include "tarn/gfx/sdl/picturebytes.h"
#include "tarn/gfx/sdl/picturecheck.h"
#include "tarn/utils/string/stringutils.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace tarn
{

namespace
{

// isdigit in the C locale.
bool IsDigit(std::uint32_t c)
{
    return c >= '0' && c <= '9';
}

std::string Number(std::int64_t n)
{
    return std::to_string(n);
}

// The reason for a header cut before the fields the reader makes its surface from.
std::string Cut(const char* format, const char* what)
{
    return std::string(format) + " cut before its " + what +
           ", which SDL_image's reader takes from bytes it did "
           "not read";
}

// Each reader's size below passes ("") when the header is too short to hold it, where the reader fails
// then (measured under valgrind); it is refused where the reader goes on with what it did not read.

// The declared size against the load bound, the reason led by the format's name.
std::string Size(const char* format, std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel)
{
    const std::string why = PictureSizeRefusal(w, h, readBytesPerPixel);
    return why.empty() ? why : std::string(format) + ": " + why;
}

// libpng takes the size from the IHDR chunk, which it requires first: width and height, 32 bits each.
// SDL_image reads palette and grey pictures to 1 byte a pixel, the others to 3 or 4.
std::string PngFits(const std::string& b)
{
    if (!Has(b, 16, 8))
        return "";
    const bool oneByte = Has(b, 25, 1) && (Byte(b, 25) == 0 || Byte(b, 25) == 3);
    return Size("PNG", Be(b, 16, 4), Be(b, 20, 4), oneByte ? 1 : 4);
}

// libjpeg reads markers after the SOI up to the frame header (SOFn) as its marker reader does: bytes up
// to a 0xFF are skipped, as are fill bytes and stuffed zeros (0xFF 0x00); RSTn and TEM stand alone, and
// every other marker carries a 16-bit length that counts itself. The frame header holds the precision,
// then the height and the width, 16 bits each.
std::string JpegFits(const std::string& b)
{
    std::uint64_t at = 2;
    for (;;)
    {
        while (Has(b, at, 1) && Byte(b, at) != 0xff)
            ++at;
        while (Has(b, at, 1) && Byte(b, at) == 0xff)
            ++at;
        if (!Has(b, at, 1))
            return "";
        const std::uint32_t marker = Byte(b, at++);
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        // SOI, EOI or SOS before a frame: libjpeg fails.
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda)
            return "";
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
            return !Has(b, at, 7) ? "" : Size("JPEG", Be(b, at + 5, 2), Be(b, at + 3, 2), 4);
        if (!Has(b, at, 2))
            return "";
        // A length below 2 skips nothing after it.
        at += std::max<std::uint64_t>(Be(b, at, 2), 2);
    }
}

// The bytes of a 40-byte info header the reader makes its surface from: up to the compression, and up
// to the colour count for a palette.
std::uint64_t InfoHeaderUsed(const std::string& b, std::uint64_t info)
{
    return Has(b, info + 14, 2) && Le(b, info + 14, 2) <= 8 ? 36 : 20;
}

// The bytes a pixel of the surface the BMP reader makes for a bit count: 1 for 8 bits or less (it widens
// 1 and 4 bits to 8), else the bits' bytes; 4 for a count SDL's 8-bit fields cannot hold (the surface
// check refuses those after the read).
std::int64_t BmpBytesPerPixel(std::uint64_t bits)
{
    return bits <= 8 ? 1 : bits <= 32 ? std::int64_t(bits + 7) / 8 : 4;
}

// The info header after the 14-byte file header: OS/2's of 12 bytes holds 16-bit sizes, every other kind
// 32-bit signed ones, a negative height giving rows from the top down. The reader takes what a short
// read leaves (stale or unset bytes) for the fields past the end of the file, so a file must hold the
// fields its surface is made from: the size, the depth, the compression, a palette's colour count, and
// the masks of 16 and 32 bits that follow the 40 bytes when the compression gives bit fields, or when
// the pixels do not follow the info header straight away.
std::string BmpFits(const std::string& b)
{
    if (!Has(b, 14, 4))
        return Cut("BMP", "info header's size");
    const std::uint64_t infoSize = Le(b, 14, 4);
    if (infoSize == 12)
        return !Has(b, 14, 12) ? Cut("BMP", "size and bit count")
                               : Size("BMP", Le(b, 18, 2), Le(b, 20, 2), BmpBytesPerPixel(Le(b, 24, 2)));
    if (!Has(b, 14, 20))
        return Cut("BMP", "size, bit count and compression");
    const std::uint64_t depth = Le(b, 28, 2);
    const std::uint64_t compression = Le(b, 30, 4);
    const bool masks = (depth == 15 || depth == 16 || depth == 32) &&
                       (compression == 3 || (compression == 0 && Le(b, 10, 4) != 14 + infoSize));
    if (!Has(b, 14, masks ? 56 : InfoHeaderUsed(b, 14)))
        return Cut("BMP", masks ? "colour masks" : "colour count");
    const std::int64_t h = static_cast<std::int32_t>(Le(b, 22, 4));
    return Size("BMP", static_cast<std::int32_t>(Le(b, 18, 4)), h < 0 ? -h : h, BmpBytesPerPixel(depth));
}

// An icon or cursor: the reader reads the whole directory, takes the first entry with the most colours
// (0 stands for 256) and makes its 32-bit surface from the 40-byte info header the entry points at, at
// half the height given there (the other half is the mask). The directory and the chosen info header's
// fields (as a BMP's) must lie in the file; another size of info header fails in the reader. Every
// entry's size is checked, so the choice does not matter for the bound.
std::string IconFits(const std::string& b)
{
    const std::uint64_t count = Le(b, 4, 2);
    if (!Has(b, 0, 6) || !Has(b, 6, 16 * count))
        return Cut("ICO", "directory's entries");
    std::uint64_t chosen = 0;
    std::uint64_t most = 0;
    for (std::uint64_t entry = 6; entry < 6 + 16 * count; entry += 16)
    {
        const std::uint64_t colours = Byte(b, entry + 2) == 0 ? 256 : Byte(b, entry + 2);
        const std::uint64_t info = Le(b, entry + 12, 4);
        if (colours > most)
        {
            most = colours;
            chosen = info;
        }
        if (Has(b, info, 12) && Le(b, info, 4) == 40)
        {
            const std::string why = Size("ICO", static_cast<std::int32_t>(Le(b, info + 4, 4)),
                                         static_cast<std::int32_t>(Le(b, info + 8, 4)) / 2, 4);
            if (!why.empty())
                return why;
        }
    }
    if (count != 0 &&
        (!Has(b, chosen, 4) || (Le(b, chosen, 4) == 40 && !Has(b, chosen, InfoHeaderUsed(b, chosen)))))
        return Cut("ICO", "chosen bitmap's info header");
    return "";
}

// The TGA header's width and height, 16 bits each, and its bits a pixel. A run-length picture (types 9
// to 11) must hold its first packet's count byte after its header, its id and its colour map and, when
// that packet is a run, the run's pixel: the reader takes them from reads that may get nothing, and
// fills pixels from them.
std::string TgaFits(const std::string& b)
{
    if (!Has(b, 12, 4))
        return "";
    const std::uint64_t map = Byte(b, 1) == 1 ? Le(b, 5, 2) * ((Byte(b, 7) + 7) / 8) : 0;
    const std::uint64_t type = Byte(b, 2);
    const std::uint64_t packet = 18 + Byte(b, 0) + map;
    if (type >= 9 && type <= 11 &&
        (!Has(b, packet, 1) || ((Byte(b, packet) & 0x80) && !Has(b, packet + 1, (Byte(b, 16) + 7) / 8))))
        return Cut("TGA", "first run-length packet");
    const std::int64_t bits = Has(b, 16, 1) ? Byte(b, 16) : 32;
    return Size("TGA", Le(b, 12, 2), Le(b, 14, 2), std::clamp<std::int64_t>((bits + 7) / 8, 1, 4));
}

// A number as the PNM reader reads one: blanks and '#' comments (to the line's end) are skipped, the
// first other byte counts as a digit whatever it is, digits follow, and the byte after them is used up;
// the sum wraps as a 32-bit int. False at the end of the bytes, where the reader fails.
bool PnmNumber(const std::string& b, std::uint64_t& at, std::int64_t& number)
{
    std::uint32_t c = 0;
    auto next = [&]()
    {
        if (!Has(b, at, 1))
            return false;
        c = Byte(b, at++);
        return true;
    };
    do
    {
        if (!next())
            return false;
        if (c == '#')
            do
                if (!next())
                    return false;
            while (c != '\r' && c != '\n');
    } while (IsBlank(c));
    std::uint32_t sum = 0;
    do
    {
        sum = sum * 10 + (c - '0');
        if (!next())
            return false;
    } while (IsDigit(c));
    number = static_cast<std::int32_t>(sum);
    return true;
}

// The width and the height follow the magic ("P1" to "P6"); bitmaps and grey maps are read to 1 byte a
// pixel, colour ones to 3.
std::string PnmFits(const std::string& b)
{
    std::uint64_t at = 2;
    std::int64_t w = 0;
    std::int64_t h = 0;
    const bool colour = Byte(b, 1) == '3' || Byte(b, 1) == '6';
    return !PnmNumber(b, at, w) || !PnmNumber(b, at, h) ? "" : Size("PNM", w, h, colour ? 3 : 1);
}

// The canvas after the 14-byte signature, 32 bits each. The reader reads into a second surface of the
// canvas's size beside its result, freed before the conversion: 8 bytes a pixel either way.
std::string XcfFits(const std::string& b)
{
    return !Has(b, 14, 8) ? "" : Size("XCF", Be(b, 14, 4), Be(b, 18, 4), 4);
}

// The reader makes its surface from the last BMHD it reads before the BODY: the width, rounded up to
// rows of 16 pixels, and the height, 16 bits each; at 3 bytes a pixel for 24 planes or HAM, else 1.
std::string LbmFits(const std::string& b)
{
    const LbmHeader header = ReadLbmHeader(b);
    if (!header.bmhd)
        return "";
    return Size("LBM", (header.w + 15) / 16 * 16, header.h, header.planes == 24 || header.ham ? 3 : 1);
}

// The bytes of TIFF's integer types: BYTE, SHORT, LONG, LONG8 and their signed kinds; 0 for the others.
int TiffIntegerBytes(std::uint64_t type)
{
    switch (type)
    {
    case 1:
    case 6:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
        return 4;
    case 16:
    case 17:
        return 8;
    default:
        return 0;
    }
}

// libtiff reads the first directory, whose offset follows the byte order and 42. The width (tag 256)
// and the length (257) are one number each, of any integer type. libtiff keeps the first of two entries
// of one tag; every entry is checked.
std::string TiffFits(const std::string& b)
{
    const bool big = b[0] == 'M';
    auto number = [&](std::uint64_t at, int n) { return big ? Be(b, at, n) : Le(b, at, n); };
    if (!Has(b, 4, 4))
        return "";
    const std::uint64_t directory = number(4, 4);
    if (!Has(b, directory, 2))
        return "";
    const std::uint64_t count = number(directory, 2);
    std::uint64_t sides[2] = {0, 0};
    for (std::uint64_t i = 0, entry = directory + 2; i < count && Has(b, entry, 12); ++i, entry += 12)
    {
        const std::uint64_t tag = number(entry, 2);
        if ((tag != 256 && tag != 257) || number(entry + 4, 4) != 1)
            continue;
        // A value of more than 4 bytes stands at the offset the entry holds.
        const int size = TiffIntegerBytes(number(entry + 2, 2));
        const std::uint64_t at = size > 4 ? number(entry + 8, 4) : entry + 8;
        if (size == 0 || !Has(b, at, size))
            continue;
        const std::uint64_t value = number(at, size);
        sides[tag - 256] = std::max(sides[tag - 256], std::min<std::uint64_t>(value, INT_MAX));
    }
    return Size("TIFF", sides[0], sides[1], 4);
}

// The lossy form, the only one SDL_image takes: the VP8 key frame's header follows its 3-byte tag and
// start code, with a 14-bit width and height (the two bits above scale, which the decoder ignores).
std::string WebpFits(const std::string& b)
{
    return !Has(b, 26, 4) ? "" : Size("WEBP", Le(b, 26, 2) & 0x3fff, Le(b, 28, 2) & 0x3fff, 4);
}

// strtol's number in base 10 from [at, end): blanks, a sign, digits, held to a long; none leaves `at` as
// it was and gives 0. Kept as an int, as the XV reader keeps it (the low 32 bits).
std::int64_t StrtolAsInt(const std::string& b, std::uint64_t& at, std::uint64_t end)
{
    std::uint64_t p = at;
    while (p < end && IsBlank(Byte(b, p)))
        ++p;
    const bool negative = p < end && Byte(b, p) == '-';
    if (p < end && (Byte(b, p) == '-' || Byte(b, p) == '+'))
        ++p;
    if (p == end || !IsDigit(Byte(b, p)))
        return 0;
    const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    std::uint64_t value = 0;
    for (; p < end && IsDigit(Byte(b, p)); ++p)
    {
        const std::uint64_t digit = Byte(b, p) - '0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    at = p;
    return static_cast<std::int32_t>(negative ? 0 - value : value);
}

// The XV thumbnail header is lines ending in '\n': "P7 332", any lines up to the first that starts with
// "#END_OF_COMMENTS", then one of width, height and the largest value.
std::string XvFits(const std::string& b)
{
    std::size_t line = b.find('\n');
    while (line != std::string::npos)
    {
        const std::size_t start = line + 1;
        line = b.find('\n', start);
        if (line != std::string::npos && HasText(b, start, "#END_OF_COMMENTS"))
        {
            const std::size_t end = b.find('\n', line + 1);
            if (end == std::string::npos)
                return "";
            std::uint64_t at = line + 1;
            const std::int64_t w = StrtolAsInt(b, at, end);
            return Size("XV", w, StrtolAsInt(b, at, end), 4);
        }
    }
    return "";
}

// SDL_image's check reads the reserved word, the kind and the count whether or not the file holds them: a
// file of less than 6 bytes that agrees with an icon's start as far as it goes is taken for one.
bool IsIcon(const std::string& b, std::uint64_t kind)
{
    const std::string start = std::string(2, '\0') + static_cast<char>(kind) + '\0';
    const std::size_t n = std::min<std::size_t>(b.size(), 4);
    return b.compare(0, n, start, 0, n) == 0 && (b.size() < 6 || Le(b, 4, 2) != 0);
}

// One of SDL_image's readers: whether it takes the bytes by their magic, and whether the surface it would
// make fits, and why not (null: GIF, PCX and XPM are bounded by IsLoadablePicture).
struct Reader
{
    const char* name;
    bool (*takes)(const std::string& bytes);
    std::string (*fits)(const std::string& bytes);
};

// In the order IMG_LoadTyped_RW asks them; no two magics match the same bytes.
const Reader kReaders[] = {
    {"CUR", [](const std::string& b) { return IsIcon(b, 2); }, IconFits},
    {"ICO", [](const std::string& b) { return IsIcon(b, 1); }, IconFits},
    {"BMP", [](const std::string& b) { return HasText(b, 0, "BM"); }, BmpFits},
    {"GIF", IsGifContent, nullptr},
    {"JPG", [](const std::string& b) { return Has(b, 0, 2) && Be(b, 0, 2) == 0xffd8; }, JpegFits},
    {"LBM",
     [](const std::string& b)
     { return HasText(b, 0, "FORM") && (HasText(b, 8, "ILBM") || HasText(b, 8, "PBM ")); },
     LbmFits},
    {"PCX", IsPcxContent, nullptr},
    {"PNG", IsPngContent, PngFits},
    {"PNM",
     [](const std::string& b)
     {
         return Has(b, 0, 3) && Byte(b, 0) == 'P' && Byte(b, 1) >= '1' && Byte(b, 1) <= '6' &&
                IsBlank(Byte(b, 2));
     },
     PnmFits},
    {"TIF",
     [](const std::string& b)
     { return HasText(b, 0, std::string("II*\0", 4)) || HasText(b, 0, std::string("MM\0*", 4)); },
     TiffFits},
    {"XCF", IsXcfContent, XcfFits},
    {"XPM", IsXpmContent, nullptr},
    {"XV", [](const std::string& b) { return HasText(b, 0, "P7 332"); }, XvFits},
    {"WEBP", [](const std::string& b) { return HasText(b, 0, "RIFF") && HasText(b, 8, "WEBPVP8 "); },
     WebpFits},
};

} // namespace

std::string PictureSizeRefusal(std::int64_t w, std::int64_t h, std::int64_t readBytesPerPixel)
{
    if (w <= 0 || h <= 0)
        return "";
    if (w > kWidestPicture)
        return "a width of " + Number(w) + ", past the " + Number(kWidestPicture) +
               " of an SDL 1.2 surface (its pitch is 16-bit)";
    if (h > kTallestPicture)
        return "a height of " + Number(h) + ", past the " + Number(kTallestPicture) +
               " of an SDL 1.2 surface (its rectangles' sizes are 16-bit)";
    const std::int64_t bytes = w * h * (readBytesPerPixel + 4);
    if (bytes > kLargestPictureLoadBytes)
        return Number(w) + " x " + Number(h) + " takes " + Number(bytes) + " bytes to load (" +
               Number(readBytesPerPixel) + " a pixel read, 4 converted), past the bound of " +
               Number(kLargestPictureLoadBytes);
    return "";
}

std::string DeclaredSizeRefusal(const std::string& bytes, const std::string& type)
{
    // TGA has no magic: with its hint SDL_image tries its reader first, and no other after it.
    if (Uppercase(type) == "TGA")
        return TgaFits(bytes);
    for (const Reader& reader : kReaders)
        if (reader.takes(bytes))
            return reader.fits ? reader.fits(bytes) : "";
    return "";
}

} // namespace tarn
