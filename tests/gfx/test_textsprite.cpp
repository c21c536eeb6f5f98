/*
 * GoogleTest cases for CTextSprite, a sprite that renders text with a CFont onto a canvas of its
 * own. The fixture writes a font whose glyphs are solid colour blocks, so a single canvas pixel
 * tells which letter lies there. Sprites are made in code or read through CSpriteFactory from
 * small XML files, and the tests then look at canvas pixels, the dirty state, and the elements the
 * sprite writes back to XML. Those written elements are how the tests see the font rect and start
 * position. Type number 3 marks a text sprite throughout.
 */
#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/cspritelayer.h"
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/cogffontloader.h"
#include "tarn/gfx/font/csystemfontloader.h"
#include "tarn/gfx/font/ctextalign.h"
#include "tarn/gfx/font/ctextsprite.h"
#include "tarn/utils/xml/xmlfile.h"
#include "tests/gfx/pngfile.h"
#include "tests/gfx/spritesupport.h"
#include "tests/support/expectasserts.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace
{

using tarn::CFont;
using tarn::CRect;
using tarn::CSprite;
using tarn::CSpriteFactory;
using tarn::CTextSprite;
using tarn::IPixel;
using tarn::test::Color;

// These match the generated pictures exactly: A is red, B is green and blue.png is blue. Most
// comparisons can therefore use a tolerance of 0.
const Color Red(255, 0, 0, 255);
const Color Green(0, 255, 0, 255);
const Color Blue(0, 0, 255, 255);
const Color Clear(0, 0, 0, 0);

// Rects are compared as text, so a failed EXPECT_EQ prints all four numbers of both rects.
std::string RectText(const CRect& r)
{
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
    return out.str();
}

// The rect (or point) the sprite writes under the element name.
template <class T> T Written(CTextSprite& sprite, const std::string& name, T value)
{
    // The tree belongs to the caller and has to be deleted after the values are copied out.
    tarn::CXmlNode* node = tarn::XmlConvertTo(sprite, "Sprite");
    // Direct children alone are searched, and without a break, so with two elements of the same
    // name the last one wins. With no match the value passed in comes back unchanged.
    for (int i = 0; i < node->GetChildCount(); ++i)
        if (node->GetChild(i)->GetName() == name)
            tarn::XmlConvertFrom(node->GetChild(i), &value);
    delete node;
    return value;
}

// An element that was not written gives (-1, -1, -1, -1), which none of the rects expected here
// equals, so a missing element cannot pass for a rect of zeros.
CRect WrittenRect(CTextSprite& sprite, const std::string& name)
{
    return Written(sprite, name, CRect(-1, -1, -1, -1));
}

// The text content of the element the sprite writes, or "(none)".
std::string WrittenText(CTextSprite& sprite, const std::string& name)
{
    // The marker keeps an absent element apart from one that is present but empty. FontFileElement
    // depends on that difference.
    std::string text = "(none)";
    tarn::CXmlNode* node = tarn::XmlConvertTo(sprite, "Sprite");
    for (int i = 0; i < node->GetChildCount(); ++i)
        if (node->GetChild(i)->GetName() == name)
            text = node->GetChild(i)->GetContent();
    delete node;
    return text;
}

// A scratch folder with "font.ogf": "A" a red and "B" a green 4 x 5 block, space 4 wide, line height 5;
// and "blue.png", a 4 x 4 blue picture.
class TextSprite : public tarn::test::ScreenTest
{
protected:
    void SetUp() override
    {
        tarn::test::ScreenTest::SetUp();
        // The strip holds three cells of 4 x 5 pixels: columns 0 to 3 red, 4 to 7 green, and 8 to
        // 11 transparent for the space.
        tarn::test::WritePng("glyphs.png", 12, 5,
                             [](int x, int)
                             {
                                 if (x < 4)
                                     return tarn::test::Rgba{255, 0, 0, 255};
                                 if (x < 8)
                                     return tarn::test::Rgba{0, 255, 0, 255};
                                 return tarn::test::Rgba{0, 0, 0, 0};
                             });
        tarn::test::WriteFile("font.ogf", "OGF;3;1;4;5;3;888;AB ;646464;glyphs.png");
        tarn::test::WritePng("blue.png", 4, 4, [](int, int) { return tarn::test::Rgba{0, 0, 255, 255}; });
    }

    // Makes a new font on every call. The tests hand it straight to a sprite and keep no pointer
    // to delete.
    CFont* OgfFont()
    {
        CFont* font = new CFont;
        tarn::COgfFontLoader(font, "font.ogf");
        return font;
    }

    // A sprite file of type sprite_text with the given elements.
    void WriteSpriteFile(const std::string& file, const std::string& elements)
    {
        // The elements are pasted in as they are, so special characters in a text must already be
        // escaped, as in "AB &amp; BA".
        tarn::test::WriteFile(file, "<Sprite type=\"sprite_text\" >\n" + elements + "\n</Sprite>\n");
    }

    // Loads through the factory, which picks the class from the file's type attribute. The caller
    // gets a heap sprite and deletes it.
    CTextSprite* LoadText(const std::string& file)
    {
        CSprite* sprite = CSpriteFactory::GetSingletonPtr()->Load(file);
        // A fatal ASSERT needs a function returning void, so this is an EXPECT, and the cast below
        // runs even when the type check has failed.
        EXPECT_EQ(3, sprite->GetSpriteType()) << file;
        return static_cast<CTextSprite*>(sprite);
    }

    // x and y count from the canvas corner, not from the sprite's place on a layer: a sprite at
    // (3, 4) still has its first pixel at (0, 0).
    Color CanvasPixel(CTextSprite& sprite, int x, int y) { return sprite.GetImage(&sprite)->GetPixel(x, y); }

    // As a member it exists before SetUp writes the files and lasts until after TearDown.
    // GoogleTest builds a new fixture per test, so file names such as "text.xml" can be used again
    // in another test.
    tarn::test::ScratchDir scratch;
};

// Runs each edit on a fresh sprite holding "hello" and checks the text through its three
// accessors, then whether the edit marked the sprite for redrawing. Positions outside the text are
// ignored rather than clamped, while a count that runs past the end is cut, so Erase(2, 100)
// leaves "he".
TEST_F(TextSprite, EditingTheText)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get the sprite as their
        // argument.
        void (*edit)(CTextSprite&);
        std::string text;
        // Whether the edit leaves a dirty state other than 0. This does not simply follow from the
        // text: Erase(5, 1) starts exactly at the length, removes nothing and still invalidates,
        // while Erase(6, 1) does not.
        bool changed;
    } cases[] = {
        {"same text", [](CTextSprite& s) { s.SetText("hello"); }, "hello", false},
        {"new text", [](CTextSprite& s) { s.SetText("hi"); }, "hi", true},
        {"insert at the end", [](CTextSprite& s) { s.Insert(5, "!"); }, "hello!", true},
        {"insert at the front", [](CTextSprite& s) { s.Insert(0, "o"); }, "ohello", true},
        {"insert past the end", [](CTextSprite& s) { s.Insert(6, "!"); }, "hello", false},
        {"insert before the start", [](CTextSprite& s) { s.Insert(-1, "!"); }, "hello", false},
        {"insert nothing", [](CTextSprite& s) { s.Insert(2, ""); }, "hello", false},
        {"append", [](CTextSprite& s) { s.Append(" you"); }, "hello you", true},
        {"append nothing", [](CTextSprite& s) { s.Append(""); }, "hello", false},
        {"erase past the end", [](CTextSprite& s) { s.Erase(2, 100); }, "he", true},
        {"erase none", [](CTextSprite& s) { s.Erase(0, 0); }, "hello", false},
        {"erase at the length", [](CTextSprite& s) { s.Erase(5, 1); }, "hello", true},
        {"erase after the length", [](CTextSprite& s) { s.Erase(6, 1); }, "hello", false},
        {"erase before the start", [](CTextSprite& s) { s.Erase(-1, 2); }, "hello", false},
        {"remove the last", [](CTextSprite& s) { s.RemoveLast(); }, "hell", true},
    };
    for (const Case& c : cases)
    {
        CTextSprite sprite(OgfFont(), 40, 10);
        sprite.SetText("hello");
        // The sprite has to be on a layer and drawn by one frame to bring its dirty state to 0.
        // Without that baseline the SetText above would already count as a change.
        sprite.SetLayer(Layer());
        Frame();
        ASSERT_EQ(0, sprite.GetDirtyState()) << c.name;
        c.edit(sprite);
        EXPECT_EQ(c.text, sprite.GetText()) << c.name;
        EXPECT_EQ(static_cast<int>(c.text.size()), sprite.Length()) << c.name;
        EXPECT_EQ(c.text, std::string(sprite.CStr())) << c.name;
        EXPECT_EQ(c.changed, sprite.GetDirtyState() != 0) << c.name << ": invalidated";
    }

    CTextSprite empty(OgfFont(), 40, 10);
    empty.SetLayer(Layer());
    Frame();
    empty.RemoveLast();
    EXPECT_EQ("", empty.GetText());
    EXPECT_EQ(0, empty.GetDirtyState()) << "removing from an empty text";
}

