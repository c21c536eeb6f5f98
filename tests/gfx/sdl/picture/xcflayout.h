// Test helper: small XCF files of one layer, for the XCF checks' and repairs' tests.
//
//     const std::string bytes = Xcf(With([](XcfLayout& x) { x.bpp = 4; }));
#pragma once

#include "tests/gfx/sdl/picture/picturecases.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarn
{
namespace test
{

// An XCF of w x h of one layer of one level of one tile, with the header's image type, compression
// and colour map (a count, or none when negative), the hierarchy's bytes a pixel, the level's size and
// the tile's bytes as given (by default w x h pixels of bpp bytes, or one run a channel). A second tile
// offset may follow the first (an offset from the tile's start), and a second level of that size may
// follow the first, its one tile and the first tile's offset past the end of the file. Many entries of
// the layer list may name the layer, and of the channel list the channel.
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
    std::int64_t secondTile = 0;                      // 0: none
    std::uint32_t secondLevelW = 0, secondLevelH = 0; // 0: none
    bool visible = true, offsets = true;              // the layer's properties
    std::string channel;                  // a channel's properties before its end property; none when empty
    std::string layerProps;               // more of the layer's properties
    std::uint32_t layerW = 0, layerH = 0; // the layer's own size; 0: the canvas's
    int entries = 1, channelEntries = 1;  // the entries of the layer and channel lists naming them
};

// The tile's bytes of the layout.
inline std::string XcfTile(const XcfLayout& x)
{
    if (!x.defaultTile)
        return x.tile;
    const std::uint32_t pixels = x.levelW * x.levelH;
    std::string tile;
    if (x.compression == 1)
        for (std::uint32_t c = 0; c < x.bpp; ++c)
            tile += std::string(1, char(pixels - 1)) + char(0x20 + c);
    else
        // Pixel-interleaved: channel c of each pixel.
        for (std::uint32_t p = 0; p < pixels; ++p)
            for (std::uint32_t c = 0; c < x.bpp; ++c)
                tile += char(0x20 + c);
    return tile;
}

// The layer's bytes from its offset: its header and properties, its hierarchy, levels and tiles.
inline std::string XcfLayer(const XcfLayout& x, std::uint32_t layer)
{
    const std::string layerBytes =
        Be(x.layerW ? x.layerW : x.w, 4) + Be(x.layerH ? x.layerH : x.h, 4) + Be(0, 4) + Be(2, 4) +
        std::string("L\0", 2) + (x.visible ? Be(8, 4) + Be(4, 4) + Be(1, 4) : "") +
        (x.offsets ? Be(15, 4) + Be(8, 4) + Be(0, 4) + Be(0, 4) : "") + x.layerProps + Be(0, 4) + Be(0, 4);
    const std::uint32_t hierarchy = layer + std::uint32_t(layerBytes.size()) + 8;
    const bool second = x.secondLevelW > 0;
    const std::uint32_t level = hierarchy + 20 + (second ? 4 : 0);
    const std::uint32_t tileAt = level + 16 + (x.secondTile ? 4 : 0);
    const std::string tile = XcfTile(x);
    const std::string tiles =
        Be(tileAt, 4) + (x.secondTile ? Be(std::uint32_t(tileAt + x.secondTile), 4) : "") + Be(0, 4);
    const std::uint32_t secondAt = tileAt + std::uint32_t(tile.size());
    const std::string secondLevel = second ? Be(x.secondLevelW, 4) + Be(x.secondLevelH, 4) +
                                                 Be(secondAt + 1000, 4) + Be(secondAt + 20, 4) + Be(0, 4)
                                           : "";
    return layerBytes + Be(hierarchy, 4) + Be(0, 4) + Be(x.levelW, 4) + Be(x.levelH, 4) + Be(x.bpp, 4) +
           Be(level, 4) + (second ? Be(secondAt, 4) : "") + Be(0, 4) + Be(x.levelW, 4) + Be(x.levelH, 4) +
           tiles + tile + secondLevel;
}

inline std::string Xcf(const XcfLayout& x)
{
    std::string props = Be(17, 4) + Be(1, 4) + std::string(1, char(x.compression));
    if (x.colours >= 0)
        props += Be(1, 4) + Be(4 + 3 * x.colours, 4) + Be(x.colours, 4) + std::string(3 * x.colours, '\x70');
    props += x.props + Be(0, 4) + Be(0, 4);
    const std::string header =
        std::string("gimp xcf file\0", 14) + Be(x.w, 4) + Be(x.h, 4) + Be(x.type, 4) + props;
    const int channels = x.channel.empty() ? 0 : x.channelEntries;
    const std::uint32_t layer = std::uint32_t(header.size() + 4 * (x.entries + channels + 2));
    const std::string rest = XcfLayer(x, layer);
    std::string layers;
    for (int i = 0; i < x.entries; ++i)
        layers += Be(layer, 4);
    if (x.channel.empty())
        return header + layers + Be(0, 4) + Be(0, 4) + rest;
    // A channel of the canvas's size after the layer's data, named "C", of the properties given.
    const std::uint32_t channelAt = std::uint32_t(layer + rest.size());
    std::string channelList;
    for (int i = 0; i < channels; ++i)
        channelList += Be(channelAt, 4);
    return header + layers + Be(0, 4) + channelList + Be(0, 4) + rest + Be(x.w, 4) + Be(x.h, 4) + Be(2, 4) +
           std::string("C\0", 2) + x.channel + Be(0, 4) + Be(0, 4) + Be(0, 4);
}

inline XcfLayout With(std::function<void(XcfLayout&)> change)
{
    XcfLayout x;
    change(x);
    return x;
}

} // namespace test
} // namespace tarn
