// The console view: the log listener's lines and layout, its drawing compared pixel by pixel with the
// built-in font's own rendering, and the sprite that shows the end of it on the fake-thread ticks.
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/csystemfontloader.h"
#include "tarn/tasks/cfakethread.h"
#include "tarn/tasks/task_debug/cloglistenerforconsole.h"
#include "tarn/tasks/task_debug/clotsatextsprite.h"
#include "tarn/utils/logger/clogger.h"
#include "tests/gfx/spritesupport.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tarn;
using tarn::test::Color;
using tarn::test::ColorText;
using tarn::test::FakeClock;

namespace
{

// Has alpha 0, which is also what CompareWithFont and the draw without a font count as "nothing
// written here".
const Color kClear(0, 0, 0, 0);

// Gives each line as "y+height" with a space after it, the last one included, so the expected
// strings in the tests end in a space too.
std::string Heights(const CLogListenerForConsole& log)
{
    std::string out;
    for (const CConsoleLine& l : log.GetLines())
        out += std::to_string(l.y) + "+" + std::to_string(l.height) + " ";
    return out;
}

// The number makes every line's picture different, so a picture that is off by one line can't
// pass. The single line break at the end makes it one line height tall under a font.
std::string Line(int i)
{
    return "line " + std::to_string(i) + " of the log\n";
}

// A source that answers a fixed content height and records its draws as "x,y,w,h" plus "!" when forced.
class CRecordingSource : public ILotsaTextSource
{
public:
    // Read again by the sprite at each tick, so changing height between ticks moves the view the
    // next draw is asked for.
    int GetContentHeight() override { return height; }
    bool Draw(IPixel*, const CRect& view, bool force) override
    {
        draws.push_back(std::to_string(view.x) + "," + std::to_string(view.y) + "," + std::to_string(view.w) +
                        "," + std::to_string(view.h) + (force ? "!" : ""));
        // Stands for "something was drawn". The sprite is expected to show itself again only after
        // a true.
        return answer;
    }
    // Empties the record as it reads it, so each check sees only the draws made since the check
    // before it. Calling it twice in a row gives "" the second time.
    std::string Draws()
    {
        std::string out;
        for (const std::string& d : draws)
            out += d + " ";
        draws.clear();
        return out;
    }
    int height = 0;
    bool answer = true;
    std::vector<std::string> draws;
};

// Holds a clock the tests move by hand and the built-in font, whose line height of 15 is behind
// every row number in the expectations below.
class ConsoleView : public tarn::test::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The loader is an unnamed temporary that is gone at the end of this statement. What the
        // tests need afterwards has to be in font by then.
        CSystemFontLoader(&font, "");
    }
    // The font is a member and is destroyed only after TearDown has returned, when the base class
    // has already taken its part down. Its image therefore has to be let go here, ahead of the
    // base call.
    void TearDown() override
    {
        font.SetImage(nullptr); // through the factory, before it goes
        ScreenTest::TearDown();
    }

    // Every pixel of the image against the built-in font's rendering of lines[first..] at the rows given
    // by the first row; "" when they agree.
    std::string CompareWithFont(IPixel* image, const std::vector<std::string>& lines, size_t first, int row)
    {
        // A buffer from Gfx::NewBuffer goes back through Gfx::FreeImage, not delete. As the
        // deleter it also covers the early return at the first differing pixel.
        std::unique_ptr<IPixel, void (*)(IPixel*)> expected(
            Gfx::NewBuffer(image->GetWidth(), image->GetHeight()), Gfx::FreeImage);
        expected->Fill(CRect(0, 0, image->GetWidth(), image->GetHeight()));
        for (size_t i = first; i < lines.size(); ++i, row += font.GetLineHeight())
            font.Write(expected.get(), lines[i], 0, row);
        // Counts the pixels the font should have written. Without it two empty pictures would
        // agree and a draw that writes nothing would pass.
        int inked = 0;
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
            {
                const Color want = expected->GetPixel(x, y);
                const Color got = image->GetPixel(x, y);
                // Stops at the first difference in row order and names the place and both colours,
                // which makes the returned text the whole failure message.
                if (!(want == got))
                    return "at (" + std::to_string(x) + ", " + std::to_string(y) + ") expected " +
                           ColorText(want) + ", got " + ColorText(got);
                inked += want.a != 0;
            }
        return inked ? "" : "nothing was written";
    }

    FakeClock clock;
    CFont font;
};

} // namespace