// Checks glyph placement at the corners of each block. On a 16 x 6 canvas A fills columns 0 to 3
// and B columns 4 to 7, both in rows 0 to 4, so (8, 0) lies right of the text and (0, 5) below it.
TEST_F(TextSprite, RendersTheTextOnTheCanvas)
{
    CTextSprite sprite(OgfFont(), 16, 6);
    EXPECT_EQ(3, sprite.GetSpriteType());
    EXPECT_TRUE(tarn::test::ColorNear(Clear, CanvasPixel(sprite, 0, 0), 0)) << "nothing drawn yet";
    sprite.SetText("AB");
    struct Case
    {
        int x, y;
        Color color;
    } cases[] = {{0, 0, Red}, {3, 4, Red}, {4, 0, Green}, {7, 4, Green}, {8, 0, Clear}, {0, 5, Clear}};
    for (const Case& c : cases)
        EXPECT_TRUE(tarn::test::ColorNear(c.color, CanvasPixel(sprite, c.x, c.y), 0))
            << "at " << c.x << ", " << c.y;

    // Each render starts from a clear canvas.
    sprite.SetText(" B");
    // This pixel was red from the A in "AB". The space now takes columns 0 to 3 and moves B to
    // column 4, so a canvas that was not wiped would still show red here.
    EXPECT_TRUE(tarn::test::ColorNear(Clear, CanvasPixel(sprite, 0, 0), 0));
    EXPECT_TRUE(tarn::test::ColorNear(Green, CanvasPixel(sprite, 4, 0), 0));
}

