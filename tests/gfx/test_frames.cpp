// Animations and their frames: the frame factory and type names, picture and sound frames, the update
// rule and the XML forms.
#include "tarn/gfx/canimation.h"
#include "tarn/gfx/cframefactory.h"
#include "tarn/gfx/cframerect.h"
#include "tarn/gfx/cframesound.h"
#include "tarn/tasks/ckernel.h"
#include "tests/gfx/animsupport.h"
#include "tests/support/logrecorder.h"

#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

// An "Animation" element with one picture frame per length; frame i shows the rect (10 i, 0, 10, 10).
// loop: the attribute's text, or null for none.
std::string AnimationXml(const char* loop, const std::vector<int>& lengths)
{
    // Lengths {100, 100} give two frames with x 0 and 10. The x values are what tells frames apart
    // in the tests, as Shown reports them.
    std::string text = "<Animation name=\"walk\"";
    if (loop)
        text += std::string(" loop=\"") + loop + "\"";
    text += " >\n";
    for (size_t i = 0; i < lengths.size(); ++i)
        text += "<Frame type=\"frame_rect\" >\n<Rect x=\"" + std::to_string(10 * i) +
                "\" y=\"0\" w=\"10\" h=\"10\" ></Rect>\n<FrameLength>" + std::to_string(lengths[i]) +
                "</FrameLength>\n</Frame>\n";
    return text + "</Animation>\n";
}

// The x of every rect shown, "0 10 20".
std::string Shown(const RectSprite& sprite)
{
    // Kept in the order shown, repeats included: a frame shown by two updates appears twice.
    std::string out;
    for (const CRect& r : sprite.shown)
        out += (out.empty() ? "" : " ") + std::to_string(r.x);
    return out;
}

// Gives the frame its file through its XML attribute.
void ReadSoundFile(CFrameSound& frame, const std::string& file)
{
    CXmlNode node;
    node.SetName("Frame");
    node.AddAttribute("type", CAnyContainer(std::string("frame_sound")));
    node.AddAttribute("sound_file", CAnyContainer(file));
    // With the cast the conversion is chosen for a frame pointer and not for the concrete class,
    // as where an animation's frames are read.
    XmlConvertFrom(&node, static_cast<IFrame*>(&frame));
}

class TestFrame : public IFrame
{
public:
    int GetType() const override { return 7; }
    bool Update(CSprite*, types::ticks) override { return true; }
    types::ticks GetNextDelay() const override { return 0; }
    types::ticks GetLength() const override { return 0; }
    void Serialize(CXmlFileSys*) override {}
};

} // namespace

TEST(FrameTypes, NamesAndIds)
{
    struct Case
    {
        int id;
        std::string name;
    };
    // An id without a frame type gives an empty name, for negative ids too.
    const Case names[] = {{0, "frame_rect"}, {1, "frame_sound"}, {2, ""}, {-1, ""}};
    for (const Case& c : names)
        EXPECT_EQ(c.name, GetFrameTypeName(c.id)) << "id " << c.id;
    // Names must match exactly, with case and trailing spaces counting. An unknown name gives 0,
    // which is also the id of "frame_rect", so the result alone can't tell the two apart.
    const Case ids[] = {{1, "frame_sound"},  {0, "frame_rect"}, {0, "Frame_Sound"},
                        {0, "frame_sound "}, {0, ""},           {0, "sprite_text"}};
    for (const Case& c : ids)
        EXPECT_EQ(c.id, GetFrameTypeFromName(c.name)) << "name '" << c.name << "'";
}

TEST(FrameFactory, MakesTheRegisteredTypesAndKeepsTheFirstCreatorOfAnId)
{
    CFrameFactory* factory = CFrameFactory::GetSingletonPtr();
    // Id 0 already has its creator, so this registration must change nothing: the cases expect
    // type 0 from it and not 7. The factory is shared, so id 7 stays registered for later tests in
    // the same process.
    factory->Register(0, new CFrameCreator<TestFrame>);
    factory->Register(7, new CFrameCreator<TestFrame>);
    struct Case
    {
        int id;
        int type; // -1: no frame
    } cases[] = {{0, 0}, {1, 1}, {7, 7}, {2, -1}, {-1, -1}};
    for (const Case& c : cases)
    {
        // The caller owns the new frame. An unknown id gives null, which the check turns into -1.
        std::unique_ptr<IFrame> frame(factory->CreateFrame(c.id));
        EXPECT_EQ(c.type, frame ? frame->GetType() : -1) << "id " << c.id;
    }
}

