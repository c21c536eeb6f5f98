// The developer console window on a 640 x 480 desktop: its widgets and their layout, Return and the
// history, the close button, and the console widget's font handling; a line that closes the console from
// inside its Return only closes the window, a desktop deleted under the open console counts as closed,
// and a log view sized 0 or less holds the null image and draws again once it has a size.
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/cfakethread.h"
#include "tarn/tasks/task_debug/cconsolewidget.h"
#include "tarn/tasks/task_debug/cconsolewindow.h"
#include "tarn/tasks/task_debug/cloglistenerforconsole.h"
#include "tarn/ui/ctextinputwidget.h"
#include "tarn/ui/cwidgetfactory.h"
#include "tarn/ui/cwindowwidget.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/icommand.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"
#include "tests/ui/uisupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace tarn
{
namespace test
{
namespace
{

using ui::CConsoleWidget;
using ui::CTextInputWidget;
using ui::CWindowWidget;

// Key codes for the second argument of Type, which sends the key after the text: Type("a",
// kReturn) enters "a", and Type("", kUp) presses only the key.
const int kReturn = 13;
const int kUp = 273;
const int kDown = 274;

// A root-console command that runs a function and answers a text.
class CFunctionCommand : public ICommand
{
public:
    // Empty unless a test sets it. Calling an empty std::function throws, hence the check in
    // Execute.
    std::function<void()> run;
    std::string answer;
    std::string Execute() override
    {
        if (run)
            run();
        // Read after run has returned. The console logs this text as the line's result.
        return answer;
    }
};

// One object for the whole program, because the console is given its address and doesn't get a
// copy. Its fields outlive a test: TearDown clears run, while answer stays until another test sets
// it.
CFunctionCommand& TestCommand()
{
    static CFunctionCommand command;
    return command;
}

// Needs an open console, since GetWindow() is null while it is closed. Gives null when no widget
// has that name or when it is of another type.
CConsoleWidget* FindConsoleWidget(CConsoleWindow& console)
{
    return dynamic_cast<CConsoleWidget*>(console.GetWindow()->FindByName("Dev-tool: console"));
}

// Whether any pixel of the widget's picture is written.
bool Inked(CWidget* widget)
{
    // The picture belongs to the sprite and isn't freed here. One with no width or height has no
    // pixels to look at and counts as not inked.
    IPixel* image = widget->GetSprite()->GetImage(widget->GetSprite().Get());
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            if (image->GetPixel(x, y).a != 0)
                return true;
    return false;
}

// Gives each test a desktop for the console to open on, a command that test code can steer, and a
// directory of its own.
class ConsoleWindow : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Puts the source tree's data under the relative name "data". The link can't be made if
        // that name is already taken, so the current directory must not have one yet.
        ASSERT_EQ(0, symlink((std::string(TARN_SOURCE_DIR) + "/data").c_str(), "data"));
        Desktop();
        // The console window runs its lines in this root console, which is how a typed
        // "TestCommand" reaches the object above.
        CCommandSystem::GetSingletonPtr()->GetBasicConsole()->AddCommand("TestCommand", &TestCommand());
    }
    // The command goes before the base class takes its part down. Clearing run matters because a
    // test's lambda holds references to locals that no longer exist.
    void TearDown() override
    {
        CCommandSystem::GetSingletonPtr()->GetBasicConsole()->RemoveCommand("TestCommand");
        TestCommand().run = nullptr;
        WidgetTest::TearDown();
    }

    // Moves the clock by one full period of the log view, so the following walk is sure to find it
    // due.
    void Tick()
    {
        clock->Advance(100);
        CFakeThread::UpdateAll(0);
    }

    ScratchDir dir;
};

// The view takes the window's width less 4 and its height less 44, and the input is a strip of 20
// right below it. At 400 x 200 the view is 396 x 156 from row 32, so the input starts at 32 + 156
// = 188; at 300 x 100 it starts at 32 + 56 = 88.
TEST_F(ConsoleWindow, OpensTheLogViewAboveTheInputAndBothFollowTheWindow)
{
    CConsoleWindow console;
    EXPECT_EQ(nullptr, console.GetWindow()) << "closed at first";
    console.Toggle();
    CWindowWidget* window = console.GetWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ("Dev-tool", window->GetName());
    EXPECT_EQ(CDesktopWidget::GetSingletonPtr(), window->GetParent());
    CConsoleWidget* view = FindConsoleWidget(console);
    ASSERT_NE(nullptr, view);
    CTextInputWidget* input = console.GetInput();
    ASSERT_NE(nullptr, input);
    EXPECT_EQ("Dev-tool: input", input->GetName());
    // Both hang below the client area, not the window itself, so code that walks the window's
    // direct children won't meet them.
    EXPECT_EQ(window->GetClientArea(), view->GetParent());
    EXPECT_EQ(window->GetClientArea(), input->GetParent());
    struct Step
    {
        int w, h; // the window's size
        CRect view, input;
    };
    const std::vector<Step> steps = {
        {400, 200, CRect(12, 32, 396, 156), CRect(12, 188, 396, 20)},
        {300, 100, CRect(12, 32, 296, 56), CRect(12, 88, 296, 20)},
    };
    for (const Step& s : steps)
    {
        window->Resize(s.w, s.h);
        EXPECT_EQ(RectText(s.view), RectText(view->GetRect())) << s.w << " x " << s.h << ": the log view";
        // The sprite has a rectangle of its own that has to follow the widget's, or the text would
        // be drawn at the old place and size.
        EXPECT_EQ(RectText(s.view), RectText(view->GetSprite()->GetRect())) << s.w << " x " << s.h;
        EXPECT_EQ(RectText(s.input), RectText(input->GetRect())) << s.w << " x " << s.h << ": the input";
    }
    console.Toggle();
    EXPECT_EQ(nullptr, console.GetWindow()) << "toggled closed";
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty()) << "the window is deleted";
}