// A sprite needs both a font and a size to count as not empty. The text is kept meanwhile, and a
// font set later draws it without another SetText.
TEST_F(TextSprite, EmptyWithoutAFont)
{
    CTextSprite none;
    EXPECT_TRUE(none.IsEmpty());
    CTextSprite noPicture(OgfFont());
    EXPECT_TRUE(noPicture.IsEmpty());
    noPicture.SetText("A");
    EXPECT_EQ("A", noPicture.GetText());

    CTextSprite sprite(nullptr, 16, 6);
    EXPECT_TRUE(sprite.IsEmpty());
    sprite.SetText("A");
    sprite.SetFont(OgfFont());
    EXPECT_FALSE(sprite.IsEmpty());
    EXPECT_TRUE(tarn::test::ColorNear(Red, CanvasPixel(sprite, 0, 0), 0)) << "SetFont renders at once";
}

// SetAlpha changes the canvas pixels themselves, and rendering again draws the glyphs at full
// strength. The second text must differ from the first, because setting the same text does not
// invalidate the sprite.
TEST_F(TextSprite, TheFadeIsLostAtTheNextRender)
{
    CTextSprite sprite(OgfFont(), 16, 6);
    sprite.SetText("A");
    sprite.SetAlpha(100);
    // A tolerance of 1 leaves room for rounding in the alpha.
    EXPECT_TRUE(tarn::test::ColorNear(Color(255, 0, 0, 100), CanvasPixel(sprite, 0, 0), 1)) << "faded";
    sprite.SetText("AA");
    EXPECT_TRUE(tarn::test::ColorNear(Red, CanvasPixel(sprite, 0, 0), 0)) << "the canvas again";
}

