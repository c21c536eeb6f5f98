// CFont: a bitmap font. One picture holds the glyphs; each of the 256 byte values has the rect of its
// glyph in that picture (width and height 0: the character is absent, drawn as nothing, no width).
// Glyphs stand on the bottom of a line box of the line height; every drawn glyph advances its width
// plus the spacing, a space the space width, a tab four space widths.
//
//     CFont font;                                   // empty: filled by a loader (ifontloader.h)
//     COgfFontLoader loader(&font, "data/gfx/numbers.ogf");
//     font.Write(target, "120", 10, 10);            // unwrapped, from the pen position
//     font.SetAlignment(1);                         // centred, wrapped in the rect
//     font.WriteInRect(target, "Game over", CRect(0, 0, 320, 40));
//
// The font owns its picture (given back through Gfx::FreeImage) and its alignment strategy.
#pragma once

#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/crect.h"

#include <cstddef>
#include <memory>
#include <string>

namespace tarn
{

class CTextAlign;
class IPixel;

class CFont
{
public:
    // The largest width table read; one takes 256 bytes.
    static constexpr std::size_t kLargestWidthFile = 1024 * 1024;

    CFont();
    // A 256-byte table of widths (character 16 * row + column in the 16 x 16 cell at (16 * column,
    // 16 * row), width byte + 1, a missing byte counting as 255) over a picture loaded with the magenta
    // key; left strategy, line height 16, the space width that of character 32's rect. A width file that
    // is missing, not a regular file or over kLargestWidthFile leaves every rect empty.
    CFont(const std::string& widthFile, const std::string& pictureFile);
    virtual ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // A new font (the caller's) with its own copy of the picture and a strategy of the same type.
    virtual CFont* Clone();

    // Through the strategy when there is one (start unused), else Write at start (rect unused).
    virtual CPoint WriteInRect(IPixel* target, const std::string& text, const CRect& rect,
                               const CPoint& start);
    virtual CPoint WriteInRect(IPixel* target, const std::string& text, const CRect& rect);
    // Unwrapped from the pen at (x, y); a line feed goes back to x one line height down. Answers the pen
    // after the last character, or (0, 0) for an empty text. A null target measures without drawing.
    virtual CPoint Write(IPixel* target, const std::string& text, int x, int y);
    virtual CPoint WriteAtOrigin(IPixel* target, const std::string& text);

    // Replaces the strategy by CreateTextAlign(type): none for a type outside 0 to 3.
    virtual void SetAlignment(int type);
    virtual CTextAlign* GetAlignment();

    // Draws the glyph bottom-aligned in the line box at (x, y); answers its width plus the spacing, or 0
    // for an absent character.
    virtual int DrawChar(IPixel* target, unsigned char c, int x, int y);
    virtual int GetTextWidth(const std::string& text);

    int GetLineHeight() const { return myLineHeight; }
    void SetLineHeight(int height) { myLineHeight = height; }
    int GetSpaceWidth() const { return mySpaceWidth; }
    void SetSpaceWidth(int width) { mySpaceWidth = width; }
    int GetSpacing() const { return mySpacing; }
    void SetSpacing(int spacing) { mySpacing = spacing; }
    CRect GetCharRect(unsigned char c) const { return myCharPositions[c]; }
    void SetCharRect(unsigned char c, const CRect& rect) { myCharPositions[c] = rect; }
    IPixel* GetImage() const { return myImage; }
    // Frees the previous picture, then owns this one.
    void SetImage(IPixel* image);
    std::string GetFileName() const { return myFileName; }
    void SetFileName(const std::string& name) { myFileName = name; }

private:
    IPixel* myImage;
    CRect myCharPositions[256];
    std::unique_ptr<CTextAlign> myAlignment;
    int myLineHeight;
    int mySpacing;
    int mySpaceWidth;
    std::string myFileName;
};

} // namespace tarn
