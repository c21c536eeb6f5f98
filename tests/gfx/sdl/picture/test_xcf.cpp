#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/oddpictures.h"
#include "tests/support/scratch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using namespace tarn;
using namespace tarn::test;

namespace
{

// An XCF of w x h of one layer of one level of one tile, with the header's image type, compression
// and colour map (a count, or none when negative), the hierarchy's bytes a pixel, the level's size and
// the tile's bytes as given (by default w x h pixels of bpp bytes, or one run a channel).
struct XcfLayout
{
    std::uint32_t w = 3, h = 2;
    std::uint32_t type = 0;
    std::uint8_t compression = 0;
    int colours = -1;
    std::uint32_t bpp = 3;
    std::uint32_t levelW = 3, levelH = 2;
    std::string tile;
    std::string props; // more header properties
    bool defaultTile = true;
};

std::string Xcf(const XcfLayout& x)
{
    std::string props = Be(17, 4) + Be(1, 4) + std::string(1, char(x.compression));
    if (x.colours >= 0)
        props += Be(1, 4) + Be(4 + 3 * x.colours, 4) + Be(x.colours, 4) + std::string(3 * x.colours, '\x70');
    props += x.props + Be(0, 4) + Be(0, 4);
    const std::string header =
        std::string("gimp xcf file\0", 14) + Be(x.w, 4) + Be(x.h, 4) + Be(x.type, 4) + props;
    const std::uint32_t layer = std::uint32_t(header.size() + 12);
    const std::string layerBytes = Be(x.w, 4) + Be(x.h, 4) + Be(0, 4) + Be(2, 4) + std::string("L\0", 2) +
                                   Be(8, 4) + Be(4, 4) + Be(1, 4) + Be(15, 4) + Be(8, 4) + Be(0, 4) +
                                   Be(0, 4) + Be(0, 4) + Be(0, 4);
    const std::uint32_t hierarchy = layer + std::uint32_t(layerBytes.size()) + 8;
    const std::uint32_t level = hierarchy + 20;
    const std::uint32_t tileAt = level + 16;
    std::string tile = x.tile;
    if (x.defaultTile)
    {
        const std::uint32_t pixels = x.levelW * x.levelH;
        for (std::uint32_t c = 0; c < x.bpp; ++c)
            tile += x.compression == 1 ? std::string(1, char(pixels - 1)) + char(0x20 + c)
                                       : std::string(pixels, char(0x20 + c));
        if (x.compression == 0)
        {
            // Pixel-interleaved: channel c of each pixel.
            tile.clear();
            for (std::uint32_t p = 0; p < pixels; ++p)
                for (std::uint32_t c = 0; c < x.bpp; ++c)
                    tile += char(0x20 + c);
        }
    }
    return header + Be(layer, 4) + Be(0, 4) + Be(0, 4) + layerBytes + Be(hierarchy, 4) + Be(0, 4) +
           Be(x.levelW, 4) + Be(x.levelH, 4) + Be(x.bpp, 4) + Be(level, 4) + Be(0, 4) + Be(x.levelW, 4) +
           Be(x.levelH, 4) + Be(tileAt, 4) + Be(0, 4) + tile;
}

XcfLayout With(std::function<void(XcfLayout&)> change)
{
    XcfLayout x;
    change(x);
    return x;
}

} // namespace

TEST_F(GfxTest, AnXcfIsRefusedOnlyWhereItsReaderWouldReadOrWritePastWhatItHas)
{
    const LayoutCase cases[] = {
        {"3 x 2 RGB", Xcf(XcfLayout()), ""},
        {"RGBA", Xcf(With([](XcfLayout& x) { x.bpp = 4; })), ""},
        {"run-length RGB", Xcf(With([](XcfLayout& x) { x.compression = 1; })), ""},
        {"grey", Xcf(With([](XcfLayout& x) { x.type = 1, x.bpp = 1; })), ""},
        {"indexed of 256 colours", Xcf(With([](XcfLayout& x) { x.type = 2, x.bpp = 1, x.colours = 256; })),
         ""},
        {"a level smaller than the canvas", Xcf(With([](XcfLayout& x) { x.w = 5, x.h = 4; })), ""},
        {"5 bytes a pixel, which the reader does not draw", Xcf(With([](XcfLayout& x) { x.bpp = 5; })), ""},
        {"the layer past the end of the file", odd::Xcf(100000), "a layer at byte"},
        // Debian's reader checks these (measured under valgrind).
        {"a level wider than the canvas", Xcf(With([](XcfLayout& x) { x.levelW = 200; })), ""},
        {"indexed without a colour map", Xcf(With([](XcfLayout& x) { x.type = 2, x.bpp = 1; })),
         "pixel of colour 32 in an indexed picture of 0 colours"},
        {"indexed, a pixel past the colour map",
         Xcf(With([](XcfLayout& x) { x.type = 2, x.bpp = 1, x.colours = 16; })), "of 16 colours"},
        {"a run past the tile's pixels",
         Xcf(With(
             [](XcfLayout& x)
             {
                 x.compression = 1, x.defaultTile = false;
                 // 127: a run whose length (0x2005) follows.
                 x.tile = std::string("\x7f\x20\x05\x21", 4);
             })),
         ""},
        {"a run-length tile cut by the end of the file",
         Xcf(With([](XcfLayout& x) { x.compression = 1, x.defaultTile = false, x.tile = "\x05"; })),
         "ends before its pixels"},
        {"a tile shorter than its pixels",
         Xcf(With([](XcfLayout& x) { x.defaultTile = false, x.tile = "abc"; })),
         "runs past the end of the file"},
        {"a colour property of 100 bytes",
         Xcf(With([](XcfLayout& x) { x.props = Be(16, 4) + Be(100, 4) + std::string(100, '\0'); })), ""},
        // The reader reads 24 bytes of a colour or compression property and the rest as the next
        // property, here one whose length leads past the end of the file.
        {"a colour property of 40 bytes, its last 16 a property leading past the end",
         Xcf(With(
             [](XcfLayout& x)
             {
                 x.props = Be(16, 4) + Be(40, 4) + std::string(24, '\0') + Be(99, 4) + Be(0x100000, 4) +
                           std::string(8, '\0');
             })),
         "a property at byte"},
        {"a property whose length leads back to itself",
         Xcf(With([](XcfLayout& x) { x.props = Be(99, 4) + Be(0xfffffff8u, 4); })), "steps"},
    };
    ExpectEachRefusedWithItsReasonOrLoadedAsSdlImageLoadsIt(cases, "xcf");
}