// The echo writes the line first and then its result. An empty line writes just one empty line,
// has no result, and still becomes a history entry.
TEST_F(ConsoleWindow, ReturnRunsTheLineWithEchoAndEntersItInTheHistory)
{
    CConsoleWindow console;
    console.Toggle();
    ui::SetFocusWidget(console.GetInput());
    TestCommand().answer = "the result";
    struct Case
    {
        std::string typed;
        std::string log; // the lines the echo writes, joined with "|"
    };
    const std::vector<Case> cases = {
        {"TestCommand", "TestCommand|the result|"},
        {"", "|"},
    };
    std::vector<std::string> history;
    for (const Case& c : cases)
    {
        Type(c.typed);
        EXPECT_EQ(c.typed, console.GetInput()->GetText());
        // Made after the typing and anew for each case, so it holds only what this Return writes.
        CLogRecorder log;
        Type("", kReturn);
        EXPECT_EQ(c.log, log.Text()) << "'" << c.typed << "'";
        EXPECT_EQ("", console.GetInput()->GetText()) << "'" << c.typed << "': the input is emptied";
        EXPECT_EQ(0, console.GetInput()->GetCursor());
        history.push_back(c.typed);
        EXPECT_EQ(history, console.GetHistory()) << "'" << c.typed << "': entered even when empty";
    }
    const std::vector<CConsoleLine>& kept = GetConsoleLogListener()->GetLines();
    // Guards the indices below: with fewer than three lines the unsigned subtraction would wrap
    // around.
    ASSERT_GE(kept.size(), 3u);
    // The two Returns left "TestCommand", "the result" and an empty line at the end, which puts
    // the first of them third from last.
    EXPECT_EQ("TestCommand\n", kept[kept.size() - 3].text) << "the log view's listener has the echo";
    EXPECT_EQ("the result\n", kept[kept.size() - 2].text);
}

// With a and b entered and c typed, the first Up saves c and shows b, the next shows a, and a
// third stays at a. Down goes to b, then to the saved c, and stops there. An empty prompt isn't
// saved, so Down then ends at b.
TEST_F(ConsoleWindow, UpAndDownWalkTheHistory)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> entered;
        std::string typed;
        std::string keys;  // 'u' Up, 'd' Down
        std::string shown; // the input's text after each key, joined with "|"
        std::string history;
    };
    const std::vector<Case> cases = {
        {"a, b and c typed", {"a", "b"}, "c", "uuuddd", "b|a|a|b|c|c|", "a b c"},
        {"a, b at an empty prompt", {"a", "b"}, "", "uuudd", "b|a|a|b|b|", "a b"},
        {"one entry at an empty prompt", {"a"}, "", "uud", "a|a|a|", "a"},
        {"no entries at an empty prompt", {}, "", "ud", "||", ""},
        {"no entries, a typed text: each Up at the prompt saves it", {}, "x", "uud", "x|x|x|", "x x"},
    };
    for (const Case& c : cases)
    {
        // A new console for each case, as the history lives in it and would otherwise carry over.
        CConsoleWindow console;
        console.Toggle();
        ui::SetFocusWidget(console.GetInput());
        for (const std::string& e : c.entered)
            Type(e, kReturn);
        Type(c.typed);
        std::string shown;
        for (char k : c.keys)
        {
            Type("", k == 'u' ? kUp : kDown);
            shown += console.GetInput()->GetText() + "|";
        }
        EXPECT_EQ(c.shown, shown) << c.what;
        std::string history;
        for (const std::string& h : console.GetHistory())
            history += (history.empty() ? "" : " ") + h;
        EXPECT_EQ(c.history, history) << c.what;
        // The console is destroyed at the end of this round and takes its input widget along, so
        // the focus is moved off that widget first.
        ui::SetFocusWidget(nullptr);
    }
}