TEST(FrameRect, ShowsItsRectAndIsDoneOnceItsLengthHasPassed)
{
    struct Case
    {
        types::ticks length;
        types::ticks elapsed;
        bool done;
    } cases[] = {{100, 99, false}, {100, 100, true}, {100, 250, true}, {0, 0, true}};
    // The rect is shown in every case, whether the frame is done or not. A frame is done as soon
    // as the elapsed time equals its length, so 100 of 100 ms is enough and length 0 is done at
    // once.
    for (const Case& c : cases)
    {
        RectSprite sprite;
        CFrameRect frame(c.length, CRect(30, 0, 10, 10));
        EXPECT_EQ(c.done, frame.Update(&sprite, c.elapsed))
            << "length " << c.length << " elapsed " << c.elapsed;
        EXPECT_EQ("30", Shown(sprite));
        EXPECT_EQ(c.length, frame.GetLength());
        EXPECT_EQ(c.length, frame.GetNextDelay());
    }
}

TEST(FrameRect, AWrappedFrameGivesTheResultAndTheTiming)
{
    RectSprite sprite;
    CFrameRect frame(new CFrameRect(70, CRect(50, 0, 10, 10)), 40, CRect(30, 0, 10, 10));
    // 50 ms are past the outer frame's 40 but not the wrapped frame's 70.
    EXPECT_FALSE(frame.Update(&sprite, 50));
    EXPECT_TRUE(frame.Update(&sprite, 70));
    // Two updates, each showing the outer rect first and the wrapped one over it.
    EXPECT_EQ("30 50 30 50", Shown(sprite));
    // The wrapped frame's 70 replaces the outer 40; the lengths are neither added nor compared.
    EXPECT_EQ(70u, frame.GetLength());
    EXPECT_EQ(70u, frame.GetNextDelay());

    // Without arguments the rect is empty and the length 0, so the frame is done with no time
    // elapsed.
    CFrameRect defaults;
    EXPECT_EQ(0u, defaults.GetLength());
    EXPECT_TRUE(defaults.Update(&sprite, 0));
    EXPECT_EQ(RectText(CRect(0, 0, 0, 0)), RectText(sprite.shown.back()));
}

TEST(FrameSound, SendsOneLineToTheAudioTask)
{
    StartAudioProbe();
    struct Case
    {
        std::string file;
        // The probe records two lines for one sound: the text as it reaches the task, and the call
        // made from it with the quotes gone.
        std::vector<std::string> lines;
    } cases[] = {
        // The root console ends the statement at the closing ";" and hands the rest to the task.
        {"data/sfx/hit.wav", {"line PlayEffect( \"data/sfx/hit.wav\" )", "PlayEffect(data/sfx/hit.wav)"}},
        // Only the double quote is special inside the quoted name.
        {"a b;c).wav", {"line PlayEffect( \"a b;c).wav\" )", "PlayEffect(a b;c).wav)"}},
        {"", {}},
        // A quote would end the name and run the rest as commands: nothing is sent.
        {"x\");quit();//", {}},
        {"\"", {}},
    };
    for (const Case& c : cases)
    {
        AudioLines().clear();
        CLogRecorder log;
        CFrameSound frame;
        ReadSoundFile(frame, c.file);
        // A sound frame needs no sprite and is done at once, even when it sends nothing.
        EXPECT_TRUE(frame.Update(nullptr, 0)) << c.file;
        EXPECT_EQ(c.lines, AudioLines()) << c.file;
        EXPECT_EQ("", log.Text()) << c.file;
        EXPECT_EQ(0u, frame.GetLength());
        EXPECT_EQ(0u, frame.GetNextDelay());
    }
    // The quoted quit never ran: the kernel does not stop its tasks.
    AudioLines().clear();
    CKernel::GetSingletonPtr()->RunOnce();
    EXPECT_EQ(std::vector<std::string>(), AudioLines());
}

TEST(FrameSound, WithoutAnAudioTaskTheTaskFactoryLogsTheMissingName)
{
    CLogRecorder log;
    CFrameSound frame;
    ReadSoundFile(frame, "hit.wav");
    // No audio probe was started here. The missing task is logged, but the frame is still done, so
    // an animation would go on without sound.
    EXPECT_TRUE(frame.Update(nullptr, 0));
    EXPECT_EQ("[ERROR] Sorry the namespace or task Audio doesn't exist.|", log.Text());
}

