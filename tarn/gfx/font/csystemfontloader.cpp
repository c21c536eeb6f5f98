#include "tarn/gfx/font/csystemfontloader.h"

#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/csystemfontdata.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/utils/string/stringutils.h"

#include <vector>

namespace tarn
{
namespace
{

const int kPictureWidth = 1789;
const int kPictureHeight = 15;
const int kFirstChar = 33;
const int kLastChar = 254;

} // namespace

CSystemFontLoader::CSystemFontLoader(CFont* font, const std::string& file)
{
    Load(font, file);
}

void CSystemFontLoader::Load(CFont* font, const std::string&)
{
    if (!font)
        return;
    // Run 0 counts the first transparent pixels; every later run r gives r + 1 pixels of the other
    // colour, row after row. Past the last run the colour switches at every pixel.
    const std::vector<int> runs = PrintableToNumbers(GetSystemFontData());
    IPixel* picture = Gfx::NewBuffer(kPictureWidth, kPictureHeight);
    const CColor<unsigned char> transparent(0, 0, 0, 0), white(255, 255, 255, 255);
    bool glyph = false;
    int remaining = runs[0];
    std::vector<int>::size_type j = 0;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
        {
            if (--remaining < 0)
            {
                ++j;
                glyph = !glyph;
                if (j < runs.size())
                    remaining = runs[j];
            }
            picture->PutPixel(x, y, glyph ? white : transparent);
        }
    for (int c = kFirstChar; c <= kLastChar; ++c)
        font->SetCharRect(static_cast<unsigned char>(c), CRect(6 + 8 * (c - kFirstChar), 0, 8, 15));
    font->SetImage(picture);
    font->SetSpacing(0);
    font->SetLineHeight(15);
    font->SetSpaceWidth(8);
}

} // namespace tarn
