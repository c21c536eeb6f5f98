// CTextAlignCenter: the centre strategy (type 1): each line starts at rect.x + (rect.w - width - 1) / 2,
// the measured width including a wrapped line's trailing space.
#pragma once

#include "tarn/gfx/font/ctextalign.h"

namespace tarn
{

class CTextAlignCenter : public CTextAlign
{
public:
    CPoint Write(CFont* font, IPixel* target, const std::string& text, const CRect& rect) override;
    int GetType() const override { return 1; }

protected:
    void DrawLine(CFont* font, IPixel* target, const std::string& line, const CRect& rect, int y) override;
};

} // namespace tarn
