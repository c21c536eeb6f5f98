/*
 * Builds sprites through the factory, by type id and from files, and checks which type comes out,
 * what it read and whether it joined the screen layer. For a file, the ending of the name decides
 * between picture and XML, and the type name in the XML decides the class. A failed load still
 * answers with a sprite, whereas an id outside the table answers null. The last test swaps the
 * graphics factory for a recording one, to see which buffers a sprite asks for.
 */
#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/cspritelayer.h"
#include "tests/gfx/spritesupport.h"
#include "tests/support/bmpfile.h"
#include "tests/support/expectasserts.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

class Factory : public ScreenTest
{
protected:
    // The factory is shared by the tests and is not theirs to delete.
    CSpriteFactory* Make() { return CSpriteFactory::GetSingletonPtr(); }
    bool InScreenLayer(CSprite* s)
    {
        for (CSprite* v : Layer()->GetVisibleSprites())
            if (v == s)
                return true;
        return false;
    }
};

// A type the factory does not build yet.
class AnimatedLikeSprite : public CSprite
{
public:
    int GetSpriteType() const override { return 4; }
};

} // namespace

// An unknown id gives an empty name, and an unknown name gives 0, the base type. Names are matched
// with their case, so "Sprite_Layer" is unknown.
TEST(SpriteTypes, NamesAndIds)
{
    struct Case
    {
        int id;
        std::string name;
    };
    const Case cases[] = {{0, "sprite_base"},
                          {1, "sprite_layer"},
                          {2, "sprite_screenlayer"},
                          {3, "sprite_text"},
                          {4, "sprite_animated"},
                          {5, "sprite_slider"},
                          {9, ""},
                          {-1, ""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.name, GetSpriteTypeName(c.id)) << c.id;
        // The empty name cannot lead back to its id: it gives 0, not 9 or -1.
        if (!c.name.empty())
        {
            EXPECT_EQ(c.id, GetSpriteTypeFromName(c.name)) << c.name;
        }
    }
    EXPECT_EQ(0, GetSpriteTypeFromName("Sprite_Layer"));
    EXPECT_EQ(0, GetSpriteTypeFromName(""));
}

TEST_F(Factory, CreateByIdAndLaterTypes)
{
    struct Case
    {
        int id;
        int type; // -1: null
    };
    // Id 2 is kept out of this table: it answers with the screen layer itself, which the
    // unique_ptr in the loop would delete.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 5}, {6, -1}, {-1, -1}};
    for (const Case& c : cases)
    {
        std::unique_ptr<CSprite> s;
        // An id outside the table crosses the assertion that marks it.
        EXPECT_EQ(
            IfAssertionsOn(c.type == -1 ? std::vector<std::string>{"false"} : std::vector<std::string>()),
            FailedAssertions([&] { s.reset(Make()->Create(c.id)); }))
            << "id " << c.id;
        // A null sprite is turned into -1, so that one comparison serves both outcomes.
        EXPECT_EQ(c.type, s ? s->GetSpriteType() : -1) << "id " << c.id;
    }
    EXPECT_EQ(static_cast<CSprite*>(Layer()), Make()->Create(2));
    // A type added later is built by its class.
    static CSpriteTypeRegistrar<AnimatedLikeSprite> animatedType(4);
    std::unique_ptr<CSprite> animated(Make()->Create(4));
    ASSERT_NE(nullptr, animated);
    EXPECT_EQ(4, animated->GetSpriteType());
}

// The ending is matched with its case and without a dot: "plainxml" is read as XML, while
// "pic.XML" is loaded as a picture. "xm" has fewer than three characters and still gives a sprite.
TEST_F(Factory, LoadChoosesPictureOrXmlByTheLastThreeCharacters)
{
    ScratchDir dir;
    IPixel* red = Picture(8, 8, Color(250, 30, 30, 255));
    ASSERT_TRUE(red->Save("pic.XML"));
    ASSERT_TRUE(red->Save("pic.bmp"));
    Gfx::FreeImage(red);
    WriteFile("layer.xml", "<Sprite type=\"sprite_layer\" >\n<Z>5</Z>\n</Sprite>\n");
    WriteFile("plainxml", "<Sprite>\n<ImageFilename>pic.bmp</ImageFilename>\n<Z>7</Z>\n</Sprite>\n");
    WriteFile("unknown.xml", "<Sprite type=\"sprite_wobbly\" >\n<Z>8</Z>\n</Sprite>\n");
    WriteFile("screen.xml", "<Sprite type=\"sprite_screenlayer\" >\n<Z>9</Z>\n</Sprite>\n");
    struct Case
    {
        std::string file;
        int type;
        int z;
        bool picture; // holds a real picture
    };
    // An unknown type name falls back to a base sprite, but its fields are still read, hence the
    // depth of 8. A file that asks for the screen layer gets a base sprite too, with its depth of
    // 9. 100 is the depth of a sprite whose file set none.
    const Case cases[] = {
        {"pic.XML", 0, 100, true},   {"pic.bmp", 0, 100, true},    {"layer.xml", 1, 5, false},
        {"plainxml", 0, 7, true},    {"unknown.xml", 0, 8, false}, {"missing.xml", 0, 100, false},
        {"screen.xml", 0, 9, false}, {"xm", 0, 100, false},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        std::unique_ptr<CSprite> s;
        // A file without a root element crosses the assertion that tests for one.
        EXPECT_EQ(IfAssertionsOn(c.file == "missing.xml" ? std::vector<std::string>{"root_element"}
                                                         : std::vector<std::string>()),
                  FailedAssertions([&] { s.reset(Make()->Load(c.file)); }))
            << c.file;
        ASSERT_NE(nullptr, s) << c.file;
        // The test owns and deletes what it loads, so it must not be handed the shared screen
        // layer.
        EXPECT_NE(static_cast<CSprite*>(Layer()), s.get()) << c.file;
        EXPECT_EQ(c.type, s->GetSpriteType()) << c.file;
        EXPECT_EQ(c.z, s->GetZ()) << c.file;
        EXPECT_EQ(c.file, s->GetName());
        EXPECT_TRUE(InScreenLayer(s.get())) << c.file;
        // A sprite without a picture may give a null pointer or the null picture, and both count
        // as no real picture.
        IPixel* image = s->GetImage(s.get());
        EXPECT_EQ(c.picture, image && !image->IsNull()) << c.file;
        if (c.file == "screen.xml" || c.file == "layer.xml")
        {
            EXPECT_EQ("", log.Text()) << c.file;
        }
    }
    // A picture that does not load gives a sprite over the null image.
    std::unique_ptr<CSprite> none(Make()->Load("missing.png"));
    EXPECT_EQ(GetNullPixel(), none->GetImage(none.get()));
    // The null picture counts as a picture, so the sprite is not empty even though its file is
    // missing.
    EXPECT_FALSE(none->IsEmpty());
}

