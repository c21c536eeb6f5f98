// CTextAlign: the layout strategy of a font (cfont.h). LineLength breaks the text into lines that fit the
// rectangle's width (word wrap at spaces, a line feed ends a paragraph); each strategy's Write places
// those lines in the rectangle, one line height apart, and draws them with the font's Write:
//
//     CTextAlign* align = CreateTextAlign(1);        // centred; the caller owns it
//     CPoint end = align->Write(font, target, "two words", CRect(0, 0, 80, 40));
//
// A strategy keeps the last measured line (width, paragraph end) between LineLength and its drawing.
// Types: 0 left, 1 centre, 2 right, 3 justify; CreateTextAlign of any other value answers null.
#pragma once

#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/crect.h"

#include <string>

namespace tarn
{

class CFont;
class IPixel;

class CTextAlign
{
public:
    CTextAlign() : myLineWidth(0), myParagraphEnd(false) {}
    virtual ~CTextAlign() {}

    // Lays the text out inside the rect; answers (rect.x, the top of the line slot after the last used).
    virtual CPoint Write(CFont* font, IPixel* target, const std::string& text, const CRect& rect) = 0;
    virtual int GetType() const = 0;
    // How many characters from start form the next line (its trailing space or line feed included); 0
    // when not even the first word fits. Sets the line width and the paragraph end.
    virtual int LineLength(CFont* font, const std::string& text, const CRect& rect, int start);

    int GetLineWidth() const { return myLineWidth; }
    bool IsParagraphEnd() const { return myParagraphEnd; }

protected:
    // The loop every strategy shares: tabs become four spaces, then line after line while the text and
    // the rect's height last, each line with characters handed to DrawLine at its y.
    CPoint LayOut(CFont* font, IPixel* target, const std::string& text, const CRect& rect);
    virtual void DrawLine(CFont* font, IPixel* target, const std::string& line, const CRect& rect, int y) = 0;

    int myLineWidth;
    bool myParagraphEnd;
};

// A new strategy of the type (owned by the caller), or null for a type outside 0 to 3.
CTextAlign* CreateTextAlign(int type);

} // namespace tarn