// An entry shown again is only a copy in the input. Once changed it counts as newly typed text: Up
// adds b2 after b, leaves b as it was, and then shows the entry before b2, which is b.
TEST_F(ConsoleWindow, AnEditedNewestEntryIsSavedByTheNextUp)
{
    CConsoleWindow console;
    console.Toggle();
    ui::SetFocusWidget(console.GetInput());
    Type("a", kReturn);
    Type("b", kReturn);
    Type("", kUp);
    EXPECT_EQ("b", console.GetInput()->GetText());
    console.GetInput()->SetText("b2");
    Type("", kUp);
    EXPECT_EQ("b", console.GetInput()->GetText()) << "the edited text was saved";
    EXPECT_EQ((std::vector<std::string>{"a", "b", "b2"}), console.GetHistory());
}

// A click only marks the window as closed; the window itself stays until its owner asks. The
// history belongs to the console and not to the window, so it is still there in the next one.
TEST_F(ConsoleWindow, TheCloseButtonClosesAndToggleReopensWithTheHistory)
{
    CConsoleWindow console;
    console.Toggle();
    ui::SetFocusWidget(console.GetInput());
    Type("first", kReturn);
    CWindowWidget* window = console.GetWindow();
    // The close button: (parent.x + parent.w - 25, parent.y + 2, 20, 20).
    Move(395, 20);
    Press(395, 20);
    Release(395, 20);
    // Reads the window through the old pointer, which is valid because nothing has deleted it yet.
    ASSERT_TRUE(window->IsClosed());
    // The owner's poll.
    if (console.GetWindow() && console.GetWindow()->IsClosed())
        console.Toggle();
    EXPECT_EQ(nullptr, console.GetWindow());
    // The second Toggle finds no window and makes one. The first only got rid of the closed one,
    // so a closed window takes two calls to be replaced.
    console.Toggle();
    ASSERT_NE(nullptr, console.GetWindow());
    EXPECT_FALSE(console.GetWindow()->IsClosed()) << "a new window";
    EXPECT_EQ(std::vector<std::string>{"first"}, console.GetHistory());
    ui::SetFocusWidget(console.GetInput());
    Type("", kUp);
    EXPECT_EQ("first", console.GetInput()->GetText());
}

// The line runs inside the input widget's own key handling. Deleting the window there would
// destroy the widget while its code is still on the stack, so Toggle just closes it as long as
// IsExecuting is true.
TEST_F(ConsoleWindow, ALineClosingTheConsoleFromItsReturnOnlyClosesTheWindow)
{
    CConsoleWindow console;
    console.Toggle();
    ui::SetFocusWidget(console.GetInput());
    bool executing = false;
    // Captures the locals by reference, which is fine only while this test runs; TearDown drops
    // the function.
    TestCommand().run = [&]
    {
        executing = console.IsExecuting();
        console.Toggle();
    };
    Type("TestCommand", kReturn);
    EXPECT_TRUE(executing) << "IsExecuting while the line runs";
    EXPECT_FALSE(console.IsExecuting());
    ASSERT_NE(nullptr, console.GetWindow()) << "the window outlives the Return";
    EXPECT_TRUE(console.GetWindow()->IsClosed());
    // The line is finished and the window is marked closed, so this call deletes it and doesn't
    // open another.
    console.Toggle(); // the owner's poll
    EXPECT_EQ(nullptr, console.GetWindow());
    EXPECT_EQ(std::vector<std::string>{"TestCommand"}, console.GetHistory());
}

// The console is made with new so that the test can choose what still exists when its destructor
// runs.
TEST_F(ConsoleWindow, ADesktopDeletedUnderTheOpenConsoleCountsAsClosed)
{
    CConsoleWindow* console = new CConsoleWindow;
    console->Toggle();
    ui::SetFocusWidget(console->GetInput());
    Type("kept", kReturn);
    // Deletes the window as a child of the desktop, without the console having asked for it. The
    // console must answer null from here on and not hand out the old pointers.
    CDesktopWidget::Delete();
    EXPECT_EQ(nullptr, console->GetWindow());
    EXPECT_EQ(nullptr, console->GetInput());
    // With no input to read, the three handlers have to do nothing. The history check below would
    // show an entry added by OnEnter.
    console->OnEnter();
    console->OnHistoryUp();
    console->OnHistoryDown();
    Desktop();
    console->Toggle();
    ASSERT_NE(nullptr, console->GetWindow()) << "Toggle opens a new window";
    EXPECT_EQ(std::vector<std::string>{"kept"}, console->GetHistory());
    // This time the desktop goes just before the console, whose destructor must not delete the
    // window a second time.
    CDesktopWidget::Delete();
    delete console;
    Desktop();
    // The opposite order: the desktop is alive and the console is open, so the destructor has to
    // remove the window itself.
    console = new CConsoleWindow;
    console->Toggle();
    delete console;
    EXPECT_TRUE(CDesktopWidget::GetSingletonPtr()->GetChildren().empty())
        << "the destructor deletes the window";
}