// A backdrop is stretched to the sprite's size when it is passed to the constructor, when it is
// set later and when the sprite is resized.
TEST_F(TextSprite, Backdrop)
{
    CSprite* backdrop = new CSprite(tarn::Gfx::LoadImage("blue.png", tarn::kDefaultColorKey));
    CTextSprite sprite(OgfFont(), 12, 6, backdrop);
    ASSERT_EQ(backdrop, sprite.GetBackdrop());
    EXPECT_EQ(RectText(CRect(0, 0, 12, 6)),
              RectText(CRect(0, 0, backdrop->GetRect().w, backdrop->GetRect().h)))
        << "the backdrop takes the sprite's size";
    sprite.SetText("A");
    EXPECT_TRUE(tarn::test::ColorNear(Red, CanvasPixel(sprite, 0, 0), 0));
    // The last pixel of the 12 x 6 canvas, well outside the picture's own 4 x 4, so blue here
    // shows that the backdrop was stretched and not just copied to the corner.
    EXPECT_TRUE(tarn::test::ColorNear(Blue, CanvasPixel(sprite, 11, 5), 0));

    CSprite* other = new CSprite(tarn::Gfx::LoadImage("blue.png", tarn::kDefaultColorKey));
    sprite.SetBackdrop(other);
    EXPECT_EQ(12, other->GetRect().w);
    EXPECT_EQ(6, other->GetRect().h);
    sprite.Resize(20, 8);
    EXPECT_EQ(20, other->GetRect().w);
    EXPECT_EQ(8, other->GetRect().h);
    EXPECT_TRUE(tarn::test::ColorNear(Blue, CanvasPixel(sprite, 19, 7), 0));
    sprite.SetBackdrop(nullptr);
    EXPECT_EQ(nullptr, sprite.GetBackdrop());
}

TEST_F(TextSprite, ResizeKeepsAFontRectThatFilledTheSprite)
{
    // Width and height are treated separately: one that equals the sprite's old size follows the
    // new size, and the other stays. In the third case the height 20 equals the sprite's 20 and
    // becomes 30, while the width 50 differs from 100 and stays. The position plays no part, so y
    // remains 5.
    struct Case
    {
        const char* fontRect;
        CRect expected;
    } cases[] = {
        {"<FontRect x=\"0\" y=\"0\" w=\"100\" h=\"20\" ></FontRect>", CRect(0, 0, 120, 30)},
        {"<FontRect x=\"5\" y=\"5\" w=\"50\" h=\"10\" ></FontRect>", CRect(5, 5, 50, 10)},
        {"<FontRect x=\"5\" y=\"5\" w=\"50\" h=\"20\" ></FontRect>", CRect(5, 5, 50, 30)},
        {"<FontRect x=\"0\" y=\"0\" w=\"100\" h=\"9\" ></FontRect>", CRect(0, 0, 120, 9)},
    };
    for (const Case& c : cases)
    {
        WriteSpriteFile("text.xml",
                        std::string("<ImageRect x=\"0\" y=\"0\" w=\"100\" h=\"20\" ></ImageRect>\n") +
                            c.fontRect + "\n<FontFile>font.ogf</FontFile>");
        CTextSprite* sprite = LoadText("text.xml");
        sprite->Resize(120, 30);
        EXPECT_EQ(RectText(c.expected), RectText(WrittenRect(*sprite, "FontRect"))) << c.fontRect;
        EXPECT_EQ(120, sprite->GetImage(sprite)->GetWidth()) << c.fontRect;
        EXPECT_EQ(120, sprite->GetRect().w) << c.fontRect;
        delete sprite;
    }
    // A sprite made in code starts with a font rect that fills it, so the height follows from 20
    // to 30 here with no rect given.
    CTextSprite sprite(OgfFont(), 100, 20);
    sprite.Resize(100, 30);
    EXPECT_EQ(RectText(CRect(0, 0, 100, 30)), RectText(WrittenRect(sprite, "FontRect")));
}

