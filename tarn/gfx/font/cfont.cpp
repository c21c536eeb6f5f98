/*
 * Draws text glyph by glyph out of one picture, looking up a rect for each byte value. Write walks
 * the text and moves the pen by what DrawChar answers, while WriteInRect hands the font itself to
 * the alignment strategy when one is set. The picture belongs to the font, so both replacing it
 * and destroying the font give it back.
 */
#include "tarn/gfx/font/cfont.h"

#include "tarn/gfx/font/ctextalign.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/utils/file/regularfile.h"

namespace tarn
{

CFont::CFont() : myImage(nullptr), myLineHeight(0), mySpacing(0), mySpaceWidth(0) {}

CFont::CFont(const std::string& widthFile, const std::string& pictureFile) : CFont()
{
    myFileName = widthFile;
    myImage = Gfx::LoadImage(pictureFile, kDefaultColorKey);
    std::string widths;
    if (ReadRegularFileOrLog(widthFile, widths, kLargestWidthFile))
    {
        for (std::size_t c = 0; c < 256; ++c)
        {
            // The cast keeps bytes above 127 from turning negative where char is signed. Character
            // 65 with a stored 7 gets a rect 8 wide at (16, 64): row 4, column 1.
            const int width = c < widths.size() ? static_cast<unsigned char>(widths[c]) : 255;
            const int row = static_cast<int>(c / 16), column = static_cast<int>(c % 16);
            myCharPositions[c] = CRect(16 * column, 16 * row, width + 1, 16);
        }
    }
    myAlignment.reset(CreateTextAlign(0));
    myLineHeight = 16;
    // Taken after the loop, since it reads the rect set there for the space.
    mySpaceWidth = myCharPositions[32].w;
}

CFont::~CFont()
{
    if (myImage)
        Gfx::FreeImage(myImage);
}

CFont* CFont::Clone()
{
    CFont* copy = new CFont;
    // Each font frees its own picture, so sharing the pointer would free it twice.
    if (myImage)
        copy->myImage = Gfx::NewBuffer(myImage);
    for (int c = 0; c < 256; ++c)
        copy->myCharPositions[c] = myCharPositions[c];
    if (myAlignment)
        copy->myAlignment.reset(CreateTextAlign(myAlignment->GetType()));
    copy->myLineHeight = myLineHeight;
    copy->mySpacing = mySpacing;
    copy->mySpaceWidth = mySpaceWidth;
    copy->myFileName = myFileName;
    return copy;
}

CPoint CFont::WriteInRect(IPixel* target, const std::string& text, const CRect& rect, const CPoint& start)
{
    if (myAlignment)
        return myAlignment->Write(this, target, text, rect);
    return Write(target, text, start.x, start.y);
}

CPoint CFont::WriteInRect(IPixel* target, const std::string& text, const CRect& rect)
{
    return WriteInRect(target, text, rect, CPoint(rect.x, rect.y));
}

CPoint CFont::Write(IPixel* target, const std::string& text, int x, int y)
{
    if (text.empty())
        return CPoint(0, 0);
    int dx = 0;
    for (char ch : text)
    {
        switch (ch)
        {
        case '\t':
            dx += 4 * mySpaceWidth;
            break;
        case '\n':
            dx = 0;
            y += myLineHeight;
            break;
        case ' ':
            dx += mySpaceWidth;
            break;
        default:
            dx += DrawChar(target, static_cast<unsigned char>(ch), x + dx, y);
            break;
        }
    }
    return CPoint(x + dx, y);
}

CPoint CFont::WriteAtOrigin(IPixel* target, const std::string& text)
{
    return Write(target, text, 0, 0);
}

void CFont::SetAlignment(int type)
{
    myAlignment.reset(CreateTextAlign(type));
}

CTextAlign* CFont::GetAlignment()
{
    return myAlignment.get();
}

int CFont::DrawChar(IPixel* target, unsigned char c, int x, int y)
{
    const CRect& r = myCharPositions[c];
    if (r.IsEmpty())
        return 0;
    // Without a picture or a target the advance is still answered, so measuring moves the pen just
    // as drawing does. With line height 16 and a glyph 12 high, y 10 puts the glyph's top at 14.
    if (myImage && !myImage->IsEmpty() && target)
        myImage->BlitRect(target, r, CRect(x, y + myLineHeight - r.h, r.w, r.h));
    return r.w + mySpacing;
}

int CFont::GetTextWidth(const std::string& text)
{
    int width = 0;
    for (char ch : text)
    {
        const CRect& r = myCharPositions[static_cast<unsigned char>(ch)];
        if (ch == ' ')
            width += mySpaceWidth;
        else if (!r.IsEmpty())
            width += r.w + mySpacing;
    }
    return width;
}

void CFont::SetImage(IPixel* image)
{
    // Setting the same picture again must stop here: going on would free it and leave the font
    // holding a picture already given back.
    if (image == myImage)
        return;
    if (myImage)
        Gfx::FreeImage(myImage);
    myImage = image;
}

} // namespace tarn
