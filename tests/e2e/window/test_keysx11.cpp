// Key bindings in the real program under Xvfb: keys typed with xdotool into the program's window.
#include "tests/e2e/window/x11support.h"

using namespace tarn::test;

namespace
{

const char* const Start = "taskload(sdl)\n"
                          "starttask(event)\n"
                          "starttask(keyboard)\n"
                          "starttask(window, window, 1000, 320, 240, 32, 0, 1, \"Keys\")\n";

} // namespace

TEST(ProgramKeysX11, EscapeBoundToQuitEndsTheProgramWithZero)
{
    ProgramRun run;
    run.Launch((std::string(Start) + "keyboard::bind( \"escape\", \"quit\" )\n").c_str());
    const std::string id = WaitForWindow("Keys");
    ASSERT_NE("", id);
    ASSERT_TRUE(TypeKeys(id, "Escape"));
    EXPECT_EQ(0, run.Wait().status);
}

TEST(ProgramKeysX11, WithTheUiTaskRunningAndNothingFocusedEscapeStillQuits)
{
    ProgramRun run;
    run.Launch((std::string(Start) + "starttask(ui, ui, 50)\n" + "keyboard::bind( \"escape\", \"quit\" )\n")
                   .c_str());
    const std::string id = WaitForWindow("Keys");
    ASSERT_NE("", id);
    ASSERT_TRUE(TypeKeys(id, "Escape"));
    EXPECT_EQ(0, run.Wait().status);
}

TEST(ProgramKeysX11, ACombinationFiresOnBothKeysAndNotOnItsLastKeyAlone)
{
    ProgramRun run;
    // "w" renames the window: a key after q that still arrives shows the program did not quit on q.
    run.Launch((std::string(Start) + "keyboard::bind( \"left_ctrl q\", \"quit\" )\n"
                                     "keyboard::bind( \"w\", \"window::SetName( StillHere )\" )\n")
                   .c_str());
    const std::string id = WaitForWindow("Keys");
    ASSERT_NE("", id);
    ASSERT_TRUE(TypeKeys(id, "q w"));
    EXPECT_EQ(id, WaitForWindow("StillHere"));
    ASSERT_TRUE(TypeKeys(id, "ctrl+q"));
    EXPECT_EQ(0, run.Wait().status);
}