TEST_F(ConsoleWindow, TheLogViewSurvivesSizesOfZero)
{
    CConsoleWidget* view = new CConsoleWidget(Desktop(), "view");
    view->SetLayout("0", "0", "400", "180");
    struct Step
    {
        int w, h;
        bool null; // the sprite holds the null image
    };
    // Begins with null sizes and goes to a real one, which shows that the view recovers. The last
    // step goes back with a negative width.
    const std::vector<Step> steps = {{0, 180, true}, {0, 0, true}, {400, 180, false}, {-3, 50, true}};
    for (const Step& s : steps)
    {
        view->Resize(s.w, s.h);
        // Ticks at every size, the null ones too, where a draw would have no picture to go to.
        Tick();
        CSprite* sprite = view->GetSprite().Get();
        IPixel* image = sprite->GetImage(sprite);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(s.null, image->IsNull()) << s.w << " x " << s.h;
        if (!s.null)
        {
            EXPECT_EQ(s.w, image->GetWidth());
            EXPECT_TRUE(Inked(view)) << s.w << " x " << s.h << ": the log is drawn";
        }
    }
    delete view;
}

// The listener starts without a font, so its lines are 1 high. The widget's constructor lends it a
// font and the destructor takes it back, and both have to lay out the lines already kept.
TEST_F(ConsoleWindow, LinesAreOnePixelHighUntilAConsoleWidgetGivesItsFont)
{
    // Makes sure there is at least one line; with none the check of the heights would pass without
    // looking at anything.
    GetLogger()->Write("one line\n");
    CLogListenerForConsole* log = GetConsoleLogListener();
    // Gives "" when every line has the expected height, or else names the first that doesn't. The
    // last return is a std::string and not "", because both returns of the lambda must have the
    // same type.
    auto heights = [&](int expected)
    {
        for (const CConsoleLine& l : log->GetLines())
            if (l.height != expected)
                return "a line of height " + std::to_string(l.height) + " at " + std::to_string(l.y);
        return std::string();
    };
    EXPECT_EQ("", heights(1)) << "before a console widget";
    CConsoleWidget* view = new CConsoleWidget(Desktop(), "view");
    EXPECT_EQ(view->GetFont(), log->GetFont());
    EXPECT_EQ("", heights(15)) << "with one";
    delete view;
    EXPECT_EQ(nullptr, log->GetFont());
    EXPECT_EQ("", heights(1)) << "after it";
}

// The listener has room for one font, and the last widget made with a desktop sets it. A widget
// being deleted may clear it only if it is its own, or the newer view would lose its text.
TEST_F(ConsoleWindow, OnlyTheWidgetWhoseFontTheListenerHasTakesItBack)
{
    CLogListenerForConsole* log = GetConsoleLogListener();
    GetLogger()->Write("some text for the view\n");
    CConsoleWidget* older = new CConsoleWidget(Desktop(), "older");
    CConsoleWidget* newer = new CConsoleWidget(Desktop(), "newer");
    ASSERT_EQ(newer->GetFont(), log->GetFont());
    // A widget from the factory has no font to lend, so neither making nor deleting it may touch
    // the newer widget's.
    CWidget* made = ui::CWidgetFactory::GetSingletonPtr()->Create("CConsoleWidget");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(nullptr, dynamic_cast<CConsoleWidget*>(made)->GetFont()) << "the factory's has no font";
    delete made;
    delete older;
    EXPECT_EQ(newer->GetFont(), log->GetFont()) << "the newer widget's font stays";
    // Draws once more after both deletions, which proves that the font is still usable and not
    // just that the pointer is unchanged.
    Tick();
    EXPECT_TRUE(Inked(newer)) << "the newer widget shows text";
    delete newer;
    EXPECT_EQ(nullptr, log->GetFont());
}

// The names come back in alphabetical order, and the whole list is compared, so registering
// another type means adding it here in its place.
TEST_F(ConsoleWindow, TheWidgetFactoryHoldsTheSevenTypes)
{
    EXPECT_EQ(
        (std::vector<std::string>{"CButtonWidget", "CConsoleWidget", "CDesktopWidget",
                                  "CModifiedButtonWidget", "CTextInputWidget", "CWidget", "CWindowWidget"}),
        ui::CWidgetFactory::GetSingletonPtr()->GetTypeNames());
    EXPECT_EQ("CConsoleWidget", CConsoleWidget::ourTypeName);
}

} // namespace
} // namespace test
} // namespace tarn
