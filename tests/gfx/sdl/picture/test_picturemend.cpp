#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/pngfile.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/gfx/sdl/picture/xcflayout.h"
#include "tests/support/files.h"
#include "tests/support/libraryprobe.h"
#include "tests/support/oddpictures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

// An icon (kind 1) or cursor (kind 2) of one w x h image of 1, 4 or 8 bits, its colour count, its
// palette of `entries` (by default the count; entry i of red 0x10 + 0x30 i, green + 0x10, blue + 0x20)
// and its rows of indices from the top, the mask all opaque.
std::string Icon(int kind, int bits, int colours, const std::vector<std::vector<int>>& rows, int entries = -1)
{
    const int w = int(rows[0].size()), h = int(rows.size());
    const auto padded = [](std::string row) { return row + std::string((4 - row.size() % 4) % 4, '\0'); };
    std::string palette, pixels, mask;
    for (int i = 0; i < (entries < 0 ? colours : entries); ++i)
        palette += std::string{char(0x30 + 0x30 * i), char(0x20 + 0x30 * i), char(0x10 + 0x30 * i), 0};
    for (int y = h - 1; y >= 0; --y)
    {
        std::string row((w * bits + 7) / 8, '\0');
        for (int x = 0; x < w; ++x)
            row[x * bits / 8] = char(row[x * bits / 8] | rows[y][x] << (8 - bits - x * bits % 8));
        pixels += padded(row);
        mask += padded(std::string((w + 7) / 8, '\0'));
    }
    const std::string image = LittleEndian(40, 4) + LittleEndian(w, 4) + LittleEndian(2 * h, 4) +
                              LittleEndian(1, 2) + LittleEndian(bits, 2) + std::string(16, '\0') +
                              LittleEndian(colours, 4) + LittleEndian(0, 4) + palette + pixels + mask;
    return LittleEndian(0, 2) + LittleEndian(kind, 2) + LittleEndian(1, 2) +
           std::string{char(w), char(h), 0, 0} + LittleEndian(1, 2) + LittleEndian(bits, 2) +
           LittleEndian(image.size(), 4) + LittleEndian(22, 4) + image;
}

// A HAM ILBM of 16 x 1 of the planes given, a colour map of `colours` greys of 0x80 (none at 0) and the
// pixels' values.
std::string HamIlbm(int planes, int colours, const std::vector<int>& pixels)
{
    const std::string bmhd = Be(16, 2) + Be(1, 2) + Be(0, 4) + char(planes) + std::string(3, '\0') +
                             Be(0, 2) + std::string("\x01\x01", 2) + Be(16, 2) + Be(1, 2);
    std::string body;
    for (int plane = 0; plane < planes; ++plane)
    {
        std::string row(2, '\0');
        for (int x = 0; x < 16; ++x)
            if (pixels[x] >> plane & 1)
                row[x / 8] = char(row[x / 8] | 0x80 >> x % 8);
        body += row;
    }
    const std::string chunks = odd::IffChunk("BMHD", bmhd) + odd::IffChunk("CAMG", Be(0x800, 4)) +
                               (colours ? odd::IffChunk("CMAP", std::string(3 * colours, '\x80')) : "") +
                               odd::IffChunk("BODY", body);
    return "FORM" + Be(4 + chunks.size(), 4) + "ILBM" + chunks;
}

std::vector<int> Halves(int left, int right)
{
    std::vector<int> pixels(16, left);
    std::fill(pixels.begin() + 8, pixels.end(), right);
    return pixels;
}

// A picture through the engine's load, in a probe's child with the dummy video at 32 bits: the input is
// the file's extension, a NUL and its bytes; the answer its size and every pixel's colour, which valgrind
// sees taken from bytes nobody wrote.
void OpenVideo()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0 || !SDL_SetVideoMode(32, 32, 32, SDL_SWSURFACE))
        _exit(2);
    Gfx::SetBitsPerPixel(32);
    Gfx::SetFactory(new CGfxFactorySDL);
}

std::string LoadThroughTheEngine(const std::string& input)
{
    const std::size_t nul = input.find('\0');
    const std::string file = "/tmp/tarn-picture-" + std::to_string(getpid()) + "." + input.substr(0, nul);
    WriteFile(file, input.substr(nul + 1));
    IPixel* picture = Gfx::LoadImage(file, kDefaultColorKey);
    std::remove(file.c_str());
    std::string text = std::to_string(picture->GetWidth()) + " x " + std::to_string(picture->GetHeight());
    for (int y = 0; y < picture->GetHeight(); ++y)
        for (int x = 0; x < picture->GetWidth(); ++x)
            text += " " + ColorText(picture->GetPixel(x, y));
    return text;
}

