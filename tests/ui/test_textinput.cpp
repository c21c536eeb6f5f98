// The text input through the desktop: editing keys, signals, the caret, presses and pointer shapes.
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/ui/ctextinputwidget.h"
#include "tarn/ui/cwidgetspriteadapter.h"
#include "tarn/utils/signalslot/cslot.h"
#include "tests/support/bmpfile.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"
#include "tests/ui/uisupport.h"

namespace tarn
{
namespace test
{
namespace
{

using ui::CTextInputWidget;

class Owner : public CSlotTarget
{
public:
    void OnReturn() { Calls().push_back("return"); }
};

// Clears the input on Return, as the developer console does.
class Clearer : public CSlotTarget
{
public:
    explicit Clearer(CTextInputWidget* input) : myInput(input) {}
    void OnReturn() { myInput->SetText(""); }

private:
    CTextInputWidget* myInput;
};

class TextInput : public CursorWidgetTest
{
protected:
    void SetUp() override
    {
        CursorWidgetTest::SetUp();
        WriteFile("input.xml", "<Sprite type=\"sprite_text\" >\n<FontFile>nothing</FontFile>\n</Sprite>\n");
        WriteFile("caret.bmp", BmpFile(2, 16, 255, 255, 255));
    }

    // An input at (20, 30, 200, 16) on the desktop, focused by a first press.
    CTextInputWidget* FocusedInput()
    {
        CTextInputWidget* input =
            new CTextInputWidget(Desktop(), CRect(20, 30, 200, 16), false, "input", "input.xml", "caret.bmp");
        Press(25, 35);
        Release(25, 35);
        Calls().clear();
        return input;
    }

    // Types the text: letters with their characters, '<' Left, '>' Right, '^' Home, '$' End,
    // '#' Backspace, '~' Delete.
    void Type(const std::string& keys)
    {
        for (char c : keys)
        {
            int key = c;
            char ch = c;
            switch (c)
            {
            case '<':
                key = kLeftKey, ch = 0;
                break;
            case '>':
                key = kRightKey, ch = 0;
                break;
            case '^':
                key = kHomeKey, ch = 0;
                break;
            case '$':
                key = kEndKey, ch = 0;
                break;
            case '#':
                key = kBackspaceKey, ch = 8;
                break;
            case '~':
                key = kDeleteKey, ch = 127;
                break;
            default:
                break;
            }
            KeyDown(key, ch);
            KeyUp(key, ch);
        }
    }

    // The screen after typing the keys, a frame after each, into a focused input over a grey backdrop
    // whose text sprite comes from the console's sprite file; Return clears the input.
    std::vector<Color> ScreenAfter(const std::string& keys)
    {
        CScreenPixelSDL screenImage;
        screenImage.SetSurface(screen);
        Gfx::SetScreen(&screenImage);
        new CWidget(Desktop(320, 240), CRect(0, 0, 320, 240), false, "backdrop", "grey.bmp");
        CTextInputWidget* input = new CTextInputWidget(Desktop(), CRect(20, 30, 200, 20), false, "input",
                                                       "text_input.xml", "caret.bmp");
        Clearer clearer(input);
        input->myOnReturn.Connect(new CSlot(&clearer, &Clearer::OnReturn));
        Press(25, 35);
        Release(25, 35);
        CScreenLayer::GetSingletonPtr()->Update();
        for (char key : keys)
        {
            Type(std::string(1, key));
            CScreenLayer::GetSingletonPtr()->Update();
        }
        std::vector<Color> pixels;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                pixels.push_back(SurfacePixel(screen, x, y));
        CDesktopWidget::Delete();
        CScreenLayer::Delete();
        Gfx::SetScreen(nullptr);
        return pixels;
    }

    int Width(CTextInputWidget* input, const std::string& text)
    {
        return ui::CWidgetSpriteAdapter::GetSingletonPtr()->GetSpriteTextWidth(input->GetSprite(), text);
    }