// A canvas wider than an SDL 1.2 row is not made: the sprite keeps its canvas, its size and its text, and
// the refusal is logged once.
TEST_F(TextSprite, ACanvasItCannotMakeIsLoggedOnceAndTheOldOneStays)
{
    CTextSprite sprite(OgfFont(), 40, 10);
    sprite.SetText("AB");
    IPixel* canvas = sprite.GetImage(&sprite);
    tarn::test::CLogRecorder log;
    // An SDL 1.2 surface keeps its row length in bytes in 16 bits. At 4 bytes a pixel, 16383
    // pixels take 65532 bytes and fit, while 16384 would take 65536.
    sprite.Resize(20000, 10);
    sprite.Resize(20001, 12);
    EXPECT_EQ(
        "Sprite without a name: a text canvas of 20000 x 10 not made, wider than the 16383 pixels of an "
        "SDL 1.2 surface's row; the sprite keeps its last one|",
        log.Text());
    // The same pointer as before, so the refused sizes did not replace the canvas object.
    EXPECT_EQ(canvas, sprite.GetImage(&sprite));
    EXPECT_EQ(RectText(CRect(0, 0, 40, 10)), RectText(sprite.GetRect()));
    EXPECT_EQ(tarn::test::ColorText(Red), tarn::test::ColorText(CanvasPixel(sprite, 1, 1)));
    // A refusal does not block later sizes: one that fits gets a new canvas as usual.
    sprite.Resize(60, 10);
    EXPECT_EQ(60, sprite.GetImage(&sprite)->GetWidth());
}

TEST_F(TextSprite, ReadsItsFontFromTheFile)
{
    // The built-in font has no strategy: the text starts at the start position, unwrapped.
    WriteSpriteFile("system.xml", "<ImageRect x=\"0\" y=\"0\" w=\"30\" h=\"20\" ></ImageRect>\n"
                                  "<FontStartPosition x=\"2\" y=\"3\" ></FontStartPosition>\n"
                                  "<FontRect x=\"0\" y=\"0\" w=\"5\" h=\"20\" ></FontRect>\n"
                                  "<Text>!! !!</Text>\n<FontFile>nothing</FontFile>");
    CTextSprite* system = LoadText("system.xml");
    ASSERT_NE(nullptr, system->GetFont());
    EXPECT_EQ(nullptr, system->GetFont()->GetAlignment());
    // The glyph is 8 wide and 15 high. From the start position (2, 3) the second '!' therefore
    // covers x 10 to 17 and y 3 to 17, the area checked below.
    EXPECT_EQ(RectText(CRect(6, 0, 8, 15)), RectText(system->GetFont()->GetCharRect('!')));
    EXPECT_EQ("!! !!", system->GetText());
    // With a strategy nothing would fit the font rect's width of 5.
    auto ink = [system](int x0, int x1, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += system->GetImage(system)->GetPixel(x, y).a != 0;
        return n;
    };
    EXPECT_GT(ink(10, 18, 3, 18), 0) << "the second glyph, from the start position";
    EXPECT_EQ(0, ink(0, 30, 0, 3)) << "above the start position";
    delete system;

    // An OGF font gets the left strategy: the text wraps in the font rect.
    WriteSpriteFile("ogf.xml", "<ImageRect x=\"0\" y=\"0\" w=\"20\" h=\"12\" ></ImageRect>\n"
                               "<FontStartPosition x=\"9\" y=\"9\" ></FontStartPosition>\n"
                               "<FontRect x=\"1\" y=\"1\" w=\"10\" h=\"10\" ></FontRect>\n"
                               "<Text>AB BA</Text>\n<FontFile>font.ogf</FontFile>");
    // "AB BA" would be 20 pixels wide in a font rect of 10, so it breaks at the space. The first
    // line starts at (1, 1) and the second one line height lower, at (1, 6). The start position
    // (9, 9) has no effect with a strategy.
    CTextSprite* ogf = LoadText("ogf.xml");
    ASSERT_NE(nullptr, ogf->GetFont());
    ASSERT_NE(nullptr, ogf->GetFont()->GetAlignment());
    EXPECT_EQ(0, ogf->GetFont()->GetAlignment()->GetType());
    EXPECT_EQ("font.ogf", ogf->GetFont()->GetFileName());
    EXPECT_TRUE(tarn::test::ColorNear(Red, CanvasPixel(*ogf, 1, 1), 0)) << "A, first line";
    EXPECT_TRUE(tarn::test::ColorNear(Green, CanvasPixel(*ogf, 1, 6), 0)) << "B, second line";
    EXPECT_TRUE(tarn::test::ColorNear(Red, CanvasPixel(*ogf, 5, 6), 0)) << "A, second line";
    // x 9 is the rect's left edge 1 plus 8 pixels of "AB".
    EXPECT_TRUE(tarn::test::ColorNear(Clear, CanvasPixel(*ogf, 9, 1), 0)) << "the space";
    delete ogf;
}

