/*
 * Writes small OGF font files and PNG pictures to disk, runs COgfFontLoader on them and checks the
 * CFont it fills, along with the lines it logs. The loader's constructor does the loading, so a
 * temporary loader is often enough, and the results stay in the font once it is gone. Tests that
 * watch the log start the recorder after writing the files, so it holds what came from the load.
 * Failure tests put the font in a known state first and compare it afterwards.
 */
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/cogffontloader.h"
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
using tarn::COgfFontLoader;
using tarn::CRect;
using tarn::IPixel;
using tarn::test::Color;
using tarn::test::Rgba;

// Log levels as the recorder stores them. In the failure table the missing picture is the one case
// that expects Warning.
const int Normal = 1;
const int Warning = 2;

// Rects are compared as text, so a failed check prints all four numbers of both sides.
std::string RectText(const CRect& r)
{
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
    return out.str();
}

// Every pixel tells something: (0, 0) is transparent with colour in it, (1, 0) pure red, the rest a mix.
Rgba GlyphPixel(int x, int y)
{
    // Full green under alpha 0: the tint test uses it to show that transparent pixels have their
    // colour scaled too.
    if (x == 0 && y == 0)
        return Rgba{10, 255, 20, 0};
    if (x == 1 && y == 0)
        return Rgba{255, 0, 0, 255};
    // Green is odd, so halving it shows the rounding: 101 * 0.5 = 50.5 must come out as 50.
    return Rgba{200, 101, 30, 255};
}

// The fields are signature, columns, rows, cell width, cell height, character count, tint,
// characters, width pairs and picture. A width pair is two digits in 64ths of the cell width: 64
// gives A all 10 pixels, 32 gives the others 10 * 32 / 64 = 5. The grid spans 4 * 10 by 2 * 12
// pixels, the 40 x 24 of glyphs.png. There is no line end; a test that needs one appends it.
const char* const Base = "OGF;4;2;10;12;8;888;ABCDEFGH;6432323232323232;glyphs.png";

// Fonts are locals of the test bodies, so they are destroyed before TearDown releases the graphics
// factory. Keep it that way: a font held as a fixture member would outlive the factory.
class OgfFont : public tarn::test::GfxTest
{
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so it has to be called by hand: it sets the video
        // mode and installs the factory behind the buffers and pictures used here.
        tarn::test::GfxTest::SetUp();
        tarn::test::WritePng("glyphs.png", 40, 24, GlyphPixel);
        // Half the grid's size on both sides, for the case where the loader has to scale the
        // picture up to 40 x 24.
        tarn::test::WritePng("small.png", 20, 12, GlyphPixel);
    }

    // A font in a known state, to show what a failed load leaves alone.
    void Prepare(CFont& font)
    {
        // These values differ from what a load of Base sets (rect (0, 0, 10, 12), line height 12,
        // spacing 0, space width 0), so a single setter called before a failure is noticed shows
        // up.
        font.SetCharRect('A', CRect(1, 2, 3, 4));
        font.SetLineHeight(7);
        font.SetSpacing(3);
        font.SetSpaceWidth(9);
        font.SetImage(tarn::Gfx::NewBuffer(2, 2));
        font.SetFileName("before");
    }

    // What Prepare left, but for the file name and a picture taken over by the font.
    void ExpectPrepared(CFont& font, IPixel* before, const std::string& file, const std::string& name)
    {
        // The file name is the exception: the loader sets it even when the load fails, so callers
        // pass the path they tried to load.
        EXPECT_EQ(file, font.GetFileName()) << name;
        EXPECT_EQ(RectText(CRect(1, 2, 3, 4)), RectText(font.GetCharRect('A'))) << name;
        // Prepare gives B no rect, so one left over from a half-finished load would show here.
        EXPECT_EQ(RectText(CRect()), RectText(font.GetCharRect('B'))) << name;
        EXPECT_EQ(7, font.GetLineHeight()) << name;
        EXPECT_EQ(3, font.GetSpacing()) << name;
        EXPECT_EQ(9, font.GetSpaceWidth()) << name;
        // Compares pointers: the font must still hold the very same buffer, not one that looks
        // like it.
        EXPECT_EQ(before, font.GetImage()) << name;
    }

    // As a member it exists before SetUp writes the pictures and goes only after TearDown.
    tarn::test::ScratchDir scratch;
};