// The levels run upwards through one listener: the count stays 0 for -2 and -1, then rises by one
// for each of 0 to 3 and ends at 4.
TEST_F(ConsoleView, KeepsLinesOfLevelZeroAndAboveOnly)
{
    CLogListenerForConsole log;
    struct Case
    {
        int level;
        bool kept;
    };
    const std::vector<Case> cases = {{-2, false}, {-1, false}, {0, true}, {1, true}, {2, true}, {3, true}};
    size_t count = 0;
    for (const Case& c : cases)
    {
        // A negative level is printed with an empty text, the others with a text that names their
        // level, so the last check can tell which line came last.
        log.Print(c.level < 0 ? "" : "level " + std::to_string(c.level) + "\n", c.level);
        count += c.kept;
        // An ASSERT, because the next check calls back(), which is undefined on an empty list.
        ASSERT_EQ(count, log.GetLines().size()) << "level " << c.level << ": expected " << count << " lines";
        if (c.kept)
        {
            EXPECT_EQ(c.level, log.GetLines().back().level);
        }
    }
    EXPECT_EQ("level 3\n", log.GetLines().back().text);
}

// This listener is shared by the whole program and may hold lines from elsewhere, so only its last
// line is looked at. The std::endl supplies the line break at the end of the kept text, and level
// 2 is what Warning() writes at.
TEST_F(ConsoleView, TheGlobalListenerKeepsWhatTheLoggerWrites)
{
    CLogListenerForConsole* log = GetConsoleLogListener();
    ASSERT_NE(nullptr, log);
    GetLogger()->Warning() << "seen by the console " << 42 << std::endl;
    ASSERT_FALSE(log->GetLines().empty());
    EXPECT_EQ("seen by the console 42\n", log->GetLines().back().text);
    EXPECT_EQ(2, log->GetLines().back().level);
}

// Heights come from counting line breaks: "two\nlines\n" has two and gets 2 * 15 = 30 under the
// font, but 1 without one. Each y is the sum of the heights above, so the third line starts at 15
// + 30 = 45 and the content is 60.
TEST_F(ConsoleView, LinesAreOnePixelHighWithoutAFontAndALineHeightPerLineBreakWithOne)
{
    CLogListenerForConsole log;
    log.Print("a\n", 1);
    log.Print("two\nlines\n", 1);
    log.Print("c\n", 1);
    struct Step
    {
        const char* what;
        CFont* font;
        std::string heights;
        int content;
    };
    // The lines are printed once, before the first step. Each SetFont thus has to lay out lines
    // that are already kept, and taking the font back has to restore the first layout exactly.
    const std::vector<Step> steps = {
        {"no font yet", nullptr, "0+1 1+1 2+1 ", 3},
        {"the built-in font", &font, "0+15 15+30 45+15 ", 60},
        {"the font taken back", nullptr, "0+1 1+1 2+1 ", 3},
    };
    for (const Step& s : steps)
    {
        log.SetFont(s.font);
        EXPECT_EQ(s.heights, Heights(log)) << s.what;
        EXPECT_EQ(s.content, log.GetContentHeight()) << s.what;
    }
    // A line that arrives while a font is set is measured at once and put at the old content
    // height, 60, without another SetFont.
    log.SetFont(&font);
    log.Print("d\n", 0);
    EXPECT_EQ("0+15 15+30 45+15 60+15 ", Heights(log)) << "a line printed with the font";
}

// All steps use one listener and one image, and each depends on what the step before it drew.
// Reordering or removing one changes what the later ones should answer.
TEST_F(ConsoleView, AnUnforcedDrawDrawsOnlyWhenTheShownRangeOrTheViewChanged)
{
    CLogListenerForConsole log;
    log.SetFont(&font);
    for (int i = 0; i < 20; ++i)
        log.Print(Line(i), 1); // content 300
    IPixel* image = Gfx::NewBuffer(200, 60);
    struct Step
    {
        const char* what;
        int printLines; // printed before the draw
        CRect view;
        bool force;
        bool drew;
    };
    // The 20 lines fill rows 0 to 299. The first line printed later starts at row 300, just where
    // the view from 240 with height 60 ends, and that already counts as a change. The next one
    // starts at 315, far below a view of rows 0 to 59, and causes no draw. A change of only x or
    // width draws as well.
    const std::vector<Step> steps = {
        {"first draw", 0, CRect(0, 240, 200, 60), false, true},
        {"same view", 0, CRect(0, 240, 200, 60), false, false},
        {"same view, forced", 0, CRect(0, 240, 200, 60), true, true},
        {"a line at the shown end", 1, CRect(0, 240, 200, 60), false, true},
        {"view moved down", 0, CRect(0, 255, 200, 60), false, true},
        {"view elsewhere", 0, CRect(0, 0, 200, 60), false, true},
        {"a line below the shown range", 1, CRect(0, 0, 200, 60), false, false},
        {"view wider: relaid out", 0, CRect(0, 0, 201, 60), false, true},
        {"view shifted right", 0, CRect(5, 0, 201, 60), false, true},
    };
    for (const Step& s : steps)
    {
        for (int i = 0; i < s.printLines; ++i)
            log.Print(Line(100 + i), 1);
        // Draw answers whether it drew, and that answer is all this test checks; the pixels are
        // compared in the next one.
        EXPECT_EQ(s.drew, log.Draw(image, s.view, s.force)) << s.what;
    }
    Gfx::FreeImage(image);
}