// Loads a sprite, saves it, loads the copy and holds both to the same expectations, so a field
// lost in reading fails under "read" and one lost in writing under "read back".
TEST_F(TextSprite, RoundTripWithAnOgfFont)
{
    WriteSpriteFile("source.xml", "<ImageRect x=\"3\" y=\"4\" w=\"20\" h=\"12\" ></ImageRect>\n"
                                  "<FontStartPosition x=\"2\" y=\"1\" ></FontStartPosition>\n"
                                  "<FontRect x=\"1\" y=\"1\" w=\"10\" h=\"10\" ></FontRect>\n"
                                  "<Text>AB &amp; BA</Text>\n<BackdropFile>blue.png</BackdropFile>\n"
                                  "<FontFile>font.ogf</FontFile>");
    CTextSprite* first = LoadText("source.xml");
    tarn::XmlSaveToFile(*first, "copy.xml", "Sprite");
    CTextSprite* second = LoadText("copy.xml");
    for (CTextSprite* s : {first, second})
    {
        const char* which = s == first ? "read" : "read back";
        EXPECT_EQ("AB & BA", s->GetText()) << which;
        EXPECT_EQ(RectText(CRect(3, 4, 20, 12)), RectText(s->GetRect())) << which;
        EXPECT_EQ(RectText(CRect(1, 1, 10, 10)), RectText(WrittenRect(*s, "FontRect"))) << which;
        // The OGF font's strategy does not draw from the start position, so the canvas cannot show
        // whether it survived; the written element can.
        const tarn::CPoint start = Written(*s, "FontStartPosition", tarn::CPoint(-1, -1));
        EXPECT_TRUE(start.x == 2 && start.y == 1)
            << which << ": expected (2, 1), got (" << start.x << ", " << start.y << ")";
        ASSERT_NE(nullptr, s->GetFont()) << which;
        EXPECT_EQ("font.ogf", s->GetFont()->GetFileName()) << which;
        ASSERT_NE(nullptr, s->GetBackdrop()) << which;
        EXPECT_EQ("blue.png", s->GetBackdrop()->GetName()) << which;
        EXPECT_TRUE(tarn::test::ColorNear(Red, CanvasPixel(*s, 1, 1), 0)) << which;
        EXPECT_TRUE(tarn::test::ColorNear(Blue, CanvasPixel(*s, 19, 11), 0)) << which;
    }
    delete first;
    delete second;
}

TEST_F(TextSprite, FontFileElement)
{
    // The built-in font has no file name: it is written as an empty FontFile, which reads as no font.
    CFont* system = new CFont;
    tarn::CSystemFontLoader(system, "");
    CTextSprite sprite(system, 30, 20);
    sprite.SetText("hi");
    // Present but empty, unlike BackdropFile below, which is left out when there is no backdrop.
    // An empty name reads back as no font, while a name that cannot be loaded, as in
    // ReadsItsFontFromTheFile, gives the built-in font.
    EXPECT_EQ("", WrittenText(sprite, "FontFile"));
    EXPECT_EQ("(none)", WrittenText(sprite, "BackdropFile"));
    tarn::XmlSaveToFile(sprite, "system.xml", "Sprite");
    CTextSprite* back = LoadText("system.xml");
    EXPECT_EQ(nullptr, back->GetFont());
    EXPECT_TRUE(back->IsEmpty());
    EXPECT_EQ("hi", back->GetText());
    delete back;

    CTextSprite none;
    EXPECT_EQ("(none)", WrittenText(none, "FontFile"));

    // A file without FontFile leaves a sprite without a font, also one that had a font.
    WriteSpriteFile("nofont.xml",
                    "<ImageRect x=\"0\" y=\"0\" w=\"20\" h=\"12\" ></ImageRect>\n<Text>A</Text>");
    CTextSprite had(OgfFont(), 20, 12);
    // Loading into an existing sprite replaces its state: the font it was constructed with is gone
    // afterwards.
    tarn::XmlLoadFromFile(had, "nofont.xml", "Sprite");
    EXPECT_EQ(nullptr, had.GetFont());
    EXPECT_TRUE(had.IsEmpty());
}

