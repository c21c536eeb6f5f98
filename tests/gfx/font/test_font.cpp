/*
 * Checks how a font moves its pen, measures text, breaks and aligns lines, draws glyphs, clones
 * itself and loads a width table. The layout tests use a font without a picture and a null target,
 * so expected positions follow from the widths alone. That font notes the calls to Write and
 * DrawChar and passes them on to CFont, which shows both the pieces a strategy produces and the
 * characters drawn. The calls pile up, so the tables that compare them make a new font for each
 * case. The fixture at the end supplies real glyphs for the tests that look at pixels, copies and
 * files.
 */
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/ctextalign.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/pngfile.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/notregular.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using tarn::CFont;
using tarn::CPoint;
using tarn::CRect;
using tarn::CTextAlign;
using tarn::IPixel;
using tarn::test::Color;

// One call of Write with a non-empty text, or of DrawChar.
struct Call
{
    std::string text;
    int x;
    int y;
};

std::string CallsText(const std::vector<Call>& calls)
{
    std::ostringstream out;
    for (const Call& c : calls)
        out << "[" << c.text << "] at (" << c.x << ", " << c.y << ") ";
    return out.str();
}

std::string PointText(const CPoint& p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// Rects are compared through this text further down, so a failed check prints all four numbers of
// both.
std::string RectText(const CRect& r)
{
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
    return out.str();
}

// A font without picture whose letters a-z are 10 wide; space 4, line height 10. It records the texts
// the strategies hand to Write and the characters Write hands to DrawChar.
class RecordingFont : public CFont
{
public:
    explicit RecordingFont(int lineHeight = 10, int spacing = 0)
    {
        // Codes outside a-z keep the empty rect of a new font. Capitals and control characters
        // therefore serve as absent characters in the tables.
        for (char c = 'a'; c <= 'z'; ++c)
            SetCharRect(static_cast<unsigned char>(c), CRect(0, 0, 10, 10));
        SetSpaceWidth(4);
        SetLineHeight(lineHeight);
        SetSpacing(spacing);
    }

    CPoint Write(IPixel* target, const std::string& text, int x, int y) override
    {
        // Empty texts are left out, so the layout tables list only pieces with something in them,
        // whether or not a strategy also calls Write with nothing.
        if (!text.empty())
            writes.push_back(Call{text, x, y});
        // CFont::Write calls DrawChar back on this object, which is how one Write also fills
        // chars.
        return CFont::Write(target, text, x, y);
    }

    int DrawChar(IPixel* target, unsigned char c, int x, int y) override
    {
        // Noted before the base looks the character up, so an absent one is in the list too,
        // although it advances by 0.
        chars.push_back(Call{std::string(1, static_cast<char>(c)), x, y});
        return CFont::DrawChar(target, c, x, y);
    }

    std::vector<Call> writes;
    std::vector<Call> chars;
};

bool SameCalls(const std::vector<Call>& a, const std::vector<Call>& b)
{
    // The sizes must match before the loop, which indexes b by the length of a. Order counts: the
    // same calls in another sequence are a difference.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

TEST(Font, EmptyFontHasNothing)
{
    CFont font;
    EXPECT_EQ(nullptr, font.GetImage());
    EXPECT_EQ(nullptr, font.GetAlignment());
    EXPECT_EQ(0, font.GetLineHeight());
    EXPECT_EQ(0, font.GetSpaceWidth());
    EXPECT_EQ(0, font.GetSpacing());
    EXPECT_EQ("", font.GetFileName());
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int c = 0; c < 256; ++c)
        ASSERT_TRUE(font.GetCharRect(static_cast<unsigned char>(c)).IsEmpty()) << "character " << c;
}

// A line feed returns to the x that Write was given and goes down one line height: 'b' in "a\nb"
// lands at (10, 30). A tab advances four space widths, 10 + 4 * 4 = 26. Spaces, tabs and line
// feeds do not reach DrawChar. An empty text returns (0, 0), not the start.
TEST(Font, WriteMovesThePen)
{
    struct Case
    {
        std::string text;
        int x, y;
        std::vector<Call> drawn;
        CPoint end;
    } cases[] = {
        {"", 10, 20, {}, CPoint(0, 0)},
        {"a\nb", 10, 20, {{"a", 10, 20}, {"b", 10, 30}}, CPoint(20, 30)},
        {"a\tb", 0, 0, {{"a", 0, 0}, {"b", 26, 0}}, CPoint(36, 0)},
        {"a b", 5, 0, {{"a", 5, 0}, {"b", 19, 0}}, CPoint(29, 0)},
        // A carriage return is a character like any other: absent here, so no advance.
        {"a\rb", 0, 0, {{"a", 0, 0}, {"\r", 10, 0}, {"b", 10, 0}}, CPoint(20, 0)},
        {"A", 3, 4, {{"A", 3, 4}}, CPoint(3, 4)},
    };
    for (const Case& c : cases)
    {
        RecordingFont font;
        const CPoint end = font.Write(nullptr, c.text, c.x, c.y);
        EXPECT_TRUE(SameCalls(c.drawn, font.chars))
            << "'" << c.text << "': expected " << CallsText(c.drawn) << ", got " << CallsText(font.chars);
        EXPECT_TRUE(end.x == c.end.x && end.y == c.end.y)
            << "'" << c.text << "': expected " << PointText(c.end) << ", got " << PointText(end);
    }
}

TEST(Font, AdvancesAndWidths)
{
    RecordingFont font(10, 2);
    EXPECT_EQ(0, font.DrawChar(nullptr, 'A', 0, 0)) << "an absent character has no advance";
    EXPECT_EQ(12, font.DrawChar(nullptr, 'a', 0, 0)) << "width + spacing without a picture";

    // Spacing is added to letters but not to spaces: "a b" is 12 + 4 + 12 = 28. Unlike Write,
    // GetTextWidth counts nothing for a tab, so "a\tb\n" is 24.
    struct Case
    {
        std::string text;
        int width;
    } cases[] = {
        {"", 0}, {" ", 4}, {"ab", 24}, {"a b", 28}, {"a\tb\n", 24}, {"AB", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.width, font.GetTextWidth(c.text))
            << "'" << c.text << "': expected " << c.width << ", got " << font.GetTextWidth(c.text);
}

// LineLength tells how many characters from start fit on one line, taking whole words with the
// space behind them. With width 30, "ab " takes 24 and "cd" would make it 44, so the line is 3
// long. A first word that does not fit gives 0, and so does a start past the end of the text.
TEST(Font, LineLength)
{
    struct Case
    {
        std::string text;
        int rectWidth;
        int start;
        int length;
        // Includes the trailing space, so it can exceed the rect: 24 in a rect of 20. A line feed
        // adds to the length but not to the width.
        int lineWidth;
        bool paragraphEnd;
    } cases[] = {
        {"ab cd", 100, 0, 5, 44, true},
        {"ab cd", 30, 0, 3, 24, false},
        // A word that makes the width exactly the rect's is taken, and so is the space after it.
        {"ab cd", 20, 0, 3, 24, false},
        {"ab cd", 19, 0, 0, 0, false},
        {"ab cd", 100, 3, 2, 20, true},
        {"ab\ncd", 100, 0, 3, 20, true},
        // A space before a line feed ends the paragraph there; the line feed is a line by itself.
        {"ab \ncd", 100, 0, 3, 24, true},
        {"ab \ncd", 100, 3, 1, 0, true},
        {"ab \ncd", 100, 4, 2, 20, true},
        {"ab  cd", 100, 0, 6, 48, true},
        {"ab", 100, 5, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        RecordingFont font;
        CTextAlign* align = tarn::CreateTextAlign(0);
        // The line width and the paragraph flag are results of this call kept in the strategy, so
        // they are read only after it.
        const int n = align->LineLength(&font, c.text, CRect(0, 0, c.rectWidth, 50), c.start);
        EXPECT_TRUE(n == c.length && align->GetLineWidth() == c.lineWidth &&
                    align->IsParagraphEnd() == c.paragraphEnd)
            << "'" << c.text << "' width " << c.rectWidth << " from " << c.start << ": expected " << c.length
            << " characters, width " << c.lineWidth << ", end " << c.paragraphEnd << ", got " << n << ", "
            << align->GetLineWidth() << ", " << align->IsParagraphEnd();
        delete align;
    }
}

// Centred lines start one pixel short of half the free space: "ab " is 24 wide in 30, so it starts
// at 5 + 2, and "cd" at 5 + 4. A line as wide as the rect stays at its left edge. Right alignment
// counts the trailing space: 5 + 30 - 24 = 11.
TEST(Font, LayoutInARect)
{
    struct Case
    {
        const char* name;
        int type;
        std::string text;
        CRect rect;
        // With 0 or a negative height the rect is never used up, so a word that does not fit must
        // end the layout by itself. These cases would otherwise loop forever.
        int lineHeight;
        // A justified line reaches Write word by word. In "ab cd ef" at width 50, the words "ab"
        // and "cd" take 40, and the 10 left over go to the one gap, which puts "cd" at 30. The
        // last line of a paragraph is written whole.
        std::vector<Call> lines;
        // The y is below the last line. The x is the rect's left edge, except that a justified
        // line leaves the pen behind its last word and one more gap: 30 + 20 + 10 = 60. The
        // unstretched line after it does not reset that.
        CPoint end;
    } cases[] = {
        {"left wraps", 0, "ab cd", CRect(5, 7, 30, 100), 10, {{"ab ", 5, 7}, {"cd", 5, 17}}, CPoint(5, 27)},
        {"centre", 1, "ab cd", CRect(5, 7, 30, 100), 10, {{"ab ", 7, 7}, {"cd", 9, 17}}, CPoint(5, 27)},
        {"centre, line as wide as the rect",
         1,
         "abc",
         CRect(0, 0, 30, 10),
         10,
         {{"abc", 0, 0}},
         CPoint(0, 10)},
        {"right", 2, "ab cd", CRect(5, 7, 30, 100), 10, {{"ab ", 11, 7}, {"cd", 15, 17}}, CPoint(5, 27)},
        {"line break",
         0,
         "ab\ncd",
         CRect(0, 0, 100, 100),
         10,
         {{"ab\n", 0, 0}, {"cd", 0, 10}},
         CPoint(0, 20)},
        {"tab becomes four spaces", 0, "a\tb", CRect(0, 0, 100, 100), 10, {{"a    b", 0, 0}}, CPoint(0, 10)},
        {"height 0", 0, "ab cd", CRect(3, 4, 100, 0), 10, {}, CPoint(3, 4)},
        {"negative height", 2, "ab cd", CRect(3, 4, 100, -5), 10, {}, CPoint(3, 4)},
        {"last line may reach below",
         0,
         "ab cd",
         CRect(0, 0, 30, 15),
         10,
         {{"ab ", 0, 0}, {"cd", 0, 10}},
         CPoint(0, 20)},
        // Nothing from the wide word on is drawn; the empty passes use up the height (3 of them).
        {"word wider than the rect", 0, "abcd", CRect(0, 2, 30, 25), 10, {}, CPoint(0, 32)},
        {"wide second word", 0, "ab abcd ab", CRect(0, 0, 30, 25), 10, {{"ab ", 0, 0}}, CPoint(0, 30)},
        {"line height 0, wide word", 0, "abcd", CRect(1, 2, 30, 25), 0, {}, CPoint(1, 2)},
        {"line height 0", 1, "ab cd", CRect(0, 0, 30, 25), 0, {{"ab ", 2, 0}, {"cd", 4, 0}}, CPoint(0, 0)},
        {"negative line height, wide word",
         3,
         "ab abcd",
         CRect(0, 0, 30, 25),
         -4,
         {{"ab", 0, 0}},
         CPoint(24, -4)},
        {"justify stretches the spaces",
         3,
         "ab cd ef",
         CRect(0, 0, 50, 100),
         10,
         {{"ab", 0, 0}, {"cd", 30, 0}, {"ef", 0, 10}},
         CPoint(60, 20)},
        {"justify, tab spaces stretch too",
         3,
         "ab\tcd ef",
         CRect(0, 0, 70, 100),
         10,
         {{"ab", 0, 0}, {"cd", 50, 0}, {"ef", 0, 10}},
         CPoint(78, 20)},
        {"justify, one word on a line",
         3,
         "abcd ef",
         CRect(0, 0, 45, 100),
         10,
         {{"abcd", 0, 0}, {"ef", 0, 10}},
         CPoint(44, 20)},
        {"justify, paragraph ends are left",
         3,
         "ab cd\nef",
         CRect(3, 0, 100, 100),
         10,
         {{"ab cd\n", 3, 0}, {"ef", 3, 10}},
         CPoint(3, 20)},
    };
    for (const Case& c : cases)
    {
        RecordingFont font(c.lineHeight);
        font.SetAlignment(c.type);
        ASSERT_NE(nullptr, font.GetAlignment());
        // The start point (99, 99) must not show up anywhere: with an alignment set, the rect
        // alone decides where lines go.
        const CPoint end = font.WriteInRect(nullptr, c.text, c.rect, CPoint(99, 99));
        EXPECT_TRUE(SameCalls(c.lines, font.writes))
            << c.name << ": expected " << CallsText(c.lines) << ", got " << CallsText(font.writes);
        EXPECT_TRUE(end.x == c.end.x && end.y == c.end.y)
            << c.name << ": expected " << PointText(c.end) << ", got " << PointText(end);
    }
}

TEST(Font, StrategyTypes)
{
    // Runs one step past both ends of the valid range 0 to 3. Deleting the null result of those
    // two steps does nothing.
    for (int type = -1; type <= 4; ++type)
    {
        CTextAlign* align = tarn::CreateTextAlign(type);
        if (type < 0 || type > 3)
            EXPECT_EQ(nullptr, align) << "type " << type;
        else
        {
            ASSERT_NE(nullptr, align) << "type " << type;
            EXPECT_EQ(type, align->GetType());
        }
        delete align;
    }
}

TEST(Font, UnknownAlignmentWritesUnwrappedAtTheStart)
{
    RecordingFont font;
    font.SetAlignment(2);
    // An unknown type does not keep the earlier strategy but clears it.
    font.SetAlignment(7);
    EXPECT_EQ(nullptr, font.GetAlignment());
    // Without a strategy the rect's size is ignored: "ab cd" is 44 wide and stays in one piece in
    // a rect of 5. The text starts at the given point or, in the next call, which passes none, at
    // the rect's corner.
    font.WriteInRect(nullptr, "ab cd", CRect(0, 0, 5, 5), CPoint(3, 4));
    font.WriteInRect(nullptr, "ef", CRect(6, 8, 5, 5));
    const std::vector<Call> expected = {{"ab cd", 3, 4}, {"ef", 6, 8}};
    EXPECT_TRUE(SameCalls(expected, font.writes))
        << "expected " << CallsText(expected) << ", got " << CallsText(font.writes);
    EXPECT_EQ(20, font.WriteAtOrigin(nullptr, "ab").x);
}

// Fixture with a small picture whose two glyphs differ in height, so that vertical placement can
// be seen in pixels.
class FontPicture : public tarn::test::GfxTest
{
protected:
    // A 10 x 10 picture: glyph "x" a red 2 x 3 block at (0, 0), glyph "y" a green 2 x 5 block at (4, 0).
    IPixel* MakeGlyphs()
    {
        IPixel* picture = tarn::Gfx::NewBuffer(10, 10);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 2; ++x)
            {
                if (y < 3)
                    picture->PutPixel(x, y, Color(255, 0, 0, 255));
                picture->PutPixel(4 + x, y, Color(0, 255, 0, 255));
            }
        return picture;
    }
    void SetGlyphs(CFont& font)
    {
        // The fixture keeps no pointer to the picture and does not free it; from here on it is the
        // font's.
        font.SetImage(MakeGlyphs());
        font.SetCharRect('x', CRect(0, 0, 2, 3));
        font.SetCharRect('y', CRect(4, 0, 2, 5));
        font.SetLineHeight(5);
        font.SetSpacing(1);
        font.SetSpaceWidth(3);
    }
};

// Glyphs are aligned at the bottom of the 5 pixel line. Written at y = 1, the 3 high "x" covers
// rows 1 + 5 - 3 = 3 to 5, while "y" fills rows 1 to 5. Each advances 2 + 1, so "y" starts at x =
// 6 and the pen ends at 9. The transparent points lie just outside the glyphs, columns 5 and 8
// being the spacing.
TEST_F(FontPicture, GlyphsStandOnTheBottomOfTheLine)
{
    CFont font;
    SetGlyphs(font);
    IPixel* target = tarn::Gfx::NewBuffer(20, 10);
    EXPECT_EQ(9, font.Write(target, "xy", 3, 1).x);
    struct Case
    {
        int x, y;
        Color color;
    } cases[] = {
        {3, 3, Color(255, 0, 0, 255)}, {4, 5, Color(255, 0, 0, 255)}, {3, 2, Color(0, 0, 0, 0)},
        {3, 6, Color(0, 0, 0, 0)},     {5, 3, Color(0, 0, 0, 0)},     {6, 1, Color(0, 255, 0, 255)},
        {7, 5, Color(0, 255, 0, 255)}, {6, 0, Color(0, 0, 0, 0)},     {8, 3, Color(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(tarn::test::ColorNear(c.color, target->GetPixel(c.x, c.y), 0))
            << "at " << c.x << ", " << c.y;
    EXPECT_EQ(3, font.DrawChar(nullptr, 'x', 0, 0)) << "no target: the advance all the same";
    tarn::Gfx::FreeImage(target);
}

// Strategy and picture must be separate objects in the copy, since either font may be deleted
// first. Shared pointers would leave the survivor with freed memory.
TEST_F(FontPicture, CloneOwnsItsCopies)
{
    CFont* font = new CFont;
    SetGlyphs(*font);
    font->SetAlignment(2);
    font->SetFileName("glyphs.ogf");
    CFont* copy = font->Clone();
    ASSERT_NE(nullptr, copy->GetAlignment());
    EXPECT_NE(font->GetAlignment(), copy->GetAlignment());
    EXPECT_EQ(2, copy->GetAlignment()->GetType());
    ASSERT_NE(nullptr, copy->GetImage());
    EXPECT_NE(font->GetImage(), copy->GetImage());
    EXPECT_EQ("glyphs.ogf", copy->GetFileName());
    EXPECT_EQ(5, copy->GetLineHeight());
    EXPECT_EQ(1, copy->GetSpacing());
    EXPECT_EQ(3, copy->GetSpaceWidth());
    EXPECT_EQ(RectText(CRect(4, 0, 2, 5)), RectText(copy->GetCharRect('y')));
    delete font;

    // The copy still draws after the original is gone.
    IPixel* target = tarn::Gfx::NewBuffer(10, 10);
    // "x" is 3 high on a line of 5, so its top row is 2, the one looked at next.
    copy->Write(target, "x", 0, 0);
    EXPECT_TRUE(tarn::test::ColorNear(Color(255, 0, 0, 255), target->GetPixel(0, 2), 0));
    tarn::Gfx::FreeImage(target);
    delete copy;

    CFont plain;
    // Cloning must also cope with a font that has neither strategy nor picture to copy.
    CFont* plainCopy = plain.Clone();
    EXPECT_EQ(nullptr, plainCopy->GetAlignment());
    EXPECT_EQ(nullptr, plainCopy->GetImage());
    delete plainCopy;
}

// The picture is a grid of 16 x 16 cells in code order: 17 is column 1, row 1, hence (16, 16). A
// glyph's width is its byte plus 1, so byte 3 gives 4. A code beyond the end of a short file gets
// 256.
TEST_F(FontPicture, WidthTable)
{
    tarn::test::ScratchDir scratch;
    tarn::test::WritePng("glyphs.png", 256, 256,
                         [](int, int) {
                             return tarn::test::Rgba{255, 255, 255, 255};
                         });
    tarn::test::WriteFile("zeros.dat", std::string(256, '\0'));
    tarn::test::WriteFile("short.dat", std::string("\x03\x07", 2));

    struct Case
    {
        const char* widths;
        unsigned char c;
        CRect rect;
        // Equals the width of code 32, the space. The two bytes of short.dat do not reach that
        // far, hence 256.
        int spaceWidth;
    } cases[] = {
        {"zeros.dat", 0, CRect(0, 0, 1, 16), 1},       {"zeros.dat", 17, CRect(16, 16, 1, 16), 1},
        {"zeros.dat", 255, CRect(240, 240, 1, 16), 1}, {"short.dat", 0, CRect(0, 0, 4, 16), 256},
        {"short.dat", 1, CRect(16, 0, 8, 16), 256},    {"short.dat", 2, CRect(32, 0, 256, 16), 256},
        {"missing.dat", 'A', CRect(0, 0, 0, 0), 0},
    };
    for (const Case& c : cases)
    {
        CFont font(c.widths, "glyphs.png");
        EXPECT_EQ(RectText(c.rect), RectText(font.GetCharRect(c.c)))
            << c.widths << ", character " << int(c.c);
        EXPECT_EQ(c.spaceWidth, font.GetSpaceWidth()) << c.widths;
        // Line height, name, left alignment and picture are set even when the width file is
        // missing; only the rects and the space width stay empty.
        EXPECT_EQ(16, font.GetLineHeight()) << c.widths;
        EXPECT_EQ(c.widths, font.GetFileName());
        ASSERT_NE(nullptr, font.GetAlignment()) << c.widths;
        EXPECT_EQ(0, font.GetAlignment()->GetType()) << c.widths;
        ASSERT_NE(nullptr, font.GetImage()) << c.widths;
        EXPECT_EQ(256, font.GetImage()->GetWidth()) << c.widths;
    }
}

TEST_F(FontPicture, WidthFilesThatAreNotRegularOrTooLargeLeaveEveryRectEmptyAndAreLogged)
{
    tarn::test::ScratchDir scratch;
    std::vector<tarn::test::NotRegularPath> paths = tarn::test::NotRegularPaths("widths.dat");
    // Without this check an empty list would let the test pass on the large file alone.
    ASSERT_FALSE(paths.empty());
    tarn::test::WritePng("glyphs.png", 16, 16, [](int, int) { return tarn::test::Rgba{255, 255, 255, 255}; });
    tarn::test::WriteFile("large.dat", std::string(256, '\0'));
    // Grows the file to one byte over the limit without writing that much data. Its bytes are
    // zeros, which would give widths of 1 if they were read, so an empty rect shows that they were
    // not used.
    ASSERT_EQ(0, truncate("large.dat", static_cast<off_t>(CFont::kLargestWidthFile) + 1));
    struct Case
    {
        std::string path;
        std::string log;
    };
    std::vector<Case> cases = {{"large.dat", "File too large: large.dat|"}};
    for (const tarn::test::NotRegularPath& p : paths)
        cases.push_back({p.path, "Not a regular file: " + p.path + "|"});
    for (const Case& c : cases)
    {
        // Must exist before the font, as the constructor does the logging. A new recorder for each
        // case keeps earlier messages out, and comparing the whole text also catches an extra
        // message.
        tarn::test::CLogRecorder log;
        CFont font(c.path, "glyphs.png");
        EXPECT_EQ(c.log, log.Text()) << c.path << ": expected " << c.log << ", got " << log.Text();
        for (int ch : {0, 65, 255})
            EXPECT_EQ(RectText(CRect()), RectText(font.GetCharRect(static_cast<unsigned char>(ch))))
                << c.path << ", character " << ch;
        EXPECT_EQ(0, font.GetSpaceWidth()) << c.path;
    }
}

} // namespace
