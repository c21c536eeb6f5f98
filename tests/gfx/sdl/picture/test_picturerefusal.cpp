#include "tarn/gfx/csprite.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/ctexturemanager.h"
#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/pngfile.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/support/bmpfile.h"
#include "tests/support/files.h"
#include "tests/support/giffile.h"
#include "tests/support/libraryprobe.h"
#include "tests/support/logrecorder.h"
#include "tests/support/oddpictures.h"
#include "tests/support/scratch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

// A number in n bytes, least or most significant first.
std::string Le(std::uint64_t value, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

std::string Be(std::uint64_t value, int n)
{
    std::string out;
    for (int i = n - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// Each maker below gives a small picture (3 x 2 pixels) that SDL_image loads, whose header declares
// w x h: the picture itself when that is 3 x 2, otherwise the same header over too few pixels, which
// only the size check may read.

std::string Png(std::uint32_t w, std::uint32_t h)
{
    std::string bytes = PngBytes(3, 2,
                                 [](int x, int y) {
                                     return Rgba{std::uint8_t(80 * x), std::uint8_t(120 * y), 200, 255};
                                 });
    // The IHDR chunk: its length, "IHDR" at 12, the size at 16, the CRC of type and data at 29.
    bytes.replace(16, 8, Be(w, 4) + Be(h, 4));
    bytes.replace(29, 4, Be(png::Crc32(bytes.substr(12, 17)), 4));
    return bytes;
}

std::string Segment(int marker, const std::string& data)
{
    return std::string{'\xff', static_cast<char>(marker)} + Be(data.size() + 2, 2) + data;
}

// A baseline frame header of one grey component, or a frame header of another kind.
std::string Sof(std::uint32_t w, std::uint32_t h, int marker = 0xc0)
{
    return Segment(marker, "\x08" + Be(h, 2) + Be(w, 2) + std::string("\x01\x01\x11\x00", 4));
}

// A frame header of three components, each sampled in full.
std::string ProgressiveSof(std::uint32_t w, std::uint32_t h, int marker = 0xc2)
{
    return Segment(marker,
                   "\x08" + Be(h, 2) + Be(w, 2) + std::string("\x03\x01\x11\0\x02\x11\0\x03\x11\0", 10));
}

// A grey baseline JPEG: SOI, `head` (the frame header among other segments), a quantisation table,
// Huffman tables of one code each (a DC difference of 0, the end of a block) and a scan in which each
// block is flat.
std::string Jpeg(const std::string& head)
{
    const std::string oneCode = std::string("\x01", 1) + std::string(15, '\0') + std::string(1, '\0');
    return std::string("\xff\xd8", 2) + head + Segment(0xdb, std::string(1, '\0') + std::string(64, '\x01')) +
           Segment(0xc4, std::string(1, '\0') + oneCode) + Segment(0xc4, "\x10" + oneCode) +
           Segment(0xda, std::string("\x01\x01\x00\x00\x3f\x00", 6)) + std::string("\x3f\xff\xd9", 3);
}

std::string Jpeg(std::uint32_t w, std::uint32_t h)
{
    return Jpeg(Segment(0xe0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14)) + Sof(w, h));
}

// A 24-bit BMP whose info header is OS/2's (12 bytes, 16-bit sizes) or the usual one of 40.
std::string Bmp(int infoSize, std::int64_t w, std::int64_t h)
{
    const std::string info =
        infoSize == 12 ? Le(12, 4) + Le(w, 2) + Le(h, 2) + Le(1, 2) + Le(24, 2)
                       : Le(40, 4) + Le(w, 4) + Le(h, 4) + Le(1, 2) + Le(24, 2) + std::string(24, '\0');
    const std::string pixels(2 * 12, '\x60'); // two rows of 3 pixels, each padded to 12 bytes
    return "BM" + Le(14 + info.size() + pixels.size(), 4) + Le(0, 4) + Le(14 + info.size(), 4) + info +
           pixels;
}

// An 8-bit run-length BMP of w x h and two colours whose bottom row, its first in the file, is colour 1
// (200, 100, 50); the end of the bitmap follows it, which leaves the rest colour 0 (10, 20, 30).
std::string BottomRowBmp(std::int64_t w, std::int64_t h)
{
    std::string rows;
    for (std::int64_t left = w; left > 0; left -= 255)
        rows += std::string{static_cast<char>(std::min<std::int64_t>(left, 255)), 1};
    rows += std::string("\0\0\0\x01", 4);
    const std::string palette("\x1e\x14\x0a\0\x32\x64\xc8\0", 8);
    const std::string info = Le(40, 4) + Le(w, 4) + Le(h, 4) + Le(1, 2) + Le(8, 2) + Le(1, 4) +
                             Le(rows.size(), 4) + std::string(8, '\0') + Le(2, 4) + Le(0, 4);
    const std::size_t offset = 14 + info.size() + palette.size();
    return "BM" + Le(offset + rows.size(), 4) + Le(0, 4) + Le(offset, 4) + info + palette + rows;
}

// A colour-mapped TGA of w x h (two colours, 8-bit indices), whose pixels the reader leaves as they are.
std::string Tga8(std::uint32_t w, std::uint32_t h)
{
    return std::string("\0\x01\x01", 3) + Le(0, 2) + Le(2, 2) + "\x18" + Le(0, 4) + Le(w, 2) + Le(h, 2) +
           "\x08\x20" + std::string(6, '\x40') + std::string(6, '\x01');
}

// A 32-bit BMP whose red, green, blue and alpha masks follow its 40-byte info header.
std::string BmpWithMasks()
{
    const std::string info = Le(40, 4) + Le(3, 4) + Le(2, 4) + Le(1, 2) + Le(32, 2) + Le(3, 4) +
                             std::string(20, '\0') + Le(0xff0000, 4) + Le(0xff00, 4) + Le(0xff, 4) +
                             Le(0xff000000u, 4);
    const std::string pixels(3 * 2 * 4, '\x60');
    return "BM" + Le(14 + info.size() + pixels.size(), 4) + Le(0, 4) + Le(14 + info.size(), 4) + info +
           pixels;
}

// An 8-bit BMP of a palette of two colours.
std::string BmpWithPalette()
{
    const std::string info = Le(40, 4) + Le(3, 4) + Le(2, 4) + Le(1, 2) + Le(8, 2) + std::string(16, '\0') +
                             Le(2, 4) + Le(0, 4) + std::string("\x10\x20\x30\0\x40\x50\x60\0", 8);
    const std::string pixels = std::string("\0\x01\0\0", 4) + std::string("\x01\0\x01\0", 4);
    return "BM" + Le(14 + info.size() + pixels.size(), 4) + Le(0, 4) + Le(14 + info.size(), 4) + info +
           pixels;
}

// An uncompressed 24-bit TGA, rows from the top.
std::string Tga(std::uint32_t w, std::uint32_t h)
{
    return std::string("\0\0\x02", 3) + std::string(9, '\0') + Le(w, 2) + Le(h, 2) + "\x18\x20" +
           std::string(18, '\x33');
}

// A run-length 24-bit TGA of 3 x 2 with an id of 2 bytes: one run of 6 pixels.
std::string TgaRunLength()
{
    return std::string("\x02\0\x0a", 3) + std::string(9, '\0') + Le(3, 2) + Le(2, 2) + "\x18\x20" + "id" +
           "\x85\x10\x20\x30";
}

// An 8-bit PCX of 3 x 2: the 128-byte header, two run-length rows of 4 bytes, the 256-colour palette.
std::string Pcx()
{
    const std::string header = std::string("\x0a\x05\x01\x08", 4) + Le(0, 4) + Le(2, 2) + Le(1, 2) +
                               Le(72, 2) + Le(72, 2) + std::string(49, '\0') + "\x01" + Le(4, 2) + Le(1, 2) +
                               std::string(58, '\0');
    return header + std::string("\x01\x02\x03\x00\xc4\x05", 6) + "\x0c" + std::string(768, '\x40');
}

struct IconEntry
{
    int colours;       // 0 stands for 256
    std::int64_t w, h; // the picture's; its info header gives twice the height, with the mask
};

// An icon whose entries each point at a 32-bit bitmap and its mask.
std::string Ico(const std::vector<IconEntry>& entries)
{
    std::string directory = Le(0, 2) + Le(1, 2) + Le(entries.size(), 2);
    std::string images;
    for (const IconEntry& e : entries)
    {
        const std::string image = Le(40, 4) + Le(e.w, 4) + Le(2 * e.h, 4) + Le(1, 2) + Le(32, 2) +
                                  std::string(24, '\0') + std::string(3 * 2 * 4, '\x70') +
                                  std::string(2 * 4, '\0');
        directory += std::string{3, 2, static_cast<char>(e.colours), 0} + Le(1, 2) + Le(32, 2) +
                     Le(image.size(), 4) + Le(6 + 16 * entries.size() + images.size(), 4);
        images += image;
    }
    return directory + images;
}

// A binary RGB PNM whose header gives `sizes` for its width and height.
std::string Pnm(const std::string& sizes)
{
    return "P6\n" + sizes + "\n255\n" + std::string(18, '\x30');
}

// An XCF of no layers: the signature, the canvas, RGB, no properties, layers or channels.
std::string Xcf(std::uint32_t w, std::uint32_t h)
{
    return std::string("gimp xcf file\0", 14) + Be(w, 4) + Be(h, 4) + std::string(20, '\0');
}

// An IFF chunk, padded to an even size.
std::string Chunk(const char* id, const std::string& data)
{
    return id + Be(data.size(), 4) + data + std::string(data.size() % 2, '\0');
}

// A chunky (PBM) IFF picture: the chunks `before`, a BMHD of 8 planes, a colour map, a body of two rows
// of 16 pixels.
std::string Lbm(std::uint32_t w, std::uint32_t h, const std::string& before = "")
{
    const std::string bmhd =
        Be(w, 2) + Be(h, 2) + Be(0, 4) + std::string("\x08\0\0\0\0\0\x01\x01", 8) + Be(w, 2) + Be(h, 2);
    const std::string chunks = before + Chunk("BMHD", bmhd) + Chunk("CMAP", std::string(3 * 256, '\x40')) +
                               Chunk("BODY", std::string(2 * 16, '\x01'));
    return "FORM" + Be(4 + chunks.size(), 4) + "PBM " + chunks;
}

struct TiffEntry
{
    int tag, type; // type 1 BYTE, 3 SHORT, 4 LONG, 16 LONG8
    std::uint64_t value;
};

// An 8-bit grey TIFF of one strip whose directory starts with the given entries (64-bit values stand
// after the pixels).
std::string Tiff(bool bigEndian, const std::vector<TiffEntry>& sizes)
{
    auto put = [bigEndian](std::uint64_t value, int n) { return bigEndian ? Be(value, n) : Le(value, n); };
    const std::size_t count = sizes.size() + 7;
    const std::size_t pixels = 8 + 2 + 12 * count + 4;
    std::vector<TiffEntry> entries = sizes;
    entries.insert(
        entries.end(),
        {{258, 3, 8}, {259, 3, 1}, {262, 3, 1}, {273, 4, pixels}, {277, 3, 1}, {278, 3, 2}, {279, 4, 6}});
    std::string out =
        (bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4)) + put(8, 4) + put(count, 2);
    std::string longs;
    for (const TiffEntry& e : entries)
    {
        out += put(e.tag, 2) + put(e.type, 2) + put(1, 4);
        const int size = e.type == 1 ? 1 : e.type == 3 ? 2 : 4;
        if (e.type == 16)
        {
            out += put(pixels + 6 + longs.size(), 4);
            longs += put(e.value, 8);
        }
        else
            out += put(e.value, size) + std::string(4 - size, '\0');
    }
    return out + put(0, 4) + std::string(6, '\x50') + longs;
}

// A lossy WEBP: the VP8 key frame's tag (shown, a first partition of 16 bytes), its start code and
// size, then zeros, which libwebp decodes as a flat picture.
std::string Webp(std::uint32_t w, std::uint32_t h)
{
    const std::string frame =
        std::string("\x10\x02\x00\x9d\x01\x2a", 6) + Le(w, 2) + Le(h, 2) + std::string(20, '\0');
    return "RIFF" + Le(4 + 8 + frame.size(), 4) + "WEBPVP8 " + Le(frame.size(), 4) + frame;
}

// An XV thumbnail whose lines after "P7 332" are `header`.
std::string Xv(const std::string& header)
{
    return "P7 332\n" + header + std::string(6, '\x55');
}

std::string Sizes(std::uint32_t w, std::uint32_t h)
{
    return std::to_string(w) + " " + std::to_string(h);
}

// A cursor: an icon of the other kind.
std::string Cur(const std::vector<IconEntry>& entries)
{
    std::string bytes = Ico(entries);
    bytes[2] = 2;
    return bytes;
}

// The sum of every byte of the surface's rows of pixels (not the padding after them).
std::uint32_t PixelSum(const SDL_Surface* s)
{
    std::uint32_t sum = 0;
    const int rowBytes = (s->w * s->format->BitsPerPixel + 7) / 8;
    for (int y = 0; y < s->h; ++y)
    {
        const std::uint8_t* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < rowBytes; ++x)
            sum = sum * 31 + row[x];
    }
    return sum;
}