// Each file holds just a depth and none of the elements special to its type, so the type name
// alone must be enough to choose the class.
TEST_F(Factory, FilesOfTheLaterTypesLoadAsThoseTypes)
{
    ScratchDir dir;
    struct Case
    {
        const char* name;
        int type;
    };
    const Case cases[] = {{"sprite_text", 3}, {"sprite_animated", 4}, {"sprite_slider", 5}};
    for (const Case& c : cases)
    {
        WriteFile("later.xml", std::string("<Sprite type=\"") + c.name + "\" >\n<Z>8</Z>\n</Sprite>\n");
        std::unique_ptr<CSprite> s(Make()->Load("later.xml"));
        ASSERT_NE(nullptr, s) << c.name;
        EXPECT_EQ(c.type, s->GetSpriteType()) << "expected type " << c.type << " for " << c.name;
    }
}

// A buffer is refused when a side is longer than 16383 or when the whole takes too many bytes. A
// refusal logs a line and leaves the sprite on the null picture, even if its own small picture
// loaded.
TEST_F(Factory, ARectPastTheSurfaceBoundsGetsNoBuffer)
{
    ScratchDir dir;
    WriteFile("red.bmp", BmpFile(6, 6, 255, 0, 0));
    Gfx::ReleaseFactory();
    RecordingGfxFactory* factory = new RecordingGfxFactory;
    // Set before the first load, so that the buffers of all the sprites below are recorded.
    Gfx::SetFactory(factory);
    struct Kind
    {
        std::string name;
        std::string type;
        std::string elements;
    };
    const Kind kinds[] = {
        {"sprite", "sprite_base", "<ImageFilename>red.bmp</ImageFilename>"},
        {"text sprite", "sprite_text", "<Text>A</Text>\n<FontFile>nothing</FontFile>"},
        // A backdrop gives the text a keyed canvas; one without a picture cannot be stretched to the size.
        {"keyed canvas", "sprite_text",
         "<Text>A</Text>\n<BackdropFile>missing.png</BackdropFile>\n<FontFile>nothing</FontFile>"},
    };
    struct Size
    {
        int w, h;
        bool fits;
    };
    // 16383 x 8192 at 4 bytes a pixel lies just below 512 MiB.
    const Size sizes[] = {{16383, 16383, false}, {16384, 1, false}, {1, 16384, false}, {16383, 8192, true}};
    for (const Kind& k : kinds)
        for (const Size& size : sizes)
        {
            const std::string w = std::to_string(size.w), h = std::to_string(size.h);
            const std::string what = k.name + " of " + w + " x " + h;
            const std::string line = "Sprite buffer too large: " + w + " x " + h;
            WriteFile("big.xml", "<Sprite type=\"" + k.type + "\" >\n" + k.elements +
                                     "\n<ImageRect x=\"0\" y=\"0\" w=\"" + w + "\" h=\"" + h +
                                     "\" ></ImageRect>\n</Sprite>\n");
            // Emptied for each load, so that a buffer of the same size from an earlier kind is not
            // taken for this one's.
            factory->buffers.clear();
            CLogRecorder log;
            std::unique_ptr<CSprite> s(Make()->Load("big.xml"));
            Frame(); // drawn once: the sprite saves what lies under it
            // The line must be there when the size does not fit and must be absent when it does.
            EXPECT_EQ(!size.fits, log.Has(line))
                << what << ": expected " << (size.fits ? "no line" : line) << ", got " << log.Text();
            std::string asked;
            for (const std::string& b : factory->buffers)
                asked += b + "; ";
            // Checks the request itself, so a size that is refused must not have been asked for
            // even once.
            EXPECT_EQ(size.fits, factory->Asked(size.w, size.h))
                << what << ": expected " << (size.fits ? "a buffer" : "no buffer") << " of that size, got "
                << asked;
            if (!size.fits)
            {
                EXPECT_EQ(GetNullPixel(), s->GetImage(s.get())) << what;
            }
        }
}
