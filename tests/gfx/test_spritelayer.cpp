#include "tarn/gfx/cspritelayer.h"
#include "tests/gfx/spritesupport.h"
#include "tests/support/logrecorder.h"

#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

const Color red(255, 40, 0, 255), green(0, 200, 40, 255), blue(20, 40, 255, 255), grey(90, 90, 90, 255);

class Layers : public ScreenTest
{
protected:
    RecordingSprite* Add(const std::string& name, int z, const Color& c, int x = 10, int y = 10,
                         int size = 20)
    {
        RecordingSprite* s = new RecordingSprite(name, Picture(size, size, c));
        sprites.emplace_back(s);
        s->SetZ(z);
        s->MoveTo(x, y);
        s->SetLayer(Layer());
        return s;
    }
    void TearDown() override
    {
        sprites.clear();
        ScreenTest::TearDown();
    }
    std::vector<std::unique_ptr<CSprite>> sprites;
};

} // namespace

TEST_F(Layers, AMoveRestoresFrontToBackAndRedrawsBackToFrontFromItsDepth)
{
    Add("back", 300, red);
    RecordingSprite* middle = Add("middle", 200, green, 15, 15);
    Add("front", 100, blue, 20, 20);
    Frame();
    Calls().clear();
    middle->MoveTo(16, 15);
    EXPECT_EQ("r:front r:middle", CallText());
    Frame();
    EXPECT_EQ("r:front r:middle d:middle d:front", CallText());
    EXPECT_EQ(ColorText(blue), ColorText(ScreenPixel(25, 25)));
    EXPECT_EQ(ColorText(green), ColorText(ScreenPixel(17, 16)));
    EXPECT_EQ(ColorText(red), ColorText(ScreenPixel(15, 12)));
}

TEST_F(Layers, OnlyChangedRectanglesAreReported)
{
    CSprite* a = Add("a", 100, red, 10, 10);
    Add("b", 200, grey, 100, 100);
    EXPECT_EQ("", Frame()); // joining reports nothing
    struct Case
    {
        std::function<void()> change;
        std::string reported;
    };
    const Case cases[] = {
        {[] {}, ""},
        {[&] { a->MoveTo(30, 10); }, "30,10,20,20 10,10,20,20 "},
        {[&] { a->SetAlpha(128); }, "30,10,20,20 "},
        {[&] { a->MoveTo(30, 10); }, ""},
        // Two changes before the frame: reported once, with the first and the last place.
        {[&]
         {
             a->MoveTo(40, 10);
             a->MoveTo(50, 10);
         },
         "50,10,20,20 30,10,20,20 "},
        {[&] { a->SetVisible(false); }, "full "},
        {[&] { a->SetVisible(true); }, "50,10,20,20 "},
        {[&] { Layer()->RemoveSprite(a); }, "full "},
    };
    for (const Case& c : cases)
    {
        c.change();
        EXPECT_EQ(c.reported, Frame());
    }
}

TEST_F(Layers, EqualDepthsPutTheNewestInFrontAndSetZKeepsTheirOrder)
{
    CSprite* first = Add("first", 100, red);
    CSprite* second = Add("second", 100, green);
    CSprite* third = Add("third", 50, blue, 200, 200);
    auto order = [&]
    {
        std::string out;
        for (CSprite* s : Layer()->GetVisibleSprites())
            out += s->GetName() + " ";
        return out;
    };
    EXPECT_EQ("third second first ", order());
    Frame();
    EXPECT_EQ(ColorText(green), ColorText(ScreenPixel(15, 15)));
    // A stable re-sort: the sprite keeps its place among those of its new depth.
    third->SetZ(100);
    EXPECT_EQ("third second first ", order());
    second->SetZ(150);
    EXPECT_EQ("third first second ", order());
    first->SetZ(150);
    EXPECT_EQ("third first second ", order());
    Frame();
    EXPECT_EQ(ColorText(red), ColorText(ScreenPixel(15, 15)));
}