// "W x H" of the surface SDL_image makes of the bytes with the type hint (then ", pixel sum S" when
// asked), or why it made none.
std::string LoadedSize(const std::string& bytes, const char* type, bool withPixelSum = false)
{
    SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                                      const_cast<char*>(type));
    if (!s)
        return std::string("none: ") + IMG_GetError();
    std::string size = std::to_string(s->w) + " x " + std::to_string(s->h);
    if (withPixelSum)
        size += ", pixel sum " + std::to_string(PixelSum(s));
    SDL_FreeSurface(s);
    return size;
}

// In a probe's child: what SDL_image makes of an input of the type hint, a NUL, then the file's bytes.
// The pixel sum touches every pixel, so valgrind reports a surface holding bytes never written.
std::string LoadTypedInput(const std::string& input)
{
    const std::size_t nul = input.find('\0');
    return LoadedSize(input.substr(nul + 1), input.substr(0, nul).c_str(), true);
}

// An ordinary file of a format and how far to cut it: every length from 0 through `upTo` (at most the
// whole file), which takes in its header and a bit beyond.
struct Ordinary
{
    const char* what;
    std::string bytes;
    const char* type;
    std::size_t upTo;
};

// The ordinary files of a format the cut tables cut.
std::vector<Ordinary> OrdinaryFiles(const std::string& format)
{
    const auto grey = [](int, int) { return Rgba{90, 90, 90, 255}; };
    std::vector<Ordinary> files;
    if (format == "BMP")
        files = {{"BMP", Bmp(40, 3, 2), "bmp", 72},
                 {"BMP of OS/2", Bmp(12, 3, 2), "bmp", 40},
                 {"BMP with masks", BmpWithMasks(), "bmp", 72},
                 {"BMP with a palette", BmpWithPalette(), "bmp", 72}};
    else if (format == "ICO")
        files = {{"ICO", Ico({{0, 3, 2}}), "ico", 80},
                 {"ICO of two entries", Ico({{16, 3, 2}, {0, 2, 1}}), "ico", 80}};
    else if (format == "CUR")
        files = {{"CUR", Cur({{0, 3, 2}}), "cur", 80}};
    else if (format == "JPG")
        files = {{"JPEG", Jpeg(3, 2), "jpg", 60}};
    else if (format == "LBM")
        files = {{"LBM", Lbm(3, 2), "lbm", 70}};
    else if (format == "PNG")
        files = {{"PNG", PngBytes(3, 2, grey), "png", 40}};
    else if (format == "PNM")
        files = {{"PNM", Pnm("3 2"), "ppm", 40}, {"PNM of comments", Pnm("# a\n3\n# b\n2"), "ppm", 40}};
    else if (format == "TIF")
        files = {{"TIFF", Tiff(false, {{256, 3, 3}, {257, 3, 2}}), "tif", 200},
                 {"TIFF, big-endian", Tiff(true, {{256, 4, 3}, {257, 4, 2}}), "tif", 40}};
    else if (format == "XV")
        files = {{"XV", Xv("#END_OF_COMMENTS\n3 2 255\n"), "xv", 60}};
    else if (format == "WEBP")
        files = {{"WEBP", Webp(3, 2), "webp", 60}};
    else if (format == "TGA")
        files = {{"TGA", Tga(3, 2), "tga", 60}, {"TGA of runs", TgaRunLength(), "tga", 60}};
    else if (format == "PCX")
        files = {{"PCX", Pcx(), "pcx", 140}};
    else if (format == "XPM")
        files = {{"XPM", odd::Xpm(3, 2, {"aba", "bab"}), "xpm", 200}};
    else if (format == "GIF")
        files = {{"GIF", Gif(3, 1, 2, GifImage(3, 1, 2, PackCodes(2, {4, 0, 6, 5}))), "gif", 26}};
    return files;
}

