// The drag handle, driven through the mouse device: press, drag and release with the left button.
#include "tarn/gfx/cdraghandlesprite.h"
#include "tarn/inputdevice/cmouse.h"
#include "tests/gfx/animsupport.h"

#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

// Notes its own deletion.
class Target : public CSprite
{
public:
    // The flag is written from the destructor, so it must outlive the sprite. The tests declare it
    // before the handle for that reason.
    explicit Target(bool* deleted) : myDeleted(deleted)
    {
        SetRect(CRect(100, 100, 50, 50));
        SetZ(-6);
    }
    ~Target() override { *myDeleted = true; }

private:
    bool* myDeleted;
};

// A positional listener that counts the presses it gets.
class Below : public CMouseListener
{
public:
    void OnButtonDown(int) override { ++presses; }
    // Covers the target and the points pressed in these tests, so a press that the handle doesn't
    // eat arrives here.
    CRect GetRect() override { return CRect(0, 0, 400, 400); }
    int presses = 0;
};

CMouse* Mouse()
{
    return CMouse::GetSingletonPtr();
}

} // namespace

// The drag keeps the offset between the pointer and the target's corner. Pressed at (110,120), the
// offset is (10,20), so moving to (200,200) puts the corner at (190,180).
TEST(DragHandle, TheLeftButtonDragsTheTargetFromWhereItWasPressed)
{
    struct Case
    {
        const char* what;
        int x, y;   // pointer at the press
        int button; // pressed and released
        CRect after;
    } cases[] = {
        {"left button on the target", 110, 120, 1, CRect(190, 180, 50, 50)},
        {"mask 3", 110, 120, 3, CRect(100, 100, 50, 50)},
        {"right button", 110, 120, 4, CRect(100, 100, 50, 50)},
        {"left button beside the target", 90, 120, 1, CRect(100, 100, 50, 50)},
    };
    for (const Case& c : cases)
    {
        bool deleted = false;
        CDragHandleSprite handle(new Target(&deleted));
        Mouse()->OnMouseMove(c.x, c.y);
        Mouse()->OnButtonDown(c.button);
        Mouse()->OnMouseMove(200, 200);
        EXPECT_EQ(RectText(c.after), RectText(handle.GetTarget()->GetRect())) << c.what;
        Mouse()->OnButtonUp(c.button);
        // Moves once more after the release, to show that the target no longer follows.
        Mouse()->OnMouseMove(300, 300);
        EXPECT_EQ(RectText(c.after), RectText(handle.GetTarget()->GetRect()))
            << c.what << ", after the release";
        EXPECT_FALSE(handle.IsDragging()) << c.what;
    }
}

TEST(DragHandle, ADragFollowsThePointerAnywhereUntilTheLeftButtonGoesUp)
{
    bool deleted = false;
    CDragHandleSprite handle(new Target(&deleted));
    Below below;
    Mouse()->AddListener(&below);
    Mouse()->OnMouseMove(110, 120);
    Mouse()->OnButtonDown(1);
    EXPECT_TRUE(handle.IsDragging());
    // The handle ate the press.
    EXPECT_EQ(0, below.presses);

    struct Step
    {
        char event; // m: move, u: release
        int a, b;   // the point, or the button
        CRect target;
    } steps[] = {
        {'m', 5, 5, CRect(-5, -15, 50, 50)},      {'u', 4, 0, CRect(-5, -15, 50, 50)},
        {'m', 300, 300, CRect(290, 280, 50, 50)}, {'u', 1, 0, CRect(290, 280, 50, 50)},
        {'m', 10, 10, CRect(290, 280, 50, 50)},
    };
    for (const Step& s : steps)
    {
        if (s.event == 'm')
            Mouse()->OnMouseMove(s.a, s.b);
        else
            Mouse()->OnButtonUp(s.a);
        EXPECT_EQ(RectText(s.target), RectText(handle.GetTarget()->GetRect()))
            << s.event << " " << s.a << "," << s.b;
    }
    // The mouse is a singleton and would otherwise keep a pointer to this local listener.
    Mouse()->RemoveListener(&below);
}

TEST(DragHandle, AnswersItsTargetsDepthAndRectangle)
{
    bool deleted = false;
    CDragHandleSprite handle(new Target(&deleted));
    // The handle is both a sprite and a mouse listener, so depth and rectangle are asked for
    // through each base, and both must give the target's values.
    const CSprite& sprite = handle;
    IMouseListener& listener = handle;
    EXPECT_EQ(-6, sprite.GetZ());
    EXPECT_EQ(-6, listener.GetZ());
    EXPECT_EQ(RectText(CRect(100, 100, 50, 50)), RectText(sprite.GetRect()));
    EXPECT_EQ(RectText(CRect(100, 100, 50, 50)), RectText(listener.GetRect()));
    EXPECT_TRUE(listener.EatsEvent());

    // Without a target both bases answer depth 0 and an empty rectangle.
    CDragHandleSprite none;
    const CSprite& noneSprite = none;
    IMouseListener& noneListener = none;
    EXPECT_EQ(0, noneSprite.GetZ());
    EXPECT_EQ(0, noneListener.GetZ());
    EXPECT_EQ(RectText(CRect()), RectText(noneSprite.GetRect()));
    EXPECT_EQ(RectText(CRect()), RectText(noneListener.GetRect()));
    // It never hears the mouse: a press anywhere starts nothing.
    Mouse()->OnMouseMove(0, 0);
    Mouse()->OnButtonDown(1);
    EXPECT_FALSE(none.IsDragging());
    // Lets go of the button, so that the shared mouse isn't left pressed for the next test.
    Mouse()->OnButtonUp(1);
}

TEST(DragHandle, DeletingTheHandleDeletesItsTargetAndLeavesTheMouse)
{
    bool deleted = false;
    CDragHandleSprite* handle = new CDragHandleSprite(new Target(&deleted));
    Below below;
    Mouse()->AddListener(&below);
    // Deleted in the middle of a drag, while it listens globally.
    Mouse()->OnMouseMove(110, 120);
    // The handle eats this press, so the listener below doesn't count it.
    Mouse()->OnButtonDown(1);
    ASSERT_TRUE(handle->IsDragging());
    delete handle;
    EXPECT_TRUE(deleted);
    Mouse()->OnMouseMove(120, 130);
    Mouse()->OnButtonUp(1);
    // The pointer is at (120,130), inside the area where the target was. With the handle gone
    // nothing eats the press, so it is the single one counted.
    Mouse()->OnButtonDown(1);
    EXPECT_EQ(1, below.presses);
    Mouse()->RemoveListener(&below);
}
