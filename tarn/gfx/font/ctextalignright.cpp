/*
 * Shifts each line by the room its width, just measured by LineLength, leaves: 56 in a rect of 80
 * starts 24 in.
 */
#include "tarn/gfx/font/ctextalignright.h"

#include "tarn/gfx/font/cfont.h"

namespace tarn
{

CPoint CTextAlignRight::Write(CFont* font, IPixel* target, const std::string& text, const CRect& rect)
{
    return LayOut(font, target, text, rect);
}

void CTextAlignRight::DrawLine(CFont* font, IPixel* target, const std::string& line, const CRect& rect, int y)
{
    font->Write(target, line, rect.x + rect.w - myLineWidth, y);
}

} // namespace tarn