const char* const kCutFormats[] = {"BMP", "ICO", "CUR",  "JPG", "LBM", "PNG", "PNM",
                                   "TIF", "XV",  "WEBP", "TGA", "GIF", "PCX", "XPM"};

void StartImageLibraries()
{
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF | IMG_INIT_WEBP);
    // Each reader once on its whole files, so that valgrind's children start with its code translated.
    for (const char* format : kCutFormats)
        for (const Ordinary& file : OrdinaryFiles(format))
            LoadedSize(file.bytes, file.type);
}

const bool s_cutsProbe = RegisterProbe({"picturecuts", StartImageLibraries, LoadTypedInput});

// Whether the child answered with a surface, and of a size within the bound.
bool LoadsWithinBound(const ProbeResult& r, bool& loads)
{
    int w = 0, h = 0;
    loads = r.end == ProbeEnd::Answered && std::sscanf(r.text.c_str(), "%d x %d", &w, &h) == 2;
    return loads && PictureSizeRefusal(w, h, 4).empty();
}

// A cut of an ordinary file, and whether the engine passes it.
struct Cut
{
    const Ordinary* file;
    std::string bytes;
    bool passes;
};

// Every cut of each file, from 0 bytes through its `upTo`.
std::vector<Cut> CutsOf(const std::vector<Ordinary>& files)
{
    std::vector<Cut> cuts;
    for (const Ordinary& file : files)
        for (std::size_t n = 0; n <= std::min(file.upTo, file.bytes.size()); ++n)
        {
            const std::string bytes = file.bytes.substr(0, n);
            cuts.push_back({&file, bytes, PictureRefusal(bytes, file.type).empty()});
        }
    return cuts;
}

