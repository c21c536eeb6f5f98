#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/oddpictures.h"
#include "tests/support/scratch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
        // The reader makes its table of colours of the count before it reads a colour line.
        {"a colour count whose table would take the reader past the bound",
         xpm("3 1 88888841 1", colours + "\"aba\",\n"),
         "3 x 1 takes 3295962979 bytes at its peak (4 a pixel read beside 3295962967 bytes held"},
        {"keys of a colour count times the characters a pixel past an int",
         xpm("1 1 1048576 4096", "\"" + std::string(4096, 'a') + " c red\",\n\"" + std::string(4096, 'b') +
                                     " c blue\",\n\"" + std::string(4096, 'a') + "\",\n"),
         "past the bound of 536870912"},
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

namespace
{

// An XPM of w x h and `colours` colours of 5 characters a pixel whose keys all fall in one chain of
// SDL_image's table (same hash, the table's size aside), or in chains of their own; every pixel is the
// first colour's, which a look-up reaches last.
std::string ChainedXpm(int w, int h, int colours, bool oneChain)
{
    std::size_t size = 256;
    while (size < std::size_t(colours))
        size <<= 1;
    std::vector<std::string> keys;
    for (int a = '#'; a < 127 && int(keys.size()) < colours; ++a)
        for (int b = '#'; b < 127 && int(keys.size()) < colours; ++b)
            for (int c = '#'; c < 127 && int(keys.size()) < colours; ++c)
            {
                if (a == '\\' || b == '\\' || c == '\\')
                    continue;
                const std::uint32_t hash = (std::uint32_t(a) * 33 + std::uint32_t(b)) * 33 + std::uint32_t(c);
                // The last two characters make the hash 7 (one chain), or keep it (chains of their own).
                for (int d = '#'; d < 127 && int(keys.size()) < colours; ++d)
                {
                    const int e =
                        oneChain ? int((7 - (hash * 1089 + 33 * std::uint32_t(d))) & (size - 1)) : 'x';
                    if (e >= '#' && e < 127 && e != '\\' && d != '\\')
                    {
                        keys.push_back(std::string{char(a), char(b), char(c), char(d), char(e)});
                        if (!oneChain)
                            break;
                    }
                }
            }
    std::string xpm = "/* XPM */\nstatic char* x[] = {\n\"" + std::to_string(w) + " " + std::to_string(h) +
                      " " + std::to_string(colours) + " 5\",\n";
    for (const std::string& key : keys)
        xpm += "\"" + key + " c #102030\",\n";
    std::string row;
    for (int x = 0; x < w; ++x)
        row += keys[0];
    for (int y = 0; y < h; ++y)
        xpm += "\"" + row + "\",\n";
    return xpm + "};\n";
}

} // namespace

// SDL_image looks each pixel up in a table of chains of colour keys, comparing its key with each of its
// chain: colours whose keys share one chain make that about 2.4 ns a colour a pixel. Past 2.5e9 steps
// (3 a key compared) the picture is refused; spread over chains of their own the same colours pass.
TEST(PictureCheck, AnXpmIsRefusedWhereLookingUpItsPixelsWouldTakeItsReaderPastItsBoundOfWork)
{
    const std::string refused =
        "XPM whose pixels SDL_image's reader would take more than 2500000000 steps of about a nanosecond to "
        "look up (its colours' keys share the chains of its table, up to 3000 in one), by row ";
    EXPECT_EQ("", PictureContentRefusal(ChainedXpm(300, 300, 3000, true)));
    EXPECT_EQ(0u, PictureContentRefusal(ChainedXpm(700, 700, 3000, true)).find(refused));
    EXPECT_EQ("", PictureContentRefusal(ChainedXpm(700, 700, 3000, false)));
}
