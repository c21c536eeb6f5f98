#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/gfx/sdl/picture/xcflayout.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/oddpictures.h"
#include "tests/support/scratch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

using namespace tarn;
using namespace tarn::test;

TEST_F(GfxTest, AnXcfIsRefusedOnlyWhereItsReaderWouldReadOrWritePastWhatItHas)
{
    // An indexed picture of 16 colours whose level of 3 x 3 is a row taller than the canvas.
    const auto tallIndexed = [](const std::string& tile)
    {
        return Xcf(With(
            [&](XcfLayout& x)
            {
                x.type = 2, x.bpp = 1, x.colours = 16, x.levelH = 3, x.defaultTile = false;
                x.tile = tile;
            }));
    };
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
         Xcf(With([](XcfLayout& x) { x.props = Be(99, 4) + Be(0xfffffff8u, 4); })), "reads them for ever"},
        {"a layer's property whose length leads back to an earlier one",
         Xcf(With([](XcfLayout& x)
                  { x.layerProps = Be(99, 4) + Be(0, 4) + Be(99, 4) + Be(0xfffffff0u, 4); })),
         "reads them for ever"},
        // The reader loads each tile into a buffer as long as the next tile's offset less its own, in
        // levels of any size and of no bytes a pixel: an offset that goes back asks for about 4 GiB.
        {"a level wider than the canvas, its second tile's offset before its first",
         Xcf(With([](XcfLayout& x) { x.levelW = 200, x.secondTile = -20; })), "bytes (from its offsets)"},
        {"a level taller than the canvas, its second tile's offset before its first",
         Xcf(With([](XcfLayout& x) { x.levelH = 200, x.levelW = 3, x.secondTile = -20; })),
         "bytes (from its offsets)"},
        {"no bytes a pixel, the second tile's offset before the first",
         Xcf(With([](XcfLayout& x) { x.bpp = 0, x.levelW = 100, x.secondTile = -20; })),
         "bytes (from its offsets)"},
        {"a second level wider than the canvas, its tiles' offsets going back",
         Xcf(With([](XcfLayout& x) { x.secondLevelW = 200, x.secondLevelH = 2; })),
         "bytes (from its offsets)"},
        {"a level wider than the canvas, its second tile after its first",
         Xcf(With([](XcfLayout& x) { x.levelW = 100, x.secondTile = 20; })), ""},
        // Rows below the picture are not drawn, so their colours are not looked up.
        {"indexed, a level taller than the canvas, a pixel past the colour map below the picture",
         tallIndexed(std::string(6, '\x01') + std::string(3, '\x50')), ""},
        {"indexed, a level taller than the canvas, a pixel past the colour map in the picture",
         tallIndexed(std::string(3, '\x01') + std::string(6, '\x50')), "pixel of colour 80"},
    };
    ExpectEachRefusedWithItsReasonOrLoadedAsSdlImageLoadsIt(cases, "xcf");
}

// The reader reads and draws a layer again for each entry naming it, blends each visible one onto the
// canvas and fills and blends the canvas for each shown channel: beyond about 2 s of that work (2e9
// steps) the file is refused, however small. The check reads each layer and channel once.
TEST(PictureCheck, AnXcfIsRefusedWhereItsReaderWouldDrawForMoreThanItsBoundOfWork)
{
    // A canvas of 4096 x 4096 and a layer of its size: each entry blends 2^24 pixels at 3 steps each.
    const auto layers = [](int entries, bool visible)
    {
        return Xcf(With(
            [&](XcfLayout& x)
            {
                x.w = x.h = 4096, x.levelW = 3, x.levelH = 2, x.entries = entries, x.visible = visible;
                // Hidden: a visible property of 0.
                if (!visible)
                    x.layerProps = Be(8, 4) + Be(4, 4) + Be(0, 4);
            }));
    };
    // A channel filling the canvas at 4 steps a pixel, of one layer of 3 x 2.
    const auto channels = [](int entries, const std::string& props)
    {
        return Xcf(With(
            [&](XcfLayout& x)
            {
                x.w = x.h = 4096, x.layerW = 3, x.layerH = 2, x.channelEntries = entries;
                x.channel = Be(8, 4) + Be(4, 4) + Be(1, 4) + props;
            }));
    };
    const struct
    {
        const char* what;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"a visible layer named 38 times", layers(38, true), false},
        {"a visible layer named 40 times", layers(40, true), true},
        {"a hidden layer named 20,000 times", layers(20000, false), false},
        {"a shown channel named 29 times", channels(29, ""), false},
        {"a shown channel named 30 times", channels(30, ""), true},
        {"a selection named 20,000 times", channels(20000, Be(4, 4) + Be(0, 4)), false},
    };
    for (const auto& c : cases)
    {
        const std::string why = PictureContentRefusal(c.bytes);
        if (c.refused)
            EXPECT_NE(std::string::npos, why.find("steps of about a nanosecond")) << c.what << ": " << why;
        else
            EXPECT_EQ("", why) << c.what;
    }
}