// The cuts through SDL_image in children, valgrind seeing those passed and those refused that load
// within the bound without it, but for the inner cuts of a run of such (judgedByItsRun); `checked`
// counts what valgrind saw.
std::vector<ProbeResult> LoadCuts(const std::vector<Cut>& cuts, std::vector<bool>& judgedByItsRun,
                                  int& checked)
{
    std::vector<std::string> inputs;
    for (const Cut& cut : cuts)
        inputs.push_back(cut.file->type + std::string(1, '\0') + cut.bytes);
    // Refused and loading within the bound without valgrind, of the same file as cut i.
    const auto refusedLoad = [&](std::size_t i, const std::vector<ProbeResult>& unchecked)
    {
        bool loads = false;
        return i < cuts.size() && !cuts[i].passes && LoadsWithinBound(unchecked[i], loads);
    };
    judgedByItsRun.assign(cuts.size(), false);
    checked = 0;
    return RunProbeCheckedWhere(
        "picturecuts", inputs,
        [&](std::size_t i, const std::vector<ProbeResult>& unchecked)
        {
            const bool inRun = refusedLoad(i, unchecked) && i > 0 && cuts[i - 1].file == cuts[i].file &&
                               refusedLoad(i - 1, unchecked) && i + 1 < cuts.size() &&
                               cuts[i + 1].file == cuts[i].file && refusedLoad(i + 1, unchecked);
            judgedByItsRun[i] = inRun;
            bool loads = false;
            const bool picked = cuts[i].passes || (LoadsWithinBound(unchecked[i], loads) && !inRun);
            checked += picked;
            return picked;
        });
}

// Each cut's verdict against what SDL_image did with it, and a line of the counts.
void JudgeCuts(const std::vector<Cut>& cuts, const std::vector<ProbeResult>& results,
               const std::vector<bool>& judgedByItsRun, int checked)
{
    int loaded = 0, failed = 0, refused = 0, unclean = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i)
    {
        const Ordinary& file = *cuts[i].file;
        const ProbeResult& r = results[i];
        bool loads = false;
        const bool withinBound = LoadsWithinBound(r, loads);
        const std::string what = std::string(file.what) + " cut at " + std::to_string(cuts[i].bytes.size()) +
                                 " of " + std::to_string(file.bytes.size()) + ": SDL_image " +
                                 ProbeEndName(r.end) + ", " + r.text.substr(0, 300);
        loaded += loads;
        failed += r.end == ProbeEnd::Answered && !loads;
        refused += !cuts[i].passes;
        unclean += r.end != ProbeEnd::Answered;
        if (cuts[i].passes)
        {
            EXPECT_TRUE(r.end == ProbeEnd::Answered && (!loads || withinBound))
                << what << "; expected refused, got passed";
        }
        else if (ProbesUnderValgrind() && !judgedByItsRun[i])
        {
            EXPECT_FALSE(withinBound) << what << "; expected passed, got refused";
        }
    }
    std::printf("%zu cuts (%d under valgrind): %d loaded, %d failed, %d unclean, crashed or hung in "
                "SDL_image; %d refused\n",
                cuts.size(), checked, loaded, failed, unclean, refused);
}

// Each cut through SDL_image in a child, against the engine's checks: a cut the engine passes never ends
// unclean, crashed or hung in SDL_image, nor loads past the bound; a cut it refuses never loads cleanly
// within the bound (valgrind alone tells a clean load from one made of bytes never read). Valgrind sees
// every cut passed. A refused cut that does not load within the bound without valgrind is judged
// whatever valgrind would add; of a run of refused cuts of a file that do (cuts in its pixels), valgrind
// sees the first and the last: a shorter cut leaves unread what a longer one of the run leaves.
void ExpectCutsJudgedAsSdlImageReadsThem(const std::vector<Ordinary>& files)
{
    const std::vector<Cut> cuts = CutsOf(files);
    std::vector<bool> judgedByItsRun;
    int checked = 0;
    const std::vector<ProbeResult> results = LoadCuts(cuts, judgedByItsRun, checked);
    ASSERT_EQ(cuts.size(), results.size());
    JudgeCuts(cuts, results, judgedByItsRun, checked);
}

} // namespace

TEST(PictureSize, EachReadersDeclaredSizeIsReadAsSdlImageReadsIt)
{
    struct Case
    {
        const char* format;
        std::function<std::string(std::uint32_t, std::uint32_t)> make;
        const char* type;
        const char* loaded; // SDL_image's surface for the 3 x 2 picture
    };
    const Case cases[] = {
        {"PNG", Png, "png", "3 x 2"},
        {"JPEG", [](std::uint32_t w, std::uint32_t h) { return Jpeg(w, h); }, "jpg", "3 x 2"},
        {"BMP", [](std::uint32_t w, std::uint32_t h) { return Bmp(40, w, h); }, "bmp", "3 x 2"},
        {"BMP top-down", [](std::uint32_t w, std::uint32_t h) { return Bmp(40, w, -std::int64_t(h)); }, "bmp",
         "3 x 2"},
        {"BMP of OS/2", [](std::uint32_t w, std::uint32_t h) { return Bmp(12, w, h); }, "bmp", "3 x 2"},
        {"TGA", Tga, "tga", "3 x 2"},
        {"ICO",
         [](std::uint32_t w, std::uint32_t h) {
             return Ico({{0, w, h}});
         },
         "ico", "3 x 2"},
        {"PNM", [](std::uint32_t w, std::uint32_t h) { return Pnm(Sizes(w, h)); }, "ppm", "3 x 2"},
        {"XCF", Xcf, "xcf", "3 x 2"},
        // Rows of 16 pixels.
        {"LBM", [](std::uint32_t w, std::uint32_t h) { return Lbm(w, h); }, "lbm", "16 x 2"},
        {"TIFF, little-endian SHORTs",
         [](std::uint32_t w, std::uint32_t h) {
             return Tiff(false, {{256, 3, w}, {257, 3, h}});
         },
         "tif", "3 x 2"},
        {"TIFF, big-endian LONGs",
         [](std::uint32_t w, std::uint32_t h) {
             return Tiff(true, {{256, 4, w}, {257, 4, h}});
         },
         "tif", "3 x 2"},
        {"WEBP", Webp, "webp", "3 x 2"},
        {"XV",
         [](std::uint32_t w, std::uint32_t h) { return Xv("#END_OF_COMMENTS\n" + Sizes(w, h) + " 255\n"); },
         "xv", "3 x 2"},
    };
    // Past the bytes a surface may take, each one with a side SDL_image's surface allows, so that a
    // side read from the other's field passes.
    const std::uint32_t huge[][2] = {{16383, 16383}, {16383, 8193}, {8193, 16383}};
    for (const Case& c : cases)
    {
        const std::string small = c.make(3, 2);
        EXPECT_EQ(c.loaded, LoadedSize(small, c.type)) << c.format;
        EXPECT_TRUE(DeclaredSizeRefusal(small, c.type).empty())
            << c.format << " of 3 x 2: expected possible, got refused";
        for (const auto& size : huge)
            EXPECT_FALSE(DeclaredSizeRefusal(c.make(size[0], size[1]), c.type).empty())
                << c.format << " declaring " << size[0] << " x " << size[1]
                << ": expected refused, got possible";
    }
}

