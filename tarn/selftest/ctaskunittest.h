// CTaskUnitTest: the task type "unittest". Starting one runs every registered self-test (ctester.h) once
// and writes the report to the log; Start answers false, so the kernel keeps the task waiting, and its
// Update does nothing. Every new "unittest" task runs the tests again.
//
//     starttask(unittest)        # a script line
//
// The type is registered by the self-test list, not by this module (a one-line registrar there).
#pragma once

#include "tarn/tasks/ctask.h"

namespace tarn
{

class CTaskUnitTest : public CTask
{
public:
    ~CTaskUnitTest() override;
    // RunAllTests(); false.
    bool Start() override;
    void Update() override;
    // The report:
    //     Tarn tester...
    //     ------------------------------------------------------------------ (66 hyphens and a blank)
    //         <name> [OK]                                  one line per passed test, indented
    //     ------------------------------------------------------------------
    //     All tests OK
    //     (an empty line)
    // A failed test gives four error lines instead: "<name> FAILED!", " in the file <file>." and an
    // empty line, " on the following test assert: <assertion>", the extra text; the closing line is then
    // the error "Some of the tests failed miserably". The count is read again before each test.
    void RunAllTests();
};

} // namespace tarn
