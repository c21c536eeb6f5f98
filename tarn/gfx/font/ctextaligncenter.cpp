/*
 * Centres each line by halving the room that the width measured by LineLength leaves: 59 in a rect
 * 80 wide starts 10 in.
 */
#include "tarn/gfx/font/ctextaligncenter.h"

#include "tarn/gfx/font/cfont.h"

namespace tarn
{

CPoint CTextAlignCenter::Write(CFont* font, IPixel* target, const std::string& text, const CRect& rect)
{
    return LayOut(font, target, text, rect);
}

void CTextAlignCenter::DrawLine(CFont* font, IPixel* target, const std::string& line, const CRect& rect,
                                int y)
{
    font->Write(target, line, rect.x + (rect.w - myLineWidth - 1) / 2, y);
}

} // namespace tarn
