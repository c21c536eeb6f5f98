/*
 * Runs the self-tests when a task starts and logs the report as it goes. Start hands straight over
 * to RunAllTests, which walks the CTester registry by index. For a failed test it reads the
 * failure texts before the next run empties them.
 */
#include "tarn/selftest/ctaskunittest.h"

#include "tarn/selftest/ctester.h"
#include "tarn/utils/logger/clogger.h"

#include <string>

namespace tarn
{

namespace
{

// 66 hyphens and a blank.
std::string Separator()
{
    return std::string(66, '-') + " ";
}

} // namespace

CTaskUnitTest::~CTaskUnitTest() {}

bool CTaskUnitTest::Start()
{
    RunAllTests();
    return false;
}

void CTaskUnitTest::Update() {}

void CTaskUnitTest::RunAllTests()
{
    CLogger& log = *GetLogger();
    CTester* tester = CTester::GetSingletonPtr();
    log << "Tarn tester..." << std::endl;
    log << Separator() << std::endl;
    log.Indent();
    // A failure changes only the closing line; the tests after it still run.
    bool allPassed = true;
    for (unsigned i = 0; i < tester->GetTestCount(); ++i)
    {
        if (tester->RunTest(i) != 0)
        {
            log.Error() << tester->GetTestName(i) << " FAILED!" << std::endl;
            log.Error() << " in the file " << tester->GetTestFile(i) << "."
                        << "\n"
                        << std::endl;
            // A test that returns non-zero without going through test::Fail leaves this text and
            // the extra one empty.
            log.Error() << " on the following test assert: " << tester->GetFailedAssert() << std::endl;
            log.Error() << tester->GetFailedAssertExtra() << std::endl;
            allPassed = false;
        }
        else
        {
            log << tester->GetTestName(i) + " [OK]" << std::endl;
        }
    }
    log.Unindent();
    log << Separator() << std::endl;
    if (allPassed)
        log << "All tests OK" << std::endl << std::endl;
    else
        log.Error() << "Some of the tests failed miserably" << std::endl << std::endl;
}

} // namespace tarn
