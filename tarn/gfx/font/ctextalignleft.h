// CTextAlignLeft: the left strategy (type 0): every line starts at the rect's left edge.
#pragma once

#include "tarn/gfx/font/ctextalign.h"

namespace tarn
{

class CTextAlignLeft : public CTextAlign
{
public:
    CPoint Write(CFont* font, IPixel* target, const std::string& text, const CRect& rect) override;
    int GetType() const override { return 0; }

protected:
    void DrawLine(CFont* font, IPixel* target, const std::string& line, const CRect& rect, int y) override;
};

} // namespace tarn
