// The input tasks in the real program, without a window.
#include "tests/e2e/programrun.h"

#include <gtest/gtest.h>

using namespace tarn::test;

// Sends cursor, capture and key-bind lines to input tasks started with no window task, then judges
// the run by its exit status and its log.
TEST(ProgramInput, CursorAndBindLinesWithoutAWindowEndWithZeroAndLogNoError)
{
    // The order matters: SDL task types exist only after taskload(sdl), and a line naming a task
    // not yet started would log an [ERROR] line.
    ProgramRun run;
    const ProgramResult result = run.Run("taskload(sdl)\n"
                                         "starttask(event)\n"
                                         "starttask(mouse)\n"
                                         "starttask(keyboard)\n"
                                         "mouse::CursorChangeTo( \"cursor_hand\" )\n"
                                         "mouse::CursorHide\n"
                                         "mouse::CaptureInput( 1 )\n"
                                         "keyboard::bind( \"escape\", \"quit\" )\n"
                                         "keyboard::bind( \"left_ctrl q\", \"quit\" )\n"
                                         "quit\n");
    // A run that never reached quit would give 124 at its time limit.
    EXPECT_EQ(0, result.status);
    // Every task was found and every line reached its task.
    for (const std::string& line : result.log)
        EXPECT_EQ(std::string::npos, line.find("[ERROR]")) << line;
}
