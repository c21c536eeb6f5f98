// CSystemFontLoader ("system"): fills a font with the built-in 8 x 15 font, whose 1789 x 15 picture
// (white glyphs on transparent black, character c at x = 6 + 8 * (c - 33) for c = 33 to 254) is painted
// from the run-length text of csystemfontdata.h. The file name is not used, nor is the font's changed.
#pragma once

#include "tarn/gfx/font/ifontloader.h"

namespace tarn
{

class CSystemFontLoader : public IFontLoader
{
public:
    // Loads at once.
    CSystemFontLoader(CFont* font, const std::string& file);

    std::string GetName() const override { return "system"; }
    // A null font: nothing.
    void Load(CFont* font, const std::string& file) override;
};

} // namespace tarn
