// The slider: layout of its two parts by value, moves, depth, its sprite files.
#include "tarn/gfx/canimatedsprite.h"
#include "tarn/gfx/cslidersprite.h"
#include "tarn/gfx/cspritefactory.h"
#include "tests/gfx/animsupport.h"
#include "tests/gfx/spritesupport.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarn;
using namespace tarn::test;

namespace
{

// A slider file over two part files; value: the "Value" text, or empty for none.
std::string SliderXml(const std::string& value)
{
    // The Value element is left out altogether when value is empty, so such a slider keeps the
    // value it starts with, 1.0, and its fill is the whole top rect. The rects and part names are
    // fixed, and the tests below count on their numbers.
    return "<slider type=\"sprite_slider\" >\n"
           "<BottomRect x=\"5\" y=\"5\" w=\"210\" h=\"30\" ></BottomRect>\n"
           "<TopRect x=\"10\" y=\"10\" w=\"200\" h=\"20\" ></TopRect>\n"
           "<TopSprite>fill.xml</TopSprite>\n"
           "<BottomSprite>track.xml</BottomSprite>\n" +
           (value.empty() ? "" : "<Value>" + value + "</Value>\n") + "</slider>\n";
}

// Fixture that puts the two part files in place before a test, because loading a slider file loads
// the parts it names too. dir is a member, so it is built before SetUp writes and goes after the
// test body has ended.
class Sliders : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Parts that can play an animation named "go".
        const std::string part =
            "<part type=\"sprite_animated\" >\n<Animation name=\"go\" ></Animation>\n</part>\n";
        WriteFile("fill.xml", part);
        WriteFile("track.xml", part);
    }

    // Writes the text to slider.xml, over that of an earlier call, and loads it through the
    // factory. The caller owns the sprite. The cast holds only for a slider, so the type id, 5 for
    // sprite_slider, is checked before it.
    CSliderSprite* Load(const std::string& text)
    {
        WriteFile("slider.xml", text);
        CSprite* sprite = CSpriteFactory::GetSingletonPtr()->Load("slider.xml");
        EXPECT_EQ(5, sprite->GetSpriteType());
        return static_cast<CSliderSprite*>(sprite);
    }

    // Compares addresses and does not follow s.
    bool InScreenLayer(CSprite* s)
    {
        const std::list<CSprite*>& visible = Layer()->GetVisibleSprites();
        return std::find(visible.begin(), visible.end(), s) != visible.end();
    }

    ScratchDir dir;
};

} // namespace

TEST_F(Sliders, TheFillIsTheValuesShareOfTheTopRect)
{
    struct Case
    {
        std::string value;
        CRect fill;
    } cases[] = {
        {"0.25", CRect(10, 10, 50, 20)}, {"0", CRect(10, 10, 0, 20)},       {"1.5", CRect(10, 10, 300, 20)},
        {"", CRect(10, 10, 200, 20)},    {"0.999", CRect(10, 10, 199, 20)},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CSliderSprite> slider(Load(SliderXml(c.value)));
        ASSERT_NE(nullptr, slider->GetTopSprite());
        ASSERT_NE(nullptr, slider->GetBottomSprite());
        EXPECT_EQ(RectText(c.fill), RectText(slider->GetTopSprite()->GetRect()))
            << "value '" << c.value << "'";
        EXPECT_EQ(RectText(CRect(5, 5, 210, 30)), RectText(slider->GetBottomSprite()->GetRect()));
        // The layer lists the two parts and not the slider, which is shown through them.
        EXPECT_FALSE(InScreenLayer(slider.get()));
        EXPECT_TRUE(InScreenLayer(slider->GetTopSprite()));
        EXPECT_TRUE(InScreenLayer(slider->GetBottomSprite()));
    }
}

// The track goes to the point asked for, and the fill keeps its distance of 10 - 5 = 5 pixels on
// both axes, so it lands at 105, 105. Its width stays 200 x 0.25 = 50.
TEST_F(Sliders, MovingPutsTheTrackThereAndKeepsTheFillsOffset)
{
    std::unique_ptr<CSliderSprite> slider(Load(SliderXml("0.25")));
    slider->MoveTo(100, 100);
    EXPECT_EQ(RectText(CRect(100, 100, 210, 30)), RectText(slider->GetBottomRect()));
    EXPECT_EQ(RectText(CRect(105, 105, 200, 20)), RectText(slider->GetTopRect()));
    EXPECT_EQ(RectText(CRect(100, 100, 210, 30)), RectText(slider->GetBottomSprite()->GetRect()));
    EXPECT_EQ(RectText(CRect(105, 105, 50, 20)), RectText(slider->GetTopSprite()->GetRect()));
    // The place is kept in the bottom and top rects; the slider's own rect is still the default
    // one after a move.
    EXPECT_EQ(RectText(CRect()), RectText(slider->GetRect()));

    // Without parts nothing moves.
    CSliderSprite empty;
    empty.MoveTo(100, 100);
    EXPECT_EQ(RectText(CRect()), RectText(empty.GetBottomRect()));
    EXPECT_EQ(RectText(CRect()), RectText(empty.GetTopRect()));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FLOAT_EQ(1.0f, empty.GetValue());
}

