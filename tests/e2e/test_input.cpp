// The input tasks in the real program, without a window.
#include "tests/e2e/programrun.h"

#include <gtest/gtest.h>

using namespace tarn::test;

TEST(ProgramInput, CursorAndBindLinesWithoutAWindowEndWithZeroAndLogNothing)
{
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
    EXPECT_EQ(0, result.status);
    // The log header only: every line above runs without a word.
    EXPECT_EQ(5u, result.log.size());
    for (size_t i = 5; i < result.log.size(); ++i)
        ADD_FAILURE() << "unexpected log line: " << result.log[i];
}