TEST(PictureSize, TheBoundsEdgesTheReadersWaysAndWhatIsLeftToSdlImage)
{
    const std::string tem = std::string("\xff\x01\x00\x0f", 4); // TEM, then two bytes libjpeg skips
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* type;
        bool possible;
    } cases[] = {
        {"PNG of 16383 x 1, the longest side", Png(16383, 1), "png", true},
        {"PNG of 16384 x 1", Png(16384, 1), "png", false},
        {"PNG of 1 x 32768, the tallest a blit reaches", Png(1, 32768), "png", true},
        {"PNG of 1 x 32769", Png(1, 32769), "png", false},
        {"PNG of 1 x 65536", Png(1, 65536), "png", false},
        // RGBA: 4 bytes a pixel read and 4 converted.
        {"PNG of 16383 x 4096, within the load bound", Png(16383, 4096), "png", true},
        {"PNG of 16383 x 4097", Png(16383, 4097), "png", false},
        {"PNG of 2048 x 32768, on the load bound", Png(2048, 32768), "png", true},
        {"LBM of 16368 x 1", Lbm(16368, 1), "lbm", true},
        {"LBM of 16369 x 1, rows of 16384", Lbm(16369, 1), "lbm", false},
        {"LBM whose BMHD follows a chunk of odd size", Lbm(16383, 16383, Chunk("ANNO", "odd")), "lbm", false},
        {"ICO whose bitmap gives 16383 x 8192, half of it the mask", Ico({{0, 16383, 4096}}), "ico", true},
        {"ICO whose second entry has more colours and declares 16383 x 16383",
         Ico({{16, 3, 2}, {0, 16383, 16383}}), "ico", false},
        {"BMP top-down of 3 x 65536", Bmp(40, 3, -65536), "bmp", false},
        // Read to 1 byte a pixel, then 4 converted and 4 behind the sprite: 8 at the peak.
        {"RLE8 BMP of 16383 x 4096", BottomRowBmp(16383, 4096), "bmp", true},
        {"RLE8 BMP of 16383 x 4097", BottomRowBmp(16383, 4097), "bmp", false},
        {"RLE8 BMP of 16383 x 6553, within 5 bytes a pixel", BottomRowBmp(16383, 6553), "bmp", false},
        {"8-bit TGA of 16383 x 4096", Tga8(16383, 4096), "tga", true},
        {"8-bit TGA of 16383 x 6553", Tga8(16383, 6553), "tga", false},
        // libjpeg keeps the coefficients, 2 bytes each, beside its surface of a progressive picture and
        // of one whose first scan holds fewer components than its frame.
        {"progressive JPEG of 16383 x 4096 in three components", Jpeg(ProgressiveSof(16383, 4096)), "jpg",
         false},
        {"the same in one component", Jpeg(Sof(16383, 4096, 0xc2)), "jpg", true},
        {"the same baseline, its first scan of one component", Jpeg(ProgressiveSof(16383, 4096, 0xc0)), "jpg",
         false},
        {"the same baseline, its first scan of all three",
         std::string("\xff\xd8", 2) + ProgressiveSof(16383, 4096, 0xc0) +
             Segment(0xda, std::string("\x03\x01\0\x02\0\x03\0\0\x3f\0", 10)),
         "jpg", true},
        // 24 bits: 3 bytes a pixel read and 4 converted, then 4 shown and 4 behind it.
        {"BMP of 8192 x 8192, on the load bound", Bmp(40, 8192, 8192), "bmp", true},
        {"BMP of 8192 x 8193", Bmp(40, 8192, 8193), "bmp", false},
        {"JPEG whose frame header follows a TEM and stray bytes", Jpeg(tem + Sof(16383, 16383)), "jpg",
         false},
        {"JPEG with fill bytes before its frame header", Jpeg(std::string(3, '\xff') + Sof(16383, 16383)),
         "jpg", false},
        {"JPEG whose APP1 holds a frame header", Jpeg(Segment(0xe1, Sof(16383, 16383)) + Sof(3, 2)), "jpg",
         true},
        {"PNM with comments among its numbers", Pnm("# made here\n16383 #wide\n16383"), "ppm", false},
        {"PNM width 4294967299, an int of 3", Pnm("4294967299 2"), "ppm", true},
        {"PNM width 4294983680, an int of 16384", Pnm("4294983680 1"), "ppm", false},
        {"TIFF whose second width entry gives 16384",
         Tiff(false, {{256, 3, 3}, {256, 3, 16384}, {257, 3, 2}}), "tif", false},
        {"TIFF of a LONG8 width of 16384", Tiff(false, {{256, 16, 16384}, {257, 3, 2}}), "tif", false},
        // libtiff holds a strip or a tile beside the surface, at 8 bytes a pixel for 16-bit RGBA.
        {"TIFF of 16383 x 4096 in 16-bit RGBA in one strip",
         Tiff(false, {{256, 3, 16383}, {257, 3, 4096}, {258, 3, 16}, {277, 3, 4}, {278, 4, 4096}}), "tif",
         false},
        {"the same in strips of 64 rows",
         Tiff(false, {{256, 3, 16383}, {257, 3, 4096}, {258, 3, 16}, {277, 3, 4}, {278, 4, 64}}), "tif",
         true},
        {"the same in tiles of 256 x 256",
         Tiff(false, {{256, 3, 16383},
                      {257, 3, 4096},
                      {258, 3, 16},
                      {277, 3, 4},
                      {278, 4, 4096},
                      {322, 3, 256},
                      {323, 3, 256}}),
         "tif", true},
        {"XV whose sizes follow a comment line of other sizes",
         Xv("3 2 255\n#END_OF_COMMENTS\n16383 16383 255\n"), "xv", false},
        // TGA by the type hint alone, whatever the bytes are.
        {"TGA hint in capitals", Tga(16383, 16383), "TGA", false},
        {"TGA named .png", Tga(16383, 16383), "png", true},
        {"TGA with no type", Tga(16383, 16383), "", true},
        {"PNG named .tga, whose IHDR reads as 18505 x 21060", Png(3, 2), "tga", false},
        // A run-length TGA's first packet is a run: its count byte and its pixel fill the picture.
        {"TGA of runs cut after its first count byte", TgaRunLength().substr(0, 21), "tga", false},
        {"TGA of runs cut in its first run's pixel", TgaRunLength().substr(0, 23), "tga", false},
        {"TGA of runs cut after its first run's pixel", TgaRunLength().substr(0, 24), "tga", true},
        // Bounded by the other check, or no size to read.
        {"GIF of 65535 x 65535", "GIF89a" + Le(65535, 2) + Le(65535, 2) + std::string(20, '\0'), "gif", true},
        {"PCX of 65535 x 65535",
         std::string("\x0a\x05\x01\x08", 4) + Le(0, 4) + Le(65534, 2) + Le(65534, 2) + std::string(116, '\0'),
         "pcx", true},
        {"PNG cut in its IHDR", Png(16383, 16383).substr(0, 20), "png", true},
        // SDL_image's icon check reads six bytes whether or not they are there.
        {"no bytes, read as the start of a cursor", "", "png", false},
        {"no bytes with the TGA hint", "", "tga", true},
        {"5 bytes of a cursor's start", std::string("\0\0\x02\0\x01", 5), "png", false},
        {"3 bytes unlike an icon's start", std::string("\0\0\0", 3), "png", true},
        {"no picture", "a text of some length, more than a header", "png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.possible, DeclaredSizeRefusal(c.bytes, c.type).empty())
            << c.what << ": expected " << (c.possible ? "possible" : "refused") << ", got "
            << (c.possible ? "refused" : "possible");
}

// A grey JPEG of w x h of that kind of frame whose one scan, of the data given, is repeated.
std::string RepeatedScanJpeg(std::uint32_t w, std::uint32_t h, int count, int marker, const std::string& data)
{
    const std::string one = Jpeg(Sof(w, h, marker));
    const std::size_t scan = one.rfind("\xff\xda");
    const std::string segment = one.substr(scan, 10) + data;
    std::string out = one.substr(0, scan);
    for (int i = 0; i < count; ++i)
        out += segment;
    return out + "\xff\xd9";
}

// A grey TIFF of w x h compressed as JPEG (7) in strips of `rows`, each naming the same stream.
std::string JpegTiff(std::uint32_t w, std::uint32_t h, std::uint32_t rows, const std::string& stream)
{
    const std::uint32_t strips = (h + rows - 1) / rows;
    const std::uint32_t offsetsAt = 8 + 2 + 12 * 9 + 4, countsAt = offsetsAt + 4 * strips;
    const std::uint32_t streamAt = countsAt + 4 * strips;
    const auto entry = [](int tag, int type, std::uint32_t count, std::uint32_t value)
    { return Le(tag, 2) + Le(type, 2) + Le(count, 4) + Le(value, 4); };
    std::string out = std::string("II*\0", 4) + Le(8, 4) + Le(9, 2) + entry(256, 4, 1, w) +
                      entry(257, 4, 1, h) + entry(258, 3, 1, 8) + entry(259, 3, 1, 7) + entry(262, 3, 1, 1) +
                      entry(273, 4, strips, offsetsAt) + entry(277, 3, 1, 1) + entry(278, 4, 1, rows) +
                      entry(279, 4, strips, countsAt) + Le(0, 4);
    for (std::uint32_t i = 0; i < strips; ++i)
        out += Le(streamAt, 4);
    for (std::uint32_t i = 0; i < strips; ++i)
        out += Le(std::uint32_t(stream.size()), 4);
    return out + stream;
}

// libjpeg decodes every scan over all the blocks of its components, and every byte of coded data: at 9
// steps a block and 12 a byte (140 arithmetic-coded), more than 2.5e9 steps in all are refused.
TEST(PictureCheck, AJpegIsRefusedWhereLibjpegWouldTakeMoreThanItsBoundOfWorkOnItsScans)
{
    // The grey picture's scan of 2048 x 2048 (65536 blocks) repeated: 4238 of them are 2,499,805,184
    // steps with their coded bytes.
    const auto scans = [](int count, int marker = 0xc0, const std::string& data = "\x3f")
    { return RepeatedScanJpeg(2048, 2048, count, marker, data); };
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason; // "" where it passes
    } cases[] = {
        {"4237 scans of 2048 x 2048", scans(4237), ""},
        {"4239 scans of 2048 x 2048", scans(4239),
         "JPEG whose 4239 scans would take libjpeg more than 2500000000 steps of about a nanosecond "
         "(277807104 "
         "blocks of 9 steps and 4239 bytes of coded data of 12 by byte 46759)"},
        {"a progressive frame's 4239 scans", scans(4239, 0xc2), "JPEG whose 4239 scans"},
        {"one arithmetic-coded scan of 17 MB", scans(1, 0xc9, std::string(17000000, '\x01')), ""},
        {"one arithmetic-coded scan of 18 MB", scans(1, 0xc9, std::string(18000000, '\x01')),
         "JPEG whose 1 scans would take libjpeg more than 2500000000 steps of about a nanosecond (65536 "
         "blocks "
         "of 9 steps and 18000000 bytes of coded data of 140"},
        // Markers, fill bytes and stuffed zeros are not coded data; EOI ends the scans.
        {"4237 scans, then 4000 after EOI", scans(4237) + scans(4000).substr(2), ""},
    };
    for (const auto& c : cases)
    {
        const std::string why = PictureContentRefusal(c.bytes);
        if (*c.reason)
            EXPECT_EQ(0u, why.find(c.reason)) << c.what << ": " << why;
        else
            EXPECT_EQ("", why) << c.what;
    }
}