TEST_F(OgfFont, LoadsTheGrid)
{
    // The second line starts with the signature as well, so the test would notice if more than the
    // first line were taken into account.
    tarn::test::WriteFile("font.ogf", std::string(Base) + "\nOGF;anything after the first line\n");
    tarn::test::CLogRecorder log;
    CFont font;
    // Set before the load, to be found unchanged after it.
    font.SetAlignment(2);
    COgfFontLoader loader(&font, "font.ogf");
    EXPECT_EQ("ogf", loader.GetName());
    EXPECT_EQ("", log.Text());

    struct Case
    {
        unsigned char c;
        CRect rect;
    } cases[] = {
        {'A', CRect(0, 0, 10, 12)}, {'B', CRect(10, 0, 5, 12)},  {'D', CRect(30, 0, 5, 12)},
        {'E', CRect(0, 12, 5, 12)}, {'H', CRect(30, 12, 5, 12)}, {'I', CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectText(c.rect), RectText(font.GetCharRect(c.c))) << "character " << c.c;
    EXPECT_EQ(12, font.GetLineHeight());
    EXPECT_EQ(0, font.GetSpacing());
    EXPECT_EQ(0, font.GetSpaceWidth());
    EXPECT_EQ("font.ogf", font.GetFileName());
    ASSERT_NE(nullptr, font.GetAlignment()) << "the loader leaves the strategy alone";
    EXPECT_EQ(2, font.GetAlignment()->GetType());
    ASSERT_NE(nullptr, font.GetImage());
    EXPECT_EQ(40, font.GetImage()->GetWidth());
    EXPECT_EQ(24, font.GetImage()->GetHeight());
    EXPECT_TRUE(tarn::test::ColorNear(Color(200, 101, 30, 255), font.GetImage()->GetPixel(5, 5), 0));
}

TEST_F(OgfFont, LinesThatLoad)
{
    // Lines are split at ';' with empty fields dropped, and list fields are joined again until the
    // count is reached: AB and CD with count 5 become "AB;CD", where ';' has index 2. A character
    // listed twice keeps its last entry: with AA and 9664 the first A would be 15 wide at x 0, but
    // the second, 10 wide at x 10, is expected.
    struct Case
    {
        const char* name;
        std::string line;
        unsigned char c;
        // Widths round down: 16 gives 10 * 16 / 64 = 2.5, so 2.
        CRect rect;
        // Stays 0 unless the list has a space, which then gives its own glyph width: 32 makes it
        // 5.
        int spaceWidth;
        // The picture always ends up at the grid's size, here 3 * 10 by 1 * 12 for the line with
        // the space, although its file is 40 x 24.
        int width, height;
    } cases[] = {
        {"carriage return", std::string(Base) + "\r\n", 'B', CRect(10, 0, 5, 12), 0, 40, 24},
        {"a ';' among the characters", "OGF;4;2;10;12;5;888;AB;CD;6432161616;glyphs.png", ';',
         CRect(20, 0, 2, 12), 0, 40, 24},
        {"a space among the characters", "OGF;3;1;10;12;3;888;A B;643216;glyphs.png", ' ',
         CRect(10, 0, 5, 12), 5, 30, 12},
        {"a picture of another size is scaled", "OGF;4;2;10;12;8;888;ABCDEFGH;6432323232323232;small.png",
         'F', CRect(10, 12, 5, 12), 0, 40, 24},
        {"widths above 64 reach into the next cell", "OGF;4;2;10;12;2;888;AA;9664;glyphs.png", 'A',
         CRect(10, 0, 10, 12), 0, 40, 24},
        {"empty fields are dropped", ";OGF;;4;2;10;12;8;888;ABCDEFGH;6432323232323232;glyphs.png;", 'E',
         CRect(0, 12, 5, 12), 0, 40, 24},
        {"numbers as a stream reads them", "OGF; 4x;+2;10;12;8;888;ABCDEFGH;6432323232323232;glyphs.png", 'E',
         CRect(0, 12, 5, 12), 0, 40, 24},
    };
    for (const Case& c : cases)
    {
        tarn::test::WriteFile("font.ogf", c.line);
        tarn::test::CLogRecorder log;
        CFont font;
        COgfFontLoader(&font, "font.ogf");
        EXPECT_EQ("", log.Text()) << c.name;
        EXPECT_EQ(RectText(c.rect), RectText(font.GetCharRect(c.c))) << c.name;
        EXPECT_EQ(c.spaceWidth, font.GetSpaceWidth()) << c.name;
        EXPECT_EQ(12, font.GetLineHeight()) << c.name;
        ASSERT_NE(nullptr, font.GetImage()) << c.name;
        EXPECT_EQ(c.width, font.GetImage()->GetWidth()) << c.name;
        EXPECT_EQ(c.height, font.GetImage()->GetHeight()) << c.name;
    }
}

TEST_F(OgfFont, FailuresLeaveTheFontAlone)
{
    const std::string outOfRange = "font.ogfError, the ogf file has a field out of range";
    // Each bad line should trip just the check it is named for. The broken width pairs, for
    // instance, keep the field at 16 characters, so the length check passes and the pair itself is
    // refused. In the first count mismatch the list takes in the widths: 8 + 1 + 16 = 25
    // characters. The tall grid is refused for its total, 2 * 2049 = 4098.
    struct Case
    {
        const char* name;
        const char* line; // null: no file
        std::string logLine;
        int level;
    } cases[] = {
        {"missing file", nullptr, "Could not open ogf file: font.ogf for loading", Normal},
        {"empty first line", "\nOGF;4;2;10;12;8;888;ABCDEFGH;6432323232323232;glyphs.png",
         "Could not open ogf file: font.ogf for loading", Normal},
        {"a carriage return alone", "\r\n", "Could not open ogf file: font.ogf for loading", Normal},
        {"lower-case signature", "ogf;4;2;10;12;8;888;ABCDEFGH;6432323232323232;glyphs.png",
         "font.ogf is probably not a ogf file", Normal},
        {"no fields", ";;", "font.ogf is probably not a ogf file", Normal},
        // A short list takes the next field in, ";" and all.
        {"count mismatch", "OGF;4;2;10;12;9;888;ABCDEFGH;6432323232323232;glyphs.png",
         "font.ogfError, the char count (9) and numbers of charachters (25) don't match", Normal},
        {"count mismatch, list too long", "OGF;4;2;10;12;7;888;ABCDEFGH;6432323232323232;glyphs.png",
         "font.ogfError, the char count (7) and numbers of charachters (8) don't match", Normal},
        {"';' rejoined past the count", "OGF;4;2;10;12;4;888;AB;CD;64323232;glyphs.png",
         "font.ogfError, the char count (4) and numbers of charachters (5) don't match", Normal},
        {"widths 2n + 2", "OGF;4;2;10;12;8;888;ABCDEFGH;643232323232323232;glyphs.png",
         "font.ogf Error, the number of character width's ( 18) doesn't match the number of characters (8) "
         "times two",
         Normal},
        {"missing picture", "OGF;4;2;10;12;8;888;ABCDEFGH;6432323232323232;nothere.png",
         "Could not load imagenothere.png", Warning},
        {"no columns", "OGF;0;2;10;12;8;888;ABCDEFGH;6432323232323232;glyphs.png", outOfRange, Normal},
        {"negative rows", "OGF;4;-2;10;12;8;888;ABCDEFGH;6432323232323232;glyphs.png", outOfRange, Normal},
        {"no number for columns", "OGF;x;2;10;12;8;888;ABCDEFGH;6432323232323232;glyphs.png", outOfRange,
         Normal},
        {"cell width 0", "OGF;4;2;0;12;8;888;ABCDEFGH;6432323232323232;glyphs.png", outOfRange, Normal},
        {"count 0", "OGF;4;2;10;12;0;888;ABCDEFGH;;glyphs.png", outOfRange, Normal},
        {"negative count", "OGF;4;2;10;12;-3;888;ABCDEFGH;6432323232323232;glyphs.png", outOfRange, Normal},
        {"only seven fields", "OGF;4;2;10;12;8;888", outOfRange, Normal},
        {"no widths", "OGF;4;2;10;12;8;888;ABCDEFGH", outOfRange, Normal},
        {"no picture", "OGF;4;2;10;12;8;888;ABCDEFGH;6432323232323232", outOfRange, Normal},
        {"short tint", "OGF;4;2;10;12;8;88;ABCDEFGH;6432323232323232;glyphs.png", outOfRange, Normal},
        {"tint above 8", "OGF;4;2;10;12;8;898;ABCDEFGH;6432323232323232;glyphs.png", outOfRange, Normal},
        {"tint not a digit", "OGF;4;2;10;12;8;8a8;ABCDEFGH;6432323232323232;glyphs.png", outOfRange, Normal},
        {"width pair not a number", "OGF;4;2;10;12;8;888;ABCDEFGH;64323232323232x2;glyphs.png", outOfRange,
         Normal},
        {"negative width pair", "OGF;4;2;10;12;8;888;ABCDEFGH;643232323232-232;glyphs.png", outOfRange,
         Normal},
        {"grid too wide", "OGF;1;2;4097;12;1;888;A;64;glyphs.png", outOfRange, Normal},
        {"grid too tall", "OGF;1;2;10;2049;1;888;A;64;glyphs.png", outOfRange, Normal},
        {"huge numbers", "OGF;3000000000;2;10;12;1;888;A;64;glyphs.png", outOfRange, Normal},
    };
    // The file of the previous case is removed first, so a null line really means no file wherever
    // it stands in the table.
    for (const Case& c : cases)
    {
        ::remove("font.ogf");
        if (c.line)
            tarn::test::WriteFile("font.ogf", c.line);
        CFont font;
        Prepare(font);
        IPixel* before = font.GetImage();
        // Started after Prepare, so nothing logged while setting up the font can pass for the
        // loader's message.
        tarn::test::CLogRecorder log;
        COgfFontLoader(&font, "font.ogf");
        // Has to stop the test, since back() on an empty vector is undefined.
        ASSERT_FALSE(log.lines.empty()) << c.name << ": expected \"" << c.logLine << "\", got nothing";
        // Looks at the last line only, so a case may log other lines before it.
        EXPECT_EQ(c.logLine, log.lines.back()) << c.name;
        EXPECT_EQ(c.level, log.levels.back()) << c.name;
        ExpectPrepared(font, before, "font.ogf", c.name);
    }
}

TEST_F(OgfFont, WhatIsNotARegularFileOrTooLargeLogsWhatAMissingFileLogs)
{
    std::vector<tarn::test::NotRegularPath> paths = tarn::test::NotRegularPaths("font.ogf");
    ASSERT_FALSE(paths.empty());
    tarn::test::WriteFile("large.ogf", std::string(Base) + "\n");
    // Grows the file to one byte over the cap by padding it with zero bytes. Its first line stays
    // a valid font, so size is the only ground for refusing it.
    ASSERT_EQ(0, truncate("large.ogf", static_cast<off_t>(COgfFontLoader::kLargestFile) + 1));
    paths.push_back({"over the cap", "large.ogf"});
    for (const tarn::test::NotRegularPath& p : paths)
    {
        CFont font;
        Prepare(font);
        IPixel* before = font.GetImage();
        tarn::test::CLogRecorder log;
        COgfFontLoader(&font, p.path);
        const std::string expected = "Could not open ogf file: " + p.path + " for loading|";
        EXPECT_EQ(expected, log.Text()) << p.what << ": expected " << expected << ", got " << log.Text();
        // Exactly one line is allowed here, unlike in the failure table, where earlier lines are
        // ignored.
        EXPECT_EQ(std::vector<int>{Normal}, log.levels) << p.what;
        ExpectPrepared(font, before, p.path, p.what);
    }
}

TEST_F(OgfFont, Tint)
{
    // Each tint digit is a channel's factor in eighths: 8 is 1, 4 is 0.5, 0 is 0. With 848 the
    // mix's green goes from 101 to 50 and the transparent pixel's from 255 to 127, while alpha
    // stays as it was. 888 changes nothing and logs nothing.
    struct Case
    {
        const char* tint;
        std::string logLine; // empty: no line
        Color transparent, red, mix;
    } cases[] = {
        {"848", "Red: 1Green: 0.5Blue: 1", Color(10, 127, 20, 0), Color(255, 0, 0, 255),
         Color(200, 50, 30, 255)},
        {"408", "Red: 0.5Green: 0Blue: 1", Color(5, 0, 20, 0), Color(127, 0, 0, 255), Color(100, 0, 30, 255)},
        {"888", "", Color(10, 255, 20, 0), Color(255, 0, 0, 255), Color(200, 101, 30, 255)},
    };
    for (const Case& c : cases)
    {
        tarn::test::WriteFile("font.ogf", std::string("OGF;4;2;10;12;8;") + c.tint +
                                              ";ABCDEFGH;6432323232323232;glyphs.png");
        tarn::test::CLogRecorder log;
        CFont font;
        COgfFontLoader(&font, "font.ogf");
        EXPECT_EQ(c.logLine.empty() ? "" : c.logLine + "|", log.Text()) << c.tint;
        IPixel* picture = font.GetImage();
        ASSERT_NE(nullptr, picture);
        EXPECT_TRUE(tarn::test::ColorNear(c.transparent, picture->GetPixel(0, 0), 0)) << c.tint << " at 0, 0";
        EXPECT_TRUE(tarn::test::ColorNear(c.red, picture->GetPixel(1, 0), 0)) << c.tint << " at 1, 0";
        // The last pixel of the 40 x 24 picture, to show that the tint reaches the far corner.
        EXPECT_TRUE(tarn::test::ColorNear(c.mix, picture->GetPixel(39, 23), 0)) << c.tint << " at 39, 23";
        EXPECT_EQ(RectText(CRect(10, 0, 5, 12)), RectText(font.GetCharRect('B'))) << c.tint;
    }
}

// Guards against tinting a picture that others share. If it were shared, the plain font would show
// green 50 instead of 101, and the second tinted font would be halved twice, to 25.
TEST_F(OgfFont, EachTintedFontHasItsOwnPicture)
{
    tarn::test::WriteFile("tinted.ogf", "OGF;4;2;10;12;8;848;ABCDEFGH;6432323232323232;glyphs.png");
    tarn::test::WriteFile("plain.ogf", Base);
    CFont first, plain, second;
    COgfFontLoader(&first, "tinted.ogf");
    COgfFontLoader(&plain, "plain.ogf");
    COgfFontLoader(&second, "tinted.ogf");
    ASSERT_TRUE(first.GetImage() && plain.GetImage() && second.GetImage());
    EXPECT_TRUE(tarn::test::ColorNear(Color(200, 50, 30, 255), first.GetImage()->GetPixel(5, 5), 0))
        << "first";
    EXPECT_TRUE(tarn::test::ColorNear(Color(200, 101, 30, 255), plain.GetImage()->GetPixel(5, 5), 0))
        << "plain";
    EXPECT_TRUE(tarn::test::ColorNear(Color(200, 50, 30, 255), second.GetImage()->GetPixel(5, 5), 0))
        << "second";

    // A picture loaded afterwards from the file is untouched too.
    IPixel* again = tarn::Gfx::LoadImage("glyphs.png", tarn::kDefaultColorKey);
    EXPECT_TRUE(tarn::test::ColorNear(Color(200, 101, 30, 255), again->GetPixel(5, 5), 0));
    // No font has taken this picture over, so the test has to free it itself.
    tarn::Gfx::FreeImage(again);
}

TEST_F(OgfFont, NullFontAndEmptyLoader)
{
    tarn::test::WriteFile("font.ogf", Base);
    tarn::test::CLogRecorder log;
    // A null font must be tolerated without a crash and, as the empty log below shows, without a
    // message, even though the file is valid.
    COgfFontLoader(nullptr, "font.ogf");
    COgfFontLoader loader;
    CFont font;
    // A loader built without arguments does its work through Load and must give the same rects as
    // the loading constructor.
    loader.Load(&font, "font.ogf");
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(RectText(CRect(10, 0, 5, 12)), RectText(font.GetCharRect('B')));
}

} // namespace