TEST(FrameSound, APictureFrameWrappingASoundFrameShowsPlaysAndIsDoneAtOnce)
{
    StartAudioProbe();
    CFrameRect frame;
    std::unique_ptr<CXmlNode> node(
        ParseXml("<Frame type=\"frame_rect\" >\n"
                 "<Rect x=\"20\" y=\"0\" w=\"10\" h=\"10\" ></Rect>\n"
                 "<FrameLength>500</FrameLength>\n"
                 "<Wrapped type=\"frame_sound\" sound_file=\"pop.wav\" ></Wrapped>\n"
                 "</Frame>"));
    XmlConvertFrom(node.get(), static_cast<IFrame*>(&frame));
    RectSprite sprite;
    EXPECT_TRUE(frame.Update(&sprite, 0));
    EXPECT_EQ("20", Shown(sprite));
    EXPECT_EQ(std::vector<std::string>({"line PlayEffect( \"pop.wav\" )", "PlayEffect(pop.wav)"}),
              AudioLines());
    // The wrapped sound's length of 0 counts, not the 500 ms given for the picture.
    EXPECT_EQ(0u, frame.GetLength());
    EXPECT_EQ(0u, frame.GetNextDelay());
}

TEST(Animation, ALoopingAnimationShowsOneFramePerUpdateAtItsDueTimes)
{
    CAnimation animation;
    ReadXml(animation, AnimationXml("1", {100, 100, 100}));
    RectSprite sprite;
    int frame = 0;
    std::string times;
    types::ticks t = 1000;
    for (int i = 0; i < 7; ++i)
    {
        // Each update gets the frame index the previous one returned and the time it announced.
        // The returned index is the frame to show next, so after seven updates, the last showing
        // frame 0, it is 1.
        frame = animation.Update(&sprite, frame, t);
        t = animation.GetNextUpdateTime();
        times += std::to_string(t) + " ";
    }
    EXPECT_EQ("0 10 20 0 10 20 0", Shown(sprite));
    EXPECT_EQ("1100 1200 1300 1400 1500 1600 1700 ", times);
    EXPECT_EQ(1, frame);
}

TEST(Animation, UpdateCases)
{
    struct Case
    {
        const char* what;
        const char* loop;
        std::vector<int> lengths;
        std::vector<std::pair<int, types::ticks>> updates; // frame given, time
        std::vector<int> frames;                           // frame returned by each update
        std::string shown;
    } cases[] = {
        {"late by more than a frame: one step", "1", {100, 100, 100}, {{0, 1000}, {1, 1500}}, {1, 2}, "0 10"},
        {"not looping: stays on the last frame",
         "0",
         {100, 100},
         {{0, 0}, {0, 100}, {1, 200}, {1, 300}},
         {0, 1, 1, 1},
         "0 0 10 10"},
        {"a frame not yet over stays",
         "1",
         {100, 100},
         {{0, 1000}, {1, 1050}, {1, 1100}},
         {1, 1, 0},
         "0 10 10"},
        {"another frame given starts its time anew",
         "1",
         {100, 100, 100},
         {{0, 1000}, {0, 1050}, {0, 1120}},
         {1, 0, 0},
         "0 0 0"},
        {"an index past the end plays the last frame", "1", {100, 100, 100}, {{7, 1000}}, {0}, "20"},
        {"a negative index plays the first frame", "1", {100, 100, 100}, {{-3, 1000}}, {1}, "0"},
        {"no frames: the index comes back", "1", {}, {{5, 1000}, {-2, 2000}}, {5, -2}, ""},
    };
    for (const Case& c : cases)
    {
        CAnimation animation;
        ReadXml(animation, AnimationXml(c.loop, c.lengths));
        RectSprite sprite;
        std::vector<int> frames;
        // The index comes from the case and not from the previous result, which lets a case jump
        // to another frame or give an index out of range.
        for (const auto& u : c.updates)
            frames.push_back(animation.Update(&sprite, u.first, u.second));
        EXPECT_EQ(c.frames, frames) << c.what;
        EXPECT_EQ(c.shown, Shown(sprite)) << c.what;
    }
}