TEST_F(ConsoleView, DrawsTheLinesInTheViewAsTheFontWritesThem)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i)
        lines.push_back(Line(i)); // content 300
    struct Case
    {
        const char* what;
        int count;    // lines printed
        int top;      // view top
        size_t first; // first line shown
        int firstRow; // its row in the picture
    };
    const std::vector<Case> cases = {
        {"the end, first line partly above", 20, 300 - 156, 9, 135 - 144},
        {"a top on a line's first row", 20, 60, 4, 0},
        {"content shorter than the view: against the bottom", 3, 45 - 156, 0, 156 - 45},
    };
    for (const Case& c : cases)
    {
        // A new listener for each case, because lines left from the case before would shift the
        // content height and every row.
        CLogListenerForConsole log;
        log.SetFont(&font);
        for (int i = 0; i < c.count; ++i)
            log.Print(lines[i], 1);
        IPixel* image = Gfx::NewBuffer(396, 156);
        ASSERT_TRUE(log.Draw(image, CRect(0, c.top, 396, 156), false)) << c.what;
        // Cut to the lines this case printed; otherwise the comparison would also expect the ones
        // never given to the listener.
        std::vector<std::string> shown(lines.begin(), lines.begin() + c.count);
        EXPECT_EQ("", CompareWithFont(image, shown, c.first, c.firstRow)) << c.what;
        Gfx::FreeImage(image);
    }
}

TEST_F(ConsoleView, ADrawWithoutAFontClearsTheTargetAndWritesNoText)
{
    CLogListenerForConsole log;
    log.Print("some text\n", 1);
    IPixel* image = Gfx::NewBuffer(40, 10);
    // The buffer is first filled with an opaque colour, so pixels that are clear at the end can
    // only have been cleared by the draw.
    image->SetParam(4, CAnyContainer(Color(200, 100, 50, 255)));
    image->Fill(CRect(0, 0, 40, 10));
    image->SetParam(4, CAnyContainer(kClear));
    // Without a font the single line is 1 high, so the top for a view of 10 is 1 - 10 = -9. The
    // line lies inside the view, in its last row, and still must leave no ink.
    EXPECT_TRUE(log.Draw(image, CRect(0, -9, 40, 10), false));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(kClear, image->GetPixel(x, y))
                << "at (" << x << ", " << y << "): expected clear, got " << ColorText(image->GetPixel(x, y));
    Gfx::FreeImage(image);
}

// The source is declared before the sprite, which keeps a pointer to it, and is therefore
// destroyed after it.
TEST_F(ConsoleView, TheSpriteShowsTheEndOfTheSourceOnItsTicks)
{
    CRecordingSource source;
    source.height = 500;
    CLotsaTextSprite sprite(400, 180);
    sprite.SetLayer(Layer());
    // Uses up the frame in which the new sprite appears for the first time, so that the later
    // frames are non-empty only because of a tick.
    Frame();
    sprite.SetSource(&source);
    EXPECT_EQ("", source.Draws()) << "setting the source draws nothing";
    struct Step
    {
        const char* what;
        int advance; // ms before the walk
        int height;  // the source's content height
        bool answer; // what its draw answers
        std::string draws;
        bool redrawn; // the frame after it shows the sprite again
    };
    // The view's top is the content height minus the sprite's 180: 500 gives 320, 510 gives 330
    // and 30 gives -150. The first tick is due at once; after it 99 ms are too few and one more
    // makes the 100.
    const std::vector<Step> steps = {
        {"first tick", 0, 500, true, "0,320,400,180 ", true},
        {"not yet due", 99, 500, true, "", false},
        {"due", 1, 510, true, "0,330,400,180 ", true},
        {"a tick that did not draw", 100, 510, false, "0,330,400,180 ", false},
        {"content shorter than the sprite", 100, 30, true, "0,-150,400,180 ", true},
    };
    for (const Step& s : steps)
    {
        clock.Advance(s.advance);
        source.height = s.height;
        source.answer = s.answer;
        CFakeThread::UpdateAll(0);
        EXPECT_EQ(s.draws, source.Draws()) << s.what;
        // A draw that answered false must not make the sprite appear in the next frame, although
        // the source was asked.
        EXPECT_EQ(s.redrawn, !Frame().empty()) << s.what;
    }
}

