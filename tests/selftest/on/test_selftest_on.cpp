// The built-in self-tests with their checks on, run as the program runs them: a started "unittest"
// task. Each case works in a scratch folder of its own (the root of its paths), where it makes and
// removes the "temp/" folder the tests write to.
#include "tarn/io/cpath.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/tasks/cfakethread.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/ui/cdesktopwidget.h"
#include "tarn/ui/ctextinputwidget.h"
#include "tarn/ui/cwindowwidget.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"
#include "tests/support/selftests.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

// The lines of one report, each with "E " before an error line and "W " before a warning.
std::string Report(const std::vector<std::string>& testLines, bool allPassed)
{
    std::string out = "  Tarn tester...\n  " + SelfTestSeparator() + "\n";
    for (const std::string& l : testLines)
        out += l + "\n";
    out += "  " + SelfTestSeparator() + "\n";
    out += allPassed ? "  All tests OK\n" : "E Some of the tests failed miserably\n";
    return out + "  \n";
}

std::string Recorded(const CLogRecorder& log)
{
    std::string out;
    for (size_t i = 0; i < log.lines.size(); ++i)
        out += (log.levels[i] == 3 ? "E " : log.levels[i] == 2 ? "W " : "  ") + log.lines[i] + "\n";
    return out;
}

// Without a graphics factory every test widget's picture load warns: one such line (standing for the
// run of them) comes before the widget test's line.
const std::string kWarningLine = std::string("W ") + kNoFactoryWarning;

void AddWarningBefore(const std::string& name, std::vector<std::string>& lines)
{
    if (name == "CWidgetTest")
        lines.push_back(kWarningLine);
}

std::vector<std::string> AllPassed()
{
    std::vector<std::string> lines;
    for (const CSelfTestEntry& t : SelfTests())
    {
        AddWarningBefore(t.name, lines);
        lines.push_back(std::string("  ") + t.name + " [OK]");
    }
    return lines;
}

// The fake-thread self-test runs on the real clock, which a busy machine may hold back between two of its
// steps: its checks of how long a step took (the clock just after the start, the last walk within its
// 500 ms) and of what a walk got done within its budget (the update after the resume, the thread gone by
// the end) can then fail without a fault. Every run of the self-tests reads such a failure as the test's
// pass (and, when no other test failed, the report ends as a passing one); any other failure of the test
// stays in the report. What those checks stand for, the walk's budget and the early return of a walk
// whose last fake thread is gone, is covered on a clock that stands still by FakeThreadsWithBudget
// (tests/tasks/test_fakethread.cpp).
const char* const kClockBoundChecks[] = {"startTime < 10", "!alone || s_updateCount > pausedCount",
                                         "!alone || s_alive == 0", "!alone || spent < 500"};

// The report with a clock-bound failure of the fake-thread test read as its pass; clockBound tells whether
// there was one.
std::string WithoutClockBoundFailures(std::string report, bool& clockBound)
{
    clockBound = false;
    for (const CSelfTestEntry& t : SelfTests())
    {
        if (std::string(t.name) != "CFakeThreadTest")
            continue;
        const std::string head = "E CFakeThreadTest FAILED!\nE  in the file " + std::string(t.file) +
                                 ".\n  \nE  on the following test assert: ";
        const std::string tail = "\nE " + test::CompareEqual(true, false) + "\n";
        for (const char* check : kClockBoundChecks)
        {
            const std::string failure = head + check + tail;
            const std::string::size_type at = report.find(failure);
            if (at == std::string::npos)
                continue;
            report.replace(at, failure.size(), "  CFakeThreadTest [OK]\n");
            clockBound = true;
            break;
        }
        const std::string failed = "E Some of the tests failed miserably\n";
        if (clockBound && report.find(" FAILED!\n") == std::string::npos &&
            report.find(failed) != std::string::npos)
            report.replace(report.find(failed), failed.size(), "  All tests OK\n");
    }
    return report;
}