// libwebp decodes each pixel and each byte of coded data: at 14 steps a pixel and 75 a byte, past 2.5e9
// steps in all a WEBP is refused, however few of its bytes its size needs.
TEST(PictureCheck, AWebpIsRefusedWhereLibwebpWouldTakeMoreThanItsBoundOfWork)
{
    // 16383 x 4096 pixels are 939,466,752 steps: a file of 20,807,109 bytes fits beside them, one more not.
    const std::string header = Webp(16383, 4096);
    const std::string fits = header + std::string(std::size_t(20807109) - header.size(), '\x55');
    EXPECT_EQ("", PictureContentRefusal(fits));
    EXPECT_EQ(
        "WEBP that would take libwebp 2500000002 steps of about a nanosecond to decode (67104768 pixels "
        "of 14 and 20807110 bytes of 75), past the bound of 2500000000",
        PictureContentRefusal(fits + "\x55"));
    EXPECT_EQ("", PictureContentRefusal(Webp(3, 2)));
}

// SDL_image reads a text PNM a byte at a time, about 11 ns each: past 225,000,000 bytes it is refused;
// a binary one of as many bytes is read in rows and passes.
TEST(PictureCheck, APnmTextMapIsRefusedPastTheBytesItsReaderReadsInAboutTwoAndAHalfSeconds)
{
    const auto pnm = [](char kind, std::size_t size)
    {
        std::string bytes = std::string("P") + kind + "\n2 2\n255\n";
        return bytes + std::string(size - bytes.size(), '1');
    };
    EXPECT_EQ("", PictureContentRefusal(pnm('3', 225000000)));
    EXPECT_EQ("PNM text map of 225000001 bytes, which SDL_image's reader reads a byte at a time: past the "
              "225000000 it reads in about 2.5 s",
              PictureContentRefusal(pnm('3', 225000001)));
    EXPECT_NE("", PictureContentRefusal(pnm('1', 225000001)));
    EXPECT_EQ("", PictureContentRefusal(pnm('6', 225000001)));
}

