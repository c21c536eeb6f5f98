/*
 * Breaks a text into lines and steps them down a rectangle for the alignment strategies. LayOut
 * asks LineLength for the next line, then hands that piece to the strategy's DrawLine. The two
 * share myLineWidth and myParagraphEnd, which hold only the latest measurement, so a line must be
 * drawn before the next is measured.
 */
#include "tarn/gfx/font/ctextalign.h"

#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/ctextaligncenter.h"
#include "tarn/gfx/font/ctextalignjustify.h"
#include "tarn/gfx/font/ctextalignleft.h"
#include "tarn/gfx/font/ctextalignright.h"
#include "tarn/utils/string/stringutils.h"

namespace tarn
{

int CTextAlign::LineLength(CFont* font, const std::string& text, const CRect& rect, int start)
{
    const int length = static_cast<int>(text.size());
    int width = 0;
    int i = start;
    myLineWidth = 0;
    myParagraphEnd = false;
    if (start < 0 || start > length)
        return 0;
    std::string::size_type feed = text.find('\n', start);
    const int lineEnd = feed == std::string::npos ? length : static_cast<int>(feed);
    while (true)
    {
        std::string::size_type stop = text.find_first_of(" \n", i);
        const int wordEnd = stop == std::string::npos ? length : static_cast<int>(stop);
        const int w = font->GetTextWidth(text.substr(i, wordEnd - i));
        // The space after a word is added only after this test, so a line may measure one space
        // wider than the rect. With rect.w 40, a word 40 wide and a space of 8, the word is taken
        // and the width becomes 48.
        if (width + w > rect.w)
            break;
        width += w;
        i = wordEnd;
        if (i < length && text[i] == ' ')
            width += font->GetSpaceWidth();
        // Steps over the space or line feed so that the next line starts behind it; at the text's
        // end this lands one too far and is clamped below.
        i += 1;
        if (i >= lineEnd)
        {
            if (i > length)
                i = length;
            myParagraphEnd = true;
            break;
        }
    }
    myLineWidth = width;
    return i - start;
}

CPoint CTextAlign::LayOut(CFont* font, IPixel* target, const std::string& original, const CRect& rect)
{
    const std::string text = Replace("\t", "    ", original, -1);
    const int length = static_cast<int>(text.size());
    const int lineHeight = font->GetLineHeight();
    int pos = 0;
    int y = rect.y;
    int used = 0;
    // A line is drawn while any height is left: rect.h 25 with line height 10 gives lines at
    // offsets 0, 10 and 20.
    while (pos < length && used < rect.h)
    {
        const int n = LineLength(font, text, rect, pos);
        if (n == 0)
        {
            // Nothing fits and nothing ever will: the passes left would only use up the height.
            if (lineHeight > 0)
            {
                // Rounds the remaining height up to whole lines: 25 left at line height 10 moves y
                // by 30.
                const long long left = static_cast<long long>(rect.h) - used;
                y += static_cast<int>((left + lineHeight - 1) / lineHeight * lineHeight);
            }
            break;
        }
        DrawLine(font, target, text.substr(pos, n), rect, y);
        pos += n;
        y += lineHeight;
        used += lineHeight;
    }
    return CPoint(rect.x, y);
}

CTextAlign* CreateTextAlign(int type)
{
    switch (type)
    {
    case 0:
        return new CTextAlignLeft;
    case 1:
        return new CTextAlignCenter;
    case 2:
        return new CTextAlignRight;
    case 3:
        return new CTextAlignJustify;
    default:
        return nullptr;
    }
}

} // namespace tarn
