// COgfFontLoader ("ogf"): fills a font from an OGF file, whose first line (a carriage return at its end
// dropped) holds ";"-separated fields, empty ones dropped:
//
//     OGF;columns;rows;cell width;cell height;count;tint;characters...;widths;picture
//
// The glyph picture is a grid of columns x rows cells, scaled to columns x cell width by rows x cell
// height when it has another size; the count characters stand in its cells in order (a ";" among them
// splits the field and is put back); widths are two digits per character in 64ths of the cell width;
// the tint is three digits 0 to 8, eighths of full red, green and blue (888: none), applied to the font's
// own copy of the picture. A file that fails a check logs why and leaves the font as it was, except for
// its file name, which is always set. A FIFO, a device, a folder or a file over kLargestFile is not read
// and logs what a missing file logs.
#pragma once

#include "tarn/gfx/font/ifontloader.h"

#include <cstddef>

namespace tarn
{

class CFont;

class COgfFontLoader : public IFontLoader
{
public:
    // The largest OGF file read; a font's line takes a few hundred bytes.
    static constexpr std::size_t kLargestFile = 1024 * 1024;

    COgfFontLoader() {}
    // Loads at once.
    COgfFontLoader(CFont* font, const std::string& file);

    std::string GetName() const override { return "ogf"; }
    // A null font: nothing.
    void Load(CFont* font, const std::string& file) override;
};

} // namespace tarn
