// CTextAlignRight: the right strategy (type 2): each line ends at the rect's right edge, a wrapped line
// one space width before it (its trailing space is measured).
#pragma once

#include "tarn/gfx/font/ctextalign.h"

namespace tarn
{

class CTextAlignRight : public CTextAlign
{
public:
    CPoint Write(CFont* font, IPixel* target, const std::string& text, const CRect& rect) override;
    int GetType() const override { return 2; }

protected:
    void DrawLine(CFont* font, IPixel* target, const std::string& line, const CRect& rect, int y) override;
};

} // namespace tarn