const bool s_engineProbe = RegisterProbe({"pictures through the engine", OpenVideo, LoadThroughTheEngine});

// Pixels as ColorText writes them.
std::string Pixels(int w, int h, const std::vector<Color>& colours)
{
    std::string text = std::to_string(w) + " x " + std::to_string(h);
    for (const Color& c : colours)
        text += " " + ColorText(c);
    return text;
}

std::vector<Color> Repeated(const Color& c, int n)
{
    return std::vector<Color>(std::size_t(n), c);
}

std::vector<Color> Joined(std::vector<Color> a, const std::vector<Color>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct MendCase
{
    const char* what;
    const char* type;
    std::string bytes;
    std::string pixels;
};

// Each case through the engine's load in the probe, its pixels those given.
template <std::size_t N> void ExpectEachLoadedWithItsPixels(const MendCase (&cases)[N])
{
    std::vector<std::string> inputs;
    for (const MendCase& c : cases)
        inputs.push_back(std::string(c.type) + '\0' + c.bytes);
    const std::vector<ProbeResult> results = RunProbe("pictures through the engine", inputs);
    ASSERT_EQ(inputs.size(), results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        EXPECT_EQ("answered", std::string(ProbeEndName(results[i].end)))
            << cases[i].what << ": " << results[i].text;
        EXPECT_EQ(cases[i].pixels, results[i].text) << cases[i].what;
    }
}

// A layer without offsets named by 20,000 entries of the layer list, holding a property of 100,000 bytes
// that the reader skips.
std::string ManyEntriesWithoutOffsets()
{
    return Xcf(With(
        [](XcfLayout& x)
        {
            x.offsets = false, x.entries = 20000;
            x.layerProps = Be(99, 4) + Be(100000, 4) + std::string(100000, '\0');
        }));
}

} // namespace

// What SDL_image's readers leave unset is given a value before they see it: black for colours past an
// icon's palette or an ILBM's colour map (what they show where their memory holds 0), offsets (0, 0) and
// visibility for an XCF layer without them, as an image editor shows a new layer, and no colour,
// opacity or visibility for a channel. Valgrind sees no pixel taken from unwritten bytes.
TEST(PictureMend, PixelsTheReadersLeaveUnsetAreBlackOrHiddenAndWrittenBeforeTheyAreRead)
{
    const Color black(0, 0, 0, 255), first(0x10, 0x20, 0x30, 255), second(0x40, 0x50, 0x60, 255);
    const Color grey(0x80, 0x80, 0x80, 255), layer(0x20, 0x21, 0x22, 0);
    const MendCase cases[] = {
        {"an icon of 8 bits and 2 colours, pixels of colours 5 and 200", "ico",
         Icon(1, 8, 2, {{0, 5}, {1, 200}}), Pixels(2, 2, {first, black, second, black})},
        {"a cursor of 4 bits and 1 colour, a pixel of colour 3", "cur", Icon(2, 4, 1, {{0, 3}}),
         Pixels(2, 1, {first, black})},
        {"an icon of 1 bit and 1 colour", "ico", Icon(1, 1, 1, {{1, 0}}), Pixels(2, 1, {black, first})},
        {"an icon of 1 bit and both its colours", "ico", Icon(1, 1, 2, {{1, 0}}),
         Pixels(2, 1, {second, first})},
        // A count of 0 stands for all colours; SDL_image reads 256 then, into the pixels.
        {"an icon of 4 bits and a colour count of 0", "ico", Icon(1, 4, 0, {{0, 1}}, 16),
         Pixels(2, 1, {first, second})},
        {"a cursor of 1 bit and a colour count of 0", "cur", Icon(2, 1, 0, {{1, 0}}, 2),
         Pixels(2, 1, {second, first})},
        {"a HAM ILBM of 8 planes without a colour map", "lbm", HamIlbm(8, 0, Halves(5, 15)),
         Pixels(16, 1, Repeated(black, 16))},
        {"a HAM ILBM of 8 planes and 2 colours, pixels of colours 1 and 5", "lbm",
         HamIlbm(8, 2, Halves(1, 5)), Pixels(16, 1, Joined(Repeated(grey, 8), Repeated(black, 8)))},
        {"a HAM ILBM of 4 planes and 1 colour, pixels of colours 0 and 3", "lbm", HamIlbm(4, 1, Halves(0, 3)),
         Pixels(16, 1, Joined(Repeated(grey, 8), Repeated(black, 8)))},
        // SDL 1.2's blit keeps the alpha of the reader's transparent canvas under each layer.
        {"an XCF layer without offsets", "xcf", Xcf(With([](XcfLayout& x) { x.offsets = false; })),
         Pixels(3, 2, Repeated(layer, 6))},
        {"an XCF layer without a visible property", "xcf", Xcf(With([](XcfLayout& x) { x.visible = false; })),
         Pixels(3, 2, Repeated(layer, 6))},
        // A channel is drawn where visible, filled with its colour at its opacity.
        {"an XCF channel of no properties", "xcf",
         Xcf(With([](XcfLayout& x) { x.channel = Be(99, 4) + Be(0, 4); })), Pixels(3, 2, Repeated(layer, 6))},
        {"an XCF channel that is visible, of no colour or opacity", "xcf",
         Xcf(With([](XcfLayout& x) { x.channel = Be(8, 4) + Be(4, 4) + Be(1, 4); })),
         Pixels(3, 2, Repeated(layer, 6))},
        {"an XCF layer of neither", "xcf", Xcf(With([](XcfLayout& x) { x.visible = x.offsets = false; })),
         Pixels(3, 2, Repeated(layer, 6))},
        {"an XCF layer without offsets named by 20,000 entries, holding a property of 100,000 bytes", "xcf",
         ManyEntriesWithoutOffsets(), Pixels(3, 2, Repeated(layer, 6))},
        {"an XCF channel of no properties named by 1,000 entries", "xcf",
         Xcf(With([](XcfLayout& x) { x.channel = Be(99, 4) + Be(0, 4), x.channelEntries = 1000; })),
         Pixels(3, 2, Repeated(layer, 6))},
    };
    ExpectEachLoadedWithItsPixels(cases);
}

