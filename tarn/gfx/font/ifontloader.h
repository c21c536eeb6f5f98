// IFontLoader: what fills a CFont (cfont.h) from somewhere. A loader is short-lived: it is made on the
// stack with the font and the file name, loads at once, and goes right after:
//
//     CFont* font = new CFont;
//     COgfFontLoader(font, "data/gfx/numbers.ogf");   // or CSystemFontLoader(font, "")
//
// Loaders report failures through the log only, and never set or remove the font's strategy.
#pragma once

#include <string>

namespace tarn
{

class CFont;

class IFontLoader
{
public:
    virtual ~IFontLoader() {}

    virtual std::string GetName() const = 0;
    virtual void Load(CFont* font, const std::string& file) = 0;
};

} // namespace tarn