TEST(Animation, WithoutFramesTheNextUpdateIsTheLastOne)
{
    CAnimation animation;
    EXPECT_EQ(0, animation.GetFrameCount());
    RectSprite sprite;
    EXPECT_EQ(3, animation.Update(&sprite, 3, 500));
    // The update at 500 sets no due time when there is no frame to wait for, so it stays 0.
    EXPECT_EQ(0u, animation.GetNextUpdateTime());
}

TEST(Animation, TheLoopAttributeIsReadAsANumber)
{
    struct Case
    {
        const char* loop;
        // With two frames, 0 means that the animation went round and 1 that it stays at the end.
        // Only "1" or a missing attribute loops; "2" and "true" don't.
        int afterLast; // frame after the last frame is over
    } cases[] = {{"1", 0}, {"0", 1}, {"true", 1}, {"2", 1}, {nullptr, 0}};
    for (const Case& c : cases)
    {
        CAnimation animation;
        ReadXml(animation, AnimationXml(c.loop, {100, 100}));
        RectSprite sprite;
        animation.Update(&sprite, 0, 0);
        EXPECT_EQ(c.afterLast, animation.Update(&sprite, 1, 100)) << (c.loop ? c.loop : "no attribute");
    }
}

TEST(Animation, ReadingTakesFramesWithATypeAndSkipsOtherChildren)
{
    CAnimation animation;
    ReadXml(animation, "<Animation name=\"mixed\" loop=\"0\" >\n"
                       "<Frame><FrameLength>5</FrameLength></Frame>\n"
                       "<Frame type=\"frame_sound\" sound_file=\"a.wav\" ></Frame>\n"
                       "<Other type=\"frame_rect\" ></Other>\n"
                       "<Frame type=\"something\" ><FrameLength>40</FrameLength></Frame>\n"
                       "</Animation>");
    EXPECT_EQ("mixed", animation.GetName());
    // The frame without a type and the element with another name are skipped. The type "something"
    // is unknown, so it becomes a picture frame, with an empty rect and its length of 40 kept.
    EXPECT_EQ(2, animation.GetFrameCount());
    EXPECT_EQ("<Animation loop=\"0\" name=\"mixed\" >\n"
              "  <Frame sound_file=\"a.wav\" type=\"frame_sound\" >\n"
              "  </Frame>\n"
              "  <Frame type=\"frame_rect\" >\n"
              "    <Rect h=\"0\" w=\"0\" x=\"0\" y=\"0\" >\n"
              "    </Rect>\n"
              "    <FrameLength>\n"
              "      40\n"
              "    </FrameLength>\n"
              "  </Frame>\n"
              "</Animation>\n",
              WriteXml(animation, "Animation"));
}

TEST(Animation, WritingGivesNameLoopAndOneElementPerFrame)
{
    CAnimation animation;
    ReadXml(animation, "<Animation name=\"blink\" >\n"
                       "<Frame type=\"frame_rect\" >\n"
                       "<Rect x=\"1\" y=\"2\" w=\"3\" h=\"4\" ></Rect>\n"
                       "<FrameLength>40</FrameLength>\n"
                       "<Wrapped type=\"frame_sound\" sound_file=\"a &amp; b.wav\" ></Wrapped>\n"
                       "</Frame>\n"
                       "</Animation>");
    const std::string written = WriteXml(animation, "Animation");
    // Attributes come out in alphabetical order, whatever order they were read in, and the missing
    // loop attribute is written as its default of 1. The ampersand is unescaped on reading and
    // escaped again here.
    EXPECT_EQ("<Animation loop=\"1\" name=\"blink\" >\n"
              "  <Frame type=\"frame_rect\" >\n"
              "    <Rect h=\"4\" w=\"3\" x=\"1\" y=\"2\" >\n"
              "    </Rect>\n"
              "    <FrameLength>\n"
              "      40\n"
              "    </FrameLength>\n"
              "    <Wrapped sound_file=\"a &amp; b.wav\" type=\"frame_sound\" >\n"
              "    </Wrapped>\n"
              "  </Frame>\n"
              "</Animation>\n",
              written);
    // And it reads back as it was.
    CAnimation again;
    // The written form puts the length on a line of its own, so reading has to cope with white
    // space around the number.
    ReadXml(again, written);
    EXPECT_EQ(written, WriteXml(again, "Animation"));
}