// A backdrop file that cannot be read still leaves a backdrop object, but one that draws nothing,
// and the text renders over it normally.
TEST_F(TextSprite, BackdropWithoutAPicture)
{
    struct Case
    {
        const char* backdrop;
        std::vector<std::string> asserts; // a sprite file without a root element crosses that assertion
    } cases[] = {{"missing.xml", {"root_element"}}, {"missing.png", {}}};
    for (const Case& c : cases)
    {
        WriteSpriteFile(
            "text.xml",
            std::string(
                "<ImageRect x=\"0\" y=\"0\" w=\"12\" h=\"6\" ></ImageRect>\n"
                "<FontRect x=\"0\" y=\"0\" w=\"12\" h=\"6\" ></FontRect>\n<Text>A</Text>\n<BackdropFile>") +
                c.backdrop + "</BackdropFile>\n<FontFile>font.ogf</FontFile>");
        // Declared outside the lambda, so that the sprite loaded while assertions are being
        // recorded is still there for the checks.
        CTextSprite* sprite = nullptr;
        EXPECT_EQ(tarn::test::IfAssertionsOn(c.asserts),
                  tarn::test::FailedAssertions([&] { sprite = LoadText("text.xml"); }))
            << c.backdrop;
        ASSERT_NE(nullptr, sprite->GetBackdrop()) << c.backdrop;
        EXPECT_TRUE(tarn::test::ColorNear(Red, CanvasPixel(*sprite, 0, 0), 0)) << c.backdrop;
        // Rendered as without a backdrop: the canvas is cleared before each text.
        sprite->SetText(" A");
        // The space moves A to columns 4 to 7, so red at column 0 would be left over from the
        // first text.
        EXPECT_FALSE(tarn::test::ColorNear(Red, CanvasPixel(*sprite, 0, 0), 0)) << c.backdrop;
        EXPECT_TRUE(tarn::test::ColorNear(Red, CanvasPixel(*sprite, 4, 0), 0)) << c.backdrop;
        delete sprite;
    }
}

// Walks down the backdrops and counts the text sprites. For chain0.xml these are chain0 to
// chain15, 16 in all, and chain16.xml is refused; self.xml is refused at its first repeat. Either
// way the innermost backdrop is an empty plain sprite that keeps the refused file's name.
TEST_F(TextSprite, ABackdropNamingItsOwnFileIsReadAsAnUnreadableFileAndAChainStopsSixteenDeep)
{
    const std::string fields = "<ImageRect x=\"0\" y=\"0\" w=\"12\" h=\"6\" ></ImageRect>\n"
                               "<FontRect x=\"0\" y=\"0\" w=\"12\" h=\"6\" "
                               "></FontRect>\n<Text>A</Text>\n<FontFile>font.ogf</FontFile>\n";
    WriteSpriteFile("self.xml", fields + "<BackdropFile>self.xml</BackdropFile>");
    // A chain of 20 different files, each the backdrop of the one before.
    for (int i = 0; i < 20; ++i)
        WriteSpriteFile("chain" + std::to_string(i) + ".xml",
                        fields + "<BackdropFile>chain" + std::to_string(i + 1) + ".xml</BackdropFile>");
    struct Case
    {
        const char* file;
        int texts;
        const char* innermost;
    } cases[] = {{"self.xml", 1, "self.xml"}, {"chain0.xml", 16, "chain16.xml"}};
    for (const Case& c : cases)
    {
        // The refused load reads as an unreadable file, which crosses the factory's root-element assertion.
        CTextSprite* top = nullptr;
        tarn::test::FailedAssertions([&] { top = LoadText(c.file); });
        int texts = 0;
        CSprite* s = top;
        // The type is checked before the cast, because the last backdrop is a plain CSprite
        // without a backdrop of its own.
        while (s && s->GetSpriteType() == 3)
        {
            ++texts;
            s = static_cast<CTextSprite*>(s)->GetBackdrop();
        }
        EXPECT_EQ(c.texts, texts) << c.file;
        ASSERT_NE(nullptr, s) << c.file;
        EXPECT_EQ(0, s->GetSpriteType()) << c.file << ": what an unreadable file gives";
        EXPECT_TRUE(s->IsEmpty()) << c.file;
        EXPECT_EQ(c.innermost, s->GetName()) << c.file;
        EXPECT_TRUE(tarn::test::ColorNear(Red, CanvasPixel(*top, 0, 0), 0)) << c.file;
        delete top;
    }

    // The limits count one load at a time: the next load reads whole again.
    CTextSprite* again = nullptr;
    // chain10 to chain19 make 10 text sprites, under the limit of 16. If the count or the names of
    // the load before were still held, chain11.xml would be refused and the backdrop would have
    // type 0. The chain ends at chain20.xml, which was not written, so an assertion is crossed
    // here too.
    tarn::test::FailedAssertions([&] { again = LoadText("chain10.xml"); });
    EXPECT_EQ(3, again->GetBackdrop()->GetSpriteType());
    delete again;
}

