// The animated sprite on the time scheduler: playing, selecting and stopping animations, its clock and
// time factor, and its sprite files.
#include "tarn/gfx/canimatedsprite.h"
#include "tarn/gfx/canimation.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/ctimescheduler.h"
#include "tarn/tasks/cdrawtask.h"
#include "tests/gfx/animsupport.h"
#include "tests/gfx/spritesupport.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tarn;
using namespace tarn::test;

namespace
{

// A sprite file over a 30 x 10 sheet of three cells: the animation "walk" shows cell i (rect x 10 i)
// for 100 ms each; "other" shows cell 2 alone. extra: elements before the animations.
std::string SpriteXml(const std::string& extra, const char* loop = "1")
{
    std::string text =
        "<sprite type=\"sprite_animated\" >\n<ImageFilename>sheet.bmp</ImageFilename>\n" + extra;
    // Only "walk" sets the loop attribute. The other two animations leave it out and rely on the
    // default, which is to loop.
    text += std::string("<Animation name=\"walk\" loop=\"") + loop + "\" >\n";
    for (int i = 0; i < 3; ++i)
        text += "<Frame type=\"frame_rect\" ><Rect x=\"" + std::to_string(10 * i) +
                "\" y=\"0\" w=\"10\" h=\"10\" ></Rect><FrameLength>100</FrameLength></Frame>\n";
    text += "</Animation>\n<Animation name=\"other\" >\n<Frame type=\"frame_rect\" ><Rect x=\"20\" y=\"0\" "
            "w=\"10\" "
            "h=\"10\" ></Rect><FrameLength>100</FrameLength></Frame>\n</Animation>\n"
            "<Animation name=\"empty\" ></Animation>\n";
    return text + "</sprite>\n";
}

// Gives each test a sheet picture on disk that the sprite files refer to by relative name. The
// scratch directory is a member, so it exists before SetUp writes the sheet and is still there
// during TearDown.
class AnimatedSprites : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        SDL_Surface* sheet = MakeSurface(30, 10, 32);
        FillSurface(sheet, Color(0, 200, 0, 255));
        SDL_SaveBMP(sheet, "sheet.bmp");
        SDL_FreeSurface(sheet);
    }

    // Loaded through the sprite factory from a file holding the text.
    CAnimatedSprite* Load(const std::string& text)
    {
        // Each call overwrites the same file, so a test can load several sprites one after
        // another. The caller owns the sprite returned.
        WriteFile("sprite.xml", text);
        CSprite* sprite = CSpriteFactory::GetSingletonPtr()->Load("sprite.xml");
        // The type number is what justifies the downcast below, as the factory returns the base
        // class.
        EXPECT_EQ(4, sprite->GetSpriteType());
        return static_cast<CAnimatedSprite*>(sprite);
    }

    // Runs the scheduler every millisecond from `from` up to `to` and notes "time:x" whenever the x of
    // the shown cell changes, or "time" whenever the animation clock moves (cells false).
    std::string Run(CAnimatedSprite* sprite, types::ticks from, types::ticks to, bool cells = true)
    {
        std::string out;
        // No cell has x -1, so the first cell shown is noted too, even when its x is 0.
        int x = -1;
        types::ticks clock = sprite->GetAnimationTime();
        for (types::ticks t = from; t <= to; ++t)
        {
            CTimeScheduler::GetSingletonPtr()->Update(t);
            // A sprite without a picture counts as showing the default rectangle, so its image
            // rectangle isn't asked for.
            const CRect shown = sprite->IsEmpty() ? CRect() : sprite->GetImageRect();
            if (cells && shown.x != x)
                out += std::to_string(t) + ":" + std::to_string(shown.x) + " ";
            if (!cells && sprite->GetAnimationTime() != clock)
                out += std::to_string(t) + " ";
            // Both values are remembered on each tick, so the text holds changes only. A frame
            // that repeats the same cell leaves no note when cells is true.
            x = shown.x;
            clock = sprite->GetAnimationTime();
        }
        return out;
    }

    bool Scheduled(CAnimatedSprite* sprite)
    {
        const std::list<IAnimated*>& listed = CTimeScheduler::GetSingletonPtr()->GetAnimated();
        // The list holds IAnimated pointers, so the sprite is converted to that base before the
        // addresses are compared.
        return std::find(listed.begin(), listed.end(), static_cast<IAnimated*>(sprite)) != listed.end();
    }

    ScratchDir dir;
};

} // namespace

