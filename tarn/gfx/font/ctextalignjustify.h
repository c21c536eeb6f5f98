// CTextAlignJustify: the justify strategy (type 3). A wrapped line loses its trailing space and its
// other spaces stretch so that it fills the rect's width; the last line of each paragraph is set left.
// Write answers the pen x after the last stretched line (rect.x when none was) and the y of the others.
#pragma once

#include "tarn/gfx/font/ctextalign.h"

namespace tarn
{

class CTextAlignJustify : public CTextAlign
{
public:
    CTextAlignJustify() : myPenX(0.0f), myJustified(false) {}

    CPoint Write(CFont* font, IPixel* target, const std::string& text, const CRect& rect) override;
    int GetType() const override { return 3; }

protected:
    void DrawLine(CFont* font, IPixel* target, const std::string& line, const CRect& rect, int y) override;

private:
    float myPenX;
    bool myJustified;
};

} // namespace tarn