// Draws "AB" and then the shorter "A" on a grey target, which shows what happens to the pixels B
// leaves. They turn grey again for a sprite made in code or read with the default, and stay green
// when the file sets BackgroundUsage to 0.
TEST_F(TextSprite, ANewTextPutsBackWhatLayUnderTheOldOne)
{
    const Color grey(90, 90, 90, 255);
    const std::string fields = "<ImageRect x=\"2\" y=\"2\" w=\"16\" h=\"6\" ></ImageRect>\n"
                               "<FontRect x=\"0\" y=\"0\" w=\"16\" h=\"6\" ></FontRect>\n"
                               "<FontFile>font.ogf</FontFile>";
    WriteSpriteFile("text.xml", fields);
    WriteSpriteFile("nosave.xml", fields + "\n<BackgroundUsage>0</BackgroundUsage>");
    struct Case
    {
        std::string from;
        bool restored;
    } cases[] = {{"code", true}, {"text.xml", true}, {"nosave.xml", false}};
    for (const Case& c : cases)
    {
        // The order of these three declarations matters: locals are destroyed in reverse, so the
        // text sprite goes before the layer it is on, and the layer before its target.
        CSprite target(tarn::test::Picture(20, 10, grey));
        tarn::CSpriteLayer layer;
        layer.SetTarget(&target);
        std::unique_ptr<CTextSprite> text;
        if (c.from == "code")
        {
            text.reset(new CTextSprite(OgfFont(), 16, 6));
            text->MoveTo(2, 2);
        }
        else
            text.reset(LoadText(c.from));
        text->SetText("AB");
        text->SetLayer(&layer);
        // "AB" has to reach the target before the text changes, or there would be no B to put
        // back.
        layer.Redraw(&target);
        text->SetText("A");
        layer.Redraw(&target);
        // "A" covers (2, 2) to (5, 6); "B" covered (6, 2) to (9, 6).
        std::string wrong;
        // Both loops stop at the first wrong pixel, so a failure reports one position instead of
        // up to 200.
        for (int y = 0; y < 10 && wrong.empty(); ++y)
            for (int x = 0; x < 20 && wrong.empty(); ++x)
            {
                const bool row = y >= 2 && y < 7;
                Color expected = grey;
                if (row && x >= 2 && x < 6)
                    expected = Red;
                else if (row && x >= 6 && x < 10 && !c.restored)
                    expected = Green;
                const Color got = target.GetImage(&target)->GetPixel(x, y);
                if (!tarn::test::ColorNear(expected, got, 0))
                    wrong = "at " + std::to_string(x) + ", " + std::to_string(y) + ": expected " +
                            tarn::test::ColorText(expected) + ", got " + tarn::test::ColorText(got);
            }
        EXPECT_EQ("", wrong) << "a text sprite from " << c.from;
    }
}

// The factory makes a text sprite from the bare type number. With neither font nor size it is
// empty, and the caller deletes it.
TEST_F(TextSprite, MadeByTheFactory)
{
    CSprite* sprite = CSpriteFactory::GetSingletonPtr()->Create(3);
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(3, sprite->GetSpriteType());
    EXPECT_TRUE(sprite->IsEmpty());
    delete sprite;
}

} // namespace
