#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/oddpictures.h"
#include "tests/support/scratch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

using namespace tarn;
using namespace tarn::test;

TEST_F(GfxTest, AnXpmIsRefusedOnlyWhereItsStringsFallShortOfWhatItsValuesDeclare)
{
    const std::string colours = "\"a c #ff0000\",\n\"b c None\",\n";
    auto xpm = [](const std::string& values, const std::string& rest)
    { return "/* XPM */\nstatic char* x[] = {\n\"" + values + "\",\n" + rest + "};\n"; };
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "\"" + std::string(1, char('A' + i % 50)) + char('A' + i / 50) + " c #0000" +
                "0123456789abcdef"[i % 16] + "0\",\n";
    const LayoutCase cases[] = {
        {"3 x 2 of 1 character a pixel", odd::Xpm(3, 2, {"aba", "bab"}), ""},
        {"2 characters a pixel",
         xpm("2 2 2 2", "\"aa c #00ff00\",\n\"bb c #0000ff\",\n\"aabb\",\n\"bbaa\",\n"), ""},
        {"300 colours (a 32-bit surface)", xpm("2 1 300 2", many + "\"AAAB\",\n"), ""},
        {"a character no colour has, 2 a pixel", xpm("2 1 2 2", "\"aa c red\",\n\"bb c blue\",\n\"aazz\",\n"),
         ""},
        {"a hot spot after the values", xpm("3 1 2 1 1 0", colours + "\"aba\",\n"), ""},
        {"a row missing", odd::Xpm(3, 3, {"aba", "bab"}), "declaring 3 rows holds 2"},
        {"the last row cut by the end of the file", "/* XPM */\n\"3 1 2 1\"" + colours + "\"ab",
         "row 1 is cut"},
        {"a character no colour has, 1 a pixel", odd::Xpm(3, 1, {"abz"}), "holds 'z', no colour's character"},
        {"a row's closing quote where a pixel should be, 1 a pixel", odd::Xpm(3, 2, {"ab", "aba"}),
         "row 1 holds '\"', no colour's character"},
        {"a colour line as short as its characters a pixel",
         xpm("2 1 2 2", "\"aa\",\n\"bb c red\",\n\"aabb\",\n"), "colour line 1 of 2 characters"},
        {"a width past an int", xpm("4294967297 1 2 1", colours + "\"a\",\n"), "width of 4294967297"},
        {"a width past the widest surface",
         xpm("16384 1 2 1", colours + "\"" + std::string(16384, 'a') + "\",\n"), "a width of 16384"},
    };
    ExpectEachRefusedWithItsReasonOrLoadedAsSdlImageLoadsIt(cases, "xpm");
    // What SDL_image fails on by itself passes to it, and its reason is logged: a colour it cannot parse
    // ends its read before the row that is missing.
    ScratchDir dir;
    WriteFile("bad.xpm", xpm("3 2 2 1", "\"a c #ff0000\",\n\"b c red s x\",\n\"aba\",\n"));
    CLogRecorder log;
    EXPECT_EQ(GetNullPixel(), Gfx::LoadImage("bad.xpm", kDefaultColorKey));
    EXPECT_EQ("CGfxFactorySDL::LoadImage() - Couldn't load image file: bad.xpm|"
              "CGfxFactorySDL::LoadImage() - Why: SDL_image: colour parse error|",
              log.Text());
}