    ScratchDir scratch;
};

// The names stand for the symbols the SDL event task delivers.
TEST(TextInputKeys, AreSDLsKeySymbols)
{
    struct Case
    {
        const char* name;
        int key;
        int sdl;
    } cases[] = {
        {"Backspace", kBackspaceKey, SDLK_BACKSPACE},
        {"Tab", kTabKey, SDLK_TAB},
        {"Return", kReturnKey, SDLK_RETURN},
        {"Delete", kDeleteKey, SDLK_DELETE},
        {"Up", kUpKey, SDLK_UP},
        {"Down", kDownKey, SDLK_DOWN},
        {"Right", kRightKey, SDLK_RIGHT},
        {"Left", kLeftKey, SDLK_LEFT},
        {"Home", kHomeKey, SDLK_HOME},
        {"End", kEndKey, SDLK_END},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sdl, c.key) << c.name << ": expected " << c.sdl << ", got " << c.key;
}

TEST_F(TextInput, EditingKeys)
{
    struct Case
    {
        const char* keys;
        const char* text;
        int cursor;
    } cases[] = {
        {"ab<c", "acb", 2},  {"#", "", 0},          {"ab^#", "ab", 0},       {"ab~", "ab", 2},
        {"abc<<~", "ac", 1}, {"abc^>#", "bc", 0},   {"abc^$#", "ab", 2},     {"a<<<>>>", "a", 1},
        {"ab\r\t", "ab", 2}, {"a\x1b", "a\x1b", 2}, {"a\x01z", "a\x01z", 3},
    };
    for (const Case& c : cases)
    {
        CTextInputWidget* input = FocusedInput();
        Type(c.keys);
        EXPECT_EQ(c.text, input->GetText()) << c.keys;
        EXPECT_EQ(c.cursor, input->GetCursor()) << c.keys;
        CDesktopWidget::Delete();
    }
}

TEST_F(TextInput, DeletedTextLeavesTheScreen)
{
    const std::string file = ReadFile(TARN_SOURCE_DIR "/data/gui/text_input.xml");
    ASSERT_NE("", file);
    WriteFile("text_input.xml", file);
    WriteFile("grey.bmp", BmpFile(320, 240, 90, 90, 90));
    struct Case
    {
        const char* keys;
        const char* same; // typed into a fresh input, shows the same
    } cases[] = {{"abcdef###", "abc"}, {"abc^~", "bc^"}, {"abc\r", ""}};
    for (const Case& c : cases)
    {
        const std::vector<Color> expected = ScreenAfter(c.same);
        const std::vector<Color> got = ScreenAfter(c.keys);
        ASSERT_EQ(expected.size(), got.size());
        std::string wrong;
        for (size_t i = 0; i < got.size() && wrong.empty(); ++i)
            if (!ColorNear(expected[i], got[i], 0))
                wrong = "at " + std::to_string(i % 320) + ", " + std::to_string(i / 320) + ": expected " +
                        ColorText(expected[i]) + ", got " + ColorText(got[i]);
        EXPECT_EQ("", wrong) << "\"" << c.keys << "\" against \"" << c.same << "\"";
    }
}

TEST_F(TextInput, UpDownTabAndReturnOnlySignal)
{
    CTextInputWidget* input = FocusedInput();
    Owner owner;
    input->myOnReturn.Connect(new CSlot(&owner, &Owner::OnReturn));
    Type("ab<");
    for (int key : {kUpKey, kDownKey, kTabKey, kReturnKey})
        KeyDown(key, key < 128 ? char(key) : 0);
    // Insert and left Shift: keys without a character.
    KeyDown(277, 0);
    KeyDown(304, 0);
    EXPECT_EQ("return", Journal());
    EXPECT_EQ("ab", input->GetText());
    EXPECT_EQ(1, input->GetCursor());
}

TEST_F(TextInput, TheCaretFollowsTheCursor)
{
    CTextInputWidget* input =
        new CTextInputWidget(Desktop(), CRect(20, 30, 200, 16), false, "input", "input.xml", "caret.bmp");
    EXPECT_FALSE(input->GetCaret().IsValid());
    EXPECT_FALSE(input->IsEventTypeBlocked(kFocusGainedEvent));
    EXPECT_FALSE(input->IsEventTypeBlocked(kFocusLostEvent));
    // The first press focuses without moving the cursor; the caret is at the text's start.
    input->SetText("hello");
    Press(200, 35);
    Release(200, 35);
    ASSERT_TRUE(input->GetCaret().IsValid());
    EXPECT_EQ(0, input->GetCursor());
    EXPECT_EQ(20, input->GetCaret()->GetX());
    EXPECT_EQ(30, input->GetCaret()->GetY());
    EXPECT_EQ(input->GetDepth(), input->GetCaret()->GetZ());
    ASSERT_GT(Width(input, "h"), 0);
    // Later presses do: right of the text gives length - 1, on the left edge nothing.
    struct Case
    {
        int x;
        int cursor;
    } cases[] = {{200, 4}, {20, 4}, {20 + Width(input, "hel") + 1, 3}, {21, 0}};
    for (const Case& c : cases)
    {
        Press(c.x, 35);
        EXPECT_EQ(c.cursor, input->GetCursor()) << c.x;
        EXPECT_EQ(20 + Width(input, std::string("hello").substr(0, size_t(c.cursor))),
                  input->GetCaret()->GetX())
            << c.x;
    }
    Type("$");
    EXPECT_EQ(20 + Width(input, "hello"), input->GetCaret()->GetX());
    // SetText: the same text does nothing; a shorter one clamps the cursor and moves the caret; a
    // text that keeps the cursor leaves the caret.
    input->SetText("hello");
    input->SetText("");
    EXPECT_EQ(0, input->GetCursor());
    EXPECT_EQ(20, input->GetCaret()->GetX());
    input->SetText("wide text");
    EXPECT_EQ(20, input->GetCaret()->GetX());
    EXPECT_EQ("wide text", input->GetText());
    // Moving the widget leaves the caret until the next edit.
    input->MoveBy(10, 0);
    EXPECT_EQ(20, input->GetCaret()->GetX());
    Type(">");
    EXPECT_EQ(30 + Width(input, "w"), input->GetCaret()->GetX());
    // A press elsewhere drops the focus and the caret.
    Press(400, 400);
    EXPECT_FALSE(input->GetCaret().IsValid());
    EXPECT_EQ(nullptr, ui::GetFocusWidget());
}

TEST_F(TextInput, DepthsPointerShapesAndImpossibleFocusEvents)
{
    CWidget* other = new CWidget(Desktop(), CRect(300, 300, 10, 10), false, "other", "");
    CTextInputWidget* input = FocusedInput();
    const int spriteZ = input->GetSprite()->GetZ();
    EXPECT_EQ(input->GetDepth(), spriteZ);
    other->BringToFront();
    EXPECT_NE(input->GetDepth(), spriteZ);
    EXPECT_EQ(spriteZ, input->GetSprite()->GetZ()) << "the widget's own sprite keeps its depth";
    EXPECT_EQ(input->GetDepth(), input->GetCaret()->GetZ());

    Move(500, 400);
    Move(25, 35);
    Move(500, 400);
    EXPECT_EQ("cursor 1 cursor 3 cursor 1", Journal());

    CLogRecorder log;
    CFocusEvent odd(kButtonUpEvent, CPoint(0, 0));
    input->OnFocusEvent(odd);
    EXPECT_EQ("CTextInputWidget::OnFocusEvent() - Recived an impossible event.|", log.Text());
    EXPECT_EQ(3, log.levels.at(0));
    EXPECT_TRUE(input->GetCaret().IsValid());
}

} // namespace
} // namespace test
} // namespace tarn
