// The assertion dialog on a real X server: xdotool waits for the window and clicks its buttons.
#define TARN_ASSERTIONS 1
#include "tarn/debug/cassert.h"

#include "tarn/debug/casserthandler.h"
#include "tarn/debug/cassertrecord.h"
#include "tarn/debug/cassertvalue.h"
#include "tarn/debug/report/cassertdialog.h"
#include "tarn/debug/report/cbugreportsettings.h"
#include "tests/debug/report/debugtestsupport.h"
#include "tests/support/scratch.h"
#include "tests/support/wait.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace tarn;

namespace
{

struct CPoint2
{
    int x, y;
};

// The centre of a control of the dialog that the model lays out for a record with one watched value,
// as every failing site below has: the button with that id, or the description field.
CPoint2 CentreOf(int buttonId)
{
    CAssertRecord record;
    static int value = 0;
    record.AddValue(new CAssertValue("int", "value", true, new CNamedValue<int>("value", &value, true)));
    const CAssertDialog dialog(&record);
    const int index = buttonId < 0 ? dialog.GetDescriptionControl() : dialog.GetButtons().at(buttonId);
    const CAssertDialogControl& control = dialog.GetControls()[index];
    return {control.x + control.width / 2, control.y + control.height / 2};
}

const CPoint2 kIgnore = CentreOf(CAssertDialog::kIgnore);
const CPoint2 kIgnoreAll = CentreOf(CAssertDialog::kIgnoreAll);
const CPoint2 kSendMail = CentreOf(CAssertDialog::kSendMail);
const CPoint2 kContinue = CentreOf(CAssertDialog::kContinue);
const CPoint2 kDescription = CentreOf(-1);

// xdotool in the background: waits for the dialog and performs the given actions, again every half
// second until stopped (a click that lands while the server is busy with an earlier window is retried).
class CClicker
{
public:
    explicit CClicker(const std::vector<std::string>& actions)
    {
        char tmpl[] = "/tmp/tarn-clicker-XXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd >= 0)
            close(fd);
        myMarker = tmpl;
        unlink(tmpl);
        std::string script = "while :; do xdotool search --sync --onlyvisible --name 'CAssert error'";
        for (const std::string& a : actions)
            script += " '" + a + "'";
        script += " && touch '" + myMarker + "'; sleep 0.5; done";
        std::vector<std::string> args = {"sh", "-c", script};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setpgroup(&attr, 0); // its own group, so stopping it also stops xdotool
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        if (posix_spawnp(&myPid, "sh", nullptr, &attr, argv.data(), environ) != 0)
            myPid = -1;
        posix_spawnattr_destroy(&attr);
    }
    // Stops the clicker; true when xdotool found the window and did everything at least once.
    bool Finish()
    {
        // The dialog may close before xdotool has exited: wait for it to report.
        if (myPid > 0)
            test::WaitUntil([&] { return access(myMarker.c_str(), F_OK) == 0; }, 10);
        if (myPid > 0)
        {
            kill(-myPid, SIGTERM);
            int status = 0;
            waitpid(myPid, &status, 0);
            myPid = -1;
        }
        const bool done = access(myMarker.c_str(), F_OK) == 0;
        unlink(myMarker.c_str());
        return done;
    }
    ~CClicker() { Finish(); }

private:
    pid_t myPid = -1;
    std::string myMarker;
};

std::vector<std::string> Click(CPoint2 at)
{
    return {"mousemove", "--window", "%1", std::to_string(at.x), std::to_string(at.y), "click", "1"};
}

int FailHere(int value)
{
    tarn_assert(value < 0).tarn_value(value);
    return __LINE__ - 1;
}

int FailThere(int value)
{
    tarn_assert(value < 0).tarn_value(value);
    return __LINE__ - 1;
}

bool IsIgnoredAt(int line)
{
    CAssertRecord at;
    at.SetHeader("", "", __FILE__, line);
    return at.IsIgnored();
}

struct AssertDialogX11 : ::testing::Test
{
    void SetUp() override
    {
        // A dialog that no click closes would block for ever: end the process instead.
        alarm(50);
        ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "run under xvfb-run";
        // The dialog is the default handler's; the test binary's own handler comes back after.
        myPrevious = test::SetAssertHandler(nullptr);
    }
    void TearDown() override
    {
        test::SetAssertHandler(myPrevious);
        alarm(0);
        g_ignoreAllAsserts = false;
        GetAssertIgnoreList().clear(); // the next case's sites open their dialog again
    }
    AssertHandler myPrevious = nullptr;
};

} // namespace

TEST_F(AssertDialogX11, ContinueClosesTheDialogAndChangesNothing)
{
    test::CLogRecorder log;
    CClicker clicker(Click(kContinue));
    const int line = FailHere(1);
    EXPECT_TRUE(clicker.Finish()) << "xdotool found no dialog";
    EXPECT_FALSE(IsIgnoredAt(line));
    EXPECT_FALSE(g_ignoreAllAsserts);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ("        Handled", log.lines.back());
}

TEST_F(AssertDialogX11, IgnoreSilencesThatPositionOnly)
{
    CClicker ignore(Click(kIgnore));
    const int line = FailHere(1);
    EXPECT_TRUE(ignore.Finish()) << "xdotool found no dialog";
    EXPECT_TRUE(IsIgnoredAt(line));

    // The same position again returns without a dialog (it would block here otherwise).
    test::CLogRecorder log;
    FailHere(2);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ("        Handled", log.lines.back());

    // Another position still opens one.
    CClicker next(Click(kContinue));
    FailThere(3);
    EXPECT_TRUE(next.Finish()) << "xdotool found no dialog for another line";
}

TEST_F(AssertDialogX11, IgnoreAllSilencesEveryPosition)
{
    CClicker clicker(Click(kIgnoreAll));
    FailHere(1);
    EXPECT_TRUE(clicker.Finish()) << "xdotool found no dialog";
    EXPECT_TRUE(g_ignoreAllAsserts);
    FailThere(2); // returns without a dialog
}

TEST_F(AssertDialogX11, SendMailCarriesWhatWasTyped)
{
    test::ScratchDir scratch;
    test::CSmtpPeer peer(scratch.Path());
    ASSERT_NE(0, peer.Port()) << "the SMTP peer did not start";
    test::SendBugReportsTo(peer);

    // Six BackSpaces take "button" off the preset text; then "crash!" is typed.
    std::vector<std::string> actions = Click(kDescription);
    for (const char* key : {"BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "c",
                            "r", "a", "s", "h", "exclam"})
        actions.insert(actions.end(), {"key", key});
    for (const std::string& a : Click(kSendMail))
        actions.push_back(a);
    CClicker clicker(actions);
    FailHere(5);
    EXPECT_TRUE(clicker.Finish()) << "xdotool found no dialog";

    const std::string mail = peer.Message(1);
    const std::string tail = "the mail crash!\r\n\r\n\r\n\r\n";
    ASSERT_GE(mail.size(), tail.size()) << "no mail arrived";
    EXPECT_EQ(tail, mail.substr(mail.size() - tail.size())) << mail;
    EXPECT_NE(std::string::npos, mail.find(" value = 5\r\n")) << mail;
    GetBugReportSettings() = CBugReportSettings();
}