// libtiff hands each JPEG strip of a TIFF to libjpeg, up to 100 scans of it, and decodes a strip named
// again again: their work is bounded as a JPEG's is. A stream larger than its strip libtiff refuses at
// its header.
TEST(PictureCheck, AJpegTiffIsRefusedWhereLibjpegWouldTakeMoreThanItsBoundOfWorkOnItsStrips)
{
    // 512 strips of 2048 x 64 naming one stream of 40,000 bytes of coded data: at 140 steps a byte
    // arithmetic-coded (2.9e9 steps in all) or 12 sequential.
    const std::string coded(40000, '\x01');
    const struct
    {
        const char* what;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"arithmetic-coded strips", JpegTiff(2048, 32768, 64, RepeatedScanJpeg(2048, 64, 1, 0xc9, coded)),
         true},
        {"sequential strips", JpegTiff(2048, 32768, 64, RepeatedScanJpeg(2048, 64, 1, 0xc0, coded)), false},
        {"arithmetic-coded strips wider than the picture",
         JpegTiff(2048, 32768, 64, RepeatedScanJpeg(4096, 64, 1, 0xc9, coded)), false},
        // 4239 scans of 2048 x 2048: libtiff decodes 100.
        {"a strip of 4239 scans",
         JpegTiff(2048, 2048, 2048, RepeatedScanJpeg(2048, 2048, 4239, 0xc0, "\x3f")), false},
    };
    for (const auto& c : cases)
    {
        const std::string why = PictureContentRefusal(c.bytes);
        if (c.refused)
            EXPECT_EQ(0u, why.find("TIFF whose JPEG strips would take libjpeg more than 2500000000 steps"))
                << c.what << ": " << why;
        else
            EXPECT_EQ("", why) << c.what;
    }
}