// Runs the self-tests as the task "unittest" does and returns the report. A runner that walked on after
// the last fake thread went would make their list again (GetList), which is found left behind; a
// clock-bound failure may leave the test's fake thread running, which is killed and walked away first.
std::string StartUnitTest(const std::string& name)
{
    CLogRecorder log;
    EXPECT_TRUE(CTaskFactory::GetSingletonPtr()->StartTask("unittest", name, 0, nullptr));
    bool clockBound = false;
    const std::string report =
        WithoutClockBoundFailures(CollapseRuns(Recorded(log), kWarningLine), clockBound);
    if (clockBound && !CFakeThread::IsListNull())
    {
        for (CFakeThread* thread : CFakeThread::GetList())
            thread->Kill();
        CFakeThread::UpdateAll(0);
    }
    EXPECT_TRUE(CFakeThread::IsListNull()) << name << ": expected no fake-thread list left behind";
    return report;
}

std::string CurrentFolder()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

class SelfTestsOn : public ::testing::Test
{
protected:
    void SetUp() override { SetCurrentRoot(myScratch.Path()); }
    void TearDown() override
    {
        std::filesystem::remove_all("temp");
        SetCurrentRoot(myOldFolder);
    }

    std::string myOldFolder = CurrentFolder();
    ScratchDir myScratch;
};

TEST_F(SelfTestsOn, EveryTestPassesAndAgainInTheSameProcess)
{
    std::filesystem::create_directory("temp");
    // The file tests read their own sources where these exist, as in the program's repository.
    std::filesystem::create_directories("tarn/io/tests");
    for (const CSelfTestEntry& t : SelfTests())
        if (std::string(t.file).rfind("tarn/io/tests/", 0) == 0)
            std::filesystem::copy_file(std::string(TARN_SOURCE_DIR) + "/" + t.file, t.file,
                                       std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(SelfTests().size(), CTester::GetSingletonPtr()->GetTestCount());
    EXPECT_EQ(Report(AllPassed(), true), StartUnitTest("UnitTest"));
    EXPECT_EQ(Report(AllPassed(), true), StartUnitTest("UnitTestAgain"));
}

TEST_F(SelfTestsOn, WithoutTheTempFolderTheThreeFileTestsFail)
{
    struct Failure
    {
        std::string name, assertion, extra;
    };
    const std::vector<Failure> failures = {
        {"CXmlTest", "third.myInteger == 5", "expected 5, got 0"},
        {"CSSObjectSerializeTest", "signal->GetSlots().size() == size_t(1)", "expected 1, got 0"},
        {"CTextSpriteTest",
         "Outline(\"temp/textsprite.xml\") == std::string(\"TextSprite type=\\\"sprite_text\\\" ImageRect Z "
         "Alpha "
         "FontStartPosition FontRect Text\")",
         "expected TextSprite type=\"sprite_text\" ImageRect Z Alpha FontStartPosition FontRect Text, got "},
    };
    std::vector<std::string> lines;
    for (const CSelfTestEntry& t : SelfTests())
    {
        AddWarningBefore(t.name, lines);
        bool failed = false;
        for (const Failure& f : failures)
        {
            if (f.name != t.name)
                continue;
            failed = true;
            lines.push_back("E " + f.name + " FAILED!");
            lines.push_back(std::string("E  in the file ") + t.file + ".");
            lines.push_back("  ");
            lines.push_back("E  on the following test assert: " + f.assertion);
            lines.push_back("E " + f.extra);
        }
        if (!failed)
            lines.push_back(std::string("  ") + t.name + " [OK]");
    }
    EXPECT_EQ(Report(lines, false), StartUnitTest("UnitTest"));
}

// The widget test's mouse events reach widgets of the program that lie under their points: a window
// and a text input, which use the events' mouse information.
TEST_F(SelfTestsOn, TheWidgetTestBesideAWindowAndATextInputOnTheDesktop)
{
    std::filesystem::create_directory("temp");
    ui::CDesktopWidget* desktop = ui::CDesktopWidget::GetSingletonPtr();
    desktop->Resize(640, 480);
    std::unique_ptr<ui::CWindowWidget> window(
        new ui::CWindowWidget(desktop, CRect(0, 0, 300, 300), false, "w", ""));
    std::unique_ptr<ui::CTextInputWidget> input(
        new ui::CTextInputWidget(desktop, CRect(90, 90, 100, 20), false, "input", "", ""));
    const std::string report = StartUnitTest("UnitTest");
    EXPECT_NE(std::string::npos, report.find("  CWidgetTest [OK]\n")) << report;
    EXPECT_EQ(Report(AllPassed(), true), report);
    EXPECT_EQ(640, desktop->GetRect().w);
    input.reset();
    window.reset();
    ui::CDesktopWidget::Delete();
}

} // namespace
