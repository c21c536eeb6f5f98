/*
 * Hands each line of the shared layout loop to the font unshifted, so the measured width plays no
 * part here.
 */
#include "tarn/gfx/font/ctextalignleft.h"

#include "tarn/gfx/font/cfont.h"

namespace tarn
{

CPoint CTextAlignLeft::Write(CFont* font, IPixel* target, const std::string& text, const CRect& rect)
{
    return LayOut(font, target, text, rect);
}

void CTextAlignLeft::DrawLine(CFont* font, IPixel* target, const std::string& line, const CRect& rect, int y)
{
    font->Write(target, line, rect.x, y);
}

} // namespace tarn