// Naming an animation in the file selects and starts it, which overrides both the frame 2 and the
// play flag 0 given here. Three frames of 100 ms make a 300 ms round, so cell 0 comes back at
// 5300.
TEST_F(AnimatedSprites, ASpriteFileNamingAnAnimationPlaysItAtOnceEvenWithPlayZero)
{
    std::unique_ptr<CAnimatedSprite> sprite(Load(SpriteXml(
        "<CurrentAnimation>walk</CurrentAnimation>\n<CurrentFrame>2</CurrentFrame>\n<Play>0</Play>\n")));
    EXPECT_TRUE(sprite->IsPlaying());
    EXPECT_EQ("walk", sprite->GetCurrentAnimationName());
    EXPECT_EQ(0, sprite->GetCurrentFrame());
    EXPECT_EQ(3, sprite->GetFrameCount());
    EXPECT_EQ("5000:0 5100:10 5200:20 5300:0 5400:10 ", Run(sprite.get(), 5000, 5450));
}

TEST_F(AnimatedSprites, ANonLoopingAnimationEndsOnItsLastFrameAndStops)
{
    std::unique_ptr<CAnimatedSprite> sprite(
        Load(SpriteXml("<CurrentAnimation>walk</CurrentAnimation>\n", "0")));
    // The last cell appears at 5200 and nothing follows up to 6000. The frame index stays at 2
    // instead of wrapping to 0, and the sprite leaves the scheduler.
    EXPECT_EQ("5000:0 5100:10 5200:20 ", Run(sprite.get(), 5000, 6000));
    EXPECT_EQ(2, sprite->GetCurrentFrame());
    EXPECT_FALSE(sprite->IsPlaying());
    EXPECT_FALSE(Scheduled(sprite.get()));
    // Selecting it again starts it over.
    sprite->PlayAnimation("walk");
    // Here the name is already the current one, yet it starts from cell 0 because the animation
    // had stopped. While it is still playing, the same call would just go on, as the next test
    // shows.
    EXPECT_EQ("7000:0 7100:10 7200:20 ", Run(sprite.get(), 7000, 7500));
}