// Each layer or channel that lacks a field is copied once, as far as its reader reads it (not the
// properties it skips), and every entry naming it points at the copy; bytes that lack nothing are not
// copied at all, and a file whose copies would take it past the load bound is refused before it is
// copied.
TEST(PictureMend, AnXcfRecordIsCopiedOnceForAllItsEntriesAndOnlyWhereSomethingChanges)
{
    std::string bytes = ManyEntriesWithoutOffsets();
    const std::size_t size = bytes.size();
    DefineUnsetPictureValues(bytes, "xcf");
    ASSERT_GT(bytes.size(), size);
    EXPECT_GT(200u, bytes.size() - size);
    // The layer list after the header of 43 bytes: every entry names the copy at the old end.
    for (std::size_t entry = 0; entry < 20000; ++entry)
        ASSERT_EQ(Be(std::uint32_t(size), 4), bytes.substr(43 + 4 * entry, 4)) << entry;
    EXPECT_EQ("", PictureRefusal(bytes, "xcf"));

    const std::string png = PngBytes(3, 2, [](int x, int y) { return Rgba{Uint8(x), Uint8(y), 0, 255}; });
    for (std::string unchanged : {Xcf(XcfLayout()), png, odd::Bmp(2, 2, 24, 0, std::string(16, '\x11'))})
    {
        const std::string before = unchanged;
        const char* data = unchanged.data();
        DefineUnsetPictureValues(unchanged, "");
        EXPECT_EQ(before, unchanged);
        EXPECT_EQ(data, unchanged.data());
    }

    // A canvas of 8192 x 8191 leaves 64 KiB of the bound to the file: its layer's colour map of 36,000
    // bytes fits once, not twice.
    const auto large = [](bool offsets)
    {
        return Xcf(With(
            [&](XcfLayout& x)
            {
                x.w = 8192, x.h = 8191, x.offsets = offsets;
                x.layerProps = Be(1, 4) + Be(4 + 36000, 4) + Be(12000, 4) + std::string(36000, '\x40');
            }));
    };
    EXPECT_EQ("", PictureRefusal(large(true), "xcf"));
    std::string grown = large(false);
    const std::string original = grown;
    DefineUnsetPictureValues(grown, "xcf");
    EXPECT_EQ(original, grown);
    EXPECT_NE(std::string::npos,
              PictureRefusal(grown, "xcf").find("given the fields its reader leaves unset take 36"))
        << PictureRefusal(grown, "xcf");
}