TEST_F(Layers, RedrawAllDrawsEverySpriteAndLogsIt)
{
    Add("a", 100, red);
    Add("b", 200, green, 100, 100);
    Frame();
    Calls().clear();
    Layer()->RedrawAll();
    CLogRecorder log;
    EXPECT_EQ("", Frame()); // nothing changed, so nothing is reported; every flip is whole anyway
    EXPECT_EQ("drawing all|", log.Text());
    EXPECT_EQ("r:a r:b d:b d:a", CallText());
    CLogRecorder quiet;
    EXPECT_EQ("", Frame());
    EXPECT_EQ("", quiet.Text());
}

TEST_F(Layers, JoiningDrawsWithoutAReportAndHiddenSpritesWaitInTheHiddenList)
{
    CSprite* a = Add("a", 100, red);
    Frame();
    CSprite* b = Add("b", 90, green, 100, 100);
    EXPECT_EQ("", Frame());
    EXPECT_EQ(ColorText(green), ColorText(ScreenPixel(105, 105)));

    b->SetVisible(false);
    EXPECT_EQ(1u, Layer()->GetHiddenSprites().size());
    Frame();
    EXPECT_EQ(ColorText(Color(0, 0, 0, 255)), ColorText(ScreenPixel(105, 105)));
    // Showing a sprite that is not hidden changes nothing.
    Layer()->ShowSprite(a);
    EXPECT_EQ(1u, Layer()->GetVisibleSprites().size());
    EXPECT_EQ(1u, Layer()->GetHiddenSprites().size());
    b->SetVisible(true);
    EXPECT_TRUE(Layer()->GetHiddenSprites().empty());
    EXPECT_EQ(2u, Layer()->GetVisibleSprites().size());
}

TEST_F(Layers, NoSpriteKeepsAPointerToADeletedLayer)
{
    // Destroyed while hidden: it leaves the hidden list.
    CSprite* a = Add("a", 100, red);
    a->SetVisible(false);
    sprites.clear();
    EXPECT_TRUE(Layer()->GetHiddenSprites().empty());

    // A layer that goes forgets its hidden sprites too: showing one afterwards reaches no layer.
    CSprite* b = Add("b", 100, red);
    CSprite* c = Add("c", 90, green);
    Frame();
    c->SetVisible(false);
    CScreenLayer::Delete();
    c->SetVisible(true);
    b->MoveTo(50, 50);
    EXPECT_EQ(0, b->GetDirtyState());
    sprites.clear(); // deleting them touches no layer
}

TEST_F(Layers, APlainLayerDrawsOntoItsTarget)
{
    CSprite canvas(Picture(40, 40, grey));
    CSpriteLayer layer;
    layer.SetTarget(&canvas);
    CSprite* s = new CSprite(Picture(10, 10, red));
    sprites.emplace_back(s);
    s->MoveTo(5, 5);
    s->SetLayer(&layer);
    EXPECT_TRUE(layer.Redraw(&canvas));
    EXPECT_EQ(ColorText(red), ColorText(canvas.GetImage(&canvas)->GetPixel(6, 6)));
    s->MoveTo(20, 20);
    layer.Redraw(&canvas);
    EXPECT_EQ(ColorText(grey), ColorText(canvas.GetImage(&canvas)->GetPixel(6, 6)));
    EXPECT_EQ(ColorText(red), ColorText(canvas.GetImage(&canvas)->GetPixel(21, 21)));
    EXPECT_EQ(1, layer.GetSpriteType());
    EXPECT_FALSE(layer.IsEmpty());
}

TEST_F(Layers, AScreenLayerWithoutAScreenDrawsAndReportsNothing)
{
    CScreenLayer::Delete();
    Gfx::SetScreen(nullptr);
    CSprite* a = Add("a", 100, red);
    a->MoveTo(40, 40);
    Layer()->Update();
    Layer()->RedrawAll();
    Layer()->Update();
    EXPECT_TRUE(screenImage->GetDirtyRects().empty());
    // With the screen back, the next update redraws everything.
    Gfx::SetScreen(screenImage.get());
    CLogRecorder log;
    Layer()->Update();
    EXPECT_EQ("drawing all|", log.Text());
    EXPECT_EQ(ColorText(red), ColorText(ScreenPixel(45, 45)));
}