TEST_F(AnimatedSprites, PlayAnimationGoesOnWithTheCurrentNameAndRestartsWithAnother)
{
    struct Case
    {
        const char* name;
        std::string animation;
        int frame;
        types::ticks clock;
    } cases[] = {
        {"walk", "walk", 2, 5100},
        // A name no animation has keeps the selection and restarts it.
        {"nosuch", "walk", 0, 0},
        {"other", "other", 0, 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CAnimatedSprite> sprite(
            Load(SpriteXml("<CurrentAnimation>walk</CurrentAnimation>\n")));
        Run(sprite.get(), 5000, 5150);
        sprite->PlayAnimation(c.name);
        EXPECT_EQ(c.animation, sprite->GetCurrentAnimationName()) << c.name;
        EXPECT_EQ(c.frame, sprite->GetCurrentFrame()) << c.name;
        EXPECT_EQ(c.clock, sprite->GetAnimationTime()) << c.name;
        EXPECT_TRUE(Scheduled(sprite.get())) << c.name;
    }
}

// Without a frame length to wait for, the sprite falls back to its minimum update time, so it
// keeps playing and moves its clock without changing its picture.
TEST_F(AnimatedSprites, WithNothingToShowTheSpriteIsPolledEveryMinimumUpdateTime)
{
    struct Case
    {
        std::string xml;
        std::string name;
        std::string polled;
    } cases[] = {
        // Nothing selected and a name no animation has.
        {"<sprite type=\"sprite_animated\" ></sprite>", "nosuch", "1000 1250 1500 1750 "},
        // An animation without frames shows nothing and falls back to the sprite's interval.
        {SpriteXml("<MiniumUpdateTime>300</MiniumUpdateTime>\n"), "empty", "1000 1300 1600 "},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CAnimatedSprite> sprite(Load(c.xml));
        // Taken before the selection, to show that neither the selection nor the polling resizes
        // the sprite.
        const CRect before = sprite->GetRect();
        sprite->PlayAnimation(c.name);
        EXPECT_TRUE(sprite->IsPlaying());
        EXPECT_EQ(c.polled, Run(sprite.get(), 1000, 1800, false)) << c.name;
        EXPECT_EQ(RectText(before), RectText(sprite->GetRect())) << c.name;
    }
}

TEST_F(AnimatedSprites, TheClockStartsAtTheSchedulersTimeAfterEverySelection)
{
    CAnimatedSprite sprite;
    // A clock at 0 has not started yet, so the first call takes over the given time as it is.
    sprite.AdvanceTime(5000);
    EXPECT_EQ(5000u, sprite.GetAnimationTime());
    sprite.AdvanceTime(5016);
    EXPECT_EQ(5016u, sprite.GetAnimationTime());

    std::unique_ptr<CAnimatedSprite> loaded(Load(SpriteXml("<CurrentAnimation>walk</CurrentAnimation>\n")));
    Run(loaded.get(), 6000, 6250);
    loaded->SelectAnimation("other");
    // Zero makes the next update start afresh. The gap from 6250 to 8000 therefore isn't played as
    // missed time.
    EXPECT_EQ(0u, loaded->GetAnimationTime());
    EXPECT_EQ("8000:20 ", Run(loaded.get(), 8000, 8300));
    // "other" has one looping frame, shown again at 8100, 8200 and 8300. The cell never changes,
    // so the run above notes it once, but the clock moves on.
    EXPECT_EQ(8300u, loaded->GetAnimationTime());
}

TEST_F(AnimatedSprites, TheTimeFactorFromXmlAndFromTheSetter)
{
    // "TimeMultiply" holds the factor itself.
    struct XmlCase
    {
        std::string text;
        // A factor that is zero, negative or not finite leaves the default of 1. "1e40" belongs
        // with these, since it is beyond the range of a float.
        float factor;
    } xml[] = {{"2", 2}, {"0.5", 0.5f}, {"0", 1}, {"-2", 1}, {"inf", 1}, {"nan", 1}, {"1e40", 1}};
    for (const XmlCase& c : xml)
    {
        std::unique_ptr<CAnimatedSprite> sprite(
            Load(SpriteXml("<TimeMultiply>" + c.text + "</TimeMultiply>\n")));
        EXPECT_FLOAT_EQ(c.factor, sprite->GetTimeMultiply()) << "xml '" << c.text << "'";
    }
    // The setter takes the reciprocal; from a factor of 3.
    const float inf = std::numeric_limits<float>::infinity();
    struct SetCase
    {
        float x;
        // A rejected value keeps the old factor. Infinity is refused because its reciprocal is 0,
        // and 1e-40 because its reciprocal is too large for a float.
        float factor;
    } set[] = {{2, 0.5f}, {4, 0.25f}, {0.5f, 2}, {1, 1}, {0, 3}, {-1, 3}, {inf, 3}, {NAN, 3}, {1e-40f, 3}};
    for (const SetCase& c : set)
    {
        CAnimatedSprite sprite;
        // Sets the factor to 3, so that a rejected call can be told from one that falls back to
        // the default of 1.
        sprite.SetTimeMultiply(1.0f / 3);
        sprite.SetTimeMultiply(c.x);
        EXPECT_FLOAT_EQ(c.factor, sprite.GetTimeMultiply()) << "SetTimeMultiply(" << c.x << ")";
    }
}

// The frame length is divided by the factor: 100 ms becomes 50 ms at factor 2 and 200 ms at factor
// 0.5.
TEST_F(AnimatedSprites, AFactorPlaysTheFramesThatManyTimesAsFast)
{
    struct Case
    {
        const char* factor;
        std::string cells;
    } cases[] = {
        {"2", "5000:0 5050:10 5100:20 5150:0 5200:10 5250:20 5300:0 5350:10 5400:20 "},
        {"0.5", "5000:0 5200:10 5400:20 "},
        {"1", "5000:0 5100:10 5200:20 5300:0 5400:10 "},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CAnimatedSprite> sprite(
            Load(SpriteXml("<CurrentAnimation>walk</CurrentAnimation>\n<TimeMultiply>" +
                           std::string(c.factor) + "</TimeMultiply>\n")));
        // Ends one tick before 5450, where factor 2 would show a tenth cell.
        EXPECT_EQ(c.cells, Run(sprite.get(), 5000, 5449)) << "factor " << c.factor;
    }
}

TEST_F(AnimatedSprites, AFactorThatDoesNotDivideTheFramesStillKeepsItsPace)
{
    // A frame lasts 100 / 0.3 = 333.3 ms, which no whole number of ticks can match. The remainder
    // has to be carried over, so the gaps are 333 or 334 ms.
    std::unique_ptr<CAnimatedSprite> sprite(
        Load(SpriteXml("<CurrentAnimation>walk</CurrentAnimation>\n<TimeMultiply>0.3</TimeMultiply>\n")));
    int changes = 0;
    types::ticks last = 0;
    int x = -1;
    for (types::ticks t = 5000; t <= 15000; ++t)
    {
        CTimeScheduler::GetSingletonPtr()->Update(t);
        if (sprite->GetImageRect().x == x)
            continue;
        // The first cell has no earlier change to measure from.
        if (changes > 0)
        {
            EXPECT_LE(333u, t - last) << "at " << t;
            EXPECT_GE(334u, t - last) << "at " << t;
        }
        x = sprite->GetImageRect().x;
        last = t;
        ++changes;
    }
    // 10000 ms hold 30 steps of 333.3 ms, plus the first cell at 5000. If each gap were rounded up
    // to 334 ms, the thirtieth step would fall at 15020 and the count would be 30.
    EXPECT_EQ(31, changes);
}

TEST_F(AnimatedSprites, AFrameIndexOutsideTheAnimationIsSafe)
{
    std::unique_ptr<CAnimatedSprite> sprite(Load(SpriteXml("<CurrentAnimation>walk</CurrentAnimation>\n")));
    Run(sprite.get(), 5000, 5000);
    struct Case
    {
        int frame;
        int shown;
        // An index is clamped into the animation: 9 shows the last cell and then wraps to frame 0,
        // while -4 shows the first and goes on to frame 1.
        int next;
    } cases[] = {{9, 20, 0}, {-4, 0, 1}, {1, 10, 2}};
    types::ticks t = 6000;
    for (const Case& c : cases)
    {
        sprite->SetCurrentFrame(c.frame);
        CTimeScheduler::GetSingletonPtr()->Update(t);
        EXPECT_EQ(c.shown, sprite->GetImageRect().x) << "frame " << c.frame;
        EXPECT_EQ(c.next, sprite->GetCurrentFrame()) << "frame " << c.frame;
        // A second is well past the 100 ms of a frame, so each update is due and shows the frame
        // just set. Being late still moves the sprite on by one frame only.
        t += 1000;
    }
}

TEST_F(AnimatedSprites, ResizeAndRotateChangeNothingAndDeletingLeavesTheScheduler)
{
    // A plain pointer, because the test deletes the sprite itself while it is still scheduled.
    CAnimatedSprite* sprite = Load(SpriteXml("<CurrentAnimation>walk</CurrentAnimation>\n"));
    Run(sprite, 5000, 5000);
    const CRect before = sprite->GetRect();
    sprite->Resize(64, 64);
    sprite->Rotate(45);
    EXPECT_EQ(RectText(before), RectText(sprite->GetRect()));
    EXPECT_EQ(RectText(CRect(0, 0, 10, 10)), RectText(sprite->GetImageRect()));
    EXPECT_TRUE(Scheduled(sprite));
    delete sprite;
    EXPECT_TRUE(CTimeScheduler::GetSingletonPtr()->GetAnimated().empty());
    // If the destructor had left its pointer in the list, this update would call into a deleted
    // sprite.
    CTimeScheduler::GetSingletonPtr()->Update(6000);
}

TEST_F(AnimatedSprites, AddedAnimationsAndReset)
{
    CAnimatedSprite sprite(Picture(30, 10, Color(0, 0, 200, 255)));
    EXPECT_EQ("", sprite.GetCurrentAnimationName());
    EXPECT_EQ(0, sprite.GetFrameCount());
    CAnimation* first = new CAnimation;
    ReadXml(*first,
            "<Animation name=\"first\" >\n<Frame type=\"frame_rect\" ><Rect x=\"10\" y=\"0\" w=\"10\" "
            "h=\"10\" ></Rect><FrameLength>100</FrameLength></Frame>\n</Animation>");
    CAnimation* second = new CAnimation;
    ReadXml(*second, "<Animation name=\"second\" ></Animation>");
    sprite.AddAnimation(first);
    sprite.AddAnimation(second);
    // The first animation added becomes the current one, and adding the second doesn't replace it.
    // Neither starts playing until Play is called.
    EXPECT_EQ("first", sprite.GetCurrentAnimationName());
    EXPECT_FALSE(sprite.IsPlaying());
    sprite.Play();
    EXPECT_EQ("3000:10 ", Run(&sprite, 3000, 3050));
    // Reset stops the sprite and takes it off the scheduler, and it also rewinds the frame and the
    // clock, so a later start begins from the first frame.
    sprite.Reset();
    EXPECT_FALSE(sprite.IsPlaying());
    EXPECT_FALSE(Scheduled(&sprite));
    EXPECT_EQ(0, sprite.GetCurrentFrame());
    EXPECT_EQ(0u, sprite.GetAnimationTime());
}

TEST_F(AnimatedSprites, ASpriteFileReadsBackAsItWasWritten)
{
    std::unique_ptr<CAnimatedSprite> sprite(Load(SpriteXml("<CurrentAnimation>walk</CurrentAnimation>\n"
                                                           "<MiniumUpdateTime>120</MiniumUpdateTime>\n"
                                                           "<TimeMultiply>1.5</TimeMultiply>\n<Z>40</Z>\n")));
    // Written before any scheduler update, because playing would move the current frame on and
    // change the text.
    const std::string written = WriteXml(*sprite, "sprite");
    const std::string walk = "    <Frame type=\"frame_rect\" >\n"
                             "      <Rect h=\"10\" w=\"10\" x=\"X\" y=\"0\" >\n"
                             "      </Rect>\n"
                             "      <FrameLength>\n"
                             "        100\n"
                             "      </FrameLength>\n"
                             "    </Frame>\n";
    auto cell = [&](int x)
    {
        std::string text = walk;
        // The capital X occurs once in the text and stands for the cell's left edge.
        text.replace(text.find("X"), 1, std::to_string(x));
        return text;
    };
    // The whole text is compared, so the order of elements and attributes counts. Defaults missing
    // from the input are written out as well, such as the alpha of 255 and loop="1" on "other" and
    // "empty".
    EXPECT_EQ("<sprite type=\"sprite_animated\" >\n"
              "  <ImageFilename>\n    sheet.bmp\n  </ImageFilename>\n"
              "  <ImageRect h=\"0\" w=\"0\" x=\"0\" y=\"0\" >\n  </ImageRect>\n"
              "  <Z>\n    40\n  </Z>\n"
              "  <Alpha>\n    255\n  </Alpha>\n"
              "  <CurrentAnimation>\n    walk\n  </CurrentAnimation>\n"
              "  <CurrentFrame>\n    0\n  </CurrentFrame>\n"
              "  <MiniumUpdateTime>\n    120\n  </MiniumUpdateTime>\n"
              "  <Play>\n    1\n  </Play>\n"
              "  <TimeMultiply>\n    1.5\n  </TimeMultiply>\n"
              "  <Animation loop=\"1\" name=\"walk\" >\n" +
                  cell(0) + cell(10) + cell(20) +
                  "  </Animation>\n"
                  "  <Animation loop=\"1\" name=\"other\" >\n" +
                  cell(20) +
                  "  </Animation>\n"
                  "  <Animation loop=\"1\" name=\"empty\" >\n"
                  "  </Animation>\n"
                  "</sprite>\n",
              written);

    std::unique_ptr<CAnimatedSprite> again(Load(written));
    // Loading the written text and writing it again must give the same text, so nothing is lost or
    // added on the way.
    EXPECT_EQ(written, WriteXml(*again, "sprite"));
}

TEST_F(AnimatedSprites, TheDrawingTaskShowsTheCellsOnTheScreenInTurn)
{
    // Cells red, green, blue from the left.
    SDL_Surface* sheet = MakeSurface(30, 10, 32);
    const Color cells[] = {Color(220, 0, 0, 255), Color(0, 220, 0, 255), Color(0, 0, 220, 255)};
    for (int i = 0; i < 3; ++i)
    {
        // The cast is needed because a braced initialiser doesn't accept narrowing from int.
        SDL_Rect r = {Sint16(10 * i), 0, 10, 10};
        SDL_FillRect(sheet, &r, SDL_MapRGBA(sheet->format, cells[i].r, cells[i].g, cells[i].b, 255));
    }
    // Replaces the plain sheet from SetUp, and has to come before Load reads the file.
    SDL_SaveBMP(sheet, "sheet.bmp");
    SDL_FreeSurface(sheet);

    FakeClock clock(20000);
    CDrawTask task;
    task.Start();
    clock.Advance(1000);
    // The task has already run for a second when the sprite is loaded, so the first cell must
    // appear at the scheduler's current time and not at the task's start.
    task.Update();
    std::unique_ptr<CAnimatedSprite> sprite(Load(SpriteXml("<CurrentAnimation>walk</CurrentAnimation>\n")));
    struct Step
    {
        types::ticks advance;
        int cell;
    } steps[] = {{0, 0}, {60, 0}, {40, 1}, {99, 1}, {1, 2}, {100, 0}, {250, 1}};
    for (const Step& s : steps)
    {
        clock.Advance(s.advance);
        task.Update();
        // (5,5) lies inside the 10 x 10 cell drawn at the screen's origin.
        EXPECT_TRUE(ColorNear(cells[s.cell], ScreenPixel(5, 5), 0))
            << "graphics time " << CTimeScheduler::GetSingletonPtr()->GetTime();
    }
}