// With the hint "TGA" SDL_image reads any bytes with its TGA reader, even those an earlier reader's magic
// takes: an uncompressed TGA whose unused colour map start is 256 begins as a cursor does (reserved 0,
// kind 2, a count of 1), and its first pixels name where a cursor's bitmap would lie, at byte 40, where
// its pixels read as the info header of a 4-bit bitmap of no colour count, which the icon reader's mend
// writes out. It is judged, mended and corrected as the TGA it is read as.
TEST_F(GfxTest, APictureNamedTgaIsJudgedByTheTgaReaderWhateverItsBytesBeginWith)
{
    std::string tga("\x00\x00\x02\x00\x01\x00\x00\x00", 8);
    tga += std::string(4, '\0');                       // x and y origin
    tga += std::string("\x08\x00\x08\x00\x18\x20", 6); // 8 x 8, 24 bits, top row first
    std::string pixels(8 * 8 * 3, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = char(17 * i + 5);
    const std::string info = LittleEndian(40, 4) + LittleEndian(8, 4) + LittleEndian(16, 4) +
                             std::string("\x01\x00\x04\x00", 4) + std::string(16, '\0') + LittleEndian(0, 4) +
                             LittleEndian(0, 4);
    pixels.replace(0, 4, LittleEndian(40, 4));
    pixels.replace(40 - 18, info.size(), info);
    tga += pixels;
    std::string asCursor = tga;
    DefineUnsetPictureValues(asCursor, "");
    ASSERT_NE(tga, asCursor) << "expected the bytes, without a hint, mended as a cursor's";
    EXPECT_EQ("", PictureRefusal(tga, "tga"));
    EXPECT_EQ("", PictureRefusal(tga, "TGA"));
    std::string mended = tga;
    DefineUnsetPictureValues(mended, "tga");
    EXPECT_EQ(tga, mended) << "expected no cursor's mend of a TGA";
    ExpectLoadsAsSdlImageLoadsIt("a TGA that begins as a cursor does", tga, "tga");
}

TEST_F(GfxTest, APictureDeclaringASizePastTheBoundLoadsAsAMissingPicture)
{
    ScratchDir dir;
    const auto grey = [](int, int) { return Rgba{90, 90, 90, 255}; };
    // 1 x 65536 and 16384 x 1: small surfaces, past the tallest and the widest SDL makes (SDL_image fails on
    // them; the XPM reader would go on through null); 1 x 32769 SDL makes, but no blit reaches its last
    // row; 1 x 32768 lies on the bound.
    WriteFile("tall.png", PngBytes(1, 65536, grey));
    WriteFile("tall.bmp", BmpFile(1, 65536, 90, 90, 90));
    WriteFile("wide.png", PngBytes(16384, 1, grey));
    WriteFile("taller.png", PngBytes(1, 32769, grey));
    WriteFile("edge.png", PngBytes(1, 32768, grey));
    WriteFile("edge.bmp", BmpFile(1, 32768, 90, 90, 90));
    WriteFile("huge.png", Png(16383, 16383));
    WriteFile("huge.jpg", Jpeg(16383, 16383));
    for (const char* file : {"tall.png", "tall.bmp", "wide.png"})
        ASSERT_EQ(0u, LoadedSize(ReadFile(file), "").find("none")) << file;
    const struct
    {
        const char* file;
        const char* reason;
    } refused[] = {
        {"tall.png",
         "PNG: a height of 65536, past the 32768 rows an SDL 1.2 blit reaches (its rectangles' y is a "
         "Sint16)"},
        {"tall.bmp",
         "BMP: a height of 65536, past the 32768 rows an SDL 1.2 blit reaches (its rectangles' y is a "
         "Sint16)"},
        {"taller.png",
         "PNG: a height of 32769, past the 32768 rows an SDL 1.2 blit reaches (its rectangles' y "
         "is a Sint16)"},
        {"wide.png", "PNG: a width of 16384, past the 16383 of an SDL 1.2 surface (its pitch is 16-bit)"},
        {"huge.png",
         "PNG: 16383 x 16383 takes 2147221512 bytes at its peak (4 a pixel read, 4 converted, 4 the "
         "sprite's background), past the bound of 536870912"},
        {"huge.jpg",
         "JPEG: 16383 x 16383 takes 2147221512 bytes at its peak (4 a pixel read, 4 converted, 4 the "
         "sprite's background), past the bound of 536870912"},
    };
    for (const auto& r : refused)
    {
        CLogRecorder log;
        ASSERT_EQ(GetNullPixel(), Gfx::LoadImage(r.file, kDefaultColorKey)) << r.file;
        EXPECT_EQ(std::string("CGfxFactorySDL::LoadImage() - Couldn't load image file: ") + r.file +
                      "|CGfxFactorySDL::LoadImage() - Why: " + r.reason + "|",
                  log.Text());
        EXPECT_FALSE(CTextureManager::GetSingletonPtr()->Exists(r.file)) << r.file;
    }
    for (const char* file : {"edge.png", "edge.bmp"})
    {
        IPixel* picture = Gfx::LoadImage(file, kDefaultColorKey);
        EXPECT_EQ(32768, picture->GetHeight()) << file;
        EXPECT_EQ(ColorText(Color(90, 90, 90, 255)), ColorText(picture->GetPixel(0, 32767))) << file;
        Gfx::FreeImage(picture);
    }
}

// SDL_Rect's y is a Sint16: a picture of 32768 rows shows its last, one of 40000 is refused, since its
// rows past 32767 could never be drawn.
TEST_F(GfxTest, ThePictureOfTheMostRowsABlitReachesShowsItsLastRowAndATallerOneIsRefused)
{
    ScratchDir dir;
    WriteFile("tallest.bmp", BottomRowBmp(2048, 32768));
    WriteFile("taller.bmp", BottomRowBmp(16, 40000));
    IPixel* picture = Gfx::LoadImage("tallest.bmp", kDefaultColorKey);
    ASSERT_EQ(32768, picture->GetHeight());
    IPixel* rows = Gfx::NewBuffer(8, 2);
    for (int row : {32766, 32767})
        ASSERT_TRUE(picture->BlitRect(rows, CRect(2040, row, 8, 1), CRect(0, row - 32766, 8, 1))) << row;
    for (int x : {0, 7})
    {
        EXPECT_EQ(ColorText(Color(10, 20, 30, 255)), ColorText(rows->GetPixel(x, 0))) << x;
        EXPECT_EQ(ColorText(Color(200, 100, 50, 255)), ColorText(rows->GetPixel(x, 1))) << x;
    }
    Gfx::FreeImage(rows);
    Gfx::FreeImage(picture);
    CLogRecorder log;
    EXPECT_EQ(GetNullPixel(), Gfx::LoadImage("taller.bmp", kDefaultColorKey));
    EXPECT_EQ(
        "CGfxFactorySDL::LoadImage() - Couldn't load image file: taller.bmp|CGfxFactorySDL::LoadImage() - "
        "Why: BMP: a height of 40000, past the 32768 rows an SDL 1.2 blit reaches (its rectangles' y is a "
        "Sint16)|",
        log.Text());
}

// The peak resident size of this process so far, in bytes.
long long PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024LL;
}

// A sprite's background buffer is made without a second surface of its size: made through one (the
// creator's surface, then its copy in the display format), it raised the process's peak by the whole
// copy (64 MiB here) beyond the peak of reading and converting the picture; made straight, by nothing
// until it is drawn into.
TEST_F(GfxTest, ASpritesBackgroundBufferIsMadeWithoutASecondSurfaceOfItsSize)
{
    ScratchDir dir;
    const long long converted = 2048LL * 8192 * 4;
    WriteFile("picture.bmp", BottomRowBmp(2048, 8192));
    IPixel* picture = Gfx::LoadImage("picture.bmp", kDefaultColorKey);
    ASSERT_EQ(8192, picture->GetHeight());
    // Read (2048 x 8192 bytes) beside converted: the peak so far.
    const long long before = PeakResidentBytes();
    CSprite* sprite = new CSprite(picture);
    const long long grown = PeakResidentBytes() - before;
    EXPECT_LT(grown, converted / 2) << "the peak grew by " << grown << " bytes for a buffer of " << converted;
    delete sprite;
}

// Each format's ordinary files cut at every length through the header and a bit beyond. PNG and GIF
// stop before the cuts in which libpng and the GIF reader hang (their content refusal refuses those; their
// own tests cover them). XPM is cut through: its reader fails or crashes (its content refusal refuses the
// cuts it cannot finish); the XCF reader reads on for ever at the end of nearly every cut, so its layouts
// have a table of their own.
class PictureCuts : public ::testing::TestWithParam<const char*>
{
};

TEST_P(PictureCuts, AreRefusedExactlyWhereSdlImageWouldReadWhatIsNotThere)
{
    ExpectCutsJudgedAsSdlImageReadsThem(OrdinaryFiles(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EachFormat, PictureCuts, ::testing::ValuesIn(kCutFormats),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param); });
