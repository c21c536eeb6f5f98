/*
 * Stretches wrapped lines to the rect's width by widening their spaces, and carries the pen
 * position from DrawLine back to Write through two members.
 */
#include "tarn/gfx/font/ctextalignjustify.h"

#include "tarn/gfx/font/cfont.h"

namespace tarn
{

CPoint CTextAlignJustify::Write(CFont* font, IPixel* target, const std::string& text, const CRect& rect)
{
    // Reset on each call, since the strategy keeps them between texts.
    myPenX = static_cast<float>(rect.x);
    myJustified = false;
    CPoint end = LayOut(font, target, text, rect);
    if (myJustified)
        end.x = static_cast<int>(myPenX + 0.5f);
    return end;
}

void CTextAlignJustify::DrawLine(CFont* font, IPixel* target, const std::string& text, const CRect& rect,
                                 int y)
{
    if (myParagraphEnd)
    {
        font->Write(target, text, rect.x, y);
        return;
    }
    std::string line = text;
    if (!line.empty() && line[line.size() - 1] == ' ')
    {
        // The trailing space must leave both text and width before the gap is computed, or the
        // last word would stop short of the edge.
        line.erase(line.size() - 1);
        myLineWidth -= font->GetSpaceWidth();
    }
    int spaces = 0;
    for (char c : line)
        spaces += c == ' ';
    // Width 70 in a rect of 100 with two spaces adds 15 to each; a single word adds nothing, which
    // also avoids dividing by zero.
    const float extra = spaces > 0 ? static_cast<float>(rect.w - myLineWidth) / spaces : 0.0f;
    float x = static_cast<float>(rect.x);
    while (!line.empty())
    {
        std::string::size_type space = line.find(' ');
        const std::string word = line.substr(0, space);
        font->Write(target, word, static_cast<int>(x + 0.5f), y);
        x += font->GetTextWidth(word);
        line.erase(0, space == std::string::npos ? line.size() : space + 1);
        x += font->GetSpaceWidth() + extra;
    }
    myPenX = x;
    myJustified = true;
}

} // namespace tarn