// A new size draws at once and forced, shown by the "!", since a new picture holds nothing yet.
// The same size does neither. A width or height of 0 or less makes both 0 and leaves the null
// image, even if the other was fine.
TEST_F(ConsoleView, ResizeMakesANewPictureAndDrawsItAtOnce)
{
    CRecordingSource source;
    source.height = 500;
    CLotsaTextSprite sprite(400, 180);
    sprite.SetSource(&source);
    struct Step
    {
        int w, h;
        int gotW, gotH;
        bool null; // the null image
        std::string draws;
    };
    const std::vector<Step> steps = {
        {400, 180, 400, 180, false, ""}, {300, 100, 300, 100, false, "0,400,300,100! "},
        {0, 180, 0, 0, true, ""},        {-5, 20, 0, 0, true, ""},
        {0, 0, 0, 0, true, ""},          {400, 180, 400, 180, false, "0,320,400,180! "},
    };
    // The picture made by the constructor; the first step asks for the same size and has to find
    // it again.
    IPixel* last = sprite.GetImage(&sprite);
    for (const Step& s : steps)
    {
        sprite.Resize(s.w, s.h);
        const std::string what = std::to_string(s.w) + " x " + std::to_string(s.h);
        IPixel* image = sprite.GetImage(&sprite);
        EXPECT_EQ(s.gotW, sprite.GetRect().w) << what;
        EXPECT_EQ(s.gotH, sprite.GetRect().h) << what;
        ASSERT_NE(nullptr, image) << what;
        EXPECT_EQ(s.null, image->IsNull()) << what;
        EXPECT_EQ(s.gotW, image->GetWidth()) << what;
        EXPECT_EQ(s.draws, source.Draws()) << what;
        // True for the first step only: no draw and no null image means that nothing was resized.
        if (s.draws.empty() && !s.null)
        {
            EXPECT_EQ(last, image) << what << ": the same size keeps the picture";
        }
        last = image;
        // After a full period the next tick draws unforced at the new size, while a sprite with
        // the null image must not ask its source at all.
        clock.Advance(100);
        CFakeThread::UpdateAll(0);
        EXPECT_EQ(s.null ? ""
                         : "0," + std::to_string(500 - s.gotH) + "," + std::to_string(s.gotW) + "," +
                               std::to_string(s.gotH) + " ",
                  source.Draws())
            << what << ": the tick after it";
    }
}

TEST_F(ConsoleView, TheSpriteShowsTheLogListenersEnd)
{
    CLogListenerForConsole log;
    log.SetFont(&font);
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i)
    {
        lines.push_back(Line(i));
        log.Print(lines.back(), 1);
    }
    CLotsaTextSprite sprite(396, 156);
    sprite.SetSource(&log);
    CFakeThread::UpdateAll(0);
    EXPECT_EQ("", CompareWithFont(sprite.GetImage(&sprite), lines, 9, 135 - 144));
    lines.push_back(Line(20));
    log.Print(lines.back(), 1);
    // The new line alone shows nothing. It appears at the tick after a full 100 ms, unlike the
    // first tick, which needed no advance.
    clock.Advance(100);
    CFakeThread::UpdateAll(0);
    EXPECT_EQ("", CompareWithFont(sprite.GetImage(&sprite), lines, 10, 150 - 159)) << "after a new line";
}

// At 40 wide the wrapping font breaks "aaaa bbbb cccc" into three rows, 3 * 15 = 45, and the line
// below moves from 15 to 45. The plain font keeps one row whatever the width.
TEST_F(ConsoleView, AWidthChangeLaysTheLinesOutAgainOnlyForAWrappingFont)
{
    // A local of the test body, so it is destroyed before TearDown and needs no release of its
    // image as the fixture's font does.
    CFont wrapping;
    CSystemFontLoader(&wrapping, "");
    wrapping.SetAlignment(0);
    struct Case
    {
        const char* what;
        CFont* font;
        std::string wide;   // heights after a draw 400 wide
        std::string narrow; // after one 40 wide
    };
    const std::vector<Case> cases = {
        {"built-in font, no strategy", &font, "0+15 15+15 ", "0+15 15+15 "},
        {"left strategy", &wrapping, "0+15 15+15 ", "0+45 45+15 "},
    };
    for (const Case& c : cases)
    {
        CLogListenerForConsole log;
        log.SetFont(c.font);
        log.Print("aaaa bbbb cccc\n", 1);
        log.Print("d\n", 1);
        IPixel* image = Gfx::NewBuffer(400, 30);
        EXPECT_TRUE(log.Draw(image, CRect(0, 0, 400, 30), false)) << c.what;
        EXPECT_EQ(c.wide, Heights(log)) << c.what;
        // Only the view gets narrower; the image stays 400 wide. The width in the view is what the
        // layout goes by, and a change of it draws without force for both fonts.
        EXPECT_TRUE(log.Draw(image, CRect(0, 0, 40, 30), false)) << c.what << ": a narrower view draws";
        EXPECT_EQ(c.narrow, Heights(log)) << c.what;
        Gfx::FreeImage(image);
    }
}