TEST_F(Sliders, DepthAndAnimationsGoToTheParts)
{
    std::unique_ptr<CSliderSprite> slider(Load(SliderXml("0.5")));
    slider->SetZ(50);
    EXPECT_EQ(50, slider->GetBottomSprite()->GetZ());
    // The fill gets one less than the track, so the two parts do not share a depth.
    EXPECT_EQ(49, slider->GetTopSprite()->GetZ());

    slider->PlayAnimation("go");
    for (CSprite* part : {slider->GetBottomSprite(), slider->GetTopSprite()})
    {
        // ASSERT, so that a part of another type ends the test before the casts below.
        ASSERT_EQ(4, part->GetSpriteType());
        EXPECT_TRUE(static_cast<CAnimatedSprite*>(part)->IsPlaying());
        EXPECT_EQ("go", static_cast<CAnimatedSprite*>(part)->GetCurrentAnimationName());
    }
    // The size given to the slider does not reach the fill, which stays 200 x 0.5 = 100 pixels
    // wide and 20 high.
    slider->Resize(10, 10);
    EXPECT_EQ(RectText(CRect(10, 10, 100, 20)), RectText(slider->GetTopSprite()->GetRect()));

    // The parts leave the screen layer with the slider.
    slider.reset();
    EXPECT_TRUE(Layer()->GetVisibleSprites().empty());
}

// Writing puts the attributes in alphabetical order and each text on an indented line of its own,
// unlike the text first read. So the second load also shows that the spaces and line breaks around
// a file name or a number do no harm.
TEST_F(Sliders, ASliderFileReadsBackAsASlider)
{
    std::unique_ptr<CSliderSprite> slider(Load(SliderXml("0.25")));
    const std::string written = WriteXml(*slider, "slider");
    EXPECT_EQ("<slider type=\"sprite_slider\" >\n"
              "  <BottomRect h=\"30\" w=\"210\" x=\"5\" y=\"5\" >\n  </BottomRect>\n"
              "  <TopRect h=\"20\" w=\"200\" x=\"10\" y=\"10\" >\n  </TopRect>\n"
              "  <TopSprite>\n    fill.xml\n  </TopSprite>\n"
              "  <BottomSprite>\n    track.xml\n  </BottomSprite>\n"
              "  <Value>\n    0.25\n  </Value>\n"
              "</slider>\n",
              written);
    std::unique_ptr<CSliderSprite> again(Load(written));
    EXPECT_EQ(written, WriteXml(*again, "slider"));
}

// Parts load depth first, which explains the 7. Levels 0 to 4 are 5 files, and the first level 5
// tree would be 255 more, 260 in all. The last 4 of these are past the limit: a level 12 file,
// then a level 11 file with its two. That leaves 2 unread parts there, as an unread level 11 asks
// for nothing, and 5 more are the second parts of levels 0 to 4.
TEST_F(Sliders, PartsNamingTheirOwnSliderOrFanningOutAreCutAt256FilesInAll)
{
    // Each level names the next twice: 2^12 - 1 loads without the limit of files.
    for (int i = 0; i < 12; ++i)
    {
        const std::string next = "level" + std::to_string(i + 1) + ".xml";
        WriteFile("level" + std::to_string(i) + ".xml", "<slider type=\"sprite_slider\" >\n<TopSprite>" +
                                                            next + "</TopSprite>\n<BottomSprite>" + next +
                                                            "</BottomSprite>\n</slider>\n");
    }
    // A file that is read gives a layer, a file that is not a base sprite.
    WriteFile("level12.xml", "<part type=\"sprite_layer\" ></part>\n");
    struct Case
    {
        const char* file;
        int read;
        int unread;
    } cases[] = {
        // Both parts are the file being loaded: each is read as an unreadable file.
        {"self.xml", 1, 2},
        // 256 files are read in all: the parts asked for after them give what an unreadable file gives.
        {"level0.xml", 256, 7},
    };
    WriteFile("self.xml", "<slider type=\"sprite_slider\" >\n<TopSprite>self.xml</TopSprite>\n"
                          "<BottomSprite>self.xml</BottomSprite>\n</slider>\n");
    for (const Case& c : cases)
    {
        std::unique_ptr<CSprite> top(CSpriteFactory::GetSingletonPtr()->Load(c.file));
        int read = 0;
        int unread = 0;
        // Sprites still to visit. The pointers are borrowed: top owns the tree.
        std::vector<CSprite*> open = {top.get()};
        while (!open.empty())
        {
            CSprite* s = open.back();
            open.pop_back();
            ASSERT_NE(nullptr, s) << c.file;
            // The files at the bottom are layers, type 1, so type 0 can only be a part whose file
            // was not read.
            if (s->GetSpriteType() == 0)
                ++unread;
            else
                ++read;
            // Only a slider has parts to go down into, and only for one do the casts below hold.
            if (s->GetSpriteType() != 5)
                continue;
            open.push_back(static_cast<CSliderSprite*>(s)->GetTopSprite());
            open.push_back(static_cast<CSliderSprite*>(s)->GetBottomSprite());
        }
        EXPECT_EQ(c.read, read) << c.file;
        EXPECT_EQ(c.unread, unread) << c.file;
    }
}
